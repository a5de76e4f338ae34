// SPDX-License-Identifier: LGPL-2.1-or-later
#include "summary.h"
#include "vantrelinterface_log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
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

    // The nearest visible summary before (step -1) or after (step 1) \a summary
    // in the layout that places it; null at either end.
    Summary *neighbour(Summary *summary, int step)
    {
        QWidget *parent = summary->parentWidget();
        QLayout *layout = parent ? layoutPlacing(parent->layout(), summary) : nullptr;
        if (!layout)
            return nullptr;
        for (int i = layout->indexOf(summary) + step; i >= 0 && i < layout->count(); i += step) {
            auto *other = qobject_cast<Summary *>(layout->itemAt(i)->widget());
            if (other && !other->isHidden())
                return other;
        }
        return nullptr;
    }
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
    const auto addMoveAction = [this](const char *name, const QString &text, const QKeySequence &keys, int step) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, step] { moveInLayout(step); });
        addAction(action);
    };
    addMoveAction("moveSummaryUp", tr("Move Up"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Up), -1);
    addMoveAction("moveSummaryDown", tr("Move Down"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down), 1);
    setAccessibleDescription(tr("Alt+Shift+Up and Alt+Shift+Down move this summary up and down."));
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

    iconLabel->setAccessibleName(iconName);
    auto *headingLabel = new QLabel(heading, header);
    headingLabel->setAccessibleName(heading);
    header->setAccessibleName(heading);
    header->setAccessibleDescription(tr("Heading of the summary"));
    // The heading names the summary too, unless the summary has a name.
    if (accessibleName().isEmpty())
        setAccessibleName(heading);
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
