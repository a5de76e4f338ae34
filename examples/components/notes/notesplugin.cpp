// SPDX-License-Identifier: LGPL-2.1-or-later
// The shell's notes plug-in: the notes part in the shell, its summary, and the
// hand-over from the vantrel-notes program.
#include "demolook.h"
#include "demoplugin.h"
#include "demostore.h"
#include "demosummary.h"
#include "notesdata.h"

#include <VantrelInterface/uniqueapphandler.h>
#include <VantrelInterface/uniqueappwatcher.h>

#include <Zo/zopluginfactory.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace VantrelDemo;

namespace
{
class NotesSummary : public DemoSummary
{
    Q_OBJECT
public:
    NotesSummary(VantrelInterface::Plugin *plugin, QWidget *parent)
        : DemoSummary(plugin, parent)
        , m_store(new JsonStore(QStringLiteral("notes"), this))
    {
        connect(m_store, &JsonStore::itemsChanged, this, [this] {
            updateSummary(false);
        });
        updateSummary(true);
    }

    void updateSummary(bool force) override
    {
        if (force)
            m_store->reload();
        const QJsonArray items = m_store->items();
        QStringList lines;
        for (const QJsonValue &value : items) {
            if (lines.size() == 5)
                break;
            lines.append(Notes::title(value.toObject()));
        }
        setContent(lines, tr("No notes yet."), items.size() == 1 ? tr("1 note") : tr("%1 notes").arg(items.size()));
    }

private:
    JsonStore *m_store;
};

class NotesPlugin;

// Takes the notes program's bus name in the shell while the program does
// not run, and turns its later starts into notes shown in the shell.
class NotesHandler : public VantrelInterface::UniqueAppHandler
{
public:
    explicit NotesHandler(VantrelInterface::Plugin *plugin)
        : UniqueAppHandler(plugin)
    {
    }

    void addCommandLineOptions(QCommandLineParser *parser) override
    {
        Notes::addOptions(parser);
    }

    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        QCommandLineParser parser;
        Notes::addOptions(&parser);
        parser.parse(arguments);
        // Brings the shell to the front showing notes, then adds the notes.
        const int result = UniqueAppHandler::activate(arguments, workingDirectory);
        const QStringList texts = parser.values(Notes::newOption());
        for (const QString &text : texts)
            static_cast<DemoPlugin *>(plugin())->showAndCall("addNote", text);
        return result;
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
        addNewAction(VantrelDemo::icon(QStringLiteral("accessories-text-editor")), tr("New &Note"), "newNote");
        addBackUpAction(tr("Back Up &Notes"), QStringLiteral("notes"));
        m_watcher = new VantrelInterface::UniqueAppWatcher(new VantrelInterface::UniqueAppHandlerFactory<NotesHandler>(), this);
    }

    bool isRunningStandalone() const override
    {
        return m_watcher->isRunningStandalone();
    }

    int weight() const override
    {
        return 10;
    }

    // The program's "Keep Window Above" would pin the whole shell: not here.
    QStringList invisibleToolbarActions() const override
    {
        return {QStringLiteral("notes_keep_above")};
    }

    VantrelInterface::Summary *createSummaryWidget(QWidget *parent) override
    {
        return new NotesSummary(this, parent);
    }

private:
    VantrelInterface::UniqueAppWatcher *m_watcher;
};

class NotesPluginFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "notesplugin.json")
public:
    NotesPluginFactory()
    {
        registerPlugin<NotesPlugin>();
    }
};
}

#include "notesplugin.moc"
