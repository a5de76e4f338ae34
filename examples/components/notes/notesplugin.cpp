// SPDX-License-Identifier: LGPL-2.1-or-later
// The shell's notes plug-in: the notes part in the shell, its summary, and the
// hand-over from the vantrel-notes program.
#include "demolook.h"
#include "demoplugin.h"
#include "demosummary.h"
#include "itemstore.h"
#include "notesdata.h"

#include <Zo/zopluginfactory.h>

using namespace VantrelDemo;

namespace
{
class NotesSummary : public DemoSummary
{
    Q_OBJECT
public:
    NotesSummary(VantrelInterface::Plugin *plugin, QWidget *parent)
        : DemoSummary(
            plugin,
            [] { return ItemStore::forKind(QStringLiteral("notes"), ItemStore::Order::NewestFirst, &Notes::title); },
            parent)
    { }

    void updateSummary(bool force) override
    {
        if (force)
            store()->checkForChanges();
        // The titles of the newest notes only, never their texts.
        const QList<ItemStore::Row> rows = store()->rows(0, 5);
        QStringList lines;
        for (const ItemStore::Row &row : rows)
            lines.append(row.title.isEmpty() ? tr("(empty note)") : row.title);
        const int count = store()->count();
        setContent(lines, tr("No notes yet."), count == 1 ? tr("1 note") : tr("%1 notes").arg(count));
    }
};

class NotesPlugin : public DemoPlugin
{
    Q_OBJECT
public:
    NotesPlugin(QWidget *, QObject *parent, const QVariantList &args)
        : DemoPlugin(parent, args, "vantrel_notes")
    {
        setIdentifier(QStringLiteral("notes"));
        setTitle(tr("Notes"));
        setIcon(QStringLiteral("accessories-text-editor"));
        setExecutableName(QStringLiteral("vantrel-notes"));
        setPartLibraryName("vantrel_notes_part");
        addNewAction(VantrelDemo::icon(QStringLiteral("accessories-text-editor")), tr("New &Note"));
        addBackUpAction(tr("Back Up &Notes"), QStringLiteral("notes"));
        // Later starts of vantrel-notes add their notes here.
        watchStandalone(&Notes::addOptionsAndFiles, &Notes::requestedNotes);
    }

    int weight() const override { return 10; }

    // The program's "Keep Window Above" would pin the whole shell: not here.
    QStringList invisibleToolbarActions() const override { return { QStringLiteral("notes_keep_above") }; }

    VantrelInterface::Summary *createSummaryWidget(QWidget *parent) override { return new NotesSummary(this, parent); }
};

class NotesPluginFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "notesplugin.json")
public:
    NotesPluginFactory() { registerPlugin<NotesPlugin>(); }
};
}

#include "notesplugin.moc"
