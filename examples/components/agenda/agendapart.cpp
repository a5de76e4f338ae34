// SPDX-License-Identifier: LGPL-2.1-or-later
// The agenda part: one day's entries, today by default, with a line to add
// "14:30 Call Sam" style entries.
#include "agendadata.h"
#include "demolook.h"
#include "demopart.h"
#include "itemstore.h"
#include "syncmodule.h"
#include "termination.h"

#include <Zo/zoparts_part.h>
#include <Zo/zopluginfactory.h>

#include <QtCore/QLocale>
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
}

class AgendaPart : public ZoParts::Part
{
    Q_OBJECT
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
        connect(newEntry, &QAction::triggered, this, &AgendaPart::newEntry);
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
        auto *runner = new Sync::OnDemandRunner(QStringLiteral("events"), QStringLiteral("agenda"), tr("Agenda"), this);
        runner->setStore(m_store);
        QAction *sync = addPartAction(
            this, QStringLiteral("agenda_sync_now"), QStringLiteral("view-refresh"), tr("&Sync with Server"));
        connect(sync, &QAction::triggered, this, [this, runner] { runner->run(widget()); });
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
        connect(m_store, &ItemStore::itemsChanged, this, &AgendaPart::fill);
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
                (flush() ? tr("Entries that could not be saved when the agenda last ended were added now: %1.")
                         : tr("Entries that could not be saved when the agenda last ended are kept, and will be added "
                              "as soon as possible: %1."))
                    .arg(count));
        }
    }

    /*!
     * Adds "[yyyy-MM-dd] [HH:mm] title" (the shown day by default) and shows
     * its day. Returns its id, empty on failure: the text is then kept in the
     * entry line so that it can be added again.
     */
    Q_INVOKABLE QString addEntry(const QString &text)
    {
        // The last addition that failed, tried again, is the same entry: it
        // keeps its id and its day, and its recovery file stays as written.
        const bool again = !m_unsaved.isEmpty() && text == m_unsaved;
        QJsonObject entry = again ? m_unsavedEntry : Agenda::parse(text, m_shown);
        if (entry.value(QStringLiteral("title")).toString().isEmpty())
            return QString();
        if (!again)
            entry.insert(QStringLiteral("id"), ItemStore::newId());
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (!m_store->addItem(entry)) {
            // An earlier addition that still waits is not given up for this
            // one: it waits with the recovered entries, and is saved with them.
            if (!again && !m_unsaved.isEmpty())
                m_recovered.append(ItemStore::Unsaved { m_unsavedEntry, {}, 0 });
            if (widget() && m_input->text() != text) {
                m_input->setText(text);
                m_input->setFocus();
            }
            m_unsaved = text;
            m_unsavedEntry = entry;
            keepForRecovery(false);
            return QString();
        }
        if (again) {
            m_unsaved.clear();
            m_unsavedEntry = QJsonObject();
        }
        showDate(Agenda::date(entry));
        if (widget()) {
            for (int row = 0; row < m_list->count(); ++row) {
                if (m_list->item(row)->data(idRole).toString() == id)
                    m_list->setCurrentRow(row);
            }
        }
        return id;
    }

    /*!
     * Adds the events of the calendar files \a paths, says in the notice
     * what was added and what was refused, and shows the day of the first
     * event added. False when a file was refused or not all of it added.
     */
    Q_INVOKABLE bool openFiles(const QStringList &paths)
    {
        bool ok = true;
        QStringList messages;
        QJsonObject first;
        for (const QString &path : paths) {
            const Sync::OpenedCalendar imported = Sync::openCalendarFile(m_store, QStringLiteral("events"), path);
            ok = ok && imported.ok;
            messages.append(imported.message);
            if (first.isEmpty())
                first = imported.first;
        }
        showNotice(m_notice, messages.join(QLatin1Char('\n')));
        if (!first.isEmpty())
            showDate(Agenda::date(first));
        return ok;
    }

    /*! The lines of the shown day, as listed. */
    Q_INVOKABLE QStringList entryLines() const
    {
        QStringList lines;
        const QList<QJsonObject> entries = Agenda::entriesOn(m_store->items(), m_shown);
        for (const QJsonObject &entry : entries)
            lines.append(Agenda::line(entry));
        return lines;
    }

    /*! The day shown, as yyyy-MM-dd. */
    Q_INVOKABLE QString shownDate() const { return m_shown.toString(Qt::ISODate); }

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
            saved = !addEntry(m_unsaved).isEmpty();
            if (saved && widget())
                m_input->clear();
        }
        keepForRecovery(saved);
        return saved;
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

    /*! Tells the part that the date is now \a day; a part that showed the old today moves on with it. */
    void setToday(const QDate &day)
    {
        const bool followed = m_shown == m_today;
        m_today = day;
        if (followed)
            m_shown = day;
        fill();
    }

    /*! Puts the cursor in the line that adds an entry. */
    void newEntry()
    {
        if (widget())
            m_input->setFocus();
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

    void addFromInput()
    {
        if (!addEntry(m_input->text()).isEmpty())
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
            entries.append(ItemStore::Unsaved { m_unsavedEntry, {}, 0 });
        m_recoveryKept = m_store->keepForRecovery(m_recoveryName, entries) || m_recoveryKept;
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
    /*! The text of the last addition that could not be saved, kept for flush(). */
    QString m_unsaved;
    /*! The entry it stands for, with the id it keeps until it is saved. */
    QJsonObject m_unsavedEntry;
    /*! Entries a program could not add when it ended, and earlier additions that failed, not added yet. */
    QList<ItemStore::Unsaved> m_recovered;
    QString m_recoveryName;
    bool m_recoveryKept = false;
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
