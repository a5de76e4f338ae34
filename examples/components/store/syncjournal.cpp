// SPDX-License-Identifier: LGPL-2.1-or-later
#include "syncjournal.h"

#include "itemstore.h"
#include "storesql_p.h"

#include <QtCore/QJsonDocument>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <utility>

using namespace VantrelDemo;
using namespace VantrelDemo::StoreSql;

namespace
{
// Keeps the sync tables sync_items and sync_values beside the store's items table. Reads run
// straight on the store's connection, while apply(), applyDecided() and reset() write inside
// ItemStore::change(), where applySteps() runs before setValues() and a false from either is
// handed back. A sync calls claim() before it works and release() after. In between, the sync
// values are answered from m_values, and the ids of quietly written items gather in m_quietIds
// until release() tells the views.
const QString recordColumns = QStringLiteral("s.id, s.href, s.etag, s.ics, s.synced");

// The offset is that of s.id, and the five reads follow the order of recordColumns, so both must
// change together. In the changed items of pendingChanges() the item's content comes first, so the
// record starts at 1 and ends with synced at 5.
SyncJournal::Record recordAt(const QSqlQuery &query, int column)
{
    return SyncJournal::Record { query.value(column).toString(), query.value(column + 1).toString(),
        query.value(column + 2).toString(), query.value(column + 3).toString(), query.value(column + 4).toString() };
}

// Text that does not parse as a JSON object gives an empty object, not an error.
QJsonObject itemOf(const QString &content)
{
    return QJsonDocument::fromJson(content.toUtf8()).object();
}

// How many values one statement binds at most: SQLite's own bound is higher.
constexpr qsizetype valuesPerRead = 500;
}

SyncJournal::SyncJournal(ItemStore *store)
    : m_store(store)
{ }

QString SyncJournal::value(const QString &key) const
{
    // While a sync holds the journal it is the process's only writer of
    // the values, and what it wrote is kept as it commits: the values are
    // read once for it, not each time one is asked for.
    if (m_holder && m_valuesKnown)
        return m_values.value(key);
    // The first value asked for fills the cache through values(). Had that read failed, the next
    // call comes here again.
    if (m_holder)
        return values().value(key);
    // With no sync holding the journal, others may write the values, so each call asks the
    // database.
    return m_store->preparedScalar(QStringLiteral("SELECT value FROM sync_values WHERE key = ?"), { key }).toString();
}

QMap<QString, QString> SyncJournal::values() const
{
    QMap<QString, QString> result;
    QSqlQuery query = run(
        QSqlDatabase::database(m_store->m_connection, false), QStringLiteral("SELECT key, value FROM sync_values"));
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toString());
    if (m_holder) {
        m_values = result;
        // run() hands back its query even when it failed, and next() then just ends the loop. The
        // error is looked at after the loop, so that a failed or broken-off read does not pass for
        // the whole set.
        m_valuesKnown = !query.lastError().isValid();
    }
    return result;
}

void SyncJournal::forgetValues()
{
    m_valuesKnown = false;
    m_values.clear();
}

// The column name goes into the SQL text and is not bound, so it must be a fixed name from the
// code, as the two callers give.
SyncJournal::Record SyncJournal::recordWhere(const QString &column, const QString &value) const
{
    // Asked for each entry a sync receives: prepared once.
    QSqlQuery &query
        = m_store->prepared(QStringLiteral("SELECT %1 FROM sync_items s WHERE s.%2 = ?").arg(recordColumns, column));
    query.addBindValue(value);
    // The leading :: picks the function that reads a row; the bare name would find the member that
    // looks up an href.
    const Record record = query.exec() && query.next() ? ::recordAt(query, 0) : Record();
    // The prepared query outlives this call. Finishing it ends the read it holds open, and the
    // record was copied out before.
    query.finish();
    return record;
}

SyncJournal::Record SyncJournal::record(const QString &id) const
{
    return recordWhere(QStringLiteral("id"), id);
}

SyncJournal::Record SyncJournal::recordAt(const QString &href) const
{
    return recordWhere(QStringLiteral("href"), href);
}

// A failed read gives an empty list, just as a journal with no records does.
QList<SyncJournal::Record> SyncJournal::records() const
{
    QList<Record> result;
    QSqlQuery query = run(QSqlDatabase::database(m_store->m_connection, false),
        QStringLiteral("SELECT %1 FROM sync_items s").arg(recordColumns));
    while (query.next())
        result.append(::recordAt(query, 0));
    return result;
}

QHash<QString, SyncJournal::Entry> SyncJournal::entriesWhere(const QString &column, const QStringList &values) const
{
    // The records with their items in one row; by id also the items that
    // have no record.
    const bool byHref = column == QLatin1String("href");
    const QSqlDatabase db = QSqlDatabase::database(m_store->m_connection, false);
    QHash<QString, Entry> result;
    // 1200 values are read in parts of 500, 500 and 200. An empty list makes no statement at all,
    // and a value repeated in two parts just replaces its own entry.
    for (qsizetype first = 0; first < values.size(); first += valuesPerRead) {
        const QStringList part = values.mid(first, valuesPerRead);
        QVariantList bound;
        for (const QString &value : part)
            bound.append(value);
        QStringList marks;
        marks.fill(QStringLiteral("?"), part.size());
        const QString list = marks.join(QLatin1Char(','));
        // Columns 0 to 4 are the record, 5 the item's id and 6 its content. The left join keeps a
        // record whose item was removed.
        QString sql = QStringLiteral("SELECT %1, i.id, i.content FROM sync_items s LEFT JOIN items i ON i.id = s.id"
                                     " WHERE s.%2 IN (%3)")
                          .arg(recordColumns, column, list);
        if (!byHref) {
            // The five NULLs keep the item in columns 5 and 6, as in the first half, and NOT
            // EXISTS keeps out the items that half gave already.
            sql += QStringLiteral(" UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, i.id, i.content FROM items i"
                                  " WHERE i.id IN (%1) AND NOT EXISTS (SELECT 1 FROM sync_items s WHERE s.id = i.id)")
                       .arg(list);
            // The list of marks now stands in the SQL twice, so a full part of 500 ids binds 1000
            // values.
            bound += bound;
        }
        QSqlQuery query = run(db, sql, bound);
        while (query.next()) {
            Entry entry;
            if (!query.value(0).isNull())
                entry.record = ::recordAt(query, 0);
            if (!query.value(5).isNull()) {
                entry.content = query.value(6).toString();
                entry.item = itemOf(entry.content);
            }
            // By id, a row without a record has an empty record id and is filed under the item's
            // own id.
            result.insert(
                byHref ? entry.record.href : (entry.record.id.isEmpty() ? query.value(5).toString() : entry.record.id),
                entry);
        }
    }
    return result;
}

QHash<QString, SyncJournal::Entry> SyncJournal::entriesAt(const QStringList &hrefs) const
{
    return entriesWhere(QStringLiteral("href"), hrefs);
}

QHash<QString, SyncJournal::Entry> SyncJournal::entries(const QStringList &ids) const
{
    return entriesWhere(QStringLiteral("id"), ids);
}

// An item falls into at most one of the three groups: no record, a record whose synced text
// differs from the item's content, or a record with no item. When synced equals the content,
// nothing is pending. The texts are compared as stored, so synced must be written in the very form
// the store keeps content in.
QList<SyncJournal::PendingChange> SyncJournal::pendingChanges() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_store->m_connection, false);
    QList<PendingChange> result;
    // Additions in list order, so that the server gets them in the order
    // they were made.
    QSqlQuery added = run(db,
        QStringLiteral("SELECT i.content FROM items i LEFT JOIN sync_items s ON s.id = i.id WHERE s.id IS NULL"
                       " ORDER BY i.key"));
    while (added.next())
        result.append(PendingChange { PendingChange::Added, itemOf(added.value(0).toString()), {} });
    // A NULL in synced would make this comparison neither true nor false and hide the change.
    // textValue() stores empty text instead, which differs from the content and counts as changed.
    QSqlQuery changed = run(db,
        QStringLiteral("SELECT i.content, %1 FROM items i JOIN sync_items s ON s.id = i.id WHERE s.synced != i.content"
                       " ORDER BY i.key")
            .arg(recordColumns));
    while (changed.next())
        result.append(
            PendingChange { PendingChange::Changed, itemOf(changed.value(0).toString()), ::recordAt(changed, 1) });
    QSqlQuery removed = run(db,
        QStringLiteral("SELECT %1 FROM sync_items s LEFT JOIN items i ON i.id = s.id WHERE i.id IS NULL")
            .arg(recordColumns));
    while (removed.next())
        result.append(PendingChange { PendingChange::Removed, {}, ::recordAt(removed, 0) });
    return result;
}

bool SyncJournal::apply(const QList<Step> &steps, const QMap<QString, QString> &values)
{
    return applyDecided([&steps] { return steps; }, values);
}

bool SyncJournal::applyDecided(const std::function<QList<Step>()> &decide, const QMap<QString, QString> &values)
{
    const bool ok = m_store->change(
        ItemStore::tr("The synced changes"), [&] { return applySteps(decide()) && setValues(values); });
    // After a failure the cache is dropped and read again. After a success the new values are
    // merged in; if the cache was not known, that does no harm, as value() ignores it and the next
    // read replaces it whole.
    if (!ok)
        forgetValues();
    else
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_values.insert(it.key(), it.value());
    return ok;
}

// Must run inside a change of the store, as it opens none itself and stops at the first failure.
// Within a step the item goes first, then the old record, then the new one. The three statements
// are prepared once, and each run starts binding at the first mark again.
bool SyncJournal::applySteps(const QList<Step> &steps)
{
    const QSqlDatabase db = QSqlDatabase::database(m_store->m_connection, false);
    QSqlQuery removeItem(db);
    removeItem.prepare(QStringLiteral("DELETE FROM items WHERE id = ?"));
    QSqlQuery removeRecord(db);
    removeRecord.prepare(QStringLiteral("DELETE FROM sync_items WHERE id = ?"));
    QSqlQuery writeRecord(db);
    writeRecord.prepare(
        QStringLiteral("INSERT OR REPLACE INTO sync_items (id, href, etag, ics, synced) VALUES (?, ?, ?, ?, ?)"));
    bool itemsTouched = false;
    for (const Step &step : steps) {
        // Stays false for steps that write quietly or touch records only, and one loud write or
        // removal among many steps is enough to set it.
        itemsTouched = itemsTouched || (step.writeItem && !step.quietly) || step.removeItem;
        // Kept across calls until release(). It is set before the write, so it can be up with no
        // id noted when that write fails.
        m_quietWrites = m_quietWrites || (step.writeItem && step.quietly);
        if (step.writeItem && !m_store->write(step.item, step.itemContent))
            return false;
        if (step.writeItem && step.quietly) {
            // Told to the views when the sync ends.
            const QString id = step.item.value(QStringLiteral("id")).toString();
            // Takes one mention of the id out of each list of this change; m_quietIds carries it
            // from here on.
            m_store->m_changes.changed.removeOne(id);
            m_store->m_changes.added.removeOne(id);
            m_quietIds.append(id);
        }
        if (step.removeItem) {
            removeItem.addBindValue(step.id);
            if (!m_store->exec(removeItem))
                return false;
            // An item that was gone already is not told as removed.
            if (removeItem.numRowsAffected() > 0)
                m_store->m_changes.removed.append(step.id);
        }
        if (step.removeRecord || step.writeRecord) {
            // A record that moves to another item, or an item whose copy
            // moved, leaves no second record behind.
            removeRecord.addBindValue(step.id);
            if (!m_store->exec(removeRecord))
                return false;
        }
        if (step.writeRecord) {
            // The record is filed under the step's id, whatever id the record itself carries. The
            // order is that of the columns in the INSERT.
            for (const QString &value :
                { step.id, step.record.href, step.record.etag, step.record.ics, step.record.synced })
                writeRecord.addBindValue(textValue(value));
            if (!m_store->exec(writeRecord))
                return false;
        }
    }
    // The views show items, not records: a change of records only (an entry
    // sent, a tag read) is no reason for them to read everything again.
    if (!itemsTouched)
        m_store->m_itemsUntouched = true;
    return true;
}

// Keys not named here keep their values. An empty value is stored as a row with empty text, which
// value() gives back just like a missing key: so useCollection() blanks the token.
bool SyncJournal::setValues(const QMap<QString, QString> &values)
{
    QSqlQuery setValue(QSqlDatabase::database(m_store->m_connection, false));
    setValue.prepare(QStringLiteral("INSERT OR REPLACE INTO sync_values (key, value) VALUES (?, ?)"));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        setValue.addBindValue(it.key());
        setValue.addBindValue(textValue(it.value()));
        if (!m_store->exec(setValue))
            return false;
    }
    return true;
}

bool SyncJournal::reset(const QMap<QString, QString> &values, const std::function<QList<Step>()> &decide)
{
    const bool ok = m_store->change(ItemStore::tr("The sync settings"), [&] {
        // The steps come before the clearing, so decide can still read the old records. Records
        // these steps write are cleared with the rest, and what lasts of them is their effect on
        // items. An empty function must not be called, hence the check.
        if (!applySteps(decide ? decide() : QList<Step>()))
            return false;
        QSqlQuery clear(QSqlDatabase::database(m_store->m_connection, false));
        clear.prepare(QStringLiteral("DELETE FROM sync_items"));
        if (!m_store->exec(clear))
            return false;
        QSqlQuery clearValues(QSqlDatabase::database(m_store->m_connection, false));
        clearValues.prepare(QStringLiteral("DELETE FROM sync_values"));
        if (!m_store->exec(clearValues))
            return false;
        return setValues(values);
    });
    forgetValues();
    // The table was emptied and refilled in this change, so the given values are all there is and
    // need no read.
    if (ok && m_holder) {
        m_values = values;
        m_valuesKnown = true;
    }
    return ok;
}

bool SyncJournal::claim(QObject *sync)
{
    // The holder is a QPointer, which turns null when the sync is destroyed, so a sync that went
    // away does not block the next.
    if (m_holder && m_holder != sync)
        return false;
    // Read afresh for each sync: another program may have synced meanwhile.
    if (m_holder != sync)
        forgetValues();
    m_holder = sync;
    return true;
}

void SyncJournal::release(QObject *sync)
{
    // CalDavSync's destructor calls this even when its claim was refused or the sync has ended,
    // and another sync's hold must survive that.
    if (m_holder != sync)
        return;
    // The hold, the cache and the quiet notes are cleared before the signal, so a slot that starts
    // another sync finds the journal free.
    m_holder = nullptr;
    forgetValues();
    if (std::exchange(m_quietWrites, false)) {
        ItemStore::Changes changes;
        changes.whole = false;
        changes.changed = std::exchange(m_quietIds, QStringList());
        // Several steps may have written the same item: a, b, a is told as a, b.
        changes.changed.removeDuplicates();
        // A quiet write was begun but no id was noted, so the change is marked whole rather than
        // naming nothing.
        if (changes.changed.isEmpty())
            changes.whole = true;
        Q_EMIT m_store->itemsChanged(changes);
    }
}

QObject *SyncJournal::holder() const
{
    return m_holder;
}
