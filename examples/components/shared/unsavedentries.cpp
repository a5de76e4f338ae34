// SPDX-License-Identifier: LGPL-2.1-or-later
#include "unsavedentries.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLineEdit>

using namespace VantrelDemo;

// Keeps what the store refused in three places and retries it: m_files for calendar files,
// m_waiting for earlier entries, and the pair m_unsaved and m_unsavedItem for the last failed
// addition. add() fills the pair and moves an older failure to m_waiting; openCalendarFiles()
// fills m_files. flush() empties them in that order and stops saving at the first failure. Entries
// still waiting are then written out through keepForRecovery(), and restoreRecovered() puts what
// an earlier run left back into the same queues. The calendar kind must be set before that, or no
// recovered files are taken.
UnsavedEntries::UnsavedEntries(ItemStore *store, const QString &title, MakeItem makeItem, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_title(title)
    , m_makeItem(std::move(makeItem))
    , m_recoveryName(QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16))
{
    // All three connections have this object as context, so they end with it. commitDataRequest
    // exists only on QGuiApplication, hence the cast.
    connect(m_store, &ItemStore::writableAgain, this, [this] { flush(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] { flush(); });
}

UnsavedEntries::~UnsavedEntries() = default;

void UnsavedEntries::setEntryLine(QLineEdit *line)
{
    m_line = line;
}

QJsonObject UnsavedEntries::add(const QString &text, QString *errorString)
{
    // The last addition that failed, tried again, is the same item: it keeps
    // its id (and the agenda's entry its day), and its recovery file stays
    // as written.
    const bool again = !m_unsaved.isEmpty() && text == m_unsaved;
    QJsonObject item = again ? m_unsavedItem : m_makeItem(text);
    // Checked before anything kept is touched, so a text that asks for no item does not displace
    // an earlier failed one.
    if (item.value(QStringLiteral("title")).toString().trimmed().isEmpty()) {
        if (errorString)
            *errorString = text.trimmed().isEmpty() ? tr("Nothing to add: the text is empty.")
                                                    : tr("Nothing to add: \u201c%1\u201d has no title.").arg(text);
        return QJsonObject();
    }
    if (!again)
        item.insert(QStringLiteral("id"), ItemStore::newId());
    if (!m_store->addItem(item)) {
        // The pair holds one failure only. If "A" fails and then "B" does, A moves to m_waiting
        // with an empty base and revision 0, and B takes the pair.
        if (!again && !m_unsaved.isEmpty())
            m_waiting.append(ItemStore::Unsaved { m_unsavedItem, {}, 0 });
        // flush() drops a kept text the entry line does not show, so the line must hold it from
        // here on. A line that already does is left alone, with its cursor.
        if (m_line && m_line->text() != text) {
            m_line->setText(text);
            m_line->setFocus();
        }
        m_unsaved = text;
        m_unsavedItem = item;
        keepForRecovery(false);
        if (errorString)
            *errorString = m_store->problem();
        return QJsonObject();
    }
    // Another text that was saved leaves the kept one in place. When flush() calls, text refers to
    // m_unsaved itself and is empty after the clear(), so it must not be read below. Clearing
    // before the signal keeps a slot that calls flush() from adding the item twice.
    if (again) {
        m_unsaved.clear();
        m_unsavedItem = QJsonObject();
    }
    Q_EMIT added(item);
    return item;
}

void UnsavedEntries::setCalendarKind(const QString &kindName)
{
    m_fileKind = kindName;
}

Sync::OpenedCalendar UnsavedEntries::openCalendarFiles(const QStringList &paths, QString *refused)
{
    Sync::OpenedCalendar all;
    all.ok = true;
    QStringList messages;
    QStringList refusals;
    for (const QString &path : paths) {
        // Files kept earlier go first: they were asked for first.
        const bool before = m_files.isEmpty() || addKeptFiles();
        // Comparing this count before and after tells a refusal by the store from any other
        // result, which keeps its own message and ok.
        const quint64 failed = m_store->failedChanges();
        Sync::OpenedCalendar opened;
        // While an earlier file still waits, this one is not tried but joins the queue behind it,
        // which keeps the order.
        if (before)
            opened = Sync::openCalendarFile(m_store, m_fileKind, path);
        if (!before || m_store->failedChanges() != failed) {
            // The store could not take it: it waits until it can, its copy
            // among the recovery files when one can be written.
            const QString name = QFileInfo(path).fileName();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                opened.message = tr("\u201c%1\u201d was not added: %2 It could not be read again to be kept (%3); "
                                    "open it again later.")
                                     .arg(name, m_store->problem().trimmed(), file.errorString());
            } else {
                KeptFile kept { QString(), name, file.readAll() };
                kept.copy = m_store->keepFileForRecovery(m_recoveryName, name, kept.bytes);
                // Either the copy or the bytes are held: the content stays in memory only while
                // there is no copy on disk.
                if (!kept.copy.isEmpty())
                    kept.bytes.clear();
                m_files.append(kept);
                opened.message = tr("\u201c%1\u201d is open, but not saved yet: %2 It is kept, and added on its own "
                                    "once it can be.")
                                     .arg(name, m_store->problem().trimmed());
            }
            // A file that waits offers no first entry, even if the call above returned one.
            opened.ok = false;
            opened.first = QJsonObject();
        }
        all.ok = all.ok && opened.ok;
        messages.append(opened.message);
        if (!opened.ok)
            refusals.append(opened.message);
        if (all.first.isEmpty())
            all.first = opened.first;
    }
    all.message = messages.join(QLatin1Char('\n'));
    if (refused)
        *refused = refusals.join(QLatin1Char('\n'));
    return all;
}

bool UnsavedEntries::addKeptFiles()
{
    while (!m_files.isEmpty()) {
        // Taken out while it is added, as flush() takes what it saves.
        KeptFile done = m_files.takeFirst();
        // One kept in memory is read through a copy, written now if it can be.
        if (done.copy.isEmpty()) {
            // openCalendarFile() reads from a path, so a file held in memory needs its copy first.
            // Without one the file goes back to the front and the round ends.
            done.copy = m_store->keepFileForRecovery(m_recoveryName, done.name, done.bytes);
            if (done.copy.isEmpty()) {
                m_files.prepend(done);
                return false;
            }
            done.bytes.clear();
        }
        const quint64 failed = m_store->failedChanges();
        Sync::OpenedCalendar opened = Sync::openCalendarFile(m_store, m_fileKind, done.copy);
        // Only a refusal by the store puts the file back. One that is not ok for another reason is
        // let go and told through fileAdded(), so it cannot hold up those behind it.
        if (m_store->failedChanges() != failed) {
            m_files.prepend(done);
            return false;
        }
        // Removed only now: until the store has taken the file, the copy is what a later run can
        // still read.
        QFile::remove(done.copy);
        // Told by the name it was opened by, not by its copy's.
        opened.message.replace(QFileInfo(done.copy).fileName(), done.name);
        Q_EMIT fileAdded(opened);
    }
    return true;
}

bool UnsavedEntries::flush(QString *errorString)
{
    bool saved = addKeptFiles();
    // Entries are tried only when every kept file went through.
    while (saved && !m_waiting.isEmpty()) {
        // Taken out while it is saved, so that a save started by what this
        // one tells neither saves it twice nor drops another in its place.
        const ItemStore::Unsaved entry = m_waiting.takeFirst();
        // Any outcome but Failed counts as dealt with, and the entry does not come back.
        saved = m_store->saveItem(entry.item, entry.base, entry.revision).outcome != ItemStore::Saved::Failed;
        if (!saved)
            m_waiting.prepend(entry);
    }
    // Done even when saving failed above. Without an entry line there is nothing to compare with,
    // and the text stays kept.
    if (!m_unsaved.isEmpty() && m_line && m_line->text() != m_unsaved) {
        m_unsaved.clear();
        m_unsavedItem = QJsonObject();
    }
    if (saved && !m_unsaved.isEmpty()) {
        // Passing the kept text itself makes add() reuse the kept item and its id; an empty result
        // means it failed again.
        saved = !add(m_unsaved).isEmpty();
        if (saved && m_line)
            m_line->clear();
    }
    keepForRecovery(saved);
    if (!saved && errorString)
        *errorString = m_store->problem();
    return saved;
}

QStringList UnsavedEntries::texts() const
{
    QStringList texts;
    for (const ItemStore::Unsaved &entry : m_waiting)
        texts.append(entry.item.value(QStringLiteral("title")).toString());
    if (!m_unsaved.isEmpty())
        texts.append(m_unsaved);
    for (const KeptFile &file : m_files)
        texts.append(file.name);
    return texts;
}

QString UnsavedEntries::restoreRecovered()
{
    const QList<ItemStore::Unsaved> recovered = m_store->takeRecovered();
    const QStringList files = m_fileKind.isEmpty() ? QStringList() : m_store->takeRecoveredFiles(m_recoveryName);
    // The name is what follows the first '-' of the copy's file name: "3-team-plan.ics" gives
    // "team-plan.ics".
    for (const QString &copy : files)
        m_files.append(KeptFile { copy, QFileInfo(copy).fileName().section(QLatin1Char('-'), 1), {} });
    if (recovered.isEmpty() && files.isEmpty())
        return QString();
    // What earlier runs left is older, so it goes ahead of this run's entries. Both queues must be
    // filled before flush() runs below. The number told is of what was taken, saved or not: two
    // entries and one file make 3.
    m_waiting = recovered + m_waiting;
    return (flush() ? tr("Additions to %1 that could not be saved when it last ended were saved now: %2.")
                    : tr("Additions to %1 that could not be saved when it last ended are kept, and will be saved as "
                         "soon as possible: %2."))
        .arg(m_title)
        .arg(recovered.size() + files.size());
}

// m_recoveryName joins the process id and this object's address, so two objects alive at once do
// not write under the same name.
void UnsavedEntries::keepForRecovery(bool allSaved)
{
    if (allSaved) {
        // The empty list removes the file; the store is not asked when none was written.
        if (m_recoveryKept)
            m_store->keepForRecovery(m_recoveryName, {});
        m_recoveryKept = false;
        return;
    }
    // In the order flush() saves them. Calendar files are left out, as they have copies of their
    // own.
    QList<ItemStore::Unsaved> entries = m_waiting;
    if (!m_unsaved.isEmpty())
        entries.append(ItemStore::Unsaved { m_unsavedItem, {}, 0 });
    // A write that fails does not reset the flag: a file from an earlier write may still be there
    // and has to be removed later.
    m_recoveryKept = m_store->keepForRecovery(m_recoveryName, entries) || m_recoveryKept;
}
