// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_CALDAVSYNC_H
#define VANTRELDEMO_CALDAVSYNC_H

#include "icalendar.h"
#include "itemstore.h"
#include "syncjournal.h"
#include "webdav.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
class QNetworkReply;
QT_END_NAMESPACE

namespace VantrelDemo::Sync
{
/*! Where and as whom to sync. */
struct Account
{
    QUrl url;
    QString user;
    QString password;
};

/*!
 * One two-way sync of a component's store with a calendar collection on a
 * CalDAV server, run asynchronously on the thread that starts it.
 *
 * The collection is found from the account's address (the user's principal,
 * its calendar home, the first collection that holds the component's kind)
 * or made there, and kept in the store. The server's changes are read
 * first, with the collection's sync token when it has one and by comparing
 * version tags otherwise; then the changes made here are written with
 * conditional requests, so that a copy changed elsewhere is never written
 * over, and the changes listed once more for a sync token that covers those
 * writes. Changes on both sides to different things (fields the demo shows,
 * or anything it does not) are merged; when the same field changed on both
 * sides (or an item changed on one side was removed on the other) both
 * versions are kept, the one made here whole, and conflicts() tells which.
 * A change is written into the server's copy line by line (see
 * icsFromItem()). An entry that cannot be synced (a change that cannot be
 * written without harm, one the server refuses, a copy too large to read)
 * is left out, named in leftOut(), and the rest synced. What to do with each
 * item is decided inside the store's change that writes it, so that a save
 * in another program is never undone. Every step is saved in the store as it
 * completes, so a sync that is cancelled or loses the server leaves nothing
 * half written, and the next one carries on from there.
 */
class CalDavSync : public QObject
{
    Q_OBJECT
public:
    /*! What a sync moved. */
    struct Statistics
    {
        int received = 0;
        int sent = 0;
        int removedHere = 0;
        int removedThere = 0;
        int requests = 0;
    };

    CalDavSync(ItemStore *store, Kind kind, const Account &account, QObject *parent = nullptr);
    ~CalDavSync() override;

    bool isRunning() const;
    /*! Why the last sync failed, in words for the user; empty when it succeeded. */
    QString errorString() const;
    /*! Whether the last sync failed because the server refused the user name or password. */
    bool credentialsRefused() const;
    /*!
     * Whether the last sync stopped because the calendar it synced with is
     * gone from the server while the user has other calendars there: the
     * sync takes another one only with setMayReplaceGoneCalendar().
     */
    bool calendarGone() const;
    /*! The items that were changed on both sides (or removed on one and changed on the other), by title. */
    QStringList conflicts() const;
    /*!
     * The entries the last sync left out, one sentence each: changes made
     * here that cannot be written without harm or that the server refused,
     * removals it refused, copies on the server it could not read. Each is
     * kept and synced by a later sync; a sync that left any out ends as
     * failed, and errorString() names them too.
     */
    QStringList leftOut() const;
    Statistics statistics() const;
    /*! One sentence on how the last sync went. */
    QString summary() const;

    /*!
     * Lets the next sync, when the calendar it synced with is gone from the
     * server, go on with another calendar of the user's there (its entries
     * are added here, and the ones here sent to it). Off unless the user said so.
     */
    void setMayReplaceGoneCalendar(bool may);

    /*! Starts a sync; does nothing while one runs. */
    void start();
    /*! Stops the running sync after the step in progress; finished() follows. */
    void cancel();

Q_SIGNALS:
    /*! \a done of \a total steps of the present stage (\a total 0 when not known). */
    void progress(const QString &message, int done, int total);
    void finished(bool ok);

private:
    struct Fetched;
    struct Listing;
    using Handler = std::function<void(QNetworkReply *reply)>;

    void send(const QByteArray &verb, const QString &path, const QByteArray &body,
        const QList<QPair<QByteArray, QByteArray>> &headers, Handler handler, int redirects = 0);
    bool failed(QNetworkReply *reply, const QString &what, QList<int> accepted = {});
    /*!
     * Reads the listing \a reply holds into \a listing. False, with the sync
     * ended and the reason told, when the request failed (\a what names it)
     * or the listing cannot be read: nothing of it is used then.
     */
    bool readListing(QNetworkReply *reply, const QString &what, WebDav::Multistatus *listing);
    /*! True, with the sync ended and the user told, when \a ms names a server other than the account's. */
    bool namesElsewhere(const WebDav::Multistatus &ms);
    QString describe(QNetworkReply *reply, const QString &what) const;
    void fail(const QString &message);
    void finish();

    void discover();
    void findHome(const QString &principal);
    void findCollection(const QString &home);
    void makeCollection(const QString &home);
    void useCollection(const QString &path, bool hasSyncToken, const QString &home);

    void pull();
    void listChanges(const QString &token);
    void listVersions();
    void collectionGone();
    void confirmGone();
    void collectionStillThere();
    void receive(Listing listing);
    void fetch(const Listing &listing, int from, int batch);
    void skip(const QString &href, const QString &message);
    void skipTooLarge(const QString &href);
    QString nameAt(const QString &href) const;
    bool apply(const QList<Fetched> &fetched, const QMap<QString, QString> &values = {});
    bool applyPending();
    SyncJournal::Step keptCopy(const QJsonObject &local, const QJsonObject &base, const QString &ics, bool newUid);
    QList<SyncJournal::Step> wholeCopies();
    void applyRemovals(const Listing &listing);

    void push(int pass);
    void sendChange(int index, int pass);
    void fetchOne(const QString &href, const std::function<void()> &then);
    void withTag(const SyncJournal::Record &record, const std::function<void(const QByteArray &)> &write,
        const std::function<void()> &next);
    void goneThere(const QString &id, const std::function<void()> &next);
    void readTag(const QString &id, const QString &href, const QString &sent, const std::function<void()> &next);

    QString hrefOf(const QString &id) const;
    QString titleOf(const QJsonObject &item) const;
    QString entryUnreadable(const QString &href) const;
    QString listingUnreadable() const;
    bool sameOrigin(const QUrl &url) const;
    bool stillRefused(const QString &id, const QString &content);
    bool refuse(const SyncJournal::PendingChange &change, QNetworkReply *reply);

    QPointer<ItemStore> m_store;
    Kind m_kind;
    Account m_account;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QString m_collection;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_lookedAgain = false;
    // Whether this sync changed the calendar, and listed its changes again since.
    bool m_wroteThere = false;
    bool m_listedAgain = false;
    bool m_mayReplaceGoneCalendar = false;
    bool m_replacedCalendar = false;
    bool m_calendarGone = false;
    int m_rounds = 0;
    QString m_error;
    bool m_credentialsRefused = false;
    // Entries left out by this sync: the hrefs to read again next time, what
    // the user is told about each entry, and the items already named.
    QStringList m_retry;
    // What the listing being received tells is gone from the server: an
    // entry found under another name is the same one, given that name there.
    QSet<QString> m_goneThere;
    QStringList m_leftOut;
    QStringList m_notes;
    QSet<QString> m_named;
    // The changes the server refused: item id to the content refused.
    QJsonObject m_refused;
    QStringList m_conflicts;
    QStringList m_sslErrors;
    Statistics m_statistics;
    QList<SyncJournal::PendingChange> m_pending;
    // The part of a listing received while the next was asked for, saved once that request has left.
    std::function<bool()> m_pendingApply;
};
}

#endif
