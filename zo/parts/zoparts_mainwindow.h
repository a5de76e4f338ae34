// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPARTS_MAINWINDOW_H
#define ZOPARTS_MAINWINDOW_H

#include "zoparts_export.h"
#include "zoparts_partbase.h"

#include <Zo/zoxmlguiwindow.h>

#include <memory>

namespace ZoParts
{
class Part;
class MainWindowPrivate;

/*!
 * \brief A main window that hosts parts: its GUI is the window's own document
 * merged with that of the active part.
 *
 * VantrelInterface::Core derives from it; a component's standalone program
 * can use it directly to show its part. The window does not own the active
 * part.
 */
class ZOPARTS_EXPORT MainWindow : public ZoXmlGuiWindow, virtual public PartBase
{
    Q_OBJECT
public:
    /*! Makes the window with the QWidget \a parent and window \a flags. */
    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    /*! Destroys the window; the active part is not deleted by the window itself. */
    ~MainWindow() override;

    /*! The part whose GUI is merged into the window's, or null. */
    Part *activePart() const;

    /*!
     * Makes \a part the active part: the previous one leaves the window's GUI
     * factory and \a part joins it, and the menus and tool bars are rebuilt
     * once. Null leaves only the window's own GUI. Does nothing when \a part
     * is already active.
     */
    void activatePart(Part *part);

private:
    Q_DISABLE_COPY(MainWindow)
    std::unique_ptr<MainWindowPrivate> d;
};
}

#endif
