// SPDX-License-Identifier: LGPL-2.1-or-later
#include "plugin.h"
#include "plugin_p.h"

#include "core.h"
#include "processes.h"
#include "uniqueapp/busprotocol_p.h"
#include "vantrelinterface_log.h"

#include <Zo/zoparts_part.h>
#include <Zo/zoxmlguifactory.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusConnection>
#include <QtXml/QDomDocument>

using namespace VantrelInterface;

namespace
{
// The writable data location is asked afresh for every name: nothing is
// cached, so a change of the user's data directory is followed at once.
QString guiFile(const char *kind, const QByteArray &pluginName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/vantrel/")
        + QLatin1String(kind) + QLatin1Char('-') + QString::fromLatin1(pluginName) + QLatin1String(".rc");
}
}

void Plugin::PluginPrivate::removeInvisibleToolbarActions(Plugin *plugin)
{
    if (pluginName.isEmpty())
        return;

    // A set, so that the walk stays linear in the document however many
    // actions are hidden.
    const QStringList hiddenList = plugin->invisibleToolbarActions();
    const QSet<QString> hidden(hiddenList.cbegin(), hiddenList.cend());

    // The handle shares its nodes with the part's client, so the removals
    // below change the part's own document.
    QDomDocument doc = part->domDocument();
    const QDomElement docElem = doc.documentElement();
    for (QDomElement toolbar = docElem.firstChildElement(); !toolbar.isNull(); toolbar = toolbar.nextSiblingElement()) {
        if (toolbar.tagName().compare(QLatin1String("ToolBar"), Qt::CaseInsensitive) != 0)
            continue;
        QDomElement action = toolbar.firstChildElement();
        while (!action.isNull()) {
            // Fetched before a removal, which would cut the element off its siblings.
            const QDomElement next = action.nextSiblingElement();
            if (action.tagName().compare(QLatin1String("Action"), Qt::CaseInsensitive) == 0
                && hidden.contains(action.attribute(QStringLiteral("name"))))
                toolbar.removeChild(action);
            action = next;
        }
    }

    // The client keeps the list, so that a local file naming a hidden action
    // cannot bring it back when the two files are merged, nor a default file
    // left from an earlier start when this one cannot be written.
    part->setHiddenToolBarActions(hiddenList);

    // Written whole or not at all: a file cut short by a full disk would be
    // read back as a GUI without menus or tool bars. A FIFO or a folder in
    // its place is left alone; opening a FIFO to write to it would wait for
    // a reader forever. Without the file the client keeps the document as
    // changed above.
    const QString fileName = guiFile("default", pluginName);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QFileInfo existing(fileName);
    const QByteArray bytes = doc.toString(1).toUtf8();
    QSaveFile file(fileName);
    QString why;
    if ((existing.exists() || existing.isSymLink()) && !existing.isFile())
        why = QStringLiteral("not a regular file");
    // Flushed first: commit() does not see a write that fails as it closes.
    else if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        why = file.errorString();
    if (!why.isEmpty()) {
        qCWarning(VANTRELINTERFACE_LOG).noquote() << QStringLiteral("error writing to \"%1\": %2").arg(fileName, why);
        return;
    }
    setXmlFiles();
}

void Plugin::PluginPrivate::setXmlFiles()
{
    // Without a part (none built yet, or destroyed) there is no client to switch.
    if (pluginName.isEmpty() || !part)
        return;
    const QString defaultFile = guiFile("default", pluginName);
    // The user's changes belong to the component, named by its part's
    // document: the component's own program reads and writes the same file.
    const QString pluginLocalFile = guiFile("local", pluginName);
    QString localFile
        = ZoXMLGUIClient::userXMLFile(part->domDocument().documentElement().attribute(QStringLiteral("name")));
    if (localFile.isEmpty()) {
        localFile = pluginLocalFile;
    } else if (localFile != pluginLocalFile && !QFileInfo::exists(localFile) && QFileInfo::exists(pluginLocalFile)) {
        // Earlier versions named the file after the plug-in: its changes are
        // carried over once, and the old file is left as it was.
        if (!QFile::copy(pluginLocalFile, localFile))
            qCWarning(VANTRELINTERFACE_LOG) << "Cannot carry" << pluginLocalFile << "over to" << localFile;
    }
    if (part->xmlFile() != defaultFile || part->localXMLFile() != localFile)
        part->replaceXMLFile(defaultFile, localFile, false);
}

void Plugin::PluginPrivate::partDestroyed()
{
    part = nullptr;
}

Plugin::Plugin(
    Core *core, QObject *parent, const ZoPluginMetaData &metadata, const char *appName, const char *pluginName)
    : QObject(parent)
    , d(new PluginPrivate)
{
    Q_UNUSED(metadata)
    setObjectName(QString::fromLatin1(appName));
    // The shell's window joins a GUI factory when it is made; plug-ins come later.
    Q_ASSERT(core && core->factory());
    core->factory()->addClient(this);
    d->pluginName = QByteArray(pluginName ? pluginName : appName);
    d->core = core;
}

Plugin::~Plugin()
{
    // The part's destroyed signal reaches partDestroyed() while d still exists.
    delete d->part;
    d.reset();
}

QString Plugin::identifier() const
{
    return d->identifier;
}

QString Plugin::title() const
{
    return d->title;
}

QString Plugin::icon() const
{
    return d->icon;
}

QString Plugin::executableName() const
{
    return d->executableName;
}

bool Plugin::disabled() const
{
    return d->disabled;
}

Core *Plugin::core() const
{
    return d->core;
}

QList<QAction *> Plugin::newActions() const
{
    return d->newActions;
}

QList<QAction *> Plugin::syncActions() const
{
    return d->syncActions;
}

void Plugin::setIdentifier(const QString &identifier)
{
    d->identifier = identifier;
}

void Plugin::setTitle(const QString &title)
{
    d->title = title;
}

void Plugin::setIcon(const QString &icon)
{
    d->icon = icon;
}

void Plugin::setExecutableName(const QString &name)
{
    d->executableName = name;
}

void Plugin::setPartLibraryName(const QByteArray &name)
{
    d->partLibraryName = name;
}

void Plugin::setShowInSideBar(bool show)
{
    d->showInSideBar = show;
}

void Plugin::setDisabled(bool disabled)
{
    d->disabled = disabled;
}

void Plugin::insertNewAction(QAction *action)
{
    d->newActions.append(action);
}

void Plugin::insertSyncAction(QAction *action)
{
    d->syncActions.append(action);
}

ZoParts::Part *Plugin::part()
{
    if (d->part)
        return d->part;

    d->part = buildPart();
    if (!d->part)
        return nullptr;

    connect(d->part, &QObject::destroyed, this, [this] { d->partDestroyed(); });
    // The shortcut and tool bar dialogs list the part under the component's title.
    if (!title().isEmpty())
        d->part->setComponentDisplayName(title());
    d->removeInvisibleToolbarActions(this);
    d->core->pluginPartCreated(this, d->part);
    // The host may have dropped the part again while it was told.
    return d->part;
}

ZoParts::Part *Plugin::loadPart()
{
    // constData() of an empty QByteArray is "", never null.
    return core()->createPart(d->partLibraryName.constData());
}

void Plugin::aboutToSelect()
{
    d->setXmlFiles();
    select();
}

QString Plugin::registerClient()
{
    if (!d->serviceName.isEmpty())
        return d->serviceName;
    d->serviceName = BusProtocol::pluginUniqueName(objectName());
    QDBusConnection::sessionBus().registerService(d->serviceName);
    return d->serviceName;
}

bool Plugin::isRunningStandalone() const
{
    return false;
}

void Plugin::bringToForeground()
{
    if (!d->executableName.isEmpty())
        activateWindowForProcess(d->executableName);
}

ZoAboutData Plugin::aboutData()
{
    return ZoAboutData(QString(), QString(), QString());
}

void Plugin::select() { }

void Plugin::configUpdated() { }

Summary *Plugin::createSummaryWidget(QWidget *parent)
{
    Q_UNUSED(parent)
    return nullptr;
}

bool Plugin::showInSideBar() const
{
    return d->showInSideBar;
}

bool Plugin::queryClose() const
{
    return true;
}

int Plugin::weight() const
{
    return 0;
}

QStringList Plugin::invisibleToolbarActions() const
{
    return QStringList();
}

bool Plugin::canDecodeMimeData(const QMimeData *data) const
{
    Q_UNUSED(data)
    return false;
}

void Plugin::readProperties(const ZoConfigGroup &group)
{
    Q_UNUSED(group)
}

void Plugin::saveProperties(ZoConfigGroup &group)
{
    Q_UNUSED(group)
}

void Plugin::processDropEvent(QDropEvent *event)
{
    Q_UNUSED(event)
}

void Plugin::shortcutChanged() { }

void Plugin::virtual_hook(int id, void *data)
{
    // Deliberately not forwarded to the GUI client's hook.
    Q_UNUSED(id)
    Q_UNUSED(data)
}

void Plugin::slotConfigUpdated()
{
    configUpdated();
}
