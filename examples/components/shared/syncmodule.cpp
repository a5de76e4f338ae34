// SPDX-License-Identifier: LGPL-2.1-or-later
#include "syncmodule.h"
#include "itemstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace
{
const char moduleName[] = "vantrel_demo_sync";

// Where the module is: with the programs' modules, found from the
// program's folder in an install or the build tree, else where it was built
// (for the tests' programs, which lie elsewhere).
QStringList moduleCandidates()
{
    QStringList folders;
    folders.append(QCoreApplication::applicationDirPath() + QStringLiteral("/" VANTREL_DEMO_SYNC_MODULE_INSTALLED));
    folders.append(QStringLiteral(VANTREL_DEMO_SYNC_MODULE_DIR));
    QStringList files;
    for (const QString &folder : std::as_const(folders)) {
        const QString file = QDir::cleanPath(folder + QLatin1Char('/') + QLatin1String(moduleName)
#ifdef Q_OS_WIN
            + QStringLiteral(".dll"));
#else
            + QStringLiteral(".so"));
#endif
        if (!files.contains(file))
            files.append(file);
    }
    return files;
}

Module *loaded = nullptr;

void tell(QWidget *parent, const QString &error)
{
    qCWarning(VANTREL_DEMO_LOG).noquote() << error;
    QMessageBox::warning(parent, QCoreApplication::translate("Sync", "Sync"), error);
}
}

Module *Module::instance(QString *error)
{
    if (loaded)
        return loaded;
    QString why;
    for (const QString &file : moduleCandidates()) {
        if (!QFileInfo::exists(file))
            continue;
        // Never unloaded: its objects live as long as the program.
        QLibrary library(file);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        using Entry = Module *(*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve("vantrelDemoSyncModule"));
        if (entry && (loaded = entry()))
            return loaded;
        why = library.errorString();
    }
    if (error) {
        *error = why.isEmpty() ? QCoreApplication::translate("Sync", "Sync is not installed: %1 was not found.")
                                     .arg(QLatin1String(moduleName))
                               : QCoreApplication::translate("Sync", "Sync could not be loaded: %1").arg(why);
    }
    return nullptr;
}

OnDemandRunner::OnDemandRunner(const QString &kindName, const QString &storeKind, const QString &title, QObject *parent)
    : QObject(parent)
    , m_kindName(kindName)
    , m_storeKind(storeKind)
    , m_title(title)
{ }

OnDemandRunner::~OnDemandRunner() = default;

void OnDemandRunner::run(QWidget *widget)
{
    QString error;
    Module *module = Module::instance(&error);
    if (!module) {
        tell(widget ? widget->window() : nullptr, error);
        return;
    }
    if (!m_runner) {
        // A child of this object: it goes with it.
        m_runner = module->makeRunner(m_kindName, m_storeKind, m_title, this);
    }
    module->run(m_runner, widget);
}

void Sync::openAccountDialog(QWidget *parent)
{
    QString error;
    if (Module *module = Module::instance(&error))
        module->openAccountDialog(parent);
    else
        tell(parent ? parent->window() : nullptr, error);
}

OpenedCalendar Sync::openCalendarFile(ItemStore *store, const QString &kindName, const QString &path)
{
    QString error;
    Module *module = Module::instance(&error);
    if (!module) {
        qCWarning(VANTREL_DEMO_LOG).noquote() << error;
        OpenedCalendar refused;
        refused.message
            = QCoreApplication::translate("Sync", "%1 was not opened: %2").arg(QFileInfo(path).fileName(), error);
        return refused;
    }
    return module->importCalendarFile(store, kindName, path);
}

OnDemandCommandLineSync::OnDemandCommandLineSync(QObject *parent)
    : QObject(parent)
{ }

OnDemandCommandLineSync::~OnDemandCommandLineSync() = default;

Module *OnDemandCommandLineSync::module()
{
    Module *module = Module::instance(&m_error);
    if (!module)
        qCWarning(VANTREL_DEMO_LOG).noquote() << m_error;
    return module;
}

int OnDemandCommandLineSync::syncHere()
{
    if (Module *sync = module())
        return sync->syncHere();
    std::fprintf(stderr, "%s\n", qPrintable(m_error));
    return EXIT_FAILURE;
}

void OnDemandCommandLineSync::beforeHandOver(const QString &service, const QString &title)
{
    // Made before the hand-over: it takes in the syncs begun from then on.
    if (Module *sync = module())
        m_handedOver = sync->makeHandedOverSync(service, title, this);
}

int OnDemandCommandLineSync::waitForHandedOver()
{
    if (m_handedOver)
        return Module::instance()->waitForHandedOverSync(m_handedOver);
    std::fprintf(stderr, "%s\n", qPrintable(m_error));
    return EXIT_FAILURE;
}

int OnDemandCommandLineSync::request()
{
    if (!m_requests) {
        Module *sync = module();
        if (!sync)
            return EXIT_FAILURE;
        m_requests = sync->makeSyncRequests(this);
    }
    return Module::instance()->requestSync(m_requests);
}

int OnDemandCommandLineSync::waitHere()
{
    if (m_requests)
        return Module::instance()->waitForSyncHere(m_requests);
    std::fprintf(stderr, "%s\n", qPrintable(m_error));
    return EXIT_FAILURE;
}
