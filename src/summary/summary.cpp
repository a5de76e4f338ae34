// SPDX-License-Identifier: LGPL-2.1-or-later
#include "summary.h"
#include "vantrelinterface_log.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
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
    layout->addWidget(headingLabel);
    headingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    header->setMaximumHeight(header->minimumSizeHint().height());
    return header;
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
