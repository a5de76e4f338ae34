// SPDX-License-Identifier: LGPL-2.1-or-later
#include "entrylinepart.h"

#include "demopart.h"
#include "syncmodule.h"
#include "termination.h"
#include "unsavedentries.h"

#include <QtCore/QJsonObject>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace VantrelDemo
{
EntryLinePart::EntryLinePart(const QString &kind, ItemStore::Order order, QObject *parent)
    : ZoParts::Part(parent)
    , m_sharedStore(ItemStore::forKind(kind, order))
    , m_store(m_sharedStore.data())
    , m_kind(kind)
{ }

EntryLinePart::~EntryLinePart() = default;

void EntryLinePart::setUp(QLineEdit *input, QLabel *notice, const QString &calendarKind, const QString &title,
    const std::function<QJsonObject(const QString &)> &parse)
{
    m_input = input;
    m_notice = notice;
    // An entry that could not be saved stays in the entry line and is saved
    // later; a calendar file opened while the store could not be written is
    // added once it can be, and the notice says what it added.
    m_unsaved = new UnsavedEntries(m_store, title, parse, this);
    m_unsaved->setEntryLine(m_input);
    m_unsaved->setCalendarKind(calendarKind);
    connect(m_unsaved, &UnsavedEntries::fileAdded, this, &EntryLinePart::showOpened);
    connect(m_unsaved, &UnsavedEntries::added, this, [this](const QJsonObject &item) { showAdded(item); });
    endGracefullyOnSignals();
    showNotice(m_notice, m_unsaved->restoreRecovered());
    // The part's own sync, which the shell's Sync menu runs too (startSync()).
    m_sync = new Sync::OnDemandRunner(calendarKind, m_kind, title, this);
}

QString EntryLinePart::addItem(const QString &text, QString *errorString)
{
    return m_unsaved->add(text, errorString).value(QStringLiteral("id")).toString();
}

bool EntryLinePart::openFiles(const QStringList &paths, QString *errorString)
{
    QString refused;
    const Sync::OpenedCalendar opened = m_unsaved->openCalendarFiles(paths, &refused);
    showOpened(opened);
    if (!opened.ok && errorString)
        *errorString = refused;
    return opened.ok;
}

QString EntryLinePart::problem() const
{
    return m_store->problem();
}

QString EntryLinePart::notice() const
{
    return m_notice && !m_notice->isHidden() ? m_notice->text() : QString();
}

QStringList EntryLinePart::unsavedTexts() const
{
    return m_unsaved->texts();
}

bool EntryLinePart::flush(QString *errorString)
{
    return m_unsaved->flush(errorString);
}

void EntryLinePart::startNewItem()
{
    if (widget())
        m_input->setFocus();
}

bool EntryLinePart::startSync(QWidget *window)
{
    m_sync->run(window);
    return true;
}

void EntryLinePart::showAdded(const QJsonObject &item)
{
    Q_UNUSED(item)
}

void EntryLinePart::showFirstOpened(const QJsonObject &first)
{
    Q_UNUSED(first)
}

void EntryLinePart::showOpened(const Sync::OpenedCalendar &opened)
{
    showNotice(m_notice, opened.message);
    if (!opened.first.isEmpty())
        showFirstOpened(opened.first);
}
}
