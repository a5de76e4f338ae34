// SPDX-License-Identifier: LGPL-2.1-or-later
// The sync module: what the components' windows ask of the sync through
// VantrelDemo::Sync::Module, done by SyncRunner, AccountDialog and
// AccountWidget, the opening of calendar files by importCalendarFile() and
// the command line's sync by SyncRequests and HandedOverSync. The programs
// load it when one of them is first asked for.
#include "calendarimport.h"
#include "commandlinesync.h"
#include "syncaccount.h"
#include "syncmodule.h"
#include "syncrunner.h"

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace
{
// Passes calls from the programs on to the sync classes and functions. Callers hold runners,
// requests and account widgets as plain QObject and QWidget pointers and hand them back for later
// calls, where they are cast without a check: each must come from the matching make function of
// this module. The class has no data of its own, so what lasts between calls lives in those
// objects, owned through the parent given for them.
class ModuleImpl final : public Module
{
public:
    QObject *makeRunner(
        const QString &kindName, const QString &storeKind, const QString &title, QObject *parent) override
    {
        const Kind kind = kindName == QLatin1String("todos") ? Kind::Todos : Kind::Events;
        return new SyncRunner(kind, storeKind, title, parent);
    }

    void run(QObject *runner, QWidget *widget) override { static_cast<SyncRunner *>(runner)->run(widget); }

    void openAccountDialog(QWidget *parent) override { AccountDialog::open(parent); }

    QWidget *makeAccountWidget(QWidget *parent) override { return new AccountWidget(parent); }

    void saveAccountWidget(QWidget *widget) override { static_cast<AccountWidget *>(widget)->save(); }

    void watchAccountWidget(QWidget *widget, QObject *context, const std::function<void()> &saved,
        const std::function<void(const QString &message)> &failed) override
    {
        auto *account = static_cast<AccountWidget *>(widget);
        // Both connections end with context, so the callbacks may use what lives as long as it
        // does.
        QObject::connect(account, &AccountWidget::saved, context, saved);
        QObject::connect(account, &AccountWidget::failed, context, failed);
    }

    OpenedCalendar importCalendarFile(ItemStore *store, const QString &kindName, const QString &path) override
    {
        const Kind kind = kindName == QLatin1String("todos") ? Kind::Todos : Kind::Events;
        const Imported imported = Sync::importCalendarFile(store, kind, path);
        OpenedCalendar opened;
        opened.ok = imported.ok;
        opened.message = imported.message;
        opened.first = imported.first;
        return opened;
    }

    // The Sync:: is needed: without it the name would mean this method, which would call itself
    // without end.
    int syncHere() override { return Sync::syncHere(); }

    QObject *makeSyncRequests(QObject *parent) override { return new SyncRequests(parent); }

    int requestSync(QObject *requests) override { return static_cast<SyncRequests *>(requests)->request(); }

    int waitForSyncHere(QObject *requests) override { return static_cast<SyncRequests *>(requests)->waitHere(); }

    QObject *makeHandedOverSync(const QString &service, const QString &title, QObject *parent) override
    {
        return new HandedOverSync(service, title, parent);
    }

    int waitForHandedOverSync(QObject *handedOver) override
    {
        return static_cast<HandedOverSync *>(handedOver)->wait();
    }
};
}

// C linkage keeps the symbol's name plain, so that it can be looked up by that name in the loaded
// library.
extern "C" Q_DECL_EXPORT VantrelDemo::Sync::Module *vantrelDemoSyncModule()
{
    // Built on the first call and shared by all later ones; callers must not delete it.
    static ModuleImpl module;
    return &module;
}
