// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoshortcutsdialog_p.h"
#include "zoxmlguiclient_p.h"
#include "zoxmlguifactory.h"
#include "zoxmlguiwindow.h"

#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace
{
// Builds one row per named, non-separator action of the window's clients and edits those rows as a
// working copy, so nothing reaches the clients before accept(). The selected row feeds the key
// editor through loadEditor(), and edits come back through setShortcut(), which updates the row
// and its list item. accept() reduces the rows to their differences from the defaults, hands these
// to each client whose set changed and has the window's factory rebuild the GUI once.
enum Column { ActionColumn, ShortcutColumn, ComponentColumn };
}

class ZoShortcutsDialogPrivate
{
public:
    // One action as the dialog edits it: shortcuts is the pending list, defaults the reference
    // that decides what accept() writes. The client is borrowed and must stay alive until accept()
    // is done with it; item belongs to the list widget.
    struct Row
    {
        ZoXMLGUIClient *client;
        QString name;
        QList<QKeySequence> shortcuts;
        QList<QKeySequence> defaults;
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
    // Set while loadEditor() fills the key editor, so that the resulting change signal is not
    // taken for user input.
    bool loading = false;
};

// Matches on the item pointer, so with no current item it returns null. The result points into
// rows itself and stays good because rows is filled only in the constructor.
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
    // Bold marks a shortcut list that differs from the defaults, the same test accept() uses to
    // choose what to write.
    font.setBold(row.shortcuts != row.defaults);
    row.item->setFont(ShortcutColumn, font);
}

void ZoShortcutsDialogPrivate::loadEditor()
{
    const Row *row = selected();
    loading = true;
    // Only the first shortcut is shown: a row with Ctrl+C and Ctrl+Insert shows Ctrl+C, and a key
    // the user enters replaces the whole list.
    edit->setKeySequence(row && !row->shortcuts.isEmpty() ? row->shortcuts.first() : QKeySequence());
    loading = false;
    edit->setEnabled(row);
    clearButton->setEnabled(row && !row->shortcuts.isEmpty());
}

void ZoShortcutsDialogPrivate::setShortcut(Row *row, const QKeySequence &sequence)
{
    conflictLabel->clear();
    if (!sequence.isEmpty()) {
        // A key can only reach one action: the user frees it first.
        for (const Row &other : std::as_const(rows)) {
            // Skipping the row itself lets its own key be entered again; the other rows are
            // compared whichever client they belong to.
            if (&other != row && other.shortcuts.contains(sequence)) {
                conflictLabel->setText(
                    ZoShortcutsDialog::tr("%1 is already the shortcut of \u201c%2\u201d. Clear it "
                                          "there first to use it here.")
                        .arg(sequence.toString(QKeySequence::NativeText), other.item->text(ActionColumn)));
                // The row is still unchanged, so this puts its old key back in the editor.
                loadEditor();
                return;
            }
        }
    }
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
        const QString owner = client == static_cast<ZoXMLGUIClient *>(window)
            ? tr("window")
            : client->domDocument().documentElement().attribute(QStringLiteral("name"));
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
            d->rows.append({ client, name, action->shortcuts(), cd->defaultShortcuts(name), item });
            d->showRow(d->rows.last());
        }
    }
    // Sorting moves only the list items; rows keeps its client order and reaches its items by
    // pointer.
    d->list->sortItems(ActionColumn, Qt::AscendingOrder);

    connect(d->list, &QTreeWidget::currentItemChanged, this, [this] {
        d->conflictLabel->clear();
        d->loadEditor();
    });
    connect(d->edit, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence &sequence) {
        if (d->loading)
            return;
        if (ZoShortcutsDialogPrivate::Row *row = d->selected())
            d->setShortcut(row, sequence);
    });
    connect(d->clearButton, &QPushButton::clicked, this, [this] {
        if (ZoShortcutsDialogPrivate::Row *row = d->selected()) {
            d->setShortcut(row, QKeySequence());
            // Clearing a row does not touch the key editor, so it is reloaded here to stop showing
            // the old key.
            d->loadEditor();
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ZoShortcutsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ZoShortcutsDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        // Changes only the pending rows; the clients get the defaults on OK.
        for (ZoShortcutsDialogPrivate::Row &row : d->rows) {
            row.shortcuts = row.defaults;
            d->showRow(row);
        }
        d->conflictLabel->clear();
        d->loadEditor();
    });
    // Sets the starting state: with no row selected the editor is empty, and both it and the clear
    // button are disabled.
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
        // Creates the map even when the row is at its defaults. A client whose only changed key,
        // say F5 to F6, was reset thus gets an empty map, which differs from the stored one and so
        // replaces it.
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
        // A failed save is only noted; the merge and rebuild below still run, so the new shortcuts
        // take effect in the running program.
        if (!cd->saveLocalFile())
            errors.append(cd->error);
        cd->merge();
        changed = true;
    }
    if (changed)
        d->window->guiFactory()->rebuild();
    if (!errors.isEmpty()) {
        d->conflictLabel->setText(
            tr("The shortcuts work now but could not be saved:\n%1").arg(errors.join(QLatin1Char('\n'))));
        // The dialog stays open so that the message can be read.
        return;
    }
    QDialog::accept();
}
