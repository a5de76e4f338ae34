// SPDX-License-Identifier: LGPL-2.1-or-later
// The notes part: a list of notes and an editor, saved to the notes database
// as you type.
#include "componentpart.h"
#include "demolook.h"
#include "demopart.h"
#include "itemmodel.h"
#include "itemstore.h"
#include "notesdata.h"
#include "openedfile.h"
#include "termination.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QDateTime>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

using namespace VantrelDemo;

class NotesPart : public ZoParts::Part, public ComponentPart
{
    Q_OBJECT
    Q_INTERFACES(VantrelDemo::ComponentPart)
public:
    NotesPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
        , m_sharedStore(ItemStore::forKind(QStringLiteral("notes"), ItemStore::Order::NewestFirst, &Notes::title))
        , m_store(m_sharedStore.data())
        , m_model(new ItemModel(m_store, this))
        , m_saveTimer(new QTimer(this))
    {
        m_model->setIcon(icon(QStringLiteral("accessories-text-editor")));
        m_model->setEmptyTitle(emptyTitle());

        auto *page = new QWidget(parentWidget);
        page->setObjectName(QStringLiteral("notesPage"));
        auto *layout = new QVBoxLayout(page);
        m_banner = makeProblemBanner(m_store, page);
        m_banner->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(m_banner);
        m_notice = makeNoticeBanner(page);
        layout->addWidget(m_notice);

        auto *splitter = new QSplitter(page);
        m_list = new QListView(splitter);
        m_list->setObjectName(QStringLiteral("notesList"));
        m_list->setAccessibleName(tr("Notes"));
        m_list->setMinimumWidth(180);
        // Rows of one height: the view never measures rows it does not show.
        m_list->setUniformItemSizes(true);
        m_list->setTextElideMode(Qt::ElideRight);
        m_list->setModel(m_model);
        m_editor = new QPlainTextEdit(splitter);
        m_editor->setObjectName(QStringLiteral("notesEditor"));
        m_editor->setAccessibleName(tr("Note text"));
        QFont editorFont = m_editor->font();
        editorFont.setPointSizeF(editorFont.pointSizeF() * 1.1);
        m_editor->setFont(editorFont);
        splitter->addWidget(m_list);
        splitter->addWidget(m_editor);
        splitter->setStretchFactor(1, 3);
        splitter->setSizes({ 240, 560 });
        layout->addWidget(splitter, 1);
        setWidget(page);

        m_newAction = addPartAction(this, QStringLiteral("notes_new"), QStringLiteral("document-new"), tr("&New Note"));
        m_newAction->setShortcut(QKeySequence::New);
        connect(m_newAction, &QAction::triggered, this, &NotesPart::startNewItem);

        m_deleteAction
            = addPartAction(this, QStringLiteral("notes_delete"), QStringLiteral("edit-delete"), tr("&Delete Note"));
        connect(m_deleteAction, &QAction::triggered, this, &NotesPart::deleteCurrent);

        // Keeps the program's own window above others, like a sticky note.
        // It means nothing inside the shell, which hides it there.
        m_keepAboveAction = addPartAction(
            this, QStringLiteral("notes_keep_above"), QStringLiteral("go-top"), tr("&Keep Window Above"));
        m_keepAboveAction->setCheckable(true);
        connect(m_keepAboveAction, &QAction::toggled, this, [this](bool on) {
            QWidget *top = widget() ? widget()->window() : nullptr;
            if (!top)
                return;
            top->setWindowFlag(Qt::WindowStaysOnTopHint, on);
            top->show();
        });

        // The menu titles are translated with the rest of the component's texts.
        setXML(QStringLiteral("<gui name=\"vantrel_notes_part\">"
                              "<MenuBar><Menu name=\"notes\"><text>%1</text>"
                              "<Action name=\"notes_new\"/><Action name=\"notes_delete\"/></Menu></MenuBar>"
                              "<ToolBar name=\"mainToolBar\"><text>%2</text>"
                              "<Action name=\"notes_new\"/><Action name=\"notes_delete\"/>"
                              "<Action name=\"notes_keep_above\"/></ToolBar></gui>")
                   .arg(tr("&Notes").toHtmlEscaped(), tr("Main Toolbar").toHtmlEscaped()));

        // Typing is saved half a second after the last key, and at once when
        // another note is chosen or the part goes away.
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(500);
        connect(m_saveTimer, &QTimer::timeout, this, [this] { flush(); });
        connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
            if (m_loading || m_currentId.isEmpty())
                return;
            m_dirty = true;
            m_pendingText = m_editor->toPlainText();
            m_saveTimer->start();
            QJsonObject note;
            note.insert(QStringLiteral("text"), m_pendingText);
            const QString title = Notes::title(note);
            m_model->setTitle(m_currentId, title.isEmpty() ? emptyTitle() : title);
        });
        connect(
            m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
                if (m_loading)
                    return;
                flush();
                showNote(m_model->idAt(current.row()));
            });
        // The model reads its rows again on each change; the note being
        // edited stays chosen, and is read again unless it has unsaved typing.
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectNote(m_currentId); });
        selectNote(QString());

        // What could not be saved is saved as soon as the store can be
        // written again, and when the program is asked to end; what still
        // cannot be saved then is kept in a recovery file for the next start.
        m_recoveryName = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16);
        connect(m_store, &ItemStore::writableAgain, this, [this] { flush(); });
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            m_ending = true;
            flush();
        });
        if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::commitDataRequest, this, [this] { flush(); });
        endGracefullyOnSignals();
        restoreRecovered();
    }

    // Saves what is being edited; once the program ended its event loop,
    // what could not be saved then is in the recovery file already.
    ~NotesPart() override
    {
        if (!m_ending || m_dirty)
            flush();
    }

    /*!
     * Adds a note holding \a text at the top of the list and shows it. Returns
     * its id, empty when it could not be saved: the note is then kept in the
     * editor, and saved on its own as soon as the store can be written.
     */
    QString addItem(const QString &text, QString *errorString = nullptr) override
    {
        flush();
        QJsonObject note;
        note.insert(QStringLiteral("id"), ItemStore::newId());
        note.insert(QStringLiteral("text"), text);
        note.insert(QStringLiteral("modified"), QDateTime::currentDateTime().toString(Qt::ISODate));
        if (!m_store->addItem(note)) {
            keepUnsaved(ItemStore::Unsaved { note, {}, 0 });
            keepForRecovery();
            showUnsaved(note);
            if (errorString)
                *errorString = m_store->problem();
            return QString();
        }
        selectNote(note.value(QStringLiteral("id")).toString());
        return note.value(QStringLiteral("id")).toString();
    }

    /*!
     * Adds the text of each file of \a paths as a note, and says in the
     * notice what was added and what was refused. A file whose text a note
     * holds already is not added again. False when a file was refused or its
     * note could not be saved (it is then kept as addItem() keeps it).
     */
    bool openFiles(const QStringList &paths, QString *errorString = nullptr) override
    {
        bool ok = true;
        QStringList messages;
        QStringList refused;
        for (const QString &path : paths) {
            const OpenedFile file = readOpenedFile(path, Notes::maxTextFileSize);
            if (!file.refusal.isEmpty()) {
                messages.append(tr("\u201c%1\u201d was not opened: %2.").arg(file.name, file.refusal));
                refused.append(messages.constLast());
                ok = false;
            } else if (holdsText(file.text)) {
                messages.append(tr("\u201c%1\u201d is a note already.").arg(file.name));
            } else if (addItem(file.text).isEmpty()) {
                messages.append(tr("\u201c%1\u201d is open as a note that cannot be saved yet: %2")
                                    .arg(file.name, m_store->problem().trimmed()));
                refused.append(messages.constLast());
                ok = false;
            } else {
                messages.append(tr("\u201c%1\u201d added as a note.").arg(file.name));
            }
        }
        showNotice(m_notice, messages.join(QLatin1Char('\n')));
        if (!ok && errorString)
            *errorString = refused.join(QLatin1Char('\n'));
        return ok;
    }

    /*! The titles of the first notes (at most a thousand), in list order. */
    QStringList listedItems() const override
    {
        QStringList titles;
        const QList<ItemStore::Row> rows = m_store->rows(0, 1000);
        for (const ItemStore::Row &row : rows)
            titles.append(row.title.isEmpty() ? emptyTitle() : row.title);
        return titles;
    }

    /*! The texts of the notes that could not be saved yet, the one in the editor included. */
    QStringList unsavedTexts() const override
    {
        QStringList texts;
        for (const ItemStore::Unsaved &note : m_unsaved)
            texts.append(note.item.value(QStringLiteral("text")).toString());
        if (m_dirty && !containsNote(m_currentId))
            texts.append(m_pendingText);
        else if (m_dirty)
            texts.replace(indexOfUnsaved(m_currentId), m_pendingText);
        return texts;
    }

    /*!
     * Saves the text being edited and every note not saved yet, each onto
     * the version its editing started from. False when some could not be
     * saved (problem() says why): they are kept, and saved on their own later.
     */
    bool flush(QString *errorString = nullptr) override
    {
        m_saveTimer->stop();
        if (m_dirty) {
            // Works from the copy kept while typing: the widget may be gone
            // already when the part is destroyed.
            QJsonObject note;
            note.insert(QStringLiteral("id"), m_currentId);
            note.insert(QStringLiteral("text"), m_pendingText);
            note.insert(QStringLiteral("modified"), QDateTime::currentDateTime().toString(Qt::ISODate));
            keepUnsaved(ItemStore::Unsaved { note, m_base, m_baseRevision });
            m_dirty = false;
        }
        while (!m_unsaved.isEmpty()) {
            // Taken out while it is saved: the views the save tells may save
            // again (a list choosing another note does), and must neither
            // save it twice nor drop another in its place.
            const ItemStore::Unsaved entry = m_unsaved.takeFirst();
            const ItemStore::Saved saved = m_store->saveItem(entry.item, entry.base, entry.revision);
            if (saved.outcome == ItemStore::Saved::Failed) {
                // Back in its place, unless a later version was kept meanwhile.
                if (indexOfUnsaved(entry.item.value(QStringLiteral("id")).toString()) < 0)
                    m_unsaved.prepend(entry);
                keepForRecovery();
                if (errorString)
                    *errorString = m_store->problem();
                return false;
            }
            took(entry, saved);
        }
        if (m_recoveryKept) {
            m_store->keepForRecovery(m_recoveryName, {});
            m_recoveryKept = false;
        }
        return true;
    }

    /*! What went wrong with the notes, or empty. */
    QString problem() const override { return m_store->problem(); }

    QString notice() const override { return m_notice && !m_notice->isHidden() ? m_notice->text() : QString(); }

    /*! Adds an empty note and puts the cursor in it. */
    void startNewItem() override
    {
        addItem(QString());
        if (widget())
            m_editor->setFocus();
    }

private:
    static QString emptyTitle() { return tr("(empty note)"); }

    qsizetype indexOfUnsaved(const QString &id) const
    {
        for (qsizetype i = 0; i < m_unsaved.size(); ++i) {
            if (m_unsaved.at(i).item.value(QStringLiteral("id")).toString() == id)
                return i;
        }
        return -1;
    }

    bool containsNote(const QString &id) const { return indexOfUnsaved(id) >= 0; }

    // Whether a note, stored or waiting to be, holds exactly \a text.
    bool holdsText(const QString &text) const
    {
        for (const ItemStore::Unsaved &note : m_unsaved) {
            if (note.item.value(QStringLiteral("text")).toString() == text)
                return true;
        }
        const QList<QJsonObject> notes = m_store->items();
        for (const QJsonObject &note : notes) {
            if (note.value(QStringLiteral("text")).toString() == text)
                return true;
        }
        return false;
    }

    // A note that was not saved yet keeps the version its editing started from.
    void keepUnsaved(const ItemStore::Unsaved &note)
    {
        const qsizetype at = indexOfUnsaved(note.item.value(QStringLiteral("id")).toString());
        if (at >= 0)
            m_unsaved[at].item = note.item;
        else
            m_unsaved.append(note);
    }

    void keepForRecovery()
    {
        if (m_store->keepForRecovery(m_recoveryName, m_unsaved))
            m_recoveryKept = true;
    }

    // What the store did with \a entry: the editor goes on from there.
    void took(const ItemStore::Unsaved &entry, const ItemStore::Saved &saved)
    {
        const QString id = entry.item.value(QStringLiteral("id")).toString();
        if (saved.outcome == ItemStore::Saved::Copied) {
            showNotice(m_notice,
                tr("\u201c%1\u201d was changed in another window while you wrote here. Nothing was overwritten: your "
                   "text is kept as a note of its own, and the other version is unchanged.")
                    .arg(Notes::title(entry.base).isEmpty() ? emptyTitle() : Notes::title(entry.base)));
        } else if (saved.outcome == ItemStore::Saved::Restored) {
            showNotice(m_notice,
                tr("\u201c%1\u201d was deleted in another window while you wrote here. Your text is kept: the note "
                   "is back.")
                    .arg(Notes::title(saved.item).isEmpty() ? emptyTitle() : Notes::title(saved.item)));
        } else if (saved.outcome == ItemStore::Saved::Merged) {
            showNotice(m_notice,
                tr("\u201c%1\u201d was also changed in another window; both changes are kept in it.")
                    .arg(Notes::title(saved.item).isEmpty() ? emptyTitle() : Notes::title(saved.item)));
        }
        if (id != m_currentId)
            return;
        m_base = saved.item;
        m_baseRevision = saved.revision;
        if (saved.outcome == ItemStore::Saved::Copied) {
            // The editor goes on with the user's own text, now the copy.
            m_currentId = saved.item.value(QStringLiteral("id")).toString();
            selectNote(m_currentId);
        } else if (saved.outcome == ItemStore::Saved::Merged && !m_dirty && widget()) {
            replaceKeepingCursor(saved.item.value(QStringLiteral("text")).toString());
        }
    }

    // Shows \a text in place of the editor's, the cursor and the selection
    // kept where the text around them did not change.
    void replaceKeepingCursor(const QString &text)
    {
        const QString before = m_editor->toPlainText();
        const QTextCursor cursor = m_editor->textCursor();
        const int anchor = ItemStore::mapPosition(before, text, cursor.anchor());
        const int position = ItemStore::mapPosition(before, text, cursor.position());
        const int scrolled = m_editor->verticalScrollBar()->value();
        const bool loading = m_loading;
        m_loading = true;
        m_editor->setPlainText(text);
        QTextCursor moved(m_editor->document());
        moved.setPosition(anchor);
        moved.setPosition(position, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(moved);
        m_editor->verticalScrollBar()->setValue(scrolled);
        m_loading = loading;
    }

    // Notes that a program could not save when it ended: saved now, onto
    // the version they were written on, and the user is told.
    void restoreRecovered()
    {
        const QList<ItemStore::Unsaved> recovered = m_store->takeRecovered();
        if (recovered.isEmpty())
            return;
        for (const ItemStore::Unsaved &entry : recovered)
            keepUnsaved(entry);
        const bool saved = flush();
        showNotice(m_notice,
            (saved ? tr("Notes that could not be saved when Notes last ended were saved now: %1.")
                   : tr("Notes that could not be saved when Notes last ended are kept, and will be saved as soon as "
                        "possible: %1."))
                .arg(recovered.size()));
    }

    // Puts a note that is not in the store into the editor, so that what
    // was asked for stays on screen until it can be saved.
    void showUnsaved(const QJsonObject &note)
    {
        if (!widget())
            return;
        m_loading = true;
        m_list->selectionModel()->clearCurrentIndex();
        m_currentId = note.value(QStringLiteral("id")).toString();
        m_base = QJsonObject();
        m_baseRevision = 0;
        m_editor->setPlainText(note.value(QStringLiteral("text")).toString());
        m_editor->setEnabled(true);
        m_loading = false;
    }

    // Chooses the note \a id in the list, or the first note when it is not there.
    void selectNote(const QString &id)
    {
        if (!widget())
            return;
        // A note that only lives in the editor stays there.
        if (m_dirty || containsNote(m_currentId)) {
            if (m_model->rowOf(m_currentId) < 0)
                return;
        }
        int row = m_model->fetchUntil(id);
        if (row < 0 && m_model->rowCount() > 0)
            row = 0;
        m_loading = true;
        m_list->setCurrentIndex(m_model->index(row, 0));
        m_loading = false;
        showNote(m_model->idAt(row));
    }

    void showNote(const QString &id)
    {
        if (!widget())
            return;
        // Unsaved typing in this note is never replaced by what is stored.
        if (id == m_currentId && (m_dirty || containsNote(id)))
            return;
        m_loading = true;
        const bool sameNote = id == m_currentId;
        m_currentId = id;
        qint64 revision = 0;
        const QJsonObject note = id.isEmpty() ? QJsonObject() : m_store->item(id, &revision);
        m_base = note;
        m_baseRevision = revision;
        QString text = note.value(QStringLiteral("text")).toString();
        // A note whose typing is kept unsaved shows that typing, on the
        // version it was typed on: what is typed on is saved with it.
        if (const qsizetype kept = indexOfUnsaved(id); kept >= 0) {
            m_base = m_unsaved.at(kept).base;
            m_baseRevision = m_unsaved.at(kept).revision;
            text = m_unsaved.at(kept).item.value(QStringLiteral("text")).toString();
        }
        if (m_editor->toPlainText() != text) {
            // A very long line is broken anywhere, so that laying it out
            // does not search it for word boundaries.
            m_editor->setWordWrapMode(
                longestLine(text) > 10000 ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
            // Changed elsewhere: the cursor stays where the user left it.
            if (sameNote)
                replaceKeepingCursor(text);
            else
                m_editor->setPlainText(text);
        }
        m_editor->setEnabled(!id.isEmpty());
        m_editor->setPlaceholderText(
            id.isEmpty() ? tr("No notes yet. Choose New Note to write one.") : tr("Write your note here."));
        m_deleteAction->setEnabled(!id.isEmpty());
        m_loading = false;
    }

    static qsizetype longestLine(const QString &text)
    {
        qsizetype longest = 0;
        qsizetype start = 0;
        while (start <= text.size()) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = text.size();
            longest = qMax(longest, end - start);
            start = end + 1;
        }
        return longest;
    }

    void deleteCurrent()
    {
        if (m_currentId.isEmpty())
            return;
        const QString id = m_currentId;
        const QString title = m_model->data(m_model->index(m_model->rowOf(id), 0)).toString();
        if (!m_editor->toPlainText().trimmed().isEmpty()
            && QMessageBox::question(widget(), tr("Delete Note"), tr("Delete the note \u201c%1\u201d?").arg(title))
                != QMessageBox::Yes)
            return;
        m_saveTimer->stop();
        const qsizetype unsaved = indexOfUnsaved(id);
        const bool wasDirty = m_dirty;
        m_dirty = false;
        ItemStore::Unsaved kept;
        if (unsaved >= 0)
            kept = m_unsaved.takeAt(unsaved);
        if (!m_store->removeItem(id)) {
            // Not deleted: what was typed in it stays kept, to be saved.
            m_dirty = wasDirty;
            if (unsaved >= 0)
                m_unsaved.insert(unsaved, kept);
            if (m_dirty)
                m_saveTimer->start();
            return;
        }
        // Deleted: the next start does not bring it back.
        if (unsaved >= 0)
            keepForRecovery();
        m_currentId.clear();
        selectNote(QString());
    }

    // The process's store of the kind, shared with the summary and the sync.
    QSharedPointer<ItemStore> m_sharedStore;
    ItemStore *m_store;
    ItemModel *m_model;
    QTimer *m_saveTimer;
    QLabel *m_banner = nullptr;
    // Gone with the widget, which may go before the part saves for the last time.
    QPointer<QLabel> m_notice;
    QListView *m_list = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_keepAboveAction = nullptr;
    QString m_currentId;
    // The note in the editor as stored when the editing began, and its revision.
    QJsonObject m_base;
    qint64 m_baseRevision = 0;
    QString m_pendingText;
    // Notes whose last change could not be saved, oldest first.
    QList<ItemStore::Unsaved> m_unsaved;
    QString m_recoveryName;
    bool m_recoveryKept = false;
    bool m_ending = false;
    bool m_dirty = false;
    bool m_loading = false;
};

class NotesPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "notespart.json")
public:
    NotesPartFactory() { registerPlugin<NotesPart>(); }
};

#include "notespart.moc"
