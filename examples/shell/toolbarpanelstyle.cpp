// SPDX-License-Identifier: LGPL-2.1-or-later
#include "toolbarpanelstyle.h"

#include "demolook.h"

#include <QtCore/QPointer>

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOptionToolBar>

// Wraps the application's style and changes two of its answers: the icon of a tool bar's extension
// button is handed out as a deferred icon, and the panel of a wide horizontal tool bar is painted
// into a small image and tiled. forToolBars() decides whether the wrapper fits the current style
// and keeps the shared instance; useForApplication() installs it. Other requests go on to
// QProxyStyle.
ToolBarPanelStyle::ToolBarPanelStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{ }

QStyle *ToolBarPanelStyle::forToolBars()
{
    // Already the application's style, which every bar has.
    if (auto *own = qobject_cast<ToolBarPanelStyle *>(QApplication::style()))
        return own;
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return nullptr;
    // One for the process, kept until the application goes.
    static QStyle *style = [] {
        auto *made = new ToolBarPanelStyle;
        made->setParent(qApp);
        return made;
    }();
    return style;
}

void ToolBarPanelStyle::useForApplication()
{
    if (QStyle *style = forToolBars(); style && QApplication::style() != style)
        QApplication::setStyle(style);
}

QIcon ToolBarPanelStyle::standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(which, option, widget);
    // The style's icon depends on the direction of the text alone.
    QStyleOption direction;
    direction.direction = option ? option->direction
        : widget                 ? widget->layoutDirection()
                                 : QGuiApplication::layoutDirection();
    // The icon may be made long after this call. The lambda therefore holds copies and a guarded
    // pointer, and gives an empty icon when the base style is gone by then.
    return VantrelDemo::deferredIcon([base = QPointer<QStyle>(baseStyle()), which, direction] {
        return base ? base->standardIcon(which, &direction, nullptr) : QIcon();
    });
}

void ToolBarPanelStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
    // With a strip of 16 pixels, a bar up to 32 wide is left to the style, as is one whose parent
    // is no main window.
    if (element != CE_ToolBar || !bar || !(bar->state & State_Horizontal) || bar->rect.width() <= 2 * stripWidth
        || !widget || !qobject_cast<const QMainWindow *>(widget->parentWidget())) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionToolBar strip = *bar;
    strip.rect = QRect(0, 0, stripWidth, bar->rect.height());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // The image is sized in device pixels: at a ratio of 1.5, a bar 40 high gives 24 by 60.
    QImage image(QSize(stripWidth, bar->rect.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The scope ends this painter before the image is turned into a pixmap.
        QPainter stripPainter(&image);
        baseStyle()->drawControl(element, &strip, &stripPainter, widget);
    }
    painter->drawTiledPixmap(bar->rect, QPixmap::fromImage(image));
}
