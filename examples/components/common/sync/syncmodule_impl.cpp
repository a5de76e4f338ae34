// SPDX-License-Identifier: LGPL-2.1-or-later
// The sync module: what the components' windows ask of the sync through
// VantrelDemo::Sync::Module, done by SyncRunner, AccountDialog and
// AccountWidget. The programs load it when a sync is first asked for.
#include "syncaccount.h"
#include "syncmodule.h"

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace
{
class ModuleImpl final : public Module
{
public:
    QObject *makeRunner(
        const QString &kindName, const QString &storeKind, const QString &title, QObject *parent) override
    {
        const Kind kind = kindName == QLatin1String("todos") ? Kind::Todos : Kind::Events;
        return new SyncRunner(kind, storeKind, title, parent);
    }

    void setRunnerStore(QObject *runner, ItemStore *store) override
    {
        static_cast<SyncRunner *>(runner)->setStore(store);
    }

    void run(QObject *runner, QWidget *widget) override { static_cast<SyncRunner *>(runner)->run(widget); }

    void openAccountDialog(QWidget *parent) override { AccountDialog::open(parent); }

    QWidget *makeAccountWidget(QWidget *parent) override { return new AccountWidget(parent); }

    void saveAccountWidget(QWidget *widget) override { static_cast<AccountWidget *>(widget)->save(); }

    void watchAccountWidget(QWidget *widget, QObject *context, const std::function<void()> &saved,
        const std::function<void(const QString &message)> &failed) override
    {
        auto *account = static_cast<AccountWidget *>(widget);
        QObject::connect(account, &AccountWidget::saved, context, saved);
        QObject::connect(account, &AccountWidget::failed, context, failed);
    }
};
}

extern "C" Q_DECL_EXPORT VantrelDemo::Sync::Module *vantrelDemoSyncModule()
{
    static ModuleImpl module;
    return &module;
}
