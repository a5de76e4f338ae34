// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPARTS_MAINWINDOW_H
#define ZOPARTS_MAINWINDOW_H

#include "zoparts_export.h"
#include "zoparts_partbase.h"

#include <Zo/zoxmlguiwindow.h>

#include <QtCore/QPointer>

namespace ZoParts
{
class Part;

/*!
 * A main window that hosts parts: its GUI is the window's own document merged
 * with that of the active part.
 */
class ZOPARTS_EXPORT MainWindow : public ZoXmlGuiWindow, virtual public PartBase
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWindow() override;

    /*! The part whose GUI is merged into the window's, or null. */
    Part *activePart() const;

    /*!
     * Makes \a part the active part: the previous one leaves the window's GUI
     * factory and \a part joins it. Null leaves only the window's own GUI.
     */
    void createGUI(Part *part);
    using ZoXmlGuiWindow::createGUI;

private:
    QPointer<Part> m_activePart;
};
}

#endif
