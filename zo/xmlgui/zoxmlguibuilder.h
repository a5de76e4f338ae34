// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOXMLGUIBUILDER_H
#define ZOXMLGUIBUILDER_H

#include "zoxmlgui_export.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QMenu;
class QToolBar;
class QWidget;
QT_END_NAMESPACE

class ZoXMLGUIClient;
class ZoXMLGUIBuilderPrivate;

/*!
 * \brief Turns GUI documents into the menus and tool bars of a main window.
 *
 * buildGUI() removes the menus it built before, then walks the clients in order:
 * "MenuBar"/"Menu" elements become menus of the window's menu bar and
 * "ToolBar" elements become tool bars; menus and tool bars of the same name
 * are merged, in order of first appearance. Element names are compared
 * ignoring case. A tool bar that the new GUI names again is kept and only
 * refilled, so that what the user did to it (hidden, moved) stays; tool bars
 * no longer named are deleted. Texts are translated in the domain of the
 * client that brings them. "Action" elements name actions of the client that brings the
 * document; unknown names are skipped.
 *
 * Only a QMainWindow can be built into; for other widgets buildGUI() does
 * nothing. The menus and tool bars belong to the window; the builder keeps
 * guarded pointers to them.
 */
class ZOXMLGUI_EXPORT ZoXMLGUIBuilder
{
public:
    /*! Makes a builder for the main window \a widget (not owned). */
    explicit ZoXMLGUIBuilder(QWidget *widget);
    /*! Destroys the builder; what it built stays with the window. */
    virtual ~ZoXMLGUIBuilder();

    /*! The main window the GUI is built into. */
    QWidget *widget() const;

    /*!
     * Rebuilds the menus and tool bars from the documents of \a clients, in
     * order. The GUI factory calls it whenever a client joins, leaves or
     * changes its document; a window may override it to adjust what was
     * built (call the base first).
     */
    virtual void buildGUI(const QList<ZoXMLGUIClient *> &clients);

    /*! The tool bar built for \a name, or null. */
    QToolBar *toolBar(const QString &name) const;
    /*! The menu of the menu bar built for \a name, or null. */
    QMenu *menu(const QString &name) const;
    /*! The tool bars built, in order of first appearance. */
    QList<QToolBar *> toolBars() const;

private:
    Q_DISABLE_COPY(ZoXMLGUIBuilder)
    std::unique_ptr<ZoXMLGUIBuilderPrivate> d;
};

#endif
