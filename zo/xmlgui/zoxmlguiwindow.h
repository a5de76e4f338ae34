// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOXMLGUIWINDOW_H
#define ZOXMLGUIWINDOW_H

#include "zomainwindow.h"
#include "zoxmlgui_export.h"
#include "zoxmlguibuilder.h"
#include "zoxmlguiclient.h"

#include <memory>

class ZoXMLGUIFactory;
class ZoXmlGuiWindowPrivate;

/*!
 * \brief A main window whose menus and tool bars are built from GUI
 * documents.
 *
 * The window is its own builder and a GUI client itself (for the window's own
 * document), and it belongs to its own GUI factory from construction on, so
 * that other clients (parts, plug-ins) can join it at once.
 *
 * Standard actions. The window's client knows "options_configure_toolbars"
 * and "options_configure_keybinding", which open the Configure Tool Bars and
 * Configure Shortcuts dialogs for every client of the factory. When no
 * document places them, the window adds them to its "settings" menu (made
 * when there is none).
 *
 * Tool bar state (shown or hidden, area, icon size, text position) belongs to
 * the window: it is kept by tool bar name in the program's configuration
 * folder, follows every change at once, and is given back to a tool bar
 * whenever one of that name is built, after a part switch as after a restart.
 */
class ZOXMLGUI_EXPORT ZoXmlGuiWindow : public ZoMainWindow, public ZoXMLGUIBuilder, virtual public ZoXMLGUIClient
{
    Q_OBJECT
public:
    /*! Makes the window with the QWidget \a parent and window \a flags, and its GUI factory. */
    explicit ZoXmlGuiWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    /*! Saves the tool bar state, deletes the GUI factory, then the window and its children. */
    ~ZoXmlGuiWindow() override;

    /*! The window's GUI factory; owned by the window. */
    ZoXMLGUIFactory *guiFactory() const;

    /*! Builds the GUI, gives new tool bars their saved state and places the standard actions. */
    void buildGUI(const QList<ZoXMLGUIClient *> &clients) override;

public Q_SLOTS:
    /*! Opens the Configure Tool Bars dialog (window modal, not blocking). */
    void configureToolBars();
    /*! Opens the Configure Shortcuts dialog (window modal, not blocking). */
    void configureShortcuts();

private:
    Q_DISABLE_COPY(ZoXmlGuiWindow)
    friend class ZoXmlGuiWindowPrivate;
    std::unique_ptr<ZoXmlGuiWindowPrivate> d;
};

#endif
