// SPDX-License-Identifier: LGPL-2.1-or-later
// The shell's agenda plug-in: the agenda part in the shell, kept on today by
// the shell's day signal, a summary of the next entries, and the hand-over
// from the vantrel-agenda program.
#include "agendadata.h"
#include "componentpart.h"
#include "demolocale.h"
#include "demolook.h"
#include "demoplugin.h"
#include "demosummary.h"
#include "itemstore.h"
#include "syncmodule.h"

#include <VantrelInterface/core.h>

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtGui/QAction>

using namespace VantrelDemo;

namespace
{
QString dayName(QDate day, QDate today)
{
    if (day == today)
        return QCoreApplication::translate("Agenda", "Today");
    if (day == today.addDays(1))
        return QCoreApplication::translate("Agenda", "Tomorrow");
    return shortDay(day);
}

class AgendaSummary : public DemoSummary
{
    Q_OBJECT
public:
    AgendaSummary(VantrelInterface::Plugin *plugin, QWidget *parent)
        : DemoSummary(
            plugin, [] { return ItemStore::forKind(QStringLiteral("agenda"), ItemStore::Order::OldestFirst); }, parent)
    {
        // Entries that have begun drop off, and "Tomorrow" becomes "Today".
        connect(plugin->core(), &VantrelInterface::Core::minuteChanged, this, [this] { updateSummary(false); });
        connect(plugin->core(), &VantrelInterface::Core::dayChanged, this, [this] { updateSummary(false); });
    }

    void updateSummary(bool force) override
    {
        if (force)
            store()->checkForChanges();
        const QDateTime now = QDateTime::currentDateTime();
        const QList<QJsonObject> items = store()->items();
        const QList<QJsonObject> next = Agenda::upcoming(items, now, 5);
        QStringList lines;
        for (const QJsonObject &entry : next)
            lines.append(dayName(Agenda::date(entry), now.date()) + QLatin1Char(' ') + Agenda::line(entry));
        const int today = int(Agenda::entriesOn(items, now.date()).size());
        setContent(
            lines, tr("Nothing coming up."), today == 1 ? tr("1 entry today") : tr("%1 entries today").arg(today));
    }
};

class AgendaPlugin : public DemoPlugin
{
    Q_OBJECT
public:
    AgendaPlugin(QWidget *, QObject *parent, const QVariantList &args)
        : DemoPlugin(parent, args, "vantrel_agenda")
    {
        setIdentifier(QStringLiteral("agenda"));
        setTitle(tr("Agenda"));
        setIcon(QStringLiteral("x-office-calendar"));
        setExecutableName(QStringLiteral("vantrel-agenda"));
        setPartLibraryName("vantrel_agenda_part");
        addNewAction(VantrelDemo::icon(QStringLiteral("appointment-new")), tr("New &Agenda Entry"));
        addBackUpAction(tr("Back Up &Agenda"), QStringLiteral("agenda"));
        // Two-way sync with the calendar server of the account set up here,
        // run by the part, as its own Sync with Server is.
        auto *sync = new QAction(VantrelDemo::icon(QStringLiteral("view-refresh")), tr("&Sync Agenda"), this);
        sync->setObjectName(QStringLiteral("agenda_sync"));
        connect(sync, &QAction::triggered, this, &DemoPlugin::syncThroughPart);
        insertSyncAction(sync);
        auto *account
            = new QAction(VantrelDemo::icon(QStringLiteral("preferences-system")), tr("Sync Acc&ount..."), this);
        account->setObjectName(QStringLiteral("sync_account"));
        // Listed with the sync actions, but it sets sync up rather than syncs:
        // the shell's "sync everything" passes over it.
        account->setProperty("syncSetup", true);
        connect(account, &QAction::triggered, this, [this] { Sync::openAccountDialog(core()); });
        insertSyncAction(account);
        // Later starts of vantrel-agenda add their entries, and the events of
        // the calendar files they open, here; their syncs (--sync) of the
        // agenda and the tasks are run here.
        // The sync module is loaded by the first of them.
        auto *syncRequests = new Sync::OnDemandCommandLineSync(this);
        watchStandalone(&Agenda::addOptionsAndFiles, &Agenda::requestedEntries,
            [syncRequests](const QCommandLineParser &parser) -> std::optional<int> {
                if (!Agenda::syncRequested(parser))
                    return std::nullopt;
                return syncRequests->request();
            });
        // The part follows the date: at midnight it moves on to the new today.
        connect(core(), &VantrelInterface::Core::dayChanged, this, [this](const QDate &day) {
            if (ComponentPart *part = componentPart(m_part))
                part->setToday(day);
        });
    }

    int weight() const override { return 20; }

    VantrelInterface::Summary *createSummaryWidget(QWidget *parent) override { return new AgendaSummary(this, parent); }

protected:
    ZoParts::Part *buildPart() override
    {
        m_part = DemoPlugin::buildPart();
        // A part made after midnight passed unseen starts on the right day too.
        if (ComponentPart *part = componentPart(m_part))
            part->setToday(QDate::currentDate());
        return m_part;
    }

private:
    QPointer<ZoParts::Part> m_part;
};

class AgendaPluginFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "agendaplugin.json")
public:
    AgendaPluginFactory() { registerPlugin<AgendaPlugin>(); }
};
}

#include "agendaplugin.moc"
