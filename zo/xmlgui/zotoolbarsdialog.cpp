// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zotoolbarsdialog_p.h"
#include "zoxmlguiclient_p.h"
#include "zoxmlguifactory.h"
#include "zoxmlguiwindow.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace
{
// Compares without regard to case, so "toolbar" and "ToolBar" both count as a tool bar.
bool isTag(const QDomElement &e, const char *tag)
{
    return e.tagName().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
}

// The actions of a tool bar element by name, an empty name for a separator.
QStringList itemsOf(const QDomElement &bar)
{
    QStringList items;
    // Direct children are read in document order; a text or title child adds nothing to the list.
    for (QDomElement e = bar.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isTag(e, "Action"))
            items.append(e.attribute(QStringLiteral("name")));
        else if (isTag(e, "Separator"))
            items.append(QString());
    }
    return items;
}

QString plainText(const QAction *action, const QString &name)
{
    // A name without an action behind it, or an action without text, is shown by its bare name so
    // that the row is not blank.
    if (!action || action->text().isEmpty())
        return name;
    QString text = action->text();
    // Mnemonic marks and ellipses have no use in a list: "Save &As..." is shown as "Save As".
    return text.remove(QLatin1Char('&')).remove(QChar(0x2026)).remove(QLatin1String("..."));
}
}

// The dialog's working copy. The constructor makes one entry per listed tool bar, the two lists
// show one entry at a time, and each add, remove or move is written back through storeCurrent().
// The clients are not changed before accept(), so Cancel has nothing to undo.
class ZoToolBarsDialogPrivate
{
public:
    struct Entry
    {
        // Not owned; accept() uses it again, so the client has to outlive the dialog.
        ZoXMLGUIClient *client;
        QDomElement element; // the tool bar as the merged document has it
        QStringList items;
        // Set by storeCurrent() and cleared by a reset; accept() writes a tool bar of its own for
        // an entry only when this is set.
        bool edited = false;
    };

    void showEntry(int index);
    void fillAvailable();
    QListWidgetItem *makeItem(const QString &name) const;
    void storeCurrent();
    void updateButtons();

    ZoToolBarsDialog *q = nullptr;
    ZoXmlGuiWindow *window = nullptr;
    QList<Entry> entries;
    // Clients whose local tool bars accept() drops before it writes the edited entries.
    QSet<ZoXMLGUIClient *> resetClients;
    // An index into entries and the combo box alike, as both are filled in step; -1 when there is
    // no tool bar to show.
    int shown = -1;
    QComboBox *toolBarCombo = nullptr;
    QListWidget *available = nullptr;
    QListWidget *current = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QLabel *errorLabel = nullptr;
};

QListWidgetItem *ZoToolBarsDialogPrivate::makeItem(const QString &name) const
{
    auto *item = new QListWidgetItem;
    if (name.isEmpty()) {
        item->setText(ZoToolBarsDialog::tr("\u2014 separator \u2014"));
    } else {
        // The name is looked up in the client of the shown entry, so shown must be a valid index
        // before a named item is made.
        const QAction *action = entries.at(shown).client->action(name);
        item->setText(plainText(action, name));
        if (action)
            item->setIcon(action->icon());
    }
    // The raw name travels with the item because the visible text cannot be turned back into it;
    // storeCurrent() and the add button read it from here. It is empty for a separator.
    item->setData(Qt::UserRole, name);
    return item;
}

void ZoToolBarsDialogPrivate::showEntry(int index)
{
    // Set before the lists are filled, since makeItem() and fillAvailable() both read it.
    shown = index;
    current->clear();
    if (index < 0)
        return;
    for (const QString &name : std::as_const(entries.at(index).items))
        current->addItem(makeItem(name));
    fillAvailable();
    updateButtons();
}

void ZoToolBarsDialogPrivate::fillAvailable()
{
    available->clear();
    if (shown < 0)
        return;
    const Entry &entry = entries.at(shown);
    const QStringList hidden = entry.client->hiddenToolBarActions();
    // A separator can always be added again.
    available->addItem(makeItem(QString()));
    const QStringList names = entry.client->actionNames();
    for (const QString &name : names) {
        // Offers an action once at most: not when it is on the tool bar already, when the host
        // hides it, or when its name is registered with a null action.
        if (!entry.items.contains(name) && !hidden.contains(name) && entry.client->action(name))
            available->addItem(makeItem(name));
    }
}

void ZoToolBarsDialogPrivate::storeCurrent()
{
    // Needs a shown entry. The add button checks for one, and remove and move need a row in the
    // current list, which is empty without an entry.
    Entry &entry = entries[shown];
    entry.items.clear();
    for (int row = 0; row < current->count(); ++row)
        entry.items.append(current->item(row)->data(Qt::UserRole).toString());
    // Set even when the order ends up as it was, for instance after one step up and one down; the
    // tool bar is then still saved as the user's own.
    entry.edited = true;
    // Comes after the items are updated, because the available actions are worked out from them: a
    // removed action turns up there again and an added one goes.
    fillAvailable();
    updateButtons();
}

void ZoToolBarsDialogPrivate::updateButtons()
{
    // The row is -1 without a selection, which disables remove and both moves. With three rows,
    // row 0 can only go down and row 2 only up.
    const int row = current->currentRow();
    addButton->setEnabled(available->currentRow() >= 0);
    removeButton->setEnabled(row >= 0);
    upButton->setEnabled(row > 0);
    downButton->setEnabled(row >= 0 && row < current->count() - 1);
}

ZoToolBarsDialog::ZoToolBarsDialog(ZoXmlGuiWindow *window)
    : QDialog(window)
    , d(new ZoToolBarsDialogPrivate)
{
    d->q = this;
    d->window = window;
    setObjectName(QStringLiteral("ZoToolBarsDialog"));
    setWindowTitle(tr("Configure Tool Bars"));

    d->toolBarCombo = new QComboBox(this);
    d->toolBarCombo->setObjectName(QStringLiteral("toolBarCombo"));
    d->available = new QListWidget(this);
    d->available->setObjectName(QStringLiteral("availableList"));
    d->current = new QListWidget(this);
    d->current->setObjectName(QStringLiteral("currentList"));
    d->addButton = new QPushButton(tr("&Add \u2192"), this);
    d->addButton->setObjectName(QStringLiteral("addButton"));
    d->removeButton = new QPushButton(tr("\u2190 &Remove"), this);
    d->removeButton->setObjectName(QStringLiteral("removeButton"));
    d->upButton = new QPushButton(tr("Move &Up"), this);
    d->upButton->setObjectName(QStringLiteral("upButton"));
    d->downButton = new QPushButton(tr("Move &Down"), this);
    d->downButton->setObjectName(QStringLiteral("downButton"));
    d->errorLabel = new QLabel(this);
    d->errorLabel->setObjectName(QStringLiteral("errorLabel"));
    d->errorLabel->setWordWrap(true);
    d->errorLabel->hide();
    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::RestoreDefaults)->setObjectName(QStringLiteral("resetButton"));
    // The platform's standard texts carry no mnemonics on every desktop: ours do.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Ca&ncel"));
    buttons->button(QDialogButtonBox::RestoreDefaults)->setText(tr("Re&store Defaults"));

    // The labels pass their mnemonics on to their buddies. In the source texts the letters T, V,
    // C, A, R, U, D, O, N and S are each used once in this dialog; a new control needs another
    // one.
    auto *toolBarLabel = new QLabel(tr("&Tool bar:"), this);
    toolBarLabel->setBuddy(d->toolBarCombo);
    auto *availableLabel = new QLabel(tr("A&vailable actions:"), this);
    availableLabel->setBuddy(d->available);
    auto *currentLabel = new QLabel(tr("&Current actions:"), this);
    currentLabel->setBuddy(d->current);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(d->addButton);
    middle->addWidget(d->removeButton);
    middle->addSpacing(12);
    middle->addWidget(d->upButton);
    middle->addWidget(d->downButton);
    middle->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(currentLabel, 0, 2);
    grid->addWidget(d->available, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(d->current, 1, 2);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(toolBarLabel);
    top->addWidget(d->toolBarCombo, 1);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addWidget(d->errorLabel);
    layout->addWidget(buttons);

    // One entry per tool bar per client: a tool bar that several clients
    // fill is listed for each, since each keeps its part in its own file.
    const QList<ZoXMLGUIClient *> clients = window->guiFactory()->clients();
    // Each tool bar adds one entry and one combo box item in the same step. The combo box index is
    // used directly as the index into entries, so the two must not get out of order.
    for (ZoXMLGUIClient *client : clients) {
        const QDomElement root = client->domDocument().documentElement();
        const QString name = client->componentDisplayName();
        const QString owner = client == static_cast<ZoXMLGUIClient *>(window) ? tr("window")
            : name.isEmpty()                                                  ? tr("component")
                                                                              : name;
        for (QDomElement bar = root.firstChildElement(); !bar.isNull(); bar = bar.nextSiblingElement()) {
            if (!isTag(bar, "ToolBar"))
                continue;
            d->entries.append({ client, bar, itemsOf(bar) });
            QString title = bar.attribute(QStringLiteral("name"));
            for (QDomElement t = bar.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
                // The name attribute is the fallback when there is no text or title child; with
                // several such children the last one counts.
                if (isTag(t, "text") || isTag(t, "title"))
                    title = ZoXMLGUIClientPrivate::get(client)->translate(t.text());
            }
            // Both values go in with one arg() call, so a "%2" inside a title is not taken for the
            // owner's place. A window's tool bar titled "Main" reads "Main <window>".
            d->toolBarCombo->addItem(tr("%1 <%2>").arg(title, owner));
        }
    }

    // Connected after the combo box is filled: adding the first item already changes the current
    // index. The first entry is shown by the explicit call at the end instead.
    connect(d->toolBarCombo, &QComboBox::currentIndexChanged, this, [this](int index) { d->showEntry(index); });
    connect(d->current, &QListWidget::currentRowChanged, this, [this] { d->updateButtons(); });
    connect(d->available, &QListWidget::currentRowChanged, this, [this] { d->updateButtons(); });
    connect(d->addButton, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *picked = d->available->currentItem();
        if (!picked || d->shown < 0)
            return;
        // Inserts below the selected row, or at the end without a selection: with row 1 selected
        // in a list of four, the new item becomes row 2.
        const int at = d->current->currentRow() < 0 ? d->current->count() : d->current->currentRow() + 1;
        d->current->insertItem(at, d->makeItem(picked->data(Qt::UserRole).toString()));
        d->current->setCurrentRow(at);
        // Refills the available list and so deletes the picked item, which must not be used after
        // this.
        d->storeCurrent();
    });
    connect(d->removeButton, &QPushButton::clicked, this, [this] {
        const int row = d->current->currentRow();
        if (row < 0)
            return;
        // takeItem() hands the item over to the caller, so it has to be deleted here.
        delete d->current->takeItem(row);
        d->storeCurrent();
    });
    const auto move = [this](int by) {
        const int row = d->current->currentRow();
        const int to = row + by;
        if (row < 0 || to < 0 || to >= d->current->count())
            return;
        // The target counts in the list without the moved item. Moving B down in A, B, C takes it
        // from row 1, leaving A, C, and inserts it at row 2, giving A, C, B.
        QListWidgetItem *item = d->current->takeItem(row);
        d->current->insertItem(to, item);
        // The selection follows the item, so that repeated clicks keep moving the same one.
        d->current->setCurrentRow(to);
        d->storeCurrent();
    };
    connect(d->upButton, &QPushButton::clicked, this, [move] { move(-1); });
    connect(d->downButton, &QPushButton::clicked, this, [move] { move(1); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ZoToolBarsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ZoToolBarsDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        // Every tool bar goes back to its client's default, less what the
        // host hides.
        for (ZoToolBarsDialogPrivate::Entry &entry : d->entries) {
            // Read from the default document, since the entry's element comes from the merged one
            // and may already hold the user's changes.
            ZoXMLGUIClientPrivate *cd = ZoXMLGUIClientPrivate::get(entry.client);
            QStringList items;
            const QDomElement root = cd->defaultDocument.documentElement();
            for (QDomElement bar = root.firstChildElement(); !bar.isNull(); bar = bar.nextSiblingElement()) {
                if (isTag(bar, "ToolBar")
                    && bar.attribute(QStringLiteral("name")) == entry.element.attribute(QStringLiteral("name")))
                    items = itemsOf(bar);
            }
            for (const QString &name : std::as_const(cd->hiddenToolBarActions))
                items.removeAll(name);
            entry.items = items;
            // The entry is no longer a change of its own: accept() then removes the local tool bar
            // rather than saving a copy of the default. A later edit sets the flag again.
            entry.edited = false;
            d->resetClients.insert(entry.client);
        }
        d->showEntry(d->toolBarCombo->currentIndex());
    });

    d->showEntry(d->toolBarCombo->currentIndex());
    resize(620, 420);
}

// Defined here, where the private class is complete, as the unique_ptr needs that to delete it.
ZoToolBarsDialog::~ZoToolBarsDialog() = default;

void ZoToolBarsDialog::accept()
{
    QSet<ZoXMLGUIClient *> changed = d->resetClients;
    // Resets go first: each removes every local tool bar of its client and would otherwise take
    // along edits made after the reset.
    for (ZoXMLGUIClient *client : std::as_const(d->resetClients))
        ZoXMLGUIClientPrivate::get(client)->resetLocalToolBars();
    for (const ZoToolBarsDialogPrivate::Entry &entry : std::as_const(d->entries)) {
        if (!entry.edited)
            continue;
        ZoXMLGUIClientPrivate *cd = ZoXMLGUIClientPrivate::get(entry.client);
        // The new tool bar keeps the default's attributes and title and
        // lists the user's actions.
        QDomDocument scratch;
        // A shallow copy takes the attributes but no children. Working in a scratch document
        // leaves the merged one unchanged; setLocalToolBar() imports the result, so the scratch
        // document can go afterwards.
        QDomElement bar = scratch.importNode(entry.element, false).toElement();
        for (QDomElement e = entry.element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (!isTag(e, "Action") && !isTag(e, "Separator"))
                bar.appendChild(scratch.importNode(e, true));
        }
        for (const QString &name : entry.items) {
            QDomElement item
                = scratch.createElement(name.isEmpty() ? QStringLiteral("Separator") : QStringLiteral("Action"));
            if (!name.isEmpty())
                item.setAttribute(QStringLiteral("name"), name);
            bar.appendChild(item);
        }
        // The actions this window keeps off tool bars were not offered for
        // editing: where the component shows them (its own program), they
        // stay as its default has them.
        const QStringList hostHidden = entry.client->hiddenToolBarActions();
        // The copied attributes may include a list saved by another host. Left in place where
        // nothing is hidden, it would make keepHostHidden() bring back actions the user has just
        // removed.
        if (hostHidden.isEmpty())
            bar.removeAttribute(QStringLiteral("hostHidden"));
        else
            bar.setAttribute(QStringLiteral("hostHidden"), hostHidden.join(QLatin1Char(',')));
        cd->setLocalToolBar(entry.element.attribute(QStringLiteral("name")), bar);
        // A set, so that a client with several edited tool bars is saved and merged once.
        changed.insert(entry.client);
    }
    QStringList errors;
    for (ZoXMLGUIClient *client : std::as_const(changed)) {
        ZoXMLGUIClientPrivate *cd = ZoXMLGUIClientPrivate::get(client);
        QString error;
        if (!cd->saveLocalFile(&error))
            errors.append(error);
        // Merged even when saving failed, so that the changes show for this session. It needs the
        // local tool bars set above.
        cd->merge();
    }
    // merge() does not tell the factory, so one rebuild follows when all clients are up to date.
    if (!changed.isEmpty())
        d->window->guiFactory()->rebuild();
    if (!errors.isEmpty()) {
        // The tool bars are changed for this session, but the user must know
        // that they will not come back.
        d->errorLabel->setText(
            tr("The changes are shown but could not be saved:\n%1").arg(errors.join(QLatin1Char('\n'))));
        d->errorLabel->show();
        // The dialog stays open with its edits and resets still recorded, so another OK tries to
        // save them again.
        return;
    }
    QDialog::accept();
}
