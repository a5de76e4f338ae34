// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SYNCJOURNAL_H
#define VANTRELDEMO_SYNCJOURNAL_H

#include "vantreldemo_store_export.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace VantrelDemo
{
class ItemStore;

/*!
 * What a store knows of its items' copies on a sync server: one record per
 * item (where the copy is, its version tag, its iCalendar text and the
 * item's content when both were last the same) and a few values of the sync
 * (the account, the calendar, the server's change token). Kept in the
 * store's database beside the items, and changed in the store's
 * transactions, so that an item and its record never disagree.
 *
 * One sync at a time works on a journal: claim() says whether a sync may
 * begin. As there is one store per kind and process, that is one sync per
 * kind and process, whichever window, program or command asked for it.
 */
class VANTRELDEMO_STORE_EXPORT SyncJournal
{
public:
    /*! What the journal keeps of an item's copy on a sync server. */
    struct Record
    {
        QString id;
        /*! The path of the copy on the server; empty when the item has no record. */
        QString href;
        /*! The server's version tag of the copy, as last seen. */
        QString etag;
        /*! The copy's iCalendar text as last read or written: kept whole for what the item does not show. */
        QString ics;
        /*! The item's content when it was last the same as the server's copy. */
        QString synced;
    };

    /*! A record with the item it belongs to, read together. */
    struct Entry
    {
        Record record;
        /*! The stored item, or empty when there is none. */
        QJsonObject item;
        /*! The item's content as the store keeps it (ItemStore::contentOf()); empty when there is none. */
        QString content;
    };

    /*! One change of a sync: the item and its record, written, removed or left alone. */
    struct Step
    {
        QString id;
        bool writeItem = false;
        QJsonObject item;
        /*! The item's content (ItemStore::contentOf()) when it is known already; written as it is. */
        QString itemContent;
        /*!
         * The write fills in what no view shows (where a sent event is, a
         * copy no longer waiting): the views are told once, when the sync
         * that holds the journal releases it, rather than for each item.
         */
        bool quietly = false;
        bool removeItem = false;
        bool writeRecord = false;
        Record record;
        bool removeRecord = false;
    };

    /*! A change made here that the server has not got yet. */
    struct PendingChange
    {
        enum Kind { Added, Changed, Removed };
        Kind kind = Added;
        QJsonObject item;
        Record record;
    };

    explicit SyncJournal(ItemStore *store);

    /*! The sync value \a key, or an empty string; while a sync holds the journal, from one read of them all. */
    QString value(const QString &key) const;
    /*! Every sync value, by key, in one read. */
    QMap<QString, QString> values() const;
    /*! The record of the item \a id; its href is empty when there is none. */
    Record record(const QString &id) const;
    /*! The record of the server's copy at \a href; its href is empty when there is none. */
    Record recordAt(const QString &href) const;
    /*! Every record, in no particular order. */
    QList<Record> records() const;
    /*!
     * For each of \a hrefs, the record of the copy there with its item, in
     * one read: an href with no record is left out.
     */
    QHash<QString, Entry> entriesAt(const QStringList &hrefs) const;
    /*!
     * For each of \a ids, its record and its item, in one read: the record's
     * href is empty when it has none, the item empty when it was removed
     * here; an id with neither is left out.
     */
    QHash<QString, Entry> entries(const QStringList &ids) const;
    /*! The changes made here since the last sync, additions first, removals last. */
    QList<PendingChange> pendingChanges() const;

    /*! Makes \a steps and sets the sync values \a values, as one change of the store. */
    bool apply(const QList<Step> &steps, const QMap<QString, QString> &values = {});
    /*!
     * Makes the steps \a decide gives and sets the sync values \a values, as
     * one change. \a decide runs inside the change, after the write lock is
     * taken, so that what it reads (items, records) is what the steps are
     * made on: no other program's save can come between the decision and
     * the write. A change that writes no item leaves the views of the items
     * as they are.
     */
    bool applyDecided(const std::function<QList<Step>()> &decide, const QMap<QString, QString> &values = {});
    /*!
     * Forgets every record and sets the sync values to \a values, as one
     * change: every item is new to the server. The steps \a decide gives,
     * decided under the write lock as in applyDecided(), are made first, in
     * the same change.
     */
    bool reset(const QMap<QString, QString> &values, const std::function<QList<Step>()> &decide = {});

    /*!
     * Lets \a sync work on the journal until it calls release() or is
     * destroyed; false, and nothing changes, while another sync holds it.
     * A sync that holds it already may claim it again.
     */
    bool claim(QObject *sync);
    /*! Ends \a sync's hold, and tells the views of the items it wrote quietly; nothing when it holds none. */
    void release(QObject *sync);
    /*! The sync that holds the journal, or null. */
    QObject *holder() const;
    /*! Reads the values again when next asked for: another connection changed the database. */
    void forgetValues();

private:
    Record recordWhere(const QString &column, const QString &value) const;
    QHash<QString, Entry> entriesWhere(const QString &column, const QStringList &values) const;
    bool applySteps(const QList<Step> &steps);
    bool setValues(const QMap<QString, QString> &values);

    ItemStore *m_store;
    QPointer<QObject> m_holder;
    bool m_quietWrites = false;
    // The values as the holding sync read and wrote them, while m_valuesKnown.
    mutable QMap<QString, QString> m_values;
    mutable bool m_valuesKnown = false;
    // The items written quietly since the sync began, told when it ends.
    QStringList m_quietIds;
};
}

#endif
