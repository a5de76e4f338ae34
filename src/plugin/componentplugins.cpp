// SPDX-License-Identifier: LGPL-2.1-or-later
#include "componentplugins.h"
#include "componentplugins_p.h"
#include "vantrelinterface_log.h"

#include <Zo/zopluginfactory.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLibrary>
#include <QtCore/QPluginLoader>

#ifdef Q_OS_WIN
#include <QtCore/qt_windows.h>

#include <string>
#else
#include <dlfcn.h>
#endif

namespace VantrelInterface
{
namespace
{
    // The environment variable that adds folders before the installed one.
    constexpr char pluginPathVariable[] = "VANTRELINTERFACE_PLUGIN_PATH";
    // Set to 1, only those folders are searched, not the installed one.
    constexpr char pluginPathOnlyVariable[] = "VANTRELINTERFACE_PLUGIN_PATH_ONLY";
    // The metadata key that marks a component's plug-in for the shell.
    constexpr char componentKey[] = "X-Vantrel-Shell-Plugin";

    // The folder of installed components: "vantrelinterface" beside this
    // library's file, found from where the library was loaded, so that an
    // installed tree works wherever its prefix is.
    QString installedFolder()
    {
#ifdef Q_OS_WIN
        // The DLL sits in bin/, the plug-ins below lib/.
        HMODULE module = nullptr;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                reinterpret_cast<LPCWSTR>(&installedComponentPlugins), &module))
            return QString();
        // Long paths do not fit MAX_PATH: grow until the name fits.
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
            if (length == 0)
                return QString();
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            if (path.size() >= 32768)
                return QString();
            path.resize(path.size() * 2);
        }
        const QString dll = QDir::fromNativeSeparators(QString::fromStdWString(path));
        return QDir::cleanPath(QFileInfo(dll).absolutePath() + QStringLiteral("/../lib/vantrelinterface"));
#else
        Dl_info info;
        if (dladdr(reinterpret_cast<void *>(&installedComponentPlugins), &info) == 0 || !info.dli_fname)
            return QString();
        return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath() + QStringLiteral("/vantrelinterface");
#endif
    }

    // Existing folders of \a candidates as absolute clean paths, each once.
    QStringList existingFolders(const QStringList &candidates)
    {
        QStringList folders;
        for (const QString &candidate : candidates) {
            if (candidate.isEmpty())
                continue;
            const QFileInfo info(candidate);
            const QString clean = QDir::cleanPath(info.absoluteFilePath());
            if (info.isDir() && !folders.contains(clean))
                folders.append(clean);
        }
        return folders;
    }

    void addLibraryPaths(const QStringList &folders)
    {
        // Prepended last folder first, so that the first folder is searched first.
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QCoreApplication::addLibraryPath(*it);
    }

    QString tell(const char *sentence, const QString &path)
    {
        return QCoreApplication::translate("VantrelInterface::ComponentPlugins", sentence)
            .arg(QDir::toNativeSeparators(path));
    }

    // Why the library file \a path gave no valid metadata, or nothing when
    // it is a part that carries no metadata of its own.
    QString damage(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QCoreApplication::translate("VantrelInterface::ComponentPlugins", "%1 cannot be read: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
        if (file.size() == 0)
            return tell(QT_TRANSLATE_NOOP("VantrelInterface::ComponentPlugins",
                            "%1 is empty: it may have been cut short by a failed copy."),
                path);
        file.close();
        // Qt reads a plug-in's metadata without loading it; a file without
        // any is no plug-in at all, or one damaged where its metadata is.
        const QJsonObject metaData = QPluginLoader(path).metaData();
        if (metaData.isEmpty())
            return tell(QT_TRANSLATE_NOOP("VantrelInterface::ComponentPlugins",
                            "%1 is not a plug-in: it may be damaged, or cut short by a failed copy."),
                path);
        if (metaData.value(QLatin1String("IID")).toString() != QLatin1String(ZoPluginFactory_iid))
            return tell(QT_TRANSLATE_NOOP("VantrelInterface::ComponentPlugins",
                            "%1 is a plug-in of another kind, neither a component nor a part."),
                path);
        return QString();
    }

    // Why the component \a metaData describes cannot make one, or nothing
    // when its file loads and holds a factory. Loaders of one file share
    // the loaded library and its root object, so the shell that
    // instantiates the component next finds it loaded.
    QString loadDamage(const ZoPluginMetaData &metaData)
    {
        QPluginLoader loader(metaData.fileName());
        QObject *instance = loader.instance();
        if (!instance)
            return QCoreApplication::translate("VantrelInterface::ComponentPlugins", "%1 cannot be loaded: %2")
                .arg(QDir::toNativeSeparators(metaData.fileName()), loader.errorString());
        if (!qobject_cast<ZoPluginFactory *>(instance))
            return tell(QT_TRANSLATE_NOOP("VantrelInterface::ComponentPlugins",
                            "%1 is marked as a component but holds no component factory: it may have been built "
                            "wrongly."),
                metaData.fileName());
        return QString();
    }
}

QStringList componentPluginFolders()
{
    QStringList candidates = qEnvironmentVariable(pluginPathVariable).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    if (qEnvironmentVariableIntValue(pluginPathOnlyVariable) != 1)
        candidates.append(installedFolder());
    return existingFolders(candidates);
}

void addComponentPluginFoldersToLibraryPaths()
{
    addLibraryPaths(componentPluginFolders());
}

QList<ZoPluginMetaData> installedComponentPlugins(QMap<QString, QString> *damagedFiles)
{
    const QStringList folders = componentPluginFolders();
    addLibraryPaths(folders);

    // Told once: to the caller who asked, else in the log.
    const auto report = [damagedFiles](const QString &path, const QString &message) {
        if (damagedFiles)
            damagedFiles->insert(path, message);
        else
            qCWarning(VANTRELINTERFACE_LOG).noquote() << message;
    };
    QList<ZoPluginMetaData> found;
    QStringList ids;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // System: a link whose target is gone is damaged too, not unseen.
        const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString path = entry.absoluteFilePath();
            if (!QLibrary::isLibrary(path))
                continue;
            if (entry.isDir()) {
                report(path,
                    tell(QT_TRANSLATE_NOOP("VantrelInterface::ComponentPlugins",
                             "%1 is a folder, not a plug-in file: it may be left over from an unpacked copy."),
                        path));
                continue;
            }
            const ZoPluginMetaData metaData(path);
            if (!metaData.isValid()) {
                const QString message = damage(path);
                if (!message.isEmpty())
                    report(path, message);
                continue;
            }
            const QJsonValue mark = metaData.rawData().value(QLatin1String(componentKey));
            if (!mark.isBool() && !mark.isUndefined()) {
                // Taken for a part, the component would be missing unexplained.
                report(path,
                    QCoreApplication::translate("VantrelInterface::ComponentPlugins",
                        "%1 has wrong metadata: \"%2\" must be true or false, so it is neither clearly a component "
                        "nor clearly a part.")
                        .arg(QDir::toNativeSeparators(path), QLatin1String(componentKey)));
                continue;
            }
            if (!mark.toBool())
                continue;
            if (ids.contains(metaData.pluginId())) {
                qCDebug(VANTRELINTERFACE_LOG)
                    << "Skipping" << path << "as an earlier folder has" << metaData.pluginId();
                continue;
            }
            const QString message = loadDamage(metaData);
            if (!message.isEmpty()) {
                report(path, message);
                continue;
            }
            ids.append(metaData.pluginId());
            found.append(metaData);
        }
    }
    qCDebug(VANTRELINTERFACE_LOG) << "Found" << found.size() << "component plug-ins in" << folders;
    return found;
}
}
