// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOXMLGUIWINDOW_H
#define ZOXMLGUIWINDOW_H

#include "zomainwindow.h"
#include "zoxmlgui_export.h"
#include "zoxmlguibuilder.h"
#include "zoxmlguiclient.h"

class ZoXMLGUIFactory;

/*!
 * \brief A main window whose menus and tool bars are built from GUI
 * documents.
 *
 * The window is its own builder and a GUI client itself (for the window's own
 * document), and it belongs to its own GUI factory from construction on, so
 * that other clients (parts, plug-ins) can join it at once.
 */
class ZOXMLGUI_EXPORT ZoXmlGuiWindow : public ZoMainWindow, public ZoXMLGUIBuilder, virtual public ZoXMLGUIClient
{
    Q_OBJECT
public:
    /*! Makes the window with the QWidget \a parent and window \a flags, and its GUI factory. */
    explicit ZoXmlGuiWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    /*! Deletes the GUI factory first, then the window and its children. */
    ~ZoXmlGuiWindow() override;

    /*! The window's GUI factory; owned by the window. */
    ZoXMLGUIFactory *guiFactory() const;

    /*!
     * Loads the window's own GUI document from \a xmlFile and builds the
     * GUI. Returns false, changing nothing, when the file cannot be read.
     * To set the document from a string, use setXML().
     */
    bool createGUI(const QString &xmlFile);

private:
    ZoXMLGUIFactory *m_factory;
};

#endif
