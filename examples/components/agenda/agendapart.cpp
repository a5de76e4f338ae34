// SPDX-License-Identifier: LGPL-2.1-or-later
// The agenda part: one day's entries, today by default, with a line to add
// "14:30 Call Sam" style entries.
#include "agendadata.h"
#include "componentpart.h"
#include "demolook.h"
#include "demopart.h"
#include "itemstore.h"
#include "syncmodule.h"
#include "termination.h"
#include "unsavedentries.h"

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
const int idRole = Qt::UserRole + 1;
}

class AgendaPart : public ZoParts::Part, public ComponentPart
{
    Q_OBJECT
    Q_INTERFACES(VantrelDemo::ComponentPart)
public:
    AgendaPart(QWidget *parentWidget, QObject *parent, const QVariantList &)
        : ZoParts::Part(parent)
        , m_sharedStore(ItemStore::forKind(QStringLiteral("agenda"), ItemStore::Order::OldestFirst))
        , m_store(m_sharedStore.data())
        , m_today(QDate::currentDate())
        , m_shown(m_today)
    {
        auto *page = new QWidget(parentWidget);
        page->setObjectName(QStringLiteral("agendaPage"));
        auto *layout = new QVBoxLayout(page);

        m_banner = makeProblemBanner(m_store, page);
        layout->addWidget(m_banner);
        m_notice = makeNoticeBanner(page);
        layout->addWidget(m_notice);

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
        m_input = new QLineEdit(page);
        m_input->setObjectName(QStringLiteral("agendaInput"));
        m_input->setAccessibleName(tr("New entry"));
        m_input->setPlaceholderText(tr("Add an entry to this day, e.g. “14:30 Call Sam”"));
        m_input->setClearButtonEnabled(true);
        auto *addButton = new QPushButton(icon(QStringLiteral("list-add")), tr("Add"), page);
        addRow->addWidget(m_input, 1);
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
        m_sync = new Sync::OnDemandRunner(QStringLiteral("events"), QStringLiteral("agenda"), tr("Agenda"), this);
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

        connect(m_input, &QLineEdit::returnPressed, this, &AgendaPart::addFromInput);
        connect(addButton, &QPushButton::clicked, this, &AgendaPart::addFromInput);
        connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { m_deleteAction->setEnabled(item != nullptr); });
        connect(m_store, &ItemStore::itemsChanged, this, &AgendaPart::takeChanges);
        fill();

        // An entry that could not be saved stays in the entry line and is
        // saved later, on the day it was meant for; once saved, its day is shown.
        m_unsaved = new UnsavedEntries(
            m_store, tr("Agenda"), [this](const QString &text) { return Agenda::parse(text, m_shown); }, this);
        m_unsaved->setEntryLine(m_input);
        // A calendar file opened while the store could not be written is
        // added once it can be: its day is shown then, and what it added.
        m_unsaved->setCalendarKind(QStringLiteral("events"));
        connect(m_unsaved, &UnsavedEntries::fileAdded, this, [this](const Sync::OpenedCalendar &opened) {
            showNotice(m_notice, opened.message);
            if (!opened.first.isEmpty())
                showDate(Agenda::date(opened.first));
        });
        connect(m_unsaved, &UnsavedEntries::added, this, &AgendaPart::showEntry);
        endGracefullyOnSignals();
        showNotice(m_notice, m_unsaved->restoreRecovered());
    }

    /*!
     * Adds "[yyyy-MM-dd] [HH:mm] title" (the shown day by default) and shows
     * its day. On failure the text is kept in the entry line (UnsavedEntries).
     */
    QString addItem(const QString &text, QString *errorString = nullptr) override
    {
        return m_unsaved->add(text, errorString).value(QStringLiteral("id")).toString();
    }

    /*!
     * Adds the events of the calendar files \a paths, says in the notice
     * what was added and what was refused, and shows the day of the first
     * event added. False when a file was refused or not all of it added.
     */
    bool openFiles(const QStringList &paths, QString *errorString = nullptr) override
    {
        QString refused;
        const Sync::OpenedCalendar opened = m_unsaved->openCalendarFiles(paths, &refused);
        showNotice(m_notice, opened.message);
        if (!opened.first.isEmpty())
            showDate(Agenda::date(opened.first));
        if (!opened.ok && errorString)
            *errorString = refused;
        return opened.ok;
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

    QString problem() const override { return m_store->problem(); }

    QString notice() const override { return m_notice && !m_notice->isHidden() ? m_notice->text() : QString(); }

    QStringList unsavedTexts() const override { return m_unsaved->texts(); }

    /*! Saves the entries that could not be saved yet (UnsavedEntries::flush()). */
    bool flush(QString *errorString = nullptr) override { return m_unsaved->flush(errorString); }

    /*! Puts the cursor in the line that adds an entry. */
    void startNewItem() override
    {
        if (widget())
            m_input->setFocus();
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

    bool startSync(QWidget *window) override
    {
        m_sync->run(window);
        return true;
    }

public Q_SLOTS:
    /*! Shows the entries of \a day. */
    void showDate(const QDate &day)
    {
        if (!day.isValid())
            return;
        m_shown = day;
        fill();
    }

private:
    void fill()
    {
        if (!widget())
            return;
        const QLocale locale;
        QString heading = locale.toString(m_shown, QLocale::LongFormat);
        if (m_shown == m_today)
            heading = tr("Today, %1").arg(heading);
        m_dayLabel->setText(heading);
        const QString selected = m_list->currentItem() ? m_list->currentItem()->data(idRole).toString() : QString();
        m_list->clear();
        const QList<QJsonObject> entries = Agenda::entriesOn(m_store->items(), m_shown);
        for (const QJsonObject &entry : entries) {
            auto *item = new QListWidgetItem(Agenda::line(entry), m_list);
            item->setData(idRole, entry.value(QStringLiteral("id")).toString());
            if (item->data(idRole).toString() == selected)
                m_list->setCurrentItem(item);
        }
        if (entries.isEmpty()) {
            auto *item = new QListWidgetItem(tr("Nothing planned for this day."), m_list);
            item->setFlags(Qt::NoItemFlags);
        }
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

    // Shows the day of the saved \a entry, with the entry chosen.
    void showEntry(const QJsonObject &entry)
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

    // The process's store of the kind, shared with the summary and the sync.
    QSharedPointer<ItemStore> m_sharedStore;
    ItemStore *m_store;
    UnsavedEntries *m_unsaved = nullptr;
    Sync::OnDemandRunner *m_sync = nullptr;
    QDate m_today;
    QDate m_shown;
    QLabel *m_banner = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_dayLabel = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_input = nullptr;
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
