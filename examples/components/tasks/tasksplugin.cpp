// SPDX-License-Identifier: LGPL-2.1-or-later
// The shell's tasks plug-in: the tasks part in the shell, a summary of the
// open tasks, and the hand-over from the vantrel-tasks program.
#include "demolook.h"
#include "demoplugin.h"
#include "demosummary.h"
#include "itemstore.h"
#include "syncmodule.h"
#include "tasksdata.h"

#include <VantrelInterface/core.h>

#include <Zo/zopluginfactory.h>

#include <QtGui/QAction>

using namespace VantrelDemo;

namespace
{
class TasksSummary : public DemoSummary
{
    Q_OBJECT
public:
    TasksSummary(VantrelInterface::Plugin *plugin, QWidget *parent)
        : DemoSummary(
            plugin, [] { return ItemStore::forKind(QStringLiteral("tasks"), ItemStore::Order::OldestFirst); }, parent)
    { }

    void updateSummary(bool force) override
    {
        // An unforced update shows what the store holds without asking it to look for changes.
        if (force)
            store()->checkForChanges();
        const QList<QJsonObject> items = store()->items();
        QStringList lines;
        int open = 0;
        for (const QJsonObject &task : items) {
            if (Tasks::isDone(task))
                continue;
            ++open;
            // Only the lines stop at five; the count goes on. With seven open tasks and one done,
            // five titles are listed above "7 open, 1 done".
            if (lines.size() < 5)
                lines.append(Tasks::title(task));
        }
        // The second text tells apart the two cases without lines: no tasks at all, or none left
        // open.
        setContent(lines, items.isEmpty() ? tr("No tasks yet.") : tr("All done."),
            tr("%1 open, %2 done").arg(open).arg(items.size() - open));
    }
};

class TasksPlugin : public DemoPlugin
{
    Q_OBJECT
public:
    TasksPlugin(QWidget *, QObject *parent, const QVariantList &args)
        : DemoPlugin(parent, args, "vantrel_tasks")
    {
        setIdentifier(QStringLiteral("tasks"));
        setTitle(tr("Tasks"));
        setIcon(QStringLiteral("task-due"));
        setExecutableName(QStringLiteral("vantrel-tasks"));
        setPartLibraryName("vantrel_tasks_part");
        addNewAction(VantrelDemo::icon(QStringLiteral("task-due")), tr("New &Task"));
        addBackUpAction(tr("Back Up &Tasks"), QStringLiteral("tasks"));
        // Two-way sync with the calendar server of the account set up from
        // the agenda (or on the first sync), run by the part.
        auto *sync = new QAction(VantrelDemo::icon(QStringLiteral("view-refresh")), tr("S&ync Tasks"), this);
        sync->setObjectName(QStringLiteral("tasks_sync"));
        connect(sync, &QAction::triggered, this, &DemoPlugin::syncThroughPart);
        insertSyncAction(sync);
        // Later starts of vantrel-tasks add their tasks, and the to-dos of the calendar files they open, here.
        watchStandalone(&Tasks::addOptionsAndFiles, &Tasks::requestedTasks);
    }

    int weight() const override { return 30; }

    VantrelInterface::Summary *createSummaryWidget(QWidget *parent) override { return new TasksSummary(this, parent); }
};

class TasksPluginFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "tasksplugin.json")
public:
    TasksPluginFactory() { registerPlugin<TasksPlugin>(); }
};
}

#include "tasksplugin.moc"
