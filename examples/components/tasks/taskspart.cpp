// SPDX-License-Identifier: LGPL-2.1-or-later
// The tasks part: a to-do list with check boxes and a line to add tasks.
#include "demolook.h"
#include "demopart.h"
#include "itemstore.h"
#include "syncmodule.h"
#include "tasksdata.h"
#include "termination.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace VantrelDemo;

namespace
{
const int idRole = Qt::UserRole + 1;
// The task as listed, and its revision: a tick is saved onto that version.
const int taskRole = Qt::UserRole + 2;
const int revisionRole = Qt::UserRole + 3;
}

class TasksPart : public ZoParts::Part
{
    Q_OBJECT
public:
    TasksPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
        , m_sharedStore(ItemStore::forKind(QStringLiteral("tasks"), ItemStore::Order::OldestFirst))
        , m_store(m_sharedStore.data())
    {
        auto *page = new QWidget(parentWidget);
        page->setObjectName(QStringLiteral("tasksPage"));
        auto *layout = new QVBoxLayout(page);
        m_banner = makeProblemBanner(m_store, page);
        layout->addWidget(m_banner);
        m_notice = makeNoticeBanner(page);
        layout->addWidget(m_notice);

        auto *addRow = new QHBoxLayout;
        m_input = new QLineEdit(page);
        m_input->setObjectName(QStringLiteral("tasksInput"));
        m_input->setAccessibleName(tr("New task"));
        m_input->setPlaceholderText(tr("What needs doing?"));
        m_input->setClearButtonEnabled(true);
        auto *addButton = new QPushButton(icon(QStringLiteral("list-add")), tr("Add Task"), page);
        addRow->addWidget(m_input, 1);
        addRow->addWidget(addButton);
        layout->addLayout(addRow);

        m_list = new QListWidget(page);
        m_list->setObjectName(QStringLiteral("tasksList"));
        m_list->setAccessibleName(tr("Tasks"));
        layout->addWidget(m_list, 1);
        m_countLabel = new QLabel(page);
        layout->addWidget(m_countLabel);
        setWidget(page);

        QAction *newTask
            = addPartAction(this, QStringLiteral("tasks_new"), QStringLiteral("list-add"), tr("&New Task"));
        connect(newTask, &QAction::triggered, this, &TasksPart::newTask);
        m_deleteAction
            = addPartAction(this, QStringLiteral("tasks_delete"), QStringLiteral("edit-delete"), tr("&Delete Task"));
        connect(m_deleteAction, &QAction::triggered, this, &TasksPart::deleteCurrent);
        m_clearAction = addPartAction(
            this, QStringLiteral("tasks_clear_done"), QStringLiteral("edit-clear-all"), tr("&Remove Completed"));
        connect(m_clearAction, &QAction::triggered, this, &TasksPart::removeCompleted);
        // The menu titles are translated with the rest of the component's texts.
        setXML(QStringLiteral("<gui name=\"vantrel_tasks_part\">"
                              "<MenuBar><Menu name=\"tasks\"><text>%1</text>"
                              "<Action name=\"tasks_new\"/><Action name=\"tasks_delete\"/><Separator/>"
                              "<Action name=\"tasks_clear_done\"/></Menu></MenuBar>"
                              "<ToolBar name=\"mainToolBar\"><text>%2</text>"
                              "<Action name=\"tasks_new\"/><Action name=\"tasks_delete\"/>"
                              "<Action name=\"tasks_clear_done\"/></ToolBar></gui>")
                   .arg(tr("&Tasks").toHtmlEscaped(), tr("Main Toolbar").toHtmlEscaped()));

        connect(m_input, &QLineEdit::returnPressed, this, &TasksPart::addFromInput);
        connect(addButton, &QPushButton::clicked, this, &TasksPart::addFromInput);
        connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { m_deleteAction->setEnabled(item != nullptr); });
        connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
            if (m_loading)
                return;
            const QJsonObject listed = item->data(taskRole).toJsonObject();
            QJsonObject task = listed;
            task.insert(QStringLiteral("done"), item->checkState() == Qt::Checked);
            // A tick that could not be saved is taken back, so that the list
            // shows what is stored; the banner says why.
            const ItemStore::Saved saved = m_store->saveItem(task, listed, item->data(revisionRole).toLongLong());
            if (saved.outcome == ItemStore::Saved::Failed)
                fill();
            else if (saved.outcome == ItemStore::Saved::Copied)
                showNotice(m_notice,
                    tr("\u201c%1\u201d was changed in another window at the same time. Nothing was overwritten: "
                       "your version is kept as a task of its own.")
                        .arg(Tasks::title(listed)));
        });
        connect(m_store, &ItemStore::itemsChanged, this, &TasksPart::fill);
        fill();

        // What could not be added is added as soon as the store can be
        // written again, and when the program is asked to end; what still
        // cannot be then is kept in a recovery file for the next start.
        m_recoveryName = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16);
        connect(m_store, &ItemStore::writableAgain, this, [this] { flush(); });
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
        if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::commitDataRequest, this, [this] { flush(); });
        endGracefullyOnSignals();
        m_recovered = m_store->takeRecovered();
        if (!m_recovered.isEmpty()) {
            const int count = int(m_recovered.size());
            showNotice(m_notice,
                (flush() ? tr("Tasks that could not be saved when Tasks last ended were added now: %1.")
                         : tr("Tasks that could not be saved when Tasks last ended are kept, and will be added as soon "
                              "as possible: %1."))
                    .arg(count));
        }
    }

    /*!
     * Adds an open task called \a title at the end of the list. Returns its
     * id, empty on failure: the title is then kept in the entry line.
     */
    Q_INVOKABLE QString addTask(const QString &title)
    {
        if (title.trimmed().isEmpty())
            return QString();
        // The last addition that failed, tried again, is the same task: it
        // keeps its id, and its recovery file stays as written.
        const bool again = !m_unsaved.isEmpty() && title == m_unsaved;
        const QString id = again ? m_unsavedId : ItemStore::newId();
        const QJsonObject task = taskNamed(id, title);
        if (!m_store->addItem(task)) {
            // An earlier addition that still waits is not given up for this
            // one: it waits with the recovered tasks, and is saved with them.
            if (!again && !m_unsaved.isEmpty())
                m_recovered.append(ItemStore::Unsaved { taskNamed(m_unsavedId, m_unsaved), {}, 0 });
            if (widget() && m_input->text() != title) {
                m_input->setText(title);
                m_input->setFocus();
            }
            m_unsaved = title;
            m_unsavedId = id;
            keepForRecovery(false);
            return QString();
        }
        if (again)
            m_unsaved.clear();
        return id;
    }

    /*!
     * Adds the to-dos of the calendar files \a paths and says in the notice
     * what was added and what was refused. False when a file was refused or
     * not all of it added.
     */
    Q_INVOKABLE bool openFiles(const QStringList &paths)
    {
        bool ok = true;
        QStringList messages;
        for (const QString &path : paths) {
            const Sync::OpenedCalendar imported = Sync::openCalendarFile(m_store, QStringLiteral("todos"), path);
            ok = ok && imported.ok;
            messages.append(imported.message);
        }
        showNotice(m_notice, messages.join(QLatin1Char('\n')));
        return ok;
    }

    /*! The titles of the tasks, in list order. */
    Q_INVOKABLE QStringList taskTitles() const
    {
        QStringList titles;
        const QList<QJsonObject> items = m_store->items();
        for (const QJsonObject &task : items)
            titles.append(Tasks::title(task));
        return titles;
    }

    Q_INVOKABLE QString problem() const { return m_store->problem(); }

    /*!
     * Saves the text that a failed save left in the entry line, if it is
     * still there: what the shell does before closing. False when it still
     * cannot be saved (problem() says why).
     */
    Q_INVOKABLE bool flush()
    {
        bool saved = true;
        while (saved && !m_recovered.isEmpty()) {
            const ItemStore::Unsaved &entry = m_recovered.constFirst();
            saved = m_store->saveItem(entry.item, entry.base, entry.revision).outcome != ItemStore::Saved::Failed;
            if (saved)
                m_recovered.removeFirst();
        }
        if (!m_unsaved.isEmpty() && widget() && m_input->text() != m_unsaved)
            m_unsaved.clear();
        if (saved && !m_unsaved.isEmpty()) {
            saved = !addTask(m_unsaved).isEmpty();
            if (saved && widget())
                m_input->clear();
        }
        keepForRecovery(saved);
        return saved;
    }

public Q_SLOTS:
    /*! Puts the cursor in the line that adds a task. */
    void newTask()
    {
        if (widget())
            m_input->setFocus();
    }

private:
    void fill()
    {
        if (!widget())
            return;
        m_loading = true;
        const QString selected = m_list->currentItem() ? m_list->currentItem()->data(idRole).toString() : QString();
        m_list->clear();
        const QList<QJsonObject> items = m_store->items();
        const QHash<QString, qint64> revisions = m_store->revisions();
        int open = 0;
        for (const QJsonObject &task : items) {
            auto *item = new QListWidgetItem(Tasks::title(task), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Tasks::isDone(task) ? Qt::Checked : Qt::Unchecked);
            item->setData(idRole, task.value(QStringLiteral("id")).toString());
            item->setData(taskRole, task);
            item->setData(revisionRole, revisions.value(task.value(QStringLiteral("id")).toString()));
            if (Tasks::isDone(task)) {
                QFont font = item->font();
                font.setStrikeOut(true);
                item->setFont(font);
                item->setForeground(m_list->palette().color(QPalette::PlaceholderText));
            } else {
                ++open;
            }
            if (item->data(idRole).toString() == selected)
                m_list->setCurrentItem(item);
        }
        m_countLabel->setText(
            items.isEmpty() ? tr("No tasks yet.") : tr("%1 open, %2 done").arg(open).arg(items.size() - open));
        m_deleteAction->setEnabled(m_list->currentItem() != nullptr);
        m_clearAction->setEnabled(open < items.size());
        m_loading = false;
    }

    void addFromInput()
    {
        if (!addTask(m_input->text()).isEmpty())
            m_input->clear();
    }

    // Keeps what is not stored yet in the recovery file, or removes it once
    // everything is stored.
    void keepForRecovery(bool allSaved)
    {
        if (allSaved) {
            if (m_recoveryKept)
                m_store->keepForRecovery(m_recoveryName, {});
            m_recoveryKept = false;
            return;
        }
        QList<ItemStore::Unsaved> entries = m_recovered;
        if (!m_unsaved.isEmpty())
            entries.append(ItemStore::Unsaved { taskNamed(m_unsavedId, m_unsaved), {}, 0 });
        m_recoveryKept = m_store->keepForRecovery(m_recoveryName, entries) || m_recoveryKept;
    }

    static QJsonObject taskNamed(const QString &id, const QString &title)
    {
        QJsonObject task;
        task.insert(QStringLiteral("id"), id);
        task.insert(QStringLiteral("title"), title.trimmed());
        task.insert(QStringLiteral("done"), false);
        return task;
    }

    void deleteCurrent()
    {
        QListWidgetItem *item = m_list->currentItem();
        if (!item)
            return;
        m_store->removeItem(item->data(idRole).toString());
    }

    void removeCompleted()
    {
        QStringList done;
        const QList<QJsonObject> items = m_store->items();
        for (const QJsonObject &task : items) {
            if (Tasks::isDone(task))
                done.append(task.value(QStringLiteral("id")).toString());
        }
        m_store->removeItems(done);
    }

    // The process's store of the kind, shared with the summary and the sync.
    QSharedPointer<ItemStore> m_sharedStore;
    ItemStore *m_store;
    /*! The text of the last addition that could not be saved, kept for flush(). */
    QString m_unsaved;
    /*! The id it keeps until it is saved, in a recovery file too. */
    QString m_unsavedId;
    /*! Tasks a program could not add when it ended, and earlier additions that failed, not added yet. */
    QList<ItemStore::Unsaved> m_recovered;
    QString m_recoveryName;
    bool m_recoveryKept = false;
    QLabel *m_banner = nullptr;
    QLabel *m_notice = nullptr;
    QLineEdit *m_input = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_countLabel = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_clearAction = nullptr;
    bool m_loading = false;
};

class TasksPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "taskspart.json")
public:
    TasksPartFactory() { registerPlugin<TasksPart>(); }
};

#include "taskspart.moc"
