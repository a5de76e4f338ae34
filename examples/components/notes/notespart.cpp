// SPDX-License-Identifier: LGPL-2.1-or-later
// The notes part: a list of notes and an editor, saved to the notes file as
// you type.
#include "demolook.h"
#include "demopart.h"
#include "demostore.h"
#include "notesdata.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

using namespace VantrelDemo;

namespace
{
const int idRole = Qt::UserRole + 1;
}

class NotesPart : public ZoParts::Part
{
    Q_OBJECT
public:
    NotesPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
        , m_store(new JsonStore(QStringLiteral("notes"), this))
        , m_saveTimer(new QTimer(this))
    {
        auto *page = new QWidget(parentWidget);
        page->setObjectName(QStringLiteral("notesPage"));
        auto *layout = new QVBoxLayout(page);
        m_banner = makeProblemBanner(m_store, page);
        m_banner->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(m_banner);

        auto *splitter = new QSplitter(page);
        m_list = new QListWidget(splitter);
        m_list->setObjectName(QStringLiteral("notesList"));
        m_list->setMinimumWidth(180);
        m_editor = new QPlainTextEdit(splitter);
        m_editor->setObjectName(QStringLiteral("notesEditor"));
        QFont editorFont = m_editor->font();
        editorFont.setPointSizeF(editorFont.pointSizeF() * 1.1);
        m_editor->setFont(editorFont);
        splitter->addWidget(m_list);
        splitter->addWidget(m_editor);
        splitter->setStretchFactor(1, 3);
        splitter->setSizes({240, 560});
        layout->addWidget(splitter, 1);
        setWidget(page);

        m_newAction = addPartAction(this, QStringLiteral("notes_new"), QStringLiteral("document-new"), tr("&New Note"));
        m_newAction->setShortcut(QKeySequence::New);
        connect(m_newAction, &QAction::triggered, this, &NotesPart::newNote);

        m_deleteAction = addPartAction(this, QStringLiteral("notes_delete"), QStringLiteral("edit-delete"), tr("&Delete Note"));
        connect(m_deleteAction, &QAction::triggered, this, &NotesPart::deleteCurrent);

        // Keeps the program's own window above others, like a sticky note.
        // It means nothing inside the shell, which hides it there.
        m_keepAboveAction = addPartAction(this, QStringLiteral("notes_keep_above"), QStringLiteral("go-top"), tr("&Keep Window Above"));
        m_keepAboveAction->setCheckable(true);
        connect(m_keepAboveAction, &QAction::toggled, this, [this](bool on) {
            QWidget *top = widget() ? widget()->window() : nullptr;
            if (!top)
                return;
            top->setWindowFlag(Qt::WindowStaysOnTopHint, on);
            top->show();
        });

        setXML(QStringLiteral("<gui name=\"vantrel_notes_part\">"
                              "<MenuBar><Menu name=\"notes\"><text>&amp;Notes</text>"
                              "<Action name=\"notes_new\"/><Action name=\"notes_delete\"/></Menu></MenuBar>"
                              "<ToolBar name=\"mainToolBar\"><text>Main Toolbar</text>"
                              "<Action name=\"notes_new\"/><Action name=\"notes_delete\"/>"
                              "<Action name=\"notes_keep_above\"/></ToolBar></gui>"));

        // Typing is saved half a second after the last key, and at once when
        // another note is chosen or the part goes away.
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(500);
        connect(m_saveTimer, &QTimer::timeout, this, &NotesPart::flush);
        connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
            if (m_loading || m_currentId.isEmpty())
                return;
            m_dirty = true;
            m_pendingText = m_editor->toPlainText();
            m_saveTimer->start();
            if (QListWidgetItem *item = itemFor(m_currentId)) {
                QJsonObject note;
                note.insert(QStringLiteral("text"), m_editor->toPlainText());
                item->setText(Notes::title(note));
            }
        });
        connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
            if (m_loading)
                return;
            flush();
            showNote(current ? current->data(idRole).toString() : QString());
        });
        connect(m_store, &JsonStore::itemsChanged, this, [this] {
            if (!m_dirty)
                fillList(m_currentId);
        });
        fillList(QString());
    }

    ~NotesPart() override
    {
        flush();
    }

    /*! Adds a note holding \a text at the top of the list and shows it. Returns its id, empty when it could not be saved. */
    Q_INVOKABLE QString addNote(const QString &text)
    {
        flush();
        const QString id = JsonStore::newId();
        const bool saved = m_store->update([&](QJsonArray &items) {
            QJsonObject note;
            note.insert(QStringLiteral("id"), id);
            note.insert(QStringLiteral("text"), text);
            note.insert(QStringLiteral("modified"), QDateTime::currentDateTime().toString(Qt::ISODate));
            items.prepend(note);
        });
        if (!saved)
            return QString();
        fillList(id);
        return id;
    }

    /*! The titles of the notes, in list order. */
    Q_INVOKABLE QStringList noteTitles() const
    {
        QStringList titles;
        const QJsonArray items = m_store->items();
        for (const QJsonValue &value : items)
            titles.append(Notes::title(value.toObject()));
        return titles;
    }

    /*! Saves the text being edited. False when it could not be saved (problem() says why). */
    Q_INVOKABLE bool flush()
    {
        m_saveTimer->stop();
        if (!m_dirty)
            return true;
        // Works from the copy kept while typing: the widget may be gone
        // already when the part is destroyed.
        const QString id = m_currentId;
        const QString text = m_pendingText;
        const bool saved = m_store->update([&](QJsonArray &items) {
            for (qsizetype i = 0; i < items.size(); ++i) {
                QJsonObject note = items.at(i).toObject();
                if (note.value(QStringLiteral("id")).toString() == id) {
                    note.insert(QStringLiteral("text"), text);
                    note.insert(QStringLiteral("modified"), QDateTime::currentDateTime().toString(Qt::ISODate));
                    items.replace(i, note);
                    return;
                }
            }
            // Removed by another program meanwhile: keep the text as a new note.
            QJsonObject note;
            note.insert(QStringLiteral("id"), id);
            note.insert(QStringLiteral("text"), text);
            note.insert(QStringLiteral("modified"), QDateTime::currentDateTime().toString(Qt::ISODate));
            items.prepend(note);
        });
        if (saved)
            m_dirty = false;
        return saved;
    }

    /*! What went wrong with the notes file, or empty. */
    Q_INVOKABLE QString problem() const
    {
        return m_store->problem();
    }

public Q_SLOTS:
    /*! Adds an empty note and puts the cursor in it. */
    void newNote()
    {
        if (!addNote(QString()).isEmpty() && widget())
            m_editor->setFocus();
    }

private:
    QListWidgetItem *itemFor(const QString &id) const
    {
        for (int row = 0; row < m_list->count(); ++row) {
            if (m_list->item(row)->data(idRole).toString() == id)
                return m_list->item(row);
        }
        return nullptr;
    }

    void fillList(const QString &selectId)
    {
        if (!widget())
            return;
        m_loading = true;
        m_list->clear();
        const QJsonArray items = m_store->items();
        QListWidgetItem *select = nullptr;
        for (const QJsonValue &value : items) {
            const QJsonObject note = value.toObject();
            auto *item = new QListWidgetItem(icon(QStringLiteral("accessories-text-editor")), Notes::title(note), m_list);
            const QString id = note.value(QStringLiteral("id")).toString();
            item->setData(idRole, id);
            const QDateTime modified = QDateTime::fromString(note.value(QStringLiteral("modified")).toString(), Qt::ISODate);
            if (modified.isValid())
                item->setToolTip(tr("Changed %1").arg(QLocale().toString(modified, QLocale::ShortFormat)));
            if (id == selectId || (!select && selectId.isEmpty()))
                select = item;
        }
        if (!select && m_list->count() > 0)
            select = m_list->item(0);
        m_list->setCurrentItem(select);
        m_loading = false;
        showNote(select ? select->data(idRole).toString() : QString());
    }

    void showNote(const QString &id)
    {
        if (!widget())
            return;
        m_loading = true;
        m_currentId = id;
        QString text;
        const QJsonArray items = m_store->items();
        for (const QJsonValue &value : items) {
            if (value.toObject().value(QStringLiteral("id")).toString() == id)
                text = value.toObject().value(QStringLiteral("text")).toString();
        }
        if (m_editor->toPlainText() != text)
            m_editor->setPlainText(text);
        m_editor->setEnabled(!id.isEmpty());
        m_editor->setPlaceholderText(id.isEmpty() ? tr("No notes yet. Choose New Note to write one.") : tr("Write your note here."));
        m_deleteAction->setEnabled(!id.isEmpty());
        m_loading = false;
    }

    void deleteCurrent()
    {
        if (m_currentId.isEmpty())
            return;
        const QString id = m_currentId;
        QListWidgetItem *item = itemFor(id);
        const QString title = item ? item->text() : QString();
        if (!m_editor->toPlainText().trimmed().isEmpty()
            && QMessageBox::question(widget(), tr("Delete Note"), tr("Delete the note \u201c%1\u201d?").arg(title))
                != QMessageBox::Yes)
            return;
        m_dirty = false;
        m_saveTimer->stop();
        m_store->removeItem(id);
        fillList(QString());
    }

    JsonStore *m_store;
    QTimer *m_saveTimer;
    QLabel *m_banner = nullptr;
    QListWidget *m_list = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_keepAboveAction = nullptr;
    QString m_currentId;
    QString m_pendingText;
    bool m_dirty = false;
    bool m_loading = false;
};

class NotesPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "notespart.json")
public:
    NotesPartFactory()
    {
        registerPlugin<NotesPart>();
    }
};

#include "notespart.moc"
