// SPDX-License-Identifier: LGPL-2.1-or-later
#include "summary.h"
#include "vantrelinterface_log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

#include <functional>

namespace VantrelInterface
{
namespace
{
    // The drag format between summaries. It carries no data: its presence marks a
    // summary drag, and the dragged summary is the drag's source object.
    QString summaryMimeType()
    {
        return QStringLiteral("application/x-vantrel-summary");
    }

    // Mouse travel, in pixels and measured as |dx| + |dy|, above which a press on
    // a summary turns into a drag.
    constexpr int dragThreshold = 4;

    // Drag pictures wider than this are shrunk to fit a square of this size.
    constexpr int maximumDragPixmapSize = 300;

    // MIME data that answers to the summary format and to nothing else.
    class SummaryMimeData : public QMimeData
    {
        Q_OBJECT
    public:
        bool hasFormat(const QString &mimeType) const override { return mimeType == summaryMimeType(); }
    };

    // The layout, among \a layout and the layouts it holds, that places \a widget.
    QLayout *layoutPlacing(QLayout *layout, QWidget *widget)
    {
        if (!layout)
            return nullptr;
        if (layout->indexOf(widget) >= 0)
            return layout;
        for (int i = 0; i < layout->count(); ++i) {
            if (QLayout *found = layoutPlacing(layout->itemAt(i)->layout(), widget))
                return found;
        }
        return nullptr;
    }

    // The layout that places \a summary among its parent's layouts, or null.
    QLayout *columnOf(const Summary *summary)
    {
        QWidget *parent = summary->parentWidget();
        return parent ? layoutPlacing(parent->layout(), const_cast<Summary *>(summary)) : nullptr;
    }

    // The visible summaries that \a layout places itself, from the top.
    QList<Summary *> visibleSummaries(const QLayout *layout)
    {
        QList<Summary *> summaries;
        for (int i = 0; layout && i < layout->count(); ++i) {
            auto *summary = qobject_cast<Summary *>(layout->itemAt(i)->widget());
            if (summary && !summary->isHidden())
                summaries.append(summary);
        }
        return summaries;
    }

    // The nearest visible summary before (step -1) or after (step 1) \a summary
    // in the layout that places it; null at either end.
    Summary *neighbour(Summary *summary, int step)
    {
        QLayout *layout = columnOf(summary);
        if (!layout)
            return nullptr;
        for (int i = layout->indexOf(summary) + step; i >= 0 && i < layout->count(); i += step) {
            auto *other = qobject_cast<Summary *>(layout->itemAt(i)->widget());
            if (other && !other->isHidden())
                return other;
        }
        return nullptr;
    }

    // The layout, among \a layout and the layouts it holds, that holds
    // \a nested as one of its items; \a index is set to that item's place.
    QLayout *layoutHolding(QLayout *layout, const QLayout *nested, int *index)
    {
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayout *inner = layout->itemAt(i)->layout();
            if (!inner)
                continue;
            if (inner == nested) {
                *index = i;
                return layout;
            }
            if (QLayout *found = layoutHolding(inner, nested, index))
                return found;
        }
        return nullptr;
    }

    // The column beside \a summary's, to the left (step -1) or the right
    // (step 1): the nearest layout next to the one placing the summary, in
    // the layout that holds both. Null when the summary's layout stands alone
    // or is the first or last.
    QLayout *neighbourColumn(const Summary *summary, int step)
    {
        const QLayout *column = columnOf(summary);
        int index = -1;
        QLayout *columns = column ? layoutHolding(summary->parentWidget()->layout(), column, &index) : nullptr;
        if (!columns)
            return nullptr;
        // Spacing and stretch items between the columns are passed over.
        for (int i = index + step; i >= 0 && i < columns->count(); i += step) {
            if (QLayout *other = columns->itemAt(i)->layout())
                return other;
        }
        return nullptr;
    }

    // The summaries that \a layout and the layouts inside it place, in the
    // order of the layouts: column by column, each from the top.
    void collectSummaries(const QLayout *layout, QList<Summary *> *summaries)
    {
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (auto *summary = qobject_cast<Summary *>(item->widget()))
                summaries->append(summary);
            else if (item->layout())
                collectSummaries(item->layout(), summaries);
        }
    }

    bool isTabStop(const QWidget *widget)
    {
        return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    }

    // Makes Tab go through the summaries that share \a summary's parent in the
    // order the parent's layouts show them, whatever order they were made or
    // placed in before. Each summary's own tab stops keep their order among
    // themselves; nothing else in the window is touched.
    void orderTabChain(const Summary *summary)
    {
        QWidget *parent = summary->parentWidget();
        if (!parent || !parent->layout())
            return;
        QList<Summary *> summaries;
        collectSummaries(parent->layout(), &summaries);
        QList<QWidget *> wanted;
        for (Summary *each : std::as_const(summaries)) {
            if (isTabStop(each))
                wanted.append(each);
            for (QWidget *w = each->nextInFocusChain(); w && w != each; w = w->nextInFocusChain()) {
                if (each->isAncestorOf(w) && isTabStop(w))
                    wanted.append(w);
            }
        }
        if (wanted.size() < 2)
            return;
        // Most moves of a summary are geometry only (a resized window): then
        // the chain is in order already and stays untouched.
        const QSet<QWidget *> members(wanted.cbegin(), wanted.cend());
        bool inOrder = true;
        for (qsizetype i = 0; inOrder && i + 1 < wanted.size(); ++i) {
            QWidget *next = wanted.at(i)->nextInFocusChain();
            while (next && next != wanted.at(i) && !members.contains(next))
                next = next->nextInFocusChain();
            inOrder = next == wanted.at(i + 1);
        }
        if (inOrder)
            return;
        qCDebug(VANTRELINTERFACE_LOG) << "Tab order of the summaries follows their layout again" << parent;
        for (qsizetype i = 0; i + 1 < wanted.size(); ++i)
            QWidget::setTabOrder(wanted.at(i), wanted.at(i + 1));
    }

    // A shell rearranges its summaries by placing them anew in its layouts;
    // every such change moves at least one of them on screen (on a page not
    // shown, when it is shown), and then the Tab order is brought in line.
    class TabOrderKeeper : public QObject
    {
        Q_OBJECT
    public:
        using QObject::QObject;

        // One for all summaries, owned by the application: a summary keeps
        // no objects of its own beside its actions.
        static TabOrderKeeper *instance()
        {
            static QPointer<TabOrderKeeper> keeper;
            if (!keeper)
                keeper = new TabOrderKeeper(QCoreApplication::instance());
            return keeper;
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Move)
                orderTabChain(static_cast<Summary *>(watched));
            return QObject::eventFilter(watched, event);
        }
    };
}

struct SummaryPrivate
{
    // Where the last mouse press on the summary was, in its own coordinates.
    QPoint pressPosition;
};

Summary::Summary(QWidget *parent)
    : QWidget(parent, Qt::WindowFlags())
    , d(std::make_unique<SummaryPrivate>())
{
    // The system font leaves some attributes (italic, weight, ...) unresolved,
    // and a widget takes those from its parent's font. Resolving all of them
    // makes the summary use the general system font whatever its parent uses.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
    setAcceptDrops(true);

    // The keyboard's way to rearrange the overview page: the same request a
    // drop makes, so that a shell handles both alike. The shortcuts work
    // wherever the focus is inside the summary.
    const auto addMoveAction
        = [this](const char *name, const QString &text, const QKeySequence &keys, const std::function<void()> &move) {
              auto *action = new QAction(text, this);
              action->setObjectName(QLatin1String(name));
              action->setShortcut(keys);
              action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
              connect(action, &QAction::triggered, this, move);
              addAction(action);
          };
    addMoveAction(
        "moveSummaryUp", tr("Move Up"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Up), [this] { moveInLayout(-1); });
    addMoveAction("moveSummaryDown", tr("Move Down"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down),
        [this] { moveInLayout(1); });
    addMoveAction("moveSummaryLeft", tr("Move Left"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left),
        [this] { moveToColumn(-1); });
    addMoveAction("moveSummaryRight", tr("Move Right"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right),
        [this] { moveToColumn(1); });
    setAccessibleDescription(tr("Alt+Shift+Up and Alt+Shift+Down move this summary up and down; "
                                "Alt+Shift+Left and Alt+Shift+Right move it to the next column."));
    installEventFilter(TabOrderKeeper::instance());
}

Summary::~Summary() = default;

int Summary::summaryHeight() const
{
    return 1;
}

QStringList Summary::configModules() const
{
    return QStringList();
}

void Summary::configChanged() { }

void Summary::updateSummary(bool force)
{
    Q_UNUSED(force)
}

QWidget *Summary::createHeader(QWidget *parent, const QString &iconName, const QString &heading)
{
    auto *header = new QWidget(parent, Qt::WindowFlags());
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(QMargins(0, 0, 0, 0));
    layout->setSpacing(0);
    header->setAutoFillBackground(true);

    const QIcon icon = QIcon::fromTheme(iconName);

    auto *iconLabel = new QLabel(header);
    layout->addWidget(iconLabel);
    // The icon size follows this summary's style, whoever owns the header.
    const int size = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    iconLabel->setPixmap(icon.pixmap(QSize(size, size), QIcon::Normal, QIcon::Off));
    iconLabel->setFixedSize(iconLabel->sizeHint());
    iconLabel->setAcceptDrops(true);

    auto *headingLabel = new QLabel(heading, header);
    headingLabel->setAccessibleName(heading);
    header->setAccessibleName(heading);
    header->setAccessibleDescription(tr("Heading of the summary"));
    // The heading names the summary too, unless the summary has a name.
    if (accessibleName().isEmpty())
        setAccessibleName(heading);
    // The image says which summary this is, as a sighted user reads it; the
    // theme's icon name would mean nothing to a listener.
    iconLabel->setAccessibleName(accessibleName());
    layout->addWidget(headingLabel);
    headingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    header->setMaximumHeight(header->minimumSizeHint().height());
    return header;
}

void Summary::keyPressEvent(QKeyEvent *event)
{
    // A button inside a summary leaves Return to its parent unless it is a
    // dialog's default button: on the overview page Return presses it, as
    // people expect of the button that has the focus.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto *button = qobject_cast<QAbstractButton *>(focusWidget());
    if (enter && button && isAncestorOf(button) && button->isEnabled()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        button->animateClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Summary::moveInLayout(int step)
{
    Summary *target = neighbour(this, step);
    if (!target) {
        qCDebug(VANTRELINTERFACE_LOG) << "No summary to move" << this << (step < 0 ? "above" : "below");
        return;
    }
    // As if this summary were dropped on the upper half of the one above or
    // the lower half of the one below.
    Q_EMIT target->summaryWidgetDropped(target, this, step < 0 ? Qt::AlignTop : Qt::AlignBottom);
}

void Summary::moveToColumn(int step)
{
    const QList<Summary *> column = visibleSummaries(neighbourColumn(this, step));
    if (column.isEmpty()) {
        qCDebug(VANTRELINTERFACE_LOG) << "No summary in a column" << (step < 0 ? "left" : "right") << "of" << this;
        return;
    }
    // The summary keeps its row: it goes above the one at its own row in the
    // other column, or below the last one when that column is shorter.
    const qsizetype row = visibleSummaries(columnOf(this)).indexOf(this);
    if (row < 0)
        return;
    if (row < column.size()) {
        Summary *target = column.at(row);
        Q_EMIT target->summaryWidgetDropped(target, this, Qt::AlignTop);
    } else {
        Summary *target = column.last();
        Q_EMIT target->summaryWidgetDropped(target, this, Qt::AlignBottom);
    }
}

void Summary::mousePressEvent(QMouseEvent *event)
{
    d->pressPosition = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void Summary::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - d->pressPosition).manhattanLength() <= dragThreshold) {
        QWidget::mouseMoveEvent(event);
        return;
    }

    auto *drag = new QDrag(this);
    drag->setMimeData(new SummaryMimeData);
    drag->setObjectName(QStringLiteral("SummaryWidgetDrag"));

    QPixmap pixmap = grab();
    if (pixmap.width() > maximumDragPixmapSize) {
        pixmap = QPixmap::fromImage(pixmap.toImage().scaled(
            QSize(maximumDragPixmapSize, maximumDragPixmapSize), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QPainter painter(&pixmap);
    painter.setPen(QColor(QRgb(0x000010)));
    painter.drawRect(QRect(0, 0, pixmap.width(), pixmap.height()));
    painter.end();
    drag->setPixmap(pixmap);

    qCDebug(VANTRELINTERFACE_LOG) << "Starting a summary drag from" << this;
    drag->exec(Qt::MoveAction);
}

void Summary::dragEnterEvent(QDragEnterEvent *event)
{
    // A drop event built without MIME data has no format to offer.
    const QMimeData *data = event->mimeData();
    if (data && data->hasFormat(summaryMimeType()))
        event->acceptProposedAction();
}

void Summary::dropEvent(QDropEvent *event)
{
    // Integer half height against the exact drop position: the upper half
    // ends strictly above height() / 2.
    const int alignment = height() / 2 > event->position().y() ? Qt::AlignTop : Qt::AlignBottom;
    Q_EMIT summaryWidgetDropped(this, event->source(), alignment);
}
}

#include "summary.moc"
