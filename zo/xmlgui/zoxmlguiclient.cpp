// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoxmlguiclient.h"
#include "zoxmlgui_log_p.h"
#include "zoxmlguiclient_p.h"
#include "zoxmlguifactory.h"
#include "zoxmlguiwindow.h"

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QAction>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(ZOXMLGUI_LOG, VANTRELINTERFACE_ORGANISATION_PREFIX "zo.xmlgui", QtInfoMsg)

namespace
{
// The largest definitions in use are a few kilobytes; a megabyte leaves room
// for any real one and parses in milliseconds, so that a stray large file
// cannot stall the window that reads it.
constexpr qint64 MaxFileSize = 1024 * 1024;
// A definition nests gui, MenuBar, a few levels of Menu and Action: well under
// ten levels. The DOM parser recurses per level, so a bound keeps a crafted
// file from exhausting the stack or taking seconds.
constexpr int MaxDepth = 32;

bool isTag(const QDomElement &e, const char *tag)
{
    return e.tagName().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
}

// The attribute of a local tool bar naming the actions that the host where it
// was edited kept off its tool bars: the user could not see them, so the
// tool bar says nothing about them.
const QString hostHiddenAttribute = QStringLiteral("hostHidden");

// Where \a edited, a local tool bar saved by a host that hides actions, lacks
// such an action that \a own (the default's tool bar) has, the action keeps
// its default place: after the nearest action before it that the edited bar
// still has, else before the nearest one after it, else at the end. So a
// tool bar arranged in a shell keeps, in the component's own program, what
// the shell does not show.
void keepHostHidden(const QDomElement &own, QDomElement &edited)
{
    const QStringList hidden = edited.attribute(hostHiddenAttribute).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (hidden.isEmpty())
        return;
    const auto actionIn = [](const QDomElement &bar, const QString &name) {
        for (QDomElement e = bar.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (isTag(e, "Action") && e.attribute(QStringLiteral("name")) == name)
                return e;
        }
        return QDomElement();
    };
    QList<QDomElement> ownActions;
    for (QDomElement e = own.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isTag(e, "Action"))
            ownActions.append(e);
    }
    for (qsizetype i = 0; i < ownActions.size(); ++i) {
        const QString name = ownActions.at(i).attribute(QStringLiteral("name"));
        if (!hidden.contains(name) || !actionIn(edited, name).isNull())
            continue;
        QDomElement fresh = edited.ownerDocument().createElement(QStringLiteral("Action"));
        fresh.setAttribute(QStringLiteral("name"), name);
        QDomElement anchor;
        for (qsizetype j = i - 1; j >= 0 && anchor.isNull(); --j)
            anchor = actionIn(edited, ownActions.at(j).attribute(QStringLiteral("name")));
        if (!anchor.isNull()) {
            edited.insertAfter(fresh, anchor);
            continue;
        }
        for (qsizetype j = i + 1; j < ownActions.size() && anchor.isNull(); ++j)
            anchor = actionIn(edited, ownActions.at(j).attribute(QStringLiteral("name")));
        if (!anchor.isNull())
            edited.insertBefore(fresh, anchor);
        else
            edited.appendChild(fresh);
    }
}

QDomElement childElement(const QDomElement &parent, const char *tag, const QString &name = QString())
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isTag(e, tag) && (name.isNull() || e.attribute(QStringLiteral("name")) == name))
            return e;
    }
    return QDomElement();
}

int versionOf(const QDomDocument &doc)
{
    return doc.documentElement().attribute(QStringLiteral("version")).toInt();
}

// Reads at most MaxFileSize bytes of a regular file, without ever blocking on
// a FIFO or a device: the file is opened non-blocking and looked at before a
// byte is read. Returns false with \a why set when the file cannot be used.
bool readBounded(const QString &file, QByteArray *data, QString *why)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = QStringLiteral("not a regular file");
        return false;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = f.errorString();
        return false;
    }
#else
    if (!QFileInfo(file).isFile()) {
        *why = QStringLiteral("not a regular file");
        return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return false;
    }
#endif
    *data = f.read(MaxFileSize + 1);
    if (data->size() > MaxFileSize) {
        *why = QStringLiteral("larger than %1 bytes").arg(MaxFileSize);
        return false;
    }
    return true;
}

// Checks the nesting depth in one streaming pass before the DOM parser sees
// the data; the parser's own errors are reported by parse().
bool withinDepth(const QByteArray &data)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}

// A document name becomes part of a local file's name: nothing that leaves
// the folder or hides the file.
bool namesAFile(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.startsWith(QLatin1Char('.'));
}

// Renames an unusable file aside, never over an earlier one, so that the
// user's data stays for a look and the name is free for a new local file.
QString setAside(const QString &file)
{
    QString target = file + QLatin1String(".bad");
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = file + QLatin1String(".bad.") + QString::number(n);
    return QDir().rename(file, target) ? target : QString();
}
}

// Every failure of this class goes through here: the text is kept for
// xmlError() and written as a warning, once.
bool ZoXMLGUIClientPrivate::fail(const QString &message)
{
    error = message;
    qCWarning(ZOXMLGUI_LOG).noquote() << message;
    return false;
}

// Parses \a source (a file's bytes or a string) into \a doc; \a origin names
// the file in the error text and is empty for a string.
template<typename Source>
bool ZoXMLGUIClientPrivate::parse(QDomDocument *doc, const Source &source, const QString &origin)
{
    QString message;
    int line = 0;
    int column = 0;
    if (doc->setContent(source, &message, &line, &column))
        return true;
    const QString where = QStringLiteral("%1:%2").arg(line).arg(column);
    return fail(QStringLiteral("Cannot parse GUI definition %1: %2")
                    .arg(origin.isEmpty() ? where : origin + QLatin1Char(':') + where, message));
}

bool ZoXMLGUIClientPrivate::load(const QString &file)
{
    QByteArray data;
    QString why;
    if (!readBounded(file, &data, &why))
        return fail(QStringLiteral("Cannot read GUI definition %1: %2").arg(file, why));
    QDomDocument doc;
    // An empty default file is an empty GUI definition (a part without menus
    // or tool bars is saved that way), not a broken one.
    if (!data.isEmpty()) {
        if (!withinDepth(data))
            return fail(
                QStringLiteral("Cannot read GUI definition %1: nested deeper than %2 levels").arg(file).arg(MaxDepth));
        if (!parse(&doc, data, file))
            return false;
    }
    defaultDocument = doc;
    error.clear();
    return true;
}

QString ZoXMLGUIClientPrivate::documentName() const
{
    const QString name = defaultDocument.documentElement().attribute(QStringLiteral("name"));
    return namesAFile(name) ? name : QString();
}

QString ZoXMLGUIClientPrivate::programLocalFile() const
{
    const QString name = documentName();
    if (name.isEmpty())
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1String("/local-") + name
        + QLatin1String(".rc");
}

QString ZoXMLGUIClientPrivate::effectiveLocalFile() const
{
    if (!localXmlFile.isEmpty())
        return localXmlFile;
    // A window's own definition belongs to its program. Any other client
    // given no local file is a component's (a part in a program of its own):
    // its user file is the component's, shared with the shell's part.
    if (dynamic_cast<const ZoXmlGuiWindow *>(q))
        return programLocalFile();
    return ZoXMLGUIClient::userXMLFile(documentName());
}

// Where a component's user file used to be when its part ran in a program of
// its own: in that program's data folder. Empty when there is none to look at.
QString ZoXMLGUIClientPrivate::formerLocalFile() const
{
    if (!localXmlFile.isEmpty() || dynamic_cast<const ZoXmlGuiWindow *>(q))
        return QString();
    return programLocalFile();
}

void ZoXMLGUIClientPrivate::readLocalFile()
{
    localDocument = QDomDocument();
    const QString file = effectiveLocalFile();
    if (file.isEmpty())
        return;
    const auto present = [](const QString &name) {
        const QFileInfo info(name);
        return info.exists() || info.isSymLink();
    };
    // Before the user file was shared, a program kept its own: read once,
    // when there is no shared file yet, so that no shortcut is lost.
    QString localXmlFile = file;
    if (!present(file)) {
        localXmlFile = formerLocalFile();
        if (localXmlFile.isEmpty() || !present(localXmlFile))
            return;
    }
    QByteArray data;
    QString why;
    QDomDocument doc;
    QString message;
    if (!readBounded(localXmlFile, &data, &why)) {
    } else if (data.trimmed().isEmpty()) {
        why = QStringLiteral("the file is empty");
    } else if (!withinDepth(data)) {
        why = QStringLiteral("nested deeper than %1 levels").arg(MaxDepth);
    } else if (!doc.setContent(data, &message)) {
        why = message;
    } else if (!isTag(doc.documentElement(), "gui")) {
        why = QStringLiteral("no gui element");
    } else {
        localDocument = doc;
        if (localXmlFile != file)
            adoptFormerFile(data, localXmlFile, file);
        return;
    }
    const QString aside = setAside(localXmlFile);
    fail(QStringLiteral("Ignoring the local GUI definition %1 (%2); the default is used%3")
             .arg(localXmlFile, why,
                 aside.isEmpty() ? QStringLiteral(" and the file could not be moved aside")
                                 : QStringLiteral(" and the file is kept as %1").arg(aside)));
}

void ZoXMLGUIClientPrivate::merge()
{
    const QDomElement localRoot = localDocument.documentElement();
    if (localRoot.isNull() && hiddenToolBarActions.isEmpty()) {
        document = defaultDocument;
        applyShortcuts();
        return;
    }
    document = defaultDocument.cloneNode(true).toDocument();
    QDomElement root = document.documentElement();
    if (!localRoot.isNull() && !root.isNull()) {
        const int localVersion = versionOf(localDocument);
        const int ownVersion = versionOf(defaultDocument);
        if (localVersion < ownVersion) {
            // The user's tool bars were arranged for an older set of actions:
            // they would hide what the component added since, so only the
            // shortcuts, which name actions one by one, are kept.
            qCDebug(ZOXMLGUI_LOG).noquote() << QStringLiteral(
                "Local GUI definition %1 is version %2, the default %3: keeping its shortcuts, not its tool bars")
                                                   .arg(effectiveLocalFile())
                                                   .arg(localVersion)
                                                   .arg(ownVersion);
        } else {
            for (QDomElement bar = localRoot.firstChildElement(); !bar.isNull(); bar = bar.nextSiblingElement()) {
                if (!isTag(bar, "ToolBar"))
                    continue;
                const QDomElement own = childElement(root, "ToolBar", bar.attribute(QStringLiteral("name")));
                if (own.isNull())
                    continue;
                QDomElement mine = document.importNode(bar, true).toElement();
                keepHostHidden(own, mine);
                root.replaceChild(mine, own);
            }
        }
        const QDomElement props = childElement(localRoot, "ActionProperties");
        if (!props.isNull()) {
            QDomElement ownProps = childElement(root, "ActionProperties");
            if (ownProps.isNull())
                ownProps = root.appendChild(document.createElement(QStringLiteral("ActionProperties"))).toElement();
            for (QDomElement a = props.firstChildElement(); !a.isNull(); a = a.nextSiblingElement()) {
                if (!isTag(a, "Action") || !a.hasAttribute(QStringLiteral("shortcut")))
                    continue;
                QDomElement own = childElement(ownProps, "Action", a.attribute(QStringLiteral("name")));
                if (own.isNull())
                    own = ownProps.appendChild(document.importNode(a, true)).toElement();
                else
                    own.setAttribute(QStringLiteral("shortcut"), a.attribute(QStringLiteral("shortcut")));
            }
        }
    }
    // The host's rule comes last, so that no local file can bring back an
    // action it hides. A set, so that the walk stays linear in the document
    // however many actions are hidden.
    const QSet<QString> hidden(hiddenToolBarActions.cbegin(), hiddenToolBarActions.cend());
    for (QDomElement bar = root.firstChildElement(); !bar.isNull(); bar = bar.nextSiblingElement()) {
        if (!isTag(bar, "ToolBar"))
            continue;
        QDomElement a = bar.firstChildElement();
        while (!a.isNull()) {
            const QDomElement next = a.nextSiblingElement();
            if (isTag(a, "Action") && hidden.contains(a.attribute(QStringLiteral("name"))))
                bar.removeChild(a);
            a = next;
        }
    }
    applyShortcuts();
}

void ZoXMLGUIClientPrivate::applyShortcuts()
{
    QHash<QString, QList<QKeySequence>> wanted;
    const QDomElement props = childElement(document.documentElement(), "ActionProperties");
    for (QDomElement a = props.firstChildElement(); !a.isNull(); a = a.nextSiblingElement()) {
        if (isTag(a, "Action") && a.hasAttribute(QStringLiteral("shortcut")))
            wanted.insert(a.attribute(QStringLiteral("name")),
                QKeySequence::listFromString(a.attribute(QStringLiteral("shortcut")), QKeySequence::PortableText));
    }
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        QAction *action = it.value();
        if (!action)
            continue;
        const auto found = wanted.constFind(it.key());
        if (found != wanted.cend()) {
            if (!originalShortcuts.contains(it.key()))
                originalShortcuts.insert(it.key(), action->shortcuts());
            action->setShortcuts(*found);
        } else if (originalShortcuts.contains(it.key())) {
            action->setShortcuts(originalShortcuts.take(it.key()));
        }
    }
}

QList<QKeySequence> ZoXMLGUIClientPrivate::defaultShortcuts(const QString &name) const
{
    const QDomElement props = childElement(defaultDocument.documentElement(), "ActionProperties");
    const QDomElement own = childElement(props, "Action", name);
    if (!own.isNull() && own.hasAttribute(QStringLiteral("shortcut")))
        return QKeySequence::listFromString(own.attribute(QStringLiteral("shortcut")), QKeySequence::PortableText);
    if (originalShortcuts.contains(name))
        return originalShortcuts.value(name);
    const QAction *action = actions.value(name);
    return action ? action->shortcuts() : QList<QKeySequence>();
}

// Copies a former user file to the shared one, as it is; the former file
// stays where it was, unread from now on.
void ZoXMLGUIClientPrivate::adoptFormerFile(const QByteArray &data, const QString &former, const QString &shared)
{
    QDir().mkpath(QFileInfo(shared).absolutePath());
    QSaveFile out(shared);
    if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.flush() && out.commit()) {
        qCDebug(ZOXMLGUI_LOG).noquote() << QStringLiteral("Carried %1 over to %2").arg(former, shared);
        return;
    }
    // Read from the former file again next time: nothing is lost.
    qCWarning(ZOXMLGUI_LOG).noquote()
        << QStringLiteral("Cannot carry %1 over to %2: %3").arg(former, shared, out.errorString());
}

bool ZoXMLGUIClientPrivate::saveLocalFile(QString *errorString)
{
    // Each text is written once: translated for the caller to show, as
    // written for xmlError() and the log.
    // The file and the reason go in in one pass, so that a '%' in a path
    // is never taken for a placeholder.
    const auto failSaving = [this, errorString](const char *text, const QStringList &args) {
        const auto fill = [&args](const QString &message) {
            return args.size() == 2 ? message.arg(args.at(0), args.at(1)) : message;
        };
        if (errorString)
            *errorString = fill(QCoreApplication::translate("ZoXMLGUIClient", text));
        return fail(fill(QString::fromUtf8(text)));
    };
    const QString file = effectiveLocalFile();
    if (file.isEmpty())
        return failSaving(QT_TRANSLATE_NOOP("ZoXMLGUIClient",
                              "Cannot save the GUI changes: the definition has no name to save them under"),
            {});
    // The local file always carries the version of the default it was made
    // from, so that a later default can tell it is older.
    QDomElement root = localDocument.documentElement();
    if (root.isNull()) {
        root = localDocument.createElement(QStringLiteral("gui"));
        localDocument.appendChild(root);
    }
    const QDomElement own = defaultDocument.documentElement();
    root.setAttribute(QStringLiteral("name"), own.attribute(QStringLiteral("name")));
    root.setAttribute(QStringLiteral("version"), versionOf(defaultDocument));

    QDir().mkpath(QFileInfo(file).absolutePath());
    // Flushed before the commit, which does not see a write that fails as
    // the file closes (a full disk) and would put an empty file in the place
    // of the user's earlier changes.
    const QByteArray bytes = localDocument.toString(1).toUtf8();
    QSaveFile out(file);
    const char *const cannotSave = QT_TRANSLATE_NOOP("ZoXMLGUIClient", "Cannot save the GUI changes to %1: %2");
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() || !out.commit())
        return failSaving(cannotSave, { QDir::toNativeSeparators(file), out.errorString() });
    error.clear();
    return true;
}

QString ZoXMLGUIClientPrivate::translate(const QString &text) const
{
    if (translationDomain.isEmpty() || text.isEmpty())
        return text;
    return QCoreApplication::translate(translationDomain.toUtf8().constData(), text.toUtf8().constData());
}

int ZoXMLGUIClientPrivate::defaultVersion() const
{
    return versionOf(defaultDocument);
}

QDomElement ZoXMLGUIClientPrivate::localToolBar(const QString &name) const
{
    return childElement(localDocument.documentElement(), "ToolBar", name);
}

void ZoXMLGUIClientPrivate::setLocalToolBar(const QString &name, const QDomElement &toolBar)
{
    QDomElement root = localDocument.documentElement();
    if (root.isNull())
        root = localDocument.appendChild(localDocument.createElement(QStringLiteral("gui"))).toElement();
    const QDomElement old = childElement(root, "ToolBar", name);
    // Tool bars written under an older version would be dropped on reading:
    // saving a new one makes the whole local file current.
    if (versionOf(localDocument) < versionOf(defaultDocument)) {
        for (QDomElement bar = root.firstChildElement(); !bar.isNull();) {
            const QDomElement next = bar.nextSiblingElement();
            if (isTag(bar, "ToolBar") && bar != old)
                root.removeChild(bar);
            bar = next;
        }
    }
    const QDomNode fresh = localDocument.importNode(toolBar, true);
    if (old.isNull())
        root.insertBefore(fresh, childElement(root, "ActionProperties"));
    else
        root.replaceChild(fresh, old);
}

void ZoXMLGUIClientPrivate::resetLocalToolBars()
{
    QDomElement root = localDocument.documentElement();
    for (QDomElement bar = root.firstChildElement(); !bar.isNull();) {
        const QDomElement next = bar.nextSiblingElement();
        if (isTag(bar, "ToolBar"))
            root.removeChild(bar);
        bar = next;
    }
}

QMap<QString, QList<QKeySequence>> ZoXMLGUIClientPrivate::localShortcuts() const
{
    QMap<QString, QList<QKeySequence>> shortcuts;
    const QDomElement props = childElement(localDocument.documentElement(), "ActionProperties");
    for (QDomElement a = props.firstChildElement(); !a.isNull(); a = a.nextSiblingElement()) {
        if (isTag(a, "Action") && a.hasAttribute(QStringLiteral("shortcut")))
            shortcuts.insert(a.attribute(QStringLiteral("name")),
                QKeySequence::listFromString(a.attribute(QStringLiteral("shortcut")), QKeySequence::PortableText));
    }
    return shortcuts;
}

void ZoXMLGUIClientPrivate::setLocalShortcuts(const QMap<QString, QList<QKeySequence>> &shortcuts)
{
    QDomElement root = localDocument.documentElement();
    if (root.isNull())
        root = localDocument.appendChild(localDocument.createElement(QStringLiteral("gui"))).toElement();
    const QDomElement old = childElement(root, "ActionProperties");
    if (!old.isNull())
        root.removeChild(old);
    if (shortcuts.isEmpty())
        return;
    QDomElement props = root.appendChild(localDocument.createElement(QStringLiteral("ActionProperties"))).toElement();
    for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it) {
        QDomElement a = props.appendChild(localDocument.createElement(QStringLiteral("Action"))).toElement();
        a.setAttribute(QStringLiteral("name"), it.key());
        a.setAttribute(QStringLiteral("shortcut"), QKeySequence::listToString(it.value(), QKeySequence::PortableText));
    }
}

ZoXMLGUIClient::ZoXMLGUIClient()
    : d(new ZoXMLGUIClientPrivate)
{
    d->q = this;
}

ZoXMLGUIClient::~ZoXMLGUIClient()
{
    if (d->factory)
        d->factory->removeClient(this);
}

ZoXMLGUIFactory *ZoXMLGUIClient::factory() const
{
    return d->factory;
}

void ZoXMLGUIClient::setFactory(ZoXMLGUIFactory *factory)
{
    d->factory = factory;
}

QDomDocument ZoXMLGUIClient::domDocument() const
{
    return d->document;
}

QString ZoXMLGUIClient::xmlFile() const
{
    return d->xmlFile;
}

QString ZoXMLGUIClient::localXMLFile() const
{
    return d->localXmlFile;
}

bool ZoXMLGUIClient::setXMLFile(const QString &file)
{
    if (!d->load(file))
        return false;
    d->xmlFile = file;
    d->readLocalFile();
    d->merge();
    documentChanged();
    return true;
}

bool ZoXMLGUIClient::setXML(const QString &document)
{
    QDomDocument doc;
    if (!d->parse(&doc, document, QString()))
        return false;
    d->defaultDocument = doc;
    d->error.clear();
    d->readLocalFile();
    d->merge();
    documentChanged();
    return true;
}

void ZoXMLGUIClient::setDOMDocument(const QDomDocument &document)
{
    d->defaultDocument = document;
    d->document = document;
    d->error.clear();
    d->applyShortcuts();
    documentChanged();
}

void ZoXMLGUIClient::replaceXMLFile(const QString &xmlFile, const QString &localXmlFile, bool merge)
{
    Q_UNUSED(merge)
    d->xmlFile = xmlFile;
    d->localXmlFile = localXmlFile;
    // A default file that is not there (it could not be written) keeps the
    // current document, quietly: the writer has already said why.
    if (xmlFile.isEmpty() || !QFileInfo::exists(xmlFile) || !d->load(xmlFile))
        return;
    d->readLocalFile();
    d->merge();
    documentChanged();
}

void ZoXMLGUIClient::addAction(const QString &name, QAction *action)
{
    if (action && action->objectName().isEmpty())
        action->setObjectName(name);
    d->actions.insert(name, action);
}

QAction *ZoXMLGUIClient::action(const QString &name) const
{
    return d->actions.value(name);
}

QStringList ZoXMLGUIClient::actionNames() const
{
    return d->actions.keys();
}

QStringList ZoXMLGUIClient::hiddenToolBarActions() const
{
    return d->hiddenToolBarActions;
}

void ZoXMLGUIClient::setHiddenToolBarActions(const QStringList &names)
{
    d->hiddenToolBarActions = names;
}

QString ZoXMLGUIClient::translationDomain() const
{
    return d->translationDomain;
}

void ZoXMLGUIClient::setTranslationDomain(const QString &domain)
{
    d->translationDomain = domain;
}

QString ZoXMLGUIClient::userXMLFile(const QString &documentName)
{
    if (!namesAFile(documentName))
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/vantrel/local-")
        + documentName + QLatin1String(".rc");
}

QString ZoXMLGUIClient::componentDisplayName() const
{
    if (!d->displayName.isEmpty())
        return d->displayName;
    return d->defaultDocument.documentElement().attribute(QStringLiteral("name"));
}

void ZoXMLGUIClient::setComponentDisplayName(const QString &name)
{
    d->displayName = name;
}

QString ZoXMLGUIClient::xmlError() const
{
    return d->error;
}

qint64 ZoXMLGUIClient::maxFileSize()
{
    return MaxFileSize;
}

void ZoXMLGUIClient::virtual_hook(int id, void *data)
{
    Q_UNUSED(id)
    Q_UNUSED(data)
}

void ZoXMLGUIClient::documentChanged()
{
    if (d->factory)
        d->factory->refreshClient(this);
}
