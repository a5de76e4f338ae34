// SPDX-License-Identifier: LGPL-2.1-or-later
// The agenda part: one day's entries, today by default, with a line to add
// "14:30 Call Sam" style entries.
#include "agendadata.h"
#include "demolook.h"
#include "demopart.h"
#include "entrylinepart.h"
#include "itemstore.h"
#include "syncmodule.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QLocale>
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
// Item role under which each entry row keeps its entry's id. The placeholder row of an empty day
// sets no value here, so reading it gives an empty string.
const int idRole = Qt::UserRole + 1;
}

class AgendaPart : public EntryLinePart
{
    Q_OBJECT
public:
    AgendaPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : EntryLinePart(QStringLiteral("agenda"), ItemStore::Order::OldestFirst, parent)
        , m_today(QDate::currentDate())
        , m_shown(m_today)
    {
        auto *page = new QWidget(parentWidget);
        page->setObjectName(QStringLiteral("agendaPage"));
        auto *layout = new QVBoxLayout(page);

        m_banner = makeProblemBanner(m_store, page);
        layout->addWidget(m_banner);
        QLabel *notice = makeNoticeBanner(page);
        layout->addWidget(notice);

        m_dayLabel = new QLabel(page);
        m_dayLabel->setObjectName(QStringLiteral("agendaDay"));
        QFont big = m_dayLabel->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        m_dayLabel->setFont(big);
        layout->addWidget(m_dayLabel);

        m_list = new QListWidget(page);
        m_list->setObjectName(QStringLiteral("agendaList"));
        m_list->setAccessibleName(tr("Entries of the day"));
        m_list->setSpacing(3);
        QFont listFont = m_list->font();
        listFont.setPointSizeF(listFont.pointSizeF() * 1.1);
        m_list->setFont(listFont);
        layout->addWidget(m_list, 1);

        auto *addRow = new QHBoxLayout;
        auto *input = new QLineEdit(page);
        input->setObjectName(QStringLiteral("agendaInput"));
        input->setAccessibleName(tr("New entry"));
        input->setPlaceholderText(tr("Add an entry to this day, e.g. “14:30 Call Sam”"));
        input->setClearButtonEnabled(true);
        auto *addButton = new QPushButton(icon(QStringLiteral("list-add")), tr("Add"), page);
        addRow->addWidget(input, 1);
        addRow->addWidget(addButton);
        layout->addLayout(addRow);
        setWidget(page);

        QAction *newEntry
            = addPartAction(this, QStringLiteral("agenda_new"), QStringLiteral("appointment-new"), tr("&New Entry"));
        connect(newEntry, &QAction::triggered, this, &AgendaPart::startNewItem);
        m_deleteAction
            = addPartAction(this, QStringLiteral("agenda_delete"), QStringLiteral("edit-delete"), tr("&Delete Entry"));
        connect(m_deleteAction, &QAction::triggered, this, &AgendaPart::deleteCurrent);
        QAction *previous = addPartAction(
            this, QStringLiteral("agenda_previous"), QStringLiteral("go-previous"), tr("&Previous Day"));
        connect(previous, &QAction::triggered, this, [this] { showDate(m_shown.addDays(-1)); });
        QAction *today
            = addPartAction(this, QStringLiteral("agenda_today"), QStringLiteral("go-jump-today"), tr("&Today"));
        connect(today, &QAction::triggered, this, [this] { showDate(m_today); });
        QAction *next = addPartAction(this, QStringLiteral("agenda_next"), QStringLiteral("go-next"), tr("N&ext Day"));
        connect(next, &QAction::triggered, this, [this] { showDate(m_shown.addDays(1)); });
        // Sync from the part's own menu, so that the agenda program has it too.
        QAction *sync = addPartAction(
            this, QStringLiteral("agenda_sync_now"), QStringLiteral("view-refresh"), tr("&Sync with Server"));
        connect(sync, &QAction::triggered, this, [this] { startSync(widget()); });
        QAction *account = addPartAction(
            this, QStringLiteral("agenda_sync_account"), QStringLiteral("preferences-system"), tr("Sync &Account..."));
        connect(account, &QAction::triggered, this, [this] { Sync::openAccountDialog(widget()); });
        // The menu titles are translated with the rest of the component's texts.
        setXML(QStringLiteral(
            "<gui name=\"vantrel_agenda_part\">"
            "<MenuBar><Menu name=\"agenda\"><text>%1</text>"
            "<Action name=\"agenda_new\"/><Action name=\"agenda_delete\"/><Separator/>"
            "<Action name=\"agenda_previous\"/><Action name=\"agenda_today\"/><Action name=\"agenda_next\"/>"
            "<Separator/><Action name=\"agenda_sync_now\"/><Action name=\"agenda_sync_account\"/>"
            "</Menu></MenuBar>"
            "<ToolBar name=\"mainToolBar\"><text>%2</text>"
            "<Action name=\"agenda_new\"/><Action name=\"agenda_delete\"/><Separator/>"
            "<Action name=\"agenda_previous\"/><Action name=\"agenda_today\"/><Action name=\"agenda_next\"/>"
            "</ToolBar></gui>")
                   .arg(tr("&Agenda").toHtmlEscaped(), tr("Main Toolbar").toHtmlEscaped()));

        connect(input, &QLineEdit::returnPressed, this, &AgendaPart::addFromInput);
        connect(addButton, &QPushButton::clicked, this, &AgendaPart::addFromInput);
        connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { m_deleteAction->setEnabled(item != nullptr); });
        connect(m_store, &ItemStore::itemsChanged, this, &AgendaPart::takeChanges);
        fill();

        // An entry that could not be saved stays in the entry line and is
        // saved later, on the day it was meant for; once saved, its day is
        // shown, and so is the day of the first entry a calendar file added.
        setUp(input, notice, QStringLiteral("events"), tr("Agenda"),
            [this](const QString &text) { return Agenda::parse(text, m_shown); });
    }

    /*! The lines of the shown day, as the list shows them (not as stored: a list not read again shows it). */
    QStringList listedItems() const override
    {
        QStringList lines;
        for (int row = 0; row < m_list->count(); ++row) {
            const QListWidgetItem *item = m_list->item(row);
            if (!item->data(idRole).toString().isEmpty())
                lines.append(item->text());
        }
        return lines;
    }

    /*! Tells the part that the date is now \a day; a part that showed the old today moves on with it. */
    void setToday(const QDate &day) override
    {
        const bool followed = m_shown == m_today;
        m_today = day;
        if (followed)
            m_shown = day;
        fill();
    }

public Q_SLOTS:
    /*! Shows the entries of \a day. */
    void showDate(const QDate &day)
    {
        // An invalid date leaves the present day on view.
        if (!day.isValid())
            return;
        m_shown = day;
        fill();
    }

private:
    // Rebuilds heading and rows from the store and keeps the selection by entry id, since the row
    // objects do not outlive a refill.
    void fill()
    {
        if (!widget())
            return;
        const QLocale locale;
        QString heading = locale.toString(m_shown, QLocale::LongFormat);
        if (m_shown == m_today)
            heading = tr("Today, %1").arg(heading);
        m_dayLabel->setText(heading);
        // Read before clear(), which deletes the items. If the selected entry is gone or belongs
        // to another day, no row matches below and nothing is selected.
        const QString selected = m_list->currentItem() ? m_list->currentItem()->data(idRole).toString() : QString();
        m_list->clear();
        const QList<QJsonObject> entries = Agenda::entriesOn(m_store->items(), m_shown);
        for (const QJsonObject &entry : entries) {
            // Giving the list as parent appends the row, so rows keep the order of entriesOn().
            auto *item = new QListWidgetItem(Agenda::line(entry), m_list);
            item->setData(idRole, entry.value(QStringLiteral("id")).toString());
            if (item->data(idRole).toString() == selected)
                m_list->setCurrentItem(item);
        }
        if (entries.isEmpty()) {
            auto *item = new QListWidgetItem(tr("Nothing planned for this day."), m_list);
            // Without flags the placeholder can be neither selected nor clicked, so it is not
            // taken for an entry.
            item->setFlags(Qt::NoItemFlags);
        }
        // Set directly as well as through the list's signal, because on the first fill no current
        // item has changed and no signal has switched the action off.
        m_deleteAction->setEnabled(m_list->currentItem() != nullptr);
    }

    // The day is read again only when the change touched it: an entry shown
    // changed or removed, or one added or changed onto it. A sync's batch of
    // entries on other days costs one read of those entries alone.
    void takeChanges(const ItemStore::Changes &changes)
    {
        if (!widget())
            return;
        bool touched = changes.whole;
        for (int row = 0; !touched && row < m_list->count(); ++row) {
            const QString id = m_list->item(row)->data(idRole).toString();
            touched = !id.isEmpty() && (changes.changed.contains(id) || changes.removed.contains(id));
        }
        if (!touched)
            touched = !Agenda::entriesOn(m_store->itemsOf(changes.added + changes.changed), m_shown).isEmpty();
        if (touched)
            fill();
    }

    void addFromInput()
    {
        if (!addItem(m_input->text()).isEmpty())
            m_input->clear();
    }

    // Shows the day of the first entry a calendar file added.
    void showFirstOpened(const QJsonObject &first) override { showDate(Agenda::date(first)); }

    // Shows the day of the saved \a entry, with the entry chosen.
    void showAdded(const QJsonObject &entry) override
    {
        showDate(Agenda::date(entry));
        if (!widget())
            return;
        const QString id = entry.value(QStringLiteral("id")).toString();
        for (int row = 0; row < m_list->count(); ++row) {
            if (m_list->item(row)->data(idRole).toString() == id)
                m_list->setCurrentRow(row);
        }
    }

    void deleteCurrent()
    {
        QListWidgetItem *item = m_list->currentItem();
        if (!item)
            return;
        m_store->removeItem(item->data(idRole).toString());
    }

    QDate m_today;
    QDate m_shown;
    QLabel *m_banner = nullptr;
    QLabel *m_dayLabel = nullptr;
    QListWidget *m_list = nullptr;
    QAction *m_deleteAction = nullptr;
};

class AgendaPartFactory : public ZoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "agendapart.json")
public:
    AgendaPartFactory() { registerPlugin<AgendaPart>(); }
};

#include "agendapart.moc"
