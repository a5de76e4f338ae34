// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOXMLGUICLIENT_H
#define ZOXMLGUICLIENT_H

#include "zoxmlgui_export.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtXml/QDomDocument>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

class ZoXMLGUIFactory;
class ZoXMLGUIClientPrivate;

/*!
 * \brief An object that brings a GUI definition: an XML document naming menus and
 * tool bars and the actions on them, and the actions themselves by name.
 *
 * The document's vocabulary: the document element holds "MenuBar" (with
 * "Menu" elements) and "ToolBar" elements; a menu or tool bar has a "name"
 * attribute, an optional "text" child element, and "Action" (attribute
 * "name") and "Separator" children. A ZoXMLGUIFactory merges the documents of
 * its clients into a window's menus and tool bars.
 *
 * A client belongs to at most one factory. Destroying a client removes it
 * from its factory; destroying the factory first detaches its clients.
 */
class ZOXMLGUI_EXPORT ZoXMLGUIClient
{
public:
    /*! Makes a client with an empty document and no actions. */
    ZoXMLGUIClient();
    /*! Leaves the client's factory, if any, which rebuilds the GUI without it. */
    virtual ~ZoXMLGUIClient();

    /*! The factory the client belongs to, or null. */
    ZoXMLGUIFactory *factory() const;

    /*! The client's GUI document. The handle shares its nodes with the client. */
    QDomDocument domDocument() const;
    /*! The file the document was loaded from (the default file), or empty. */
    QString xmlFile() const;
    /*! The local file that overrides xmlFile() when it exists, or empty. */
    QString localXMLFile() const;

    /*!
     * Loads the document from \a file and makes it xmlFile(); the factory
     * rebuilds the GUI. An empty file is an empty document. Returns false,
     * keeping the document, when the file cannot be read or parsed
     * (xmlError() says why).
     */
    bool setXMLFile(const QString &file);
    /*!
     * Sets the document from a string; the factory rebuilds the GUI. Returns
     * false, keeping the document, when it is not well-formed.
     */
    bool setXML(const QString &document);
    /*! Sets the document; the factory rebuilds the GUI. */
    void setDOMDocument(const QDomDocument &document);

    /*!
     * Switches the client to a default file and a local file: from then on
     * xmlFile() and localXMLFile() report them, and the document is reloaded
     * from the local file when it exists, else from the default file. When
     * neither can be read the current document is kept. \a merge is accepted
     * for compatibility and ignored: local files replace the default whole.
     */
    void replaceXMLFile(const QString &xmlFile, const QString &localXmlFile, bool merge = false);

    /*!
     * Makes \a action known under \a name, for the document's "Action"
     * elements; an action without an object name gets \a name. The action is
     * not owned (give it a QObject parent) and is forgotten when destroyed.
     */
    void addAction(const QString &name, QAction *action);
    /*! The action known under \a name, or null. */
    QAction *action(const QString &name) const;
    /*! The names of the known actions, sorted. */
    QStringList actionNames() const;

    /*! Last error of setXMLFile(), setXML() or replaceXMLFile(), or empty. */
    QString xmlError() const;

protected:
    /*! Extension hook for later additions without breaking the binary interface. Default: does nothing. */
    virtual void virtual_hook(int id, void *data);

private:
    friend class ZoXMLGUIFactory;
    void setFactory(ZoXMLGUIFactory *factory);
    void documentChanged();

    std::unique_ptr<ZoXMLGUIClientPrivate> d;
};

#endif
