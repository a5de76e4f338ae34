// SPDX-License-Identifier: LGPL-2.1-or-later
// The tasks part: a to-do list with check boxes and a line to add tasks.
#include "demolook.h"
#include "demopart.h"
#include "entrylinepart.h"
#include "itemstore.h"
#include "tasksdata.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace VantrelDemo;

namespace
{
// Shows the stored tasks as a checkable list and turns ticks, additions and removals into calls on
// the item store. The list is only a view: fill() rebuilds it from the store, at construction and
// whenever the store reports a change. Each row carries the task's id, the task as it was read and
// its revision, so a later tick can be saved against the version the user saw. Deleting and
// clearing work by id and leave the rows to the next rebuild. The factory at the end makes the
// part loadable as a plugin.
const int idRole = Qt::UserRole + 1;
// The task as listed, and its revision: a tick is saved onto that version.
const int taskRole = Qt::UserRole + 2;
// Written by fill() as a 64-bit number, so it is read back with toLongLong().
const int revisionRole = Qt::UserRole + 3;
}

// The base class is told the kind "tasks" and the order, oldest first; rows follow the order in
// which the store returns the items.
class TasksPart : public EntryLinePart
{
    Q_OBJECT
public:
    // The order of steps matters: fill() writes to the list, the count label and both actions
    // without checking them, so all of these are made before its first call.
    TasksPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : EntryLinePart(QStringLiteral("tasks"), ItemStore::Order::OldestFirst, parent)
    {
        auto *page = new QWidget(parentWidget);
        page->setObjectName(QStringLiteral("tasksPage"));
        auto *layout = new QVBoxLayout(page);
        m_banner = makeProblemBanner(m_store, page);
        layout->addWidget(m_banner);
        QLabel *notice = makeNoticeBanner(page);
        layout->addWidget(notice);

        auto *addRow = new QHBoxLayout;
        auto *input = new QLineEdit(page);
        input->setObjectName(QStringLiteral("tasksInput"));
        input->setAccessibleName(tr("New task"));
        input->setPlaceholderText(tr("What needs doing?"));
        input->setClearButtonEnabled(true);
        auto *addButton = new QPushButton(icon(QStringLiteral("list-add")), tr("Add Task"), page);
        addRow->addWidget(input, 1);
        addRow->addWidget(addButton);
        layout->addLayout(addRow);

        m_list = new QListWidget(page);
        m_list->setObjectName(QStringLiteral("tasksList"));
        m_list->setAccessibleName(tr("Tasks"));
        layout->addWidget(m_list, 1);
        m_countLabel = new QLabel(page);
        layout->addWidget(m_countLabel);
        // fill() returns at once while widget() is null, so the page has to be set before the
        // first fill or the list would start out empty.
        setWidget(page);

        QAction *newTask
            = addPartAction(this, QStringLiteral("tasks_new"), QStringLiteral("list-add"), tr("&New Task"));
        connect(newTask, &QAction::triggered, this, &TasksPart::startNewItem);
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

        connect(input, &QLineEdit::returnPressed, this, &TasksPart::addFromInput);
        connect(addButton, &QPushButton::clicked, this, &TasksPart::addFromInput);
        // Clearing the list in fill() also ends up here with a null item, which disables the
        // action until a row is current again.
        connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { m_deleteAction->setEnabled(item != nullptr); });
        connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
            // fill() sets check states, data and fonts on rows already in the list, and each of
            // these emits itemChanged. Without this test, loading would save every task back to
            // the store.
            if (m_loading)
                return;
            const QJsonObject listed = item->data(taskRole).toJsonObject();
            // Starting from a copy of the whole task keeps its other fields; only "done" takes the
            // new value of the check box.
            QJsonObject task = listed;
            task.insert(QStringLiteral("done"), item->checkState() == Qt::Checked);
            // A tick that could not be saved is taken back, so that the list
            // shows what is stored; the banner says why.
            const ItemStore::Saved saved = m_store->saveItem(task, listed, item->data(revisionRole).toLongLong());
            // fill() clears the list and so deletes the item, which is why nothing after it may
            // use the item. The notices below take the title from the copy made above.
            if (saved.outcome == ItemStore::Saved::Failed)
                fill();
            else if (saved.outcome == ItemStore::Saved::Copied)
                showNotice(m_notice,
                    tr("\u201c%1\u201d was changed in another window at the same time. Nothing was overwritten: "
                       "your version is kept as a task of its own.")
                        .arg(Tasks::title(listed)));
            else if (saved.outcome == ItemStore::Saved::Restored)
                showNotice(m_notice,
                    tr("\u201c%1\u201d was removed in another window at the same time. Your change is kept: the "
                       "task is back.")
                        .arg(Tasks::title(listed)));
        });
        connect(m_store, &ItemStore::itemsChanged, this, &TasksPart::fill);
        fill();

        // A task that could not be saved stays in the entry line and is saved later.
        setUp(
            input, notice, QStringLiteral("todos"), tr("Tasks"), [](const QString &title) { return taskNamed(title); });
    }

    /*! The tasks' titles as the list shows them (not as stored: a list not read again shows it). */
    QStringList listedItems() const override
    {
        QStringList titles;
        for (int row = 0; row < m_list->count(); ++row) {
            const QListWidgetItem *item = m_list->item(row);
            // Rows without an id are left out of the titles.
            if (!item->data(idRole).toString().isEmpty())
                titles.append(item->text());
        }
        return titles;
    }

private:
    void fill()
    {
        // The store can report a change after the page is gone, and the list and label pointers
        // would then be stale.
        if (!widget())
            return;
        m_loading = true;
        // The id is remembered rather than the item, because clear() deletes the items. It stays
        // empty when no row is current.
        const QString selected = m_list->currentItem() ? m_list->currentItem()->data(idRole).toString() : QString();
        m_list->clear();
        const QList<QJsonObject> items = m_store->items();
        const QHash<QString, qint64> revisions = m_store->revisions();
        int open = 0;
        for (const QJsonObject &task : items) {
            // Giving the list as parent appends the row at once, so the setters below already emit
            // itemChanged.
            auto *item = new QListWidgetItem(Tasks::title(task), m_list);
            // These flags replace the defaults, so a row can be ticked and selected but not
            // dragged or edited in place.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Tasks::isDone(task) ? Qt::Checked : Qt::Unchecked);
            item->setData(idRole, task.value(QStringLiteral("id")).toString());
            item->setData(taskRole, task);
            // A task whose id has no entry in the hash gets revision 0.
            item->setData(revisionRole, revisions.value(task.value(QStringLiteral("id")).toString()));
            if (Tasks::isDone(task)) {
                QFont font = item->font();
                font.setStrikeOut(true);
                item->setFont(font);
                item->setForeground(m_list->palette().color(QPalette::PlaceholderText));
            } else {
                ++open;
            }
            // If the selected task no longer exists, no row matches and none is made current here.
            if (item->data(idRole).toString() == selected)
                m_list->setCurrentItem(item);
        }
        // With five tasks of which three are open, this reads "3 open, 2 done".
        m_countLabel->setText(
            items.isEmpty() ? tr("No tasks yet.") : tr("%1 open, %2 done").arg(open).arg(items.size() - open));
        m_deleteAction->setEnabled(m_list->currentItem() != nullptr);
        // True only if at least one task is done: 3 < 5 enables the action, while an empty list
        // gives 0 < 0 and disables it.
        m_clearAction->setEnabled(open < items.size());
        m_loading = false;
    }

    void addFromInput()
    {
        // The text is cleared only when addItem() returns something non-empty; otherwise it stays
        // for another try.
        if (!addItem(m_input->text()).isEmpty())
            m_input->clear();
    }

    // A new open task called \a title; UnsavedEntries gives it its id.
    static QJsonObject taskNamed(const QString &title)
    {
        QJsonObject task;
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
        // The ids are gathered from the store's items, not from the rows, and handed over in a
        // single call.
        QStringList done;
        const QList<QJsonObject> items = m_store->items();
        for (const QJsonObject &task : items) {
            if (Tasks::isDone(task))
                done.append(task.value(QStringLiteral("id")).toString());
        }
        m_store->removeItems(done);
    }

    QLabel *m_banner = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_countLabel = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_clearAction = nullptr;
    // True only while fill() runs; it separates the part's own changes to the rows from the user's
    // ticks.
    bool m_loading = false;
};

class TasksPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "taskspart.json")
public:
    // Registering the class lets the factory create it through its constructor taking a parent
    // widget, a parent object and arguments.
    TasksPartFactory() { registerPlugin<TasksPart>(); }
};

#include "taskspart.moc"
