// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoshortcutsdialog_p.h"
#include "zoxmlguiclient_p.h"
#include "zoxmlguifactory.h"
#include "zoxmlguiwindow.h"

#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace
{
// Lets the user edit the shortcuts of the actions of a window's GUI clients, and stores those that
// differ from the defaults. The constructor copies each action's current and default shortcuts
// into a row, and the list, the key field and the buttons then work on those rows. No action
// changes until accept() groups the differing rows by client, hands them to the changed clients
// and rebuilds the GUI once. Cancelling therefore just drops the rows.
enum Column { ActionColumn, ShortcutColumn, ComponentColumn };
}

class ZoShortcutsDialogPrivate
{
public:
    // One action in the list. The edits go into shortcuts, while defaults stays as read, for the
    // bold marking, Restore Defaults and accept(). The client is a plain pointer, so it has to
    // live until accept() has run.
    struct Row
    {
        ZoXMLGUIClient *client;
        QString name;
        QList<QKeySequence> shortcuts;
        QList<QKeySequence> defaults;
        // Owned by the list widget. Sorting moves items without replacing them, so the pointer
        // stays valid where a row index would not.
        QTreeWidgetItem *item;
    };

    Row *selected();
    void setShortcut(Row *row, const QKeySequence &sequence);
    void showRow(const Row &row);
    void loadEditor();

    ZoXmlGuiWindow *window = nullptr;
    QList<Row> rows;
    QTreeWidget *list = nullptr;
    QKeySequenceEdit *edit = nullptr;
    QPushButton *clearButton = nullptr;
    QLabel *conflictLabel = nullptr;
};

namespace
{
// Esc in the key field puts back the shortcut of the selected action instead
// of being recorded: a recording in progress ends without a change, and the
// dialog stays open with whatever else the user changed.
class EscapeFilter : public QObject
{
public:
    EscapeFilter(QObject *parent, std::function<void()> cancel)
        : QObject(parent)
        , m_cancel(std::move(cancel))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A ShortcutOverride comes before the key press; accepting it makes Qt deliver Esc to the
        // field as an ordinary key press rather than use it as a shortcut. Only the key press runs
        // the callback, so the pair cancels once.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (key && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_cancel();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_cancel;
};
}

// Matches by item pointer, since the list is sorted while rows keeps the order of reading. Returns
// null when no item is current. The result stays valid because rows no longer grows after the
// constructor.
ZoShortcutsDialogPrivate::Row *ZoShortcutsDialogPrivate::selected()
{
    const QTreeWidgetItem *item = list->currentItem();
    for (Row &row : rows) {
        if (row.item == item)
            return &row;
    }
    return nullptr;
}

void ZoShortcutsDialogPrivate::showRow(const Row &row)
{
    row.item->setText(ShortcutColumn, QKeySequence::listToString(row.shortcuts, QKeySequence::NativeText));
    QFont font = row.item->font(ShortcutColumn);
    font.setBold(row.shortcuts != row.defaults);
    row.item->setFont(ShortcutColumn, font);
}

// Brings the field and the Clear button in line with the selected row, or disables both without
// one. The field holds one sequence: for an action with Ctrl+C and Ctrl+Ins the list shows both,
// the field only Ctrl+C.
void ZoShortcutsDialogPrivate::loadEditor()
{
    const Row *row = selected();
    edit->setKeySequence(row && !row->shortcuts.isEmpty() ? row->shortcuts.first() : QKeySequence());
    edit->setEnabled(row);
    clearButton->setEnabled(row && !row->shortcuts.isEmpty());
}

// Replaces all shortcuts of the row by this one, or by none when the sequence is empty: recording
// Ctrl+K over Ctrl+C and Ctrl+Ins leaves Ctrl+K alone. On a conflict the row stays as it was.
void ZoShortcutsDialogPrivate::setShortcut(Row *row, const QKeySequence &sequence)
{
    conflictLabel->clear();
    if (!sequence.isEmpty()) {
        // A key can only reach one action: the user frees it first.
        for (const Row &other : std::as_const(rows)) {
            // The row itself is skipped, so recording an action's own key again is no conflict.
            // The check reads the edited rows, so a key cleared elsewhere in this dialog is free
            // at once, before OK.
            if (&other != row && other.shortcuts.contains(sequence)) {
                conflictLabel->setText(
                    ZoShortcutsDialog::tr("%1 is already the shortcut of \u201c%2\u201d. Clear it "
                                          "there first to use it here.")
                        .arg(sequence.toString(QKeySequence::NativeText), other.item->text(ActionColumn)));
                loadEditor();
                return;
            }
        }
    }
    // An empty sequence becomes an empty list, not a list holding an empty sequence, so that
    // isEmpty() and the comparison with the defaults hold.
    row->shortcuts = sequence.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence> { sequence };
    showRow(*row);
    clearButton->setEnabled(!row->shortcuts.isEmpty());
}

ZoShortcutsDialog::ZoShortcutsDialog(ZoXmlGuiWindow *window)
    : QDialog(window)
    , d(new ZoShortcutsDialogPrivate)
{
    d->window = window;
    setObjectName(QStringLiteral("ZoShortcutsDialog"));
    setWindowTitle(tr("Configure Shortcuts"));

    d->list = new QTreeWidget(this);
    d->list->setObjectName(QStringLiteral("shortcutList"));
    d->list->setRootIsDecorated(false);
    d->list->setHeaderLabels({ tr("Action"), tr("Shortcut"), tr("Component") });
    d->list->header()->setSectionResizeMode(ActionColumn, QHeaderView::Stretch);
    d->edit = new QKeySequenceEdit(this);
    d->edit->setObjectName(QStringLiteral("shortcutEdit"));
    d->clearButton = new QPushButton(tr("C&lear"), this);
    d->clearButton->setObjectName(QStringLiteral("clearButton"));
    d->conflictLabel = new QLabel(this);
    d->conflictLabel->setObjectName(QStringLiteral("conflictLabel"));
    d->conflictLabel->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::RestoreDefaults)->setObjectName(QStringLiteral("resetButton"));
    // The platform's standard texts carry no mnemonics on every desktop: ours do.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    buttons->button(QDialogButtonBox::RestoreDefaults)->setText(tr("&Restore Defaults"));

    auto *editLabel = new QLabel(tr("&Shortcut:"), this);
    editLabel->setBuddy(d->edit);
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(editLabel);
    editRow->addWidget(d->edit, 1);
    editRow->addWidget(d->clearButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->list);
    layout->addLayout(editRow);
    layout->addWidget(d->conflictLabel);
    layout->addWidget(buttons);

    const QList<ZoXMLGUIClient *> clients = window->guiFactory()->clients();
    for (ZoXMLGUIClient *client : clients) {
        ZoXMLGUIClientPrivate *cd = ZoXMLGUIClientPrivate::get(client);
        const QString owner
            = client == static_cast<ZoXMLGUIClient *>(window) ? tr("window") : client->componentDisplayName();
        const QStringList names = client->actionNames();
        for (const QString &name : names) {
            const QAction *action = client->action(name);
            if (!action || action->isSeparator())
                continue;
            auto *item = new QTreeWidgetItem(d->list);
            item->setText(ActionColumn, action->text().remove(QLatin1Char('&')));
            item->setIcon(ActionColumn, action->icon());
            item->setText(ComponentColumn, owner);
            item->setData(ActionColumn, Qt::UserRole, name);
            // The values follow the field order of Row. The shortcuts are copies, so editing a row
            // leaves the action alone.
            d->rows.append({ client, name, action->shortcuts(), cd->defaultShortcuts(name), item });
            d->showRow(d->rows.last());
        }
    }
    d->list->sortItems(ActionColumn, Qt::AscendingOrder);

    // Connected after the list is filled; the message goes because it spoke of the action selected
    // before.
    connect(d->list, &QTreeWidget::currentItemChanged, this, [this] {
        d->conflictLabel->clear();
        d->loadEditor();
    });
    // Only a finished recording counts: the field empties itself when a
    // recording starts, and that is no request to clear the shortcut. A
    // recording of modifiers alone ends empty and changes nothing either.
    connect(d->edit, &QKeySequenceEdit::editingFinished, this, [this] {
        ZoShortcutsDialogPrivate::Row *row = d->selected();
        if (row && !d->edit->keySequence().isEmpty())
            d->setShortcut(row, d->edit->keySequence());
        else
            d->loadEditor();
    });
    d->edit->installEventFilter(new EscapeFilter(this, [this] {
        d->conflictLabel->clear();
        d->loadEditor();
    }));
    connect(d->clearButton, &QPushButton::clicked, this, [this] {
        if (ZoShortcutsDialogPrivate::Row *row = d->selected()) {
            d->setShortcut(row, QKeySequence());
            // On success setShortcut() does not touch the field, so it is emptied here.
            d->loadEditor();
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ZoShortcutsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ZoShortcutsDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        for (ZoShortcutsDialogPrivate::Row &row : d->rows) {
            row.shortcuts = row.defaults;
            d->showRow(row);
        }
        d->conflictLabel->clear();
        d->loadEditor();
    });
    d->loadEditor();
    resize(560, 480);
}

ZoShortcutsDialog::~ZoShortcutsDialog() = default;

void ZoShortcutsDialog::accept()
{
    // A client's local file lists the shortcuts that differ from the
    // defaults; one that lists nothing else loses its ActionProperties.
    QHash<ZoXMLGUIClient *, QMap<QString, QList<QKeySequence>>> wanted;
    for (const ZoShortcutsDialogPrivate::Row &row : std::as_const(d->rows)) {
        // The lookup adds an entry for each client that has a row, even if the entry stays empty.
        // Without it, a client whose shortcuts were all put back to the defaults would keep its
        // old local list.
        auto &map = wanted[row.client];
        if (row.shortcuts != row.defaults)
            map.insert(row.name, row.shortcuts);
    }
    QStringList errors;
    bool changed = false;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        ZoXMLGUIClientPrivate *cd = ZoXMLGUIClientPrivate::get(it.key());
        if (cd->localShortcuts() == it.value())
            continue;
        cd->setLocalShortcuts(it.value());
        QString error;
        // A failed save does not stop the loop: the change is still merged, and the errors are
        // shown together at the end.
        if (!cd->saveLocalFile(&error))
            errors.append(error);
        cd->merge();
        changed = true;
    }
    if (changed)
        d->window->guiFactory()->rebuild();
    if (!errors.isEmpty()) {
        d->conflictLabel->setText(
            tr("The shortcuts work now but could not be saved:\n%1").arg(errors.join(QLatin1Char('\n'))));
        // Returning before QDialog::accept() keeps the dialog open, so the user can read the
        // message.
        return;
    }
    QDialog::accept();
}
