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
 * The document element "gui" carries a "version" attribute (a whole number,
 * 0 when absent) that a component raises whenever it changes the structure of
 * its menus and tool bars.
 *
 * Default and local files. The default file is the client's definition as
 * shipped; the local file holds what the user changed (with the tool bar and
 * shortcut dialogs) and is merged over the default whenever the document is
 * loaded. A client given no local file (replaceXMLFile()) uses, by its
 * document's name, the program's data folder when it is a window's own
 * definition, and the component's user file (userXMLFile()) otherwise, so
 * that a part shares the user's changes between a shell and its own program.
 * A component's user file that does not exist yet is taken, once, from the
 * program's data folder where earlier versions kept it. In the merge, a
 * tool bar of the local file replaces the default's tool bar of the same
 * name, and its "ActionProperties" element sets the shortcuts of the
 * client's actions. A local file whose version is older than the default's
 * keeps only its shortcuts: its tool bars were made for a structure that no
 * longer exists. Tool bar actions named by setHiddenToolBarActions() never
 * appear, whatever the local file says; a tool bar the user arranged where
 * they were hidden names them in its "hostHidden" attribute, and where they
 * are not hidden they keep their default places in it.
 *
 * Reading is bounded: only regular files of at most maxFileSize() bytes and
 * 32 levels of nesting are read. A local file that is empty or cannot
 * be used is renamed aside (".bad" appended) with a warning, and the default
 * is used.
 *
 * Texts of menus and tool bars ("text" or "title" elements) are translated
 * in the client's translationDomain(), the context under which the
 * component's catalogue holds them.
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
     * from the default file with the local file merged over it. When the
     * default file cannot be read the current document is kept. \a merge is
     * accepted for compatibility and ignored: the local file is always merged.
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

    /*! The tool bar actions that never show, whatever the local file says. */
    QStringList hiddenToolBarActions() const;
    /*!
     * Hides \a names from every tool bar of the document from the next load
     * on (the host's rule, which no local file overrides).
     */
    void setHiddenToolBarActions(const QStringList &names);

    /*! The context under which the document's texts are translated; empty: untranslated. */
    QString translationDomain() const;
    /*! Translates the document's texts under \a domain from the next build of the GUI on. */
    void setTranslationDomain(const QString &domain);

    /*!
     * The name people know the client's component by, for the shortcut and
     * tool bar dialogs: the one given to setComponentDisplayName(), or else
     * the document's "name" attribute.
     */
    QString componentDisplayName() const;
    /*!
     * Names the client's component for people (translated, such as "Notes"),
     * in place of the document's internal name. A shell or a program sets it
     * when it loads the component.
     */
    void setComponentDisplayName(const QString &name);

    /*! Last error of setXMLFile(), setXML(), replaceXMLFile() or a save of the local file, or empty. */
    QString xmlError() const;

    /*!
     * The user's file of the component whose GUI document is named
     * \a documentName: "vantrel/local-<name>.rc" in the user's writable
     * generic data folder (QStandardPaths::GenericDataLocation). One file per
     * component and user: a shell's part and the component's own program both
     * read and write it. Empty for a name that cannot name a file (empty,
     * with a slash, or starting with a dot).
     */
    static QString userXMLFile(const QString &documentName);

    /*! The largest GUI definition file that is read, in bytes (1 MiB). */
    static qint64 maxFileSize();

protected:
    /*! Extension hook for later additions without breaking the binary interface. Default: does nothing. */
    virtual void virtual_hook(int id, void *data);

private:
    friend class ZoXMLGUIFactory;
    friend class ZoXMLGUIClientPrivate;
    void setFactory(ZoXMLGUIFactory *factory);
    void documentChanged();

    std::unique_ptr<ZoXMLGUIClientPrivate> d;
};

#endif
