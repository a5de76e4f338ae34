// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QtWidgets/QProxyStyle>

/*!
 * The application's style with two changes. The panel of a horizontal tool
 * bar in a main window is painted once on a narrow strip and repeated across
 * the bar, pixel for pixel what the style paints itself. The style draws the
 * panel's edge as lines the width of the window, in translucent colours,
 * which Qt's raster engine blends on a pool of threads that it starts for the
 * purpose: at the first frame of the window, a good share of the whole paint.
 * And the icons of the tool bars' and menu bars' extension buttons (shown
 * only when a bar is too narrow for its entries) are made when first drawn:
 * every bar asks for its icon when it is made, and the style reads the icon's
 * files then, asking every installed image plug-in (loading them all, and
 * libjpeg with them) whether it reads them.
 */
class ToolBarPanelStyle : public QProxyStyle
{
    Q_OBJECT
public:
    /*! Wraps a new instance of the application's current style. */
    ToolBarPanelStyle();

    /*!
     * The instance the shell's tool bars use, or nullptr for a style whose
     * tool bar panel is not known to be the same along its width (only the
     * default style's is).
     */
    static QStyle *forToolBars();

    /*!
     * Makes forToolBars() the application's style, so that the bars made from
     * now on have it from the start; nothing for a style it is not made for.
     * Call before the first widget is made.
     */
    static void useForApplication();

    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;

    /*! The width of the strip painted once. */
    static constexpr int stripWidth = 16;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override;
};
