// SPDX-License-Identifier: LGPL-2.1-or-later
// CalDavSync, receiving: the listing of what changed on the server, the
// fetching of the changed copies and their saving here.
#include "caldavsync.h"
#include "caldavsync_p.h"

#include "webdav.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtNetwork/QAuthenticator>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslError>

#include <algorithm>
#include <utility>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;
using namespace VantrelDemo::Sync::CalDavDetail;

namespace
{
// \a item, an event last the same as the server's copy, shown at the
// instant it starts in the computer's zone of now: the same item when it
// shows that already, or shows the same wherever it is (floating, all day).
QJsonObject inLocalTime(const QJsonObject &item)
{
    if (item.value(QStringLiteral("zone")).toString().isEmpty())
        return item;
    const QDateTime start = QDateTime::fromString(item.value(QStringLiteral("start")).toString(), Qt::ISODate);
    if (!start.isValid() || start.timeSpec() != Qt::UTC)
        return item;
    const QDateTime local = start.toLocalTime();
    QJsonObject shown = item;
    shown.insert(QStringLiteral("date"), local.date().toString(Qt::ISODate));
    shown.insert(QStringLiteral("time"), local.time().toString(QStringLiteral("HH:mm")));
    return shown;
}

// Events shown at the local time of the zone the computer was in when
// they were received are shown again in the zone it is in now: a change
// of the computer's zone moves what the user sees, never the event. The
// items are looked through only when the zone changed since the last sync.
bool showInLocalTime(ItemStore *store)
{
    const QString key = QStringLiteral("shownIn");
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (store->journal()->value(key) == zone)
        return true;
    QStringList ids;
    const QList<QJsonObject> items = store->items();
    for (const QJsonObject &item : items) {
        if (inLocalTime(item) != item)
            ids.append(item.value(QStringLiteral("id")).toString());
    }
    // Changed here since: shown as the user left it, to be sent, and shown
    // anew by a later sync, once it is the same as the server's copy.
    bool waiting = false;
    const bool shown = ids.isEmpty() || store->journal()->applyDecided([store, ids, &waiting] {
        waiting = false;
        QList<SyncJournal::Step> steps;
        const QHash<QString, SyncJournal::Entry> entries = store->journal()->entries(ids);
        for (const SyncJournal::Entry &entry : entries) {
            if (entry.record.href.isEmpty() || entry.item.isEmpty() || entry.content != entry.record.synced) {
                waiting = waiting || !entry.item.isEmpty();
                continue;
            }
            const QJsonObject shown = inLocalTime(entry.item);
            if (shown == entry.item)
                continue;
            SyncJournal::Step step;
            step.id = entry.record.id;
            step.writeItem = true;
            step.item = shown;
            step.itemContent = ItemStore::contentOf(shown);
            step.writeRecord = true;
            step.record = entry.record;
            step.record.synced = step.itemContent;
            steps.append(step);
        }
        return steps;
    });
    return shown && (waiting || store->journal()->apply({}, { { key, zone } }));
}
}

void CalDavSync::pull()
{
    if (m_kind == Kind::Events && !showInLocalTime(m_store)) {
        fail(m_store->problem());
        return;
    }
    Q_EMIT progress(tr("Looking for changes on the server..."), 0, 0);
    if (m_store->journal()->value(QStringLiteral("incremental")).isEmpty())
        listVersions();
    else
        listChanges(m_store->journal()->value(QStringLiteral("token")));
}

void CalDavSync::listChanges(const QString &token)
{
    const QByteArray body = WebDav::syncCollectionBody(token);
    send("REPORT", m_collection, body, { { "Depth", "0" } }, [this, token](QNetworkReply *reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if ((status == 400 || status == 403 || status == 409 || status == 500) && !token.isEmpty()) {
            // The server no longer knows the token (403 or 409 as the
            // standard says, 400 or 500 from some): everything is listed
            // again, which is never wrong.
            listChanges(QString());
            return;
        }
        if (status == 404) {
            collectionGone();
            return;
        }
        WebDav::Multistatus ms;
        if (!readListing(reply, tr("looking for changes"), &ms))
            return;
        Listing listing;
        listing.full = token.isEmpty();
        listing.token = ms.syncToken;
        for (const WebDav::Response &response : ms.responses) {
            if (WebDav::withSlash(response.href) == m_collection) {
                // 507 on the collection: the server listed only a part, the
                // token given leads on to the rest.
                if (response.status == 507)
                    listing.truncated = true;
                continue;
            }
            if (response.status == 404)
                listing.removed.append(response.href);
            else
                listing.changed.append({ response.href,
                    response.properties.value(WebDav::dav + QStringLiteral("getetag")).text.trimmed() });
        }
        receive(listing);
    });
}

void CalDavSync::listVersions()
{
    send("PROPFIND", m_collection, WebDav::propfindBody(QStringLiteral("<d:getetag/>")), { { "Depth", "1" } },
        [this](QNetworkReply *reply) {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 404) {
                collectionGone();
                return;
            }
            WebDav::Multistatus ms;
            if (!readListing(reply, tr("looking for changes"), &ms))
                return;
            Listing listing;
            listing.full = true;
            for (const WebDav::Response &response : ms.responses) {
                if (WebDav::withSlash(response.href) == m_collection) {
                    if (response.status == 507)
                        listing.truncated = true;
                    continue;
                }
                listing.changed.append({ response.href,
                    response.properties.value(WebDav::dav + QStringLiteral("getetag")).text.trimmed() });
            }
            receive(listing);
        });
}

void CalDavSync::collectionGone()
{
    // One 404 may be a passing fault of the server: the calendar counts as
    // gone only when asked for once more, and its calendar home no longer
    // lists it.
    if (m_replacedCalendar) {
        // The calendar taken in its place is not found either: no further.
        fail(tr("The calendar %1 on the server %2 cannot be found.").arg(m_collection, m_account.url.host()));
        return;
    }
    qCDebug(VANTREL_DEMO_LOG) << "the calendar" << m_collection << "was not found; asking again";
    send("PROPFIND", m_collection, WebDav::propfindBody(QStringLiteral("<d:resourcetype/>")), { { "Depth", "0" } },
        [this](QNetworkReply *reply) {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 404
                && reply->error() == QNetworkReply::ContentNotFoundError) {
                confirmGone();
                return;
            }
            WebDav::Multistatus ms;
            if (!readListing(reply, tr("looking for your calendar"), &ms))
                return;
            // A server may answer for a resource it does not have with a
            // multistatus that says 404 inside: the calendar is there only
            // when its resource type came back.
            const bool there
                = std::any_of(ms.responses.cbegin(), ms.responses.cend(), [](const WebDav::Response &response) {
                      return response.properties.contains(WebDav::dav + QStringLiteral("resourcetype"));
                  });
            if (there)
                collectionStillThere();
            else
                confirmGone();
        });
}

void CalDavSync::confirmGone()
{
    QString home = m_store->journal()->value(QStringLiteral("home"));
    if (home.isEmpty()) {
        // Found before the home was kept: the collection's parent.
        home = m_collection.left(m_collection.lastIndexOf(QLatin1Char('/'), -2) + 1);
    }
    send("PROPFIND", home, WebDav::propfindBody(WebDav::calendarProperties), { { "Depth", "1" } },
        [this, home](QNetworkReply *reply) {
            WebDav::Multistatus ms;
            if (!readListing(reply, tr("looking for your calendars"), &ms))
                return;
            for (const WebDav::Response &response : ms.responses) {
                if (WebDav::withSlash(response.href) == m_collection) {
                    collectionStillThere();
                    return;
                }
            }
            // Gone for good. Another calendar of the user's is taken only with
            // the user's word: its entries would come here and these go there.
            bool hasToken = false;
            const QString other = WebDav::chooseCalendar(ms, componentName(m_kind), &hasToken);
            if (!other.isEmpty() && !m_mayReplaceGoneCalendar) {
                m_calendarGone = true;
                fail(tr(
                    "The calendar %1 is no longer on the server %2. Nothing was changed: your entries are kept here. "
                    "You have another calendar there (%3); sync with it only if you want its entries here and "
                    "yours there.")
                         .arg(m_collection, m_account.url.host(), other));
                return;
            }
            qCDebug(VANTREL_DEMO_LOG) << "the calendar" << m_collection << "is gone; going on with"
                                      << (other.isEmpty() ? QStringLiteral("a new one") : other);
            // What was known of the old calendar no longer holds: every item
            // here is new to the calendar taken (or made) now.
            if (!m_store->journal()->reset(
                    { { QStringLiteral("account"), m_store->journal()->value(QStringLiteral("account")) } },
                    [this] { return wholeCopies(); })) {
                fail(m_store->problem());
                return;
            }
            m_notes.append(tr("The calendar %1 was gone from the server; your entries were sent to %2.")
                               .arg(m_collection, other.isEmpty() ? tr("a new calendar") : other));
            m_collection.clear();
            m_lookedAgain = true;
            m_replacedCalendar = true;
            if (other.isEmpty())
                makeCollection(home);
            else
                useCollection(other, hasToken, home);
        });
}

void CalDavSync::collectionStillThere()
{
    if (m_lookedAgain) {
        fail(tr("The server %1 answered that the calendar %2 was not there, and then that it was. Nothing was "
                "changed; try again later.")
                 .arg(m_account.url.host(), m_collection));
        return;
    }
    m_lookedAgain = true;
    qCDebug(VANTREL_DEMO_LOG) << "the calendar" << m_collection << "is there after all; listing again";
    pull();
}

void CalDavSync::receive(Listing listing)
{
    // Copies whose version tag is the one last seen are not fetched again:
    // among them the copies this program wrote itself.
    QList<QPair<QString, QString>> wanted;
    QSet<QString> listed;
    // The tags known here, read at once rather than entry by entry.
    const QList<SyncJournal::Record> records = m_store->journal()->records();
    QHash<QString, QString> knownTags;
    for (const SyncJournal::Record &record : records)
        knownTags.insert(record.href, record.etag);
    for (const auto &entry : std::as_const(listing.changed)) {
        listed.insert(entry.first);
        const QString tag = knownTags.value(entry.first);
        if (tag.isEmpty() || tag != entry.second)
            wanted.append(entry);
    }
    // Entries skipped last time are asked for again, once per sync.
    if (m_rounds == 0 && !m_listedAgain) {
        QSet<QString> asked;
        for (const auto &entry : std::as_const(wanted))
            asked.insert(entry.first);
        const QStringList retry
            = m_store->journal()->value(QStringLiteral("retry")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Not when the listing tells it is gone (removed, or left out of a whole listing).
        const QSet<QString> removed(listing.removed.cbegin(), listing.removed.cend());
        for (const QString &href : retry) {
            if (!asked.contains(href) && !removed.contains(href)
                && (!listing.full || listing.truncated || listed.contains(href)))
                wanted.append({ href, QString() });
        }
    }
    listing.changed = wanted;
    // Only a whole listing tells what is gone by leaving it out.
    if (listing.full && !listing.truncated) {
        QStringList missing;
        for (const SyncJournal::Record &record : records) {
            if (!listed.contains(record.href))
                missing.append(record.href);
        }
        if (!records.isEmpty() && missing.size() == records.size()) {
            // Not one entry known here is listed: the calendar was made anew
            // at the same address (its sync token was refused, too) or
            // emptied by something that did not say so entry by entry.
            // Nothing here is removed for that: the entries are new to this
            // calendar and are sent to it.
            qCDebug(VANTREL_DEMO_LOG) << "the calendar" << m_collection << "lists none of" << records.size()
                                      << "known entries: sending them anew";
            if (!m_store->journal()->reset(
                    { { QStringLiteral("account"), m_store->journal()->value(QStringLiteral("account")) },
                        { QStringLiteral("collection"), m_collection },
                        { QStringLiteral("home"), m_store->journal()->value(QStringLiteral("home")) },
                        { QStringLiteral("incremental"), m_store->journal()->value(QStringLiteral("incremental")) } },
                    [this] { return wholeCopies(); })) {
                fail(m_store->problem());
                return;
            }
            m_notes.append(tr("The calendar on the server had none of the %n entries synced before (it was made "
                              "anew or emptied); they are kept here and were sent to it again.",
                nullptr, int(records.size())));
        } else {
            listing.removed.append(missing);
        }
    }
    m_goneThere = QSet<QString>(listing.removed.cbegin(), listing.removed.cend());
    fetch(listing, 0, fetchBatch);
}

void CalDavSync::fetch(const Listing &listing, int from, int batch)
{
    if (from >= listing.changed.size()) {
        applyRemovals(listing);
        return;
    }
    Q_EMIT progress(tr("Receiving changes..."), from, int(listing.changed.size()));
    QStringList hrefs;
    QSet<QString> asked;
    const int to = std::min(int(listing.changed.size()), from + batch);
    for (int i = from; i < to; ++i) {
        asked.insert(listing.changed.at(i).first);
        hrefs.append(listing.changed.at(i).first);
    }
    const QByteArray body = WebDav::multigetBody(hrefs);
    send("REPORT", m_collection, body, { { "Depth", "1" } }, [this, listing, from, to, asked](QNetworkReply *reply) {
        const int size = to - from;
        if (reply->property(tooLargeProperty).toBool()) {
            // Too much at once: asked for in halves, and a single entry too
            // large on its own is skipped, not holding up the rest.
            if (size > 1) {
                fetch(listing, from, size / 2);
            } else {
                skipTooLarge(listing.changed.at(from).first);
                fetch(listing, to, fetchBatch);
            }
            return;
        }
        if (failed(reply, tr("receiving changes")))
            return;
        const WebDav::Multistatus ms = WebDav::Multistatus::read(reply->readAll(), reply->url().path());
        if (!ms.valid) {
            fail(tr("The server %1 sent changes that cannot be read. Nothing of them was used: the next sync carries "
                    "on from here.")
                     .arg(m_account.url.host()));
            return;
        }
        if (namesElsewhere(ms))
            return;
        QList<Fetched> fetched;
        QSet<QString> answered;
        QSet<QString> notThere;
        QSet<QString> notWhole;
        for (const WebDav::Response &response : ms.responses) {
            if (!asked.contains(response.href))
                continue;
            const QString ics = response.properties.value(WebDav::caldav + QStringLiteral("calendar-data")).text;
            if (response.status == 404) {
                // Listed, and then not there: removed since (the next
                // listing says so) or a passing fault of the server. Either
                // way it is not received, and not done with.
                notThere.insert(response.href);
            } else if (!ics.isEmpty() && !wholeCalendar(ics)) {
                // Cut off on the way or kept so by the server: read as far
                // as it goes, it would lose what it was cut off before.
                notWhole.insert(response.href);
            } else if (!ics.isEmpty()) {
                answered.insert(response.href);
                fetched.append({ response.href,
                    response.properties.value(WebDav::dav + QStringLiteral("getetag")).text.trimmed(), ics });
            }
        }
        if (answered.size() < asked.size()) {
            // Every entry asked for is answered, or none is used: asked for
            // again in smaller parts, and one the server will not send on
            // its own is skipped.
            if (size > 1) {
                fetch(listing, from, size / 2);
                return;
            }
            const QString href = listing.changed.at(from).first;
            if (notWhole.contains(href)) {
                skip(href, entryUnreadable(href) + QLatin1Char(' ') + tr("The next sync asks for it again."));
            } else if (notThere.contains(href)) {
                // Asked for again at the next sync, unless that listing
                // tells it is gone.
                qCDebug(VANTREL_DEMO_LOG) << "listed, but not there when asked for:" << href;
                m_retry.append(href);
            } else {
                skip(href,
                    tr("The server %1 did not send the entry \"%2\"; it was skipped, and the next sync asks for it "
                       "again.")
                        .arg(m_account.url.host(), nameAt(href)));
            }
        }
        // The next part is asked for before this one is saved, so that the
        // server looks it out while this program reads and saves this one.
        // The request leaves as the event loop runs: this one is saved once
        // it has left, or before anything else is done with a reply.
        if (to < listing.changed.size()) {
            m_pendingApply = [this, fetched] { return apply(fetched); };
            fetch(listing, to, std::min(fetchBatch, size * 2));
            if (m_running && m_reply)
                connect(
                    m_reply, &QNetworkReply::requestSent, this, [this] { applyPending(); },
                    Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
            return;
        }
        if (!apply(fetched)) {
            fail(m_store->problem());
            return;
        }
        fetch(listing, to, fetchBatch);
    });
}

bool CalDavSync::applyPending()
{
    if (!m_pendingApply)
        return true;
    const std::function<bool()> pending = std::exchange(m_pendingApply, nullptr);
    if (pending())
        return true;
    // The next part, asked for already, is not waited for.
    if (QNetworkReply *next = m_reply.data()) {
        m_reply = nullptr;
        next->disconnect(this);
        next->abort();
        next->deleteLater();
    }
    fail(m_store->problem());
    return false;
}

void CalDavSync::skip(const QString &href, const QString &message)
{
    qCWarning(VANTREL_DEMO_LOG) << "skipping" << href;
    m_retry.append(href);
    m_leftOut.append(message);
}

void CalDavSync::skipTooLarge(const QString &href)
{
    // Named once in a sync, though met while receiving and again while
    // sending what changed here; what changed here waits with it.
    const SyncJournal::Record record = m_store->journal()->recordAt(href);
    if (!record.href.isEmpty())
        m_named.insert(record.id);
    if (m_retry.contains(href))
        return;
    skip(href,
        tr("The entry \"%1\" on the server %2 is larger than this program reads at once (%3 MB) and was "
           "skipped; the next sync tries again.")
            .arg(nameAt(href), m_account.url.host(), QString::number(maxReplySize / (1024 * 1024))));
}

QString CalDavSync::nameAt(const QString &href) const
{
    // The title when the entry is here already, its file name on the server otherwise.
    const SyncJournal::Record record = m_store->journal()->recordAt(href);
    const QJsonObject item = record.href.isEmpty() ? QJsonObject() : m_store->item(record.id);
    return item.isEmpty() ? href.section(QLatin1Char('/'), -1) : titleOf(item);
}

bool CalDavSync::apply(const QList<Fetched> &fetched, const QMap<QString, QString> &values)
{
    if (fetched.isEmpty() && values.isEmpty())
        return true;
    // Decided inside the store's change, on the items as they are under the
    // write lock: a save in another program meanwhile is seen, not undone.
    int received = 0;
    int sentBefore = 0;
    QStringList conflicts;
    const auto decide = [&] {
        received = 0;
        sentBefore = 0;
        conflicts.clear();
        QList<SyncJournal::Step> steps;
        QSet<QString> usedIds;
        // The records of the copies and their items, and the items of the
        // copies new here, read in two looks for the whole part received.
        QList<QJsonObject> remotes;
        QStringList hrefs;
        for (const Fetched &copy : fetched) {
            remotes.append(itemFromIcs(m_kind, copy.ics));
            hrefs.append(copy.href);
        }
        const QHash<QString, SyncJournal::Entry> known = m_store->journal()->entriesAt(hrefs);
        QStringList newIds;
        for (qsizetype i = 0; i < fetched.size(); ++i) {
            if (!remotes.at(i).isEmpty() && !known.contains(fetched.at(i).href))
                newIds.append(remotes.at(i).value(QStringLiteral("id")).toString());
        }
        const QHash<QString, SyncJournal::Entry> byId = m_store->journal()->entries(newIds);
        for (qsizetype i = 0; i < fetched.size(); ++i) {
            const Fetched &copy = fetched.at(i);
            QJsonObject remote = remotes.at(i);
            if (remote.isEmpty())
                continue; // not an event (to-do): left to the programs that show it
            SyncJournal::Entry entry = known.value(copy.href);
            SyncJournal::Record record = entry.record;
            QString id = record.href.isEmpty() ? remote.value(QStringLiteral("id")).toString() : record.id;
            if (record.href.isEmpty()) {
                entry = byId.value(id);
                // Two copies with one UID on the server stay two items here;
                // one gone from the name it had is the same entry renamed
                // there, and is known by its new name from now on.
                const bool renamedThere = m_goneThere.contains(entry.record.href);
                if ((!entry.record.href.isEmpty() && !renamedThere) || usedIds.contains(id)) {
                    id = ItemStore::newId();
                    entry = SyncJournal::Entry();
                } else if (renamedThere) {
                    record = entry.record;
                }
            }
            usedIds.insert(id);
            remote.insert(QStringLiteral("id"), id);
            const QString content = ItemStore::contentOf(remote);
            // An item to be sent as a copy read before (copyOf) is compared
            // by what it shows; the copy is used again if it is kept.
            const QJsonObject &stored = entry.item;
            const QJsonObject pendingCopy = stored.value(QStringLiteral("copyOf")).toObject();
            QJsonObject local = stored;
            QString localContent = entry.content;
            if (!pendingCopy.isEmpty()) {
                local.remove(QStringLiteral("copyOf"));
                localContent = ItemStore::contentOf(local);
            }
            QJsonObject base = record.href.isEmpty() ? QJsonObject() : itemOf(record.synced);
            if (record.href.isEmpty() && !stored.isEmpty() && pendingCopy.isEmpty() && copy.href == hrefOf(id)
                && (copy.ics.contains(QLatin1String(ownProductId))
                    || ItemStore::contentOf(merge(m_kind, remote, local, remote).item) == content)) {
                // An item made here, never known to be on the server, found
                // there under its own UID at the address this program gives
                // it, as this program wrote it (or showing what it shows):
                // this program's own write, whose reply was lost (or not
                // noted before the program ended). What the server keeps of
                // it is the base, and what changed here since goes on top.
                // Showing what it shows here, it was sent, and is told so.
                base = remote;
                if (ItemStore::contentOf(merge(m_kind, remote, local, remote).item) == content)
                    ++sentBefore;
            }

            SyncJournal::Step step;
            step.id = id;
            step.writeRecord = true;
            step.record = { id, copy.href, copy.etag, copy.ics, content };
            if (local.isEmpty() && !base.isEmpty() && !merge(m_kind, base, base, remote).remoteChanged) {
                // Removed here, and nothing the demo shows changed there: the
                // removal is still to send, against the copy read now.
                step.record.synced = record.synced;
            } else if (local.isEmpty()) {
                if (!record.href.isEmpty())
                    conflicts.append(tr("\"%1\" (removed here, changed on the server: kept)").arg(titleOf(remote)));
                step.writeItem = true;
                step.item = remote;
                step.itemContent = content;
                ++received;
            } else if (localContent == content) {
                // The same on both sides already: only the record is brought
                // up to date, and a copy waiting to be sent is not needed.
                if (!pendingCopy.isEmpty()) {
                    step.writeItem = true;
                    step.item = local;
                }
            } else if (!base.isEmpty() && !merge(m_kind, base, local, remote).conflict) {
                // Changes that do not meet are merged: what is left of the
                // change here is sent on top of the server's copy.
                const Merged merged = merge(m_kind, base, local, remote);
                const QString mergedContent = ItemStore::contentOf(merged.item);
                if (mergedContent != entry.content) {
                    step.writeItem = true;
                    step.item = merged.item;
                    step.itemContent = mergedContent;
                }
                if (merged.remoteChanged)
                    ++received;
            } else {
                // Changed on both sides: the server's version takes the item's
                // place, and the version made here is kept beside it, whole,
                // to be sent under a UID of its own.
                steps.append(pendingCopy.isEmpty()
                        ? keptCopy(local, base, record.ics, true)
                        : keptCopy(local, pendingCopy.value(QStringLiteral("base")).toObject(),
                            pendingCopy.value(QStringLiteral("ics")).toString(), true));
                step.writeItem = true;
                step.item = remote;
                step.itemContent = content;
                conflicts.append(QStringLiteral("\"%1\"").arg(titleOf(local)));
                ++received;
            }
            steps.append(step);
        }
        return steps;
    };
    if (!m_store->journal()->applyDecided(decide, values))
        return false;
    m_statistics.received += received;
    m_statistics.sent += sentBefore;
    m_conflicts.append(conflicts);
    return true;
}

SyncJournal::Step CalDavSync::keptCopy(
    const QJsonObject &local, const QJsonObject &base, const QString &ics, bool newUid)
{
    QJsonObject copy = local;
    const QString id = newUid ? ItemStore::newId() : local.value(QStringLiteral("id")).toString();
    copy.insert(QStringLiteral("id"), id);
    if (!ics.isEmpty()) {
        // The server's copy as last read with the change made here: its
        // recurrence, alarms, attendees, description, zone and length go
        // with it when it is sent.
        const Edit edit = icsFromItem(m_kind, local, ics, base);
        if (edit.error.isEmpty()) {
            QJsonObject shown = local;
            shown.remove(QStringLiteral("copyOf"));
            copy.insert(QStringLiteral("copyOf"),
                QJsonObject { { QStringLiteral("ics"), withUid(edit.ics, id) }, { QStringLiteral("base"), shown } });
        }
    }
    SyncJournal::Step step;
    step.id = id;
    step.writeItem = true;
    step.item = copy;
    return step;
}

QList<SyncJournal::Step> CalDavSync::wholeCopies()
{
    // Every item whose copy a calendar had is sent to the calendar that
    // follows it as that copy, with the changes made here: sent as the demo
    // shows it, it would lose its recurrence, alarms, description and all
    // else the demo does not show.
    QList<SyncJournal::Step> steps;
    const QList<SyncJournal::Record> records = m_store->journal()->records();
    for (const SyncJournal::Record &record : records) {
        const QJsonObject local = m_store->item(record.id);
        if (!local.isEmpty() && !record.ics.isEmpty())
            steps.append(keptCopy(local, itemOf(record.synced), record.ics, false));
    }
    return steps;
}

void CalDavSync::applyRemovals(const Listing &listing)
{
    // Decided under the write lock, like every step of the sync.
    int removedHere = 0;
    QStringList conflicts;
    const auto decide = [&] {
        removedHere = 0;
        conflicts.clear();
        QList<SyncJournal::Step> steps;
        // The records and their items in one look.
        const QHash<QString, SyncJournal::Entry> known = m_store->journal()->entriesAt(listing.removed);
        for (const QString &href : listing.removed) {
            const auto entry = known.constFind(href);
            if (entry == known.cend())
                continue;
            const SyncJournal::Record &record = entry->record;
            SyncJournal::Step step;
            step.id = record.id;
            step.removeRecord = true;
            const QJsonObject &local = entry->item;
            if (!local.isEmpty()) {
                if (entry->content == record.synced) {
                    step.removeItem = true;
                    ++removedHere;
                } else {
                    // Changed here since: kept whole, and sent again as a new item.
                    conflicts.append(tr("\"%1\" (removed on the server, changed here: kept)").arg(titleOf(local)));
                    step.writeItem = true;
                    step.item = keptCopy(local, itemOf(record.synced), record.ics, false).item;
                }
            }
            steps.append(step);
        }
        return steps;
    };
    // The token is kept with the last of the changes it covers: a sync
    // stopped before this point asks again from the old one. The entries
    // skipped are kept with it, to be asked for again.
    QMap<QString, QString> values;
    if (!m_store->journal()->value(QStringLiteral("incremental")).isEmpty())
        values.insert(QStringLiteral("token"), listing.token);
    values.insert(QStringLiteral("retry"), m_retry.join(QLatin1Char('\n')));
    if (!m_store->journal()->applyDecided(decide, values)) {
        fail(m_store->problem());
        return;
    }
    m_statistics.removedHere += removedHere;
    m_conflicts.append(conflicts);
    if (listing.truncated && !m_store->journal()->value(QStringLiteral("incremental")).isEmpty()
        && ++m_rounds < maxListingRounds) {
        qCDebug(VANTREL_DEMO_LOG) << "the server listed a part of the changes; asking for the rest";
        listChanges(listing.token);
        return;
    }
    push(0);
}
