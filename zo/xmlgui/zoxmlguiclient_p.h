// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOXMLGUICLIENT_P_H
#define ZOXMLGUICLIENT_P_H

#include "zoxmlguiclient.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtGui/QKeySequence>
#include <QtXml/QDomDocument>

class ZoXMLGUIFactory;

// The state of a GUI client. The tool bar and shortcut dialogs work on it
// directly: they edit the local document and have it saved and merged again.
class ZoXMLGUIClientPrivate
{
public:
    static ZoXMLGUIClientPrivate *get(ZoXMLGUIClient *client) { return client->d.get(); }

    bool load(const QString &file);
    template<typename Source> bool parse(QDomDocument *doc, const Source &source, const QString &origin);
    bool fail(const QString &message);

    // Reads the local file into localDocument; a file that cannot be used is
    // set aside and an empty local document kept.
    void readLocalFile();
    // Builds the document from defaultDocument and localDocument.
    void merge();
    // Sets the actions' shortcuts from the merged document.
    void applyShortcuts();
    // Writes localDocument to the local file atomically. On failure returns
    // false, keeps the English text for xmlError() and the log, and gives the
    // sentence for people, translated, in \a errorString when not null.
    bool saveLocalFile(QString *errorString = nullptr);
    // The document's name when it can name a file, or empty.
    QString documentName() const;
    // The local file, named from the document's name when the client has none:
    // the program's own for a window, the component's shared one otherwise.
    QString effectiveLocalFile() const;
    // The program's own local file for the document's name.
    QString programLocalFile() const;
    // The file a component's user file was read from before it was shared.
    QString formerLocalFile() const;
    void adoptFormerFile(const QByteArray &data, const QString &former, const QString &shared);

    QString translate(const QString &text) const;
    int defaultVersion() const;

    // Local tool bar elements: replaced whole, or dropped to return to the default.
    QDomElement localToolBar(const QString &name) const;
    void setLocalToolBar(const QString &name, const QDomElement &toolBar);
    void resetLocalToolBars();
    // Local shortcuts: a list (possibly empty) overrides the action's default.
    QMap<QString, QList<QKeySequence>> localShortcuts() const;
    void setLocalShortcuts(const QMap<QString, QList<QKeySequence>> &shortcuts);
    QList<QKeySequence> defaultShortcuts(const QString &name) const;

    ZoXMLGUIClient *q = nullptr;
    ZoXMLGUIFactory *factory = nullptr;
    QDomDocument defaultDocument;
    QDomDocument localDocument;
    QDomDocument document;
    QString xmlFile;
    QString localXmlFile;
    QString error;
    QString translationDomain;
    QString displayName;
    QStringList hiddenToolBarActions;
    QMap<QString, QPointer<QAction>> actions;
    // The shortcuts an action had before the local file changed them.
    QHash<QString, QList<QKeySequence>> originalShortcuts;
};

#endif
