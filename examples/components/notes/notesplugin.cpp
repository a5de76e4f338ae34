// SPDX-License-Identifier: LGPL-2.1-or-later
// The shell's notes plug-in: the notes part in the shell, its summary, and the
// hand-over from the vantrel-notes program.
#include "demolook.h"
#include "demoplugin.h"
#include "demosummary.h"
#include "itemstore.h"
#include "notesdata.h"

#include <Zo/zopluginfactory.h>

#include <algorithm>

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
        m_rows = store()->rows(0, shown);
        m_count = store()->count();
        show();
    }

protected:
    // A note added or changed here is read alone, and the count follows
    // what was added and removed; a change of another program, or a shown
    // note removed (the next one is not known), reads the summary again.
    void takeChanges(const ItemStore::Changes &changes) override
    {
        bool readAgain = changes.whole;
        QStringList wanted = changes.added;
        for (const ItemStore::Row &row : std::as_const(m_rows)) {
            readAgain = readAgain || changes.removed.contains(row.id);
            if (changes.changed.contains(row.id))
                wanted.append(row.id);
        }
        if (readAgain) {
            updateSummary(false);
            return;
        }
        // Newest first: an added note, whose key is the highest, comes before the others.
        QList<ItemStore::Row> added;
        for (const ItemStore::Row &read : store()->rowsOf(wanted)) {
            auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &row) { return row.id == read.id; });
            if (found != m_rows.end())
                *found = read;
            else if (changes.added.contains(read.id))
                added.append(read);
        }
        m_rows = (added + m_rows).mid(0, shown);
        m_count += int(changes.added.size()) - int(changes.removed.size());
        show();
    }

private:
    static constexpr int shown = 5;

    void show()
    {
        QStringList lines;
        for (const ItemStore::Row &row : std::as_const(m_rows))
            lines.append(row.title.isEmpty() ? tr("(empty note)") : row.title);
        setContent(lines, tr("No notes yet."), m_count == 1 ? tr("1 note") : tr("%1 notes").arg(m_count));
    }

    QList<ItemStore::Row> m_rows;
    int m_count = 0;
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
