// SPDX-License-Identifier: LGPL-2.1-or-later
// CalDavSync, sending: the changes made here, put on or removed from the
// server one by one, each against the version last seen.
#include "caldavsync.h"
#include "caldavsync_p.h"

#include "webdav.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>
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

void CalDavSync::push(int pass)
{
    m_pending = m_store->journal()->pendingChanges();
    // A conflict found while sending leaves a copy to send: one more round
    // sends it, and no more than that.
    if (m_pending.isEmpty() || pass >= 2) {
        // Refusals of entries since changed, sent or removed are forgotten.
        QJsonObject refused;
        for (const SyncJournal::PendingChange &change : std::as_const(m_pending)) {
            const QString id = change.item.value(QStringLiteral("id")).toString();
            if (m_refused.contains(id))
                refused.insert(id, m_refused.value(id));
        }
        if (refused != m_refused) {
            m_refused = refused;
            const QString value = refused.isEmpty()
                ? QString()
                : QString::fromUtf8(QJsonDocument(refused).toJson(QJsonDocument::Compact));
            if (!m_store->journal()->apply({}, { { QStringLiteral("refused"), value } })) {
                fail(m_store->problem());
                return;
            }
        }
        if (m_wroteThere && !m_listedAgain && !m_store->journal()->value(QStringLiteral("incremental")).isEmpty()) {
            // The token kept names the calendar as it was before the writes
            // of this sync. A server whose tokens name the calendar's
            // content (xandikos: the hash of its tree) gives that token
            // again when another client undoes a write made here, and then
            // lists nothing since it: the write would count as there for
            // good. Listed once more from that token, the writes come back
            // with the tags kept for them (nothing is fetched), under a token
            // that covers them.
            m_listedAgain = true;
            m_wroteThere = false;
            qCDebug(VANTREL_DEMO_LOG) << "listing the changes again for a token that covers this sync's writes";
            listChanges(m_store->journal()->value(QStringLiteral("token")));
            return;
        }
        finish();
        return;
    }
    sendChange(0, pass);
}

void CalDavSync::sendChange(int index, int pass)
{
    if (index >= m_pending.size()) {
        push(pass + 1);
        return;
    }
    Q_EMIT progress(tr("Sending changes..."), index, int(m_pending.size()));
    const SyncJournal::PendingChange change = m_pending.at(index);
    const auto next = [this, index, pass] { sendChange(index + 1, pass); };
    // A change the server refused is sent again only once it changed; one
    // left out by this sync (a removal refused, an entry too large to read,
    // an edit that cannot be written) at the next sync.
    const bool removal = change.kind == SyncJournal::PendingChange::Removed;
    const QString changed = removal ? change.record.id : change.item.value(QStringLiteral("id")).toString();
    if (m_named.contains(changed) || (!removal && stillRefused(changed, ItemStore::contentOf(change.item)))) {
        next();
        return;
    }

    if (change.kind == SyncJournal::PendingChange::Removed) {
        withTag(
            change.record,
            [this, change, next](const QByteArray &tag) {
                QList<QPair<QByteArray, QByteArray>> headers;
                if (!tag.isEmpty())
                    headers.append(qMakePair(QByteArray("If-Match"), tag));
                send("DELETE", change.record.href, {}, headers, [this, change, next](QNetworkReply *reply) {
                    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                    if (status == 412) {
                        // Changed on the server since: decided again with the copy there.
                        fetchOne(change.record.href, next);
                        return;
                    }
                    if (refusedStatuses.contains(status)) {
                        if (refuse(change, reply))
                            next();
                        return;
                    }
                    // 404: removed there already, as it is here.
                    if (status != 404 && failed(reply, tr("removing an item"), { 200, 204 }))
                        return;
                    SyncJournal::Step step;
                    step.id = change.record.id;
                    step.removeRecord = true;
                    if (!m_store->journal()->apply({ step })) {
                        fail(m_store->problem());
                        return;
                    }
                    if (status != 404) {
                        ++m_statistics.removedThere;
                        m_wroteThere = true;
                    }
                    next();
                });
            },
            next);
        return;
    }

    const QString id = change.item.value(QStringLiteral("id")).toString();
    const bool added = change.kind == SyncJournal::PendingChange::Added;
    const QString href = added ? hrefOf(id) : change.record.href;
    QJsonObject item = change.item;
    item.remove(QStringLiteral("copyOf"));
    const QJsonObject copyOf = change.item.value(QStringLiteral("copyOf")).toObject();
    const Edit edit = added ? icsFromItem(m_kind, item, copyOf.value(QStringLiteral("ics")).toString(),
                          copyOf.value(QStringLiteral("base")).toObject())
                            : icsFromItem(m_kind, item, change.record.ics, itemOf(change.record.synced));
    if (!edit.error.isEmpty()) {
        // Kept here, to be sent once it can be written; the rest goes on.
        // Named once, though the second round of sending meets it again.
        if (!m_named.contains(id)) {
            qCWarning(VANTREL_DEMO_LOG).noquote() << edit.error;
            m_named.insert(id);
            m_leftOut.append(edit.error + QLatin1Char(' ') + tr("It is kept here, to be sent once it can be written."));
        }
        next();
        return;
    }
    const QString ics = edit.ics;
    const QString content = ItemStore::contentOf(change.item);
    const auto put = [this, change, id, href, ics, content, next](const QList<QPair<QByteArray, QByteArray>> &headers) {
        send("PUT", href, ics.toUtf8(), headers, [this, change, id, ics, content, next](QNetworkReply *reply) {
            // Where the server sent the write on to, within itself, is where
            // the entry is: its next listing names it there.
            const QString href = reply->url().path();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status == 412) {
                // Changed (or made) elsewhere since it was last read: read
                // it, merge or keep both versions.
                fetchOne(href, next);
                return;
            }
            if (status == 404) {
                // Removed on the server meanwhile: kept here, and sent anew.
                goneThere(id, next);
                return;
            }
            if (refusedStatuses.contains(status)) {
                if (refuse(change, reply))
                    next();
                return;
            }
            if (failed(reply, tr("sending a change"), { 200, 201, 204 }))
                return;
            const QString tag = QString::fromUtf8(reply->rawHeader("ETag"));
            const Kind kind = m_kind;
            const bool settled = m_store->journal()->applyDecided([this, kind, id, href, ics, content, tag] {
                SyncJournal::Step step;
                step.id = id;
                step.writeRecord = true;
                // The content as sent: a change made here meanwhile is still to send.
                step.record = { id, href, usableTag(tag) ? tag : QString(), ics, content };
                const QJsonObject now = m_store->item(id);
                if (ItemStore::contentOf(now) == content) {
                    QJsonObject sent = now;
                    sent.remove(QStringLiteral("copyOf"));
                    if (kind == Kind::Events) {
                        // Where the event now is, read from what was sent.
                        const QJsonObject read = itemFromIcs(kind, ics);
                        sent.insert(QStringLiteral("zone"), read.value(QStringLiteral("zone")));
                        sent.insert(QStringLiteral("start"), read.value(QStringLiteral("start")));
                    }
                    if (sent != now) {
                        // What it shows is what it showed: the views hear of it at the end.
                        step.writeItem = true;
                        step.item = sent;
                        step.quietly = true;
                    }
                    step.record.synced = ItemStore::contentOf(sent);
                }
                return QList<SyncJournal::Step> { step };
            });
            if (!settled) {
                fail(m_store->problem());
                return;
            }
            ++m_statistics.sent;
            m_wroteThere = true;
            if (usableTag(tag))
                next();
            else
                readTag(id, href, ics, next);
        });
    };
    if (added) {
        put({ qMakePair(QByteArray("If-None-Match"), QByteArray("*")) });
        return;
    }
    withTag(
        change.record,
        [put](const QByteArray &tag) {
            QList<QPair<QByteArray, QByteArray>> headers;
            if (!tag.isEmpty())
                headers.append(qMakePair(QByteArray("If-Match"), tag));
            put(headers);
        },
        next);
}

void CalDavSync::withTag(const SyncJournal::Record &record, const std::function<void(const QByteArray &)> &write,
    const std::function<void()> &next)
{
    if (usableTag(record.etag)) {
        write(record.etag.toUtf8());
        return;
    }
    // No tag to make the write conditional on: the copy is read first, and
    // written only when it is still the one last read.
    send("GET", record.href, {}, {}, [this, record, write, next](QNetworkReply *reply) {
        if (reply->property(tooLargeProperty).toBool()) {
            skipTooLarge(record.href);
            next();
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 404) {
            // Removed on the server: a removal is done, a change is kept and sent anew.
            goneThere(record.id, next);
            return;
        }
        if (failed(reply, tr("receiving a change"), { 200 }))
            return;
        const QString tag = QString::fromUtf8(reply->rawHeader("ETag"));
        const QString ics = wholeCopy(reply);
        if (ics.isNull()) {
            fail(entryUnreadable(record.href));
            return;
        }
        if (sameCopy(ics, record.ics)) {
            write(usableTag(tag) ? tag.toUtf8() : QByteArray());
            return;
        }
        // Changed there since: decided again with the copy read now.
        if (!apply({ Fetched { record.href, tag, ics } })) {
            fail(m_store->problem());
            return;
        }
        next();
    });
}

void CalDavSync::goneThere(const QString &id, const std::function<void()> &next)
{
    QStringList conflicts;
    int removedHere = 0;
    const bool ok = m_store->journal()->applyDecided([this, id, &conflicts, &removedHere] {
        conflicts.clear();
        removedHere = 0;
        const SyncJournal::Record record = m_store->journal()->record(id);
        const QJsonObject local = m_store->item(id);
        SyncJournal::Step step;
        step.id = id;
        step.removeRecord = !record.href.isEmpty();
        if (local.isEmpty() || record.href.isEmpty()) {
            // Removed on both sides, or never there.
        } else if (ItemStore::contentOf(local) == record.synced) {
            step.removeItem = true;
            ++removedHere;
        } else {
            // Changed here: kept whole, to be sent again as a new item.
            conflicts.append(tr("\"%1\" (removed on the server, changed here: kept)").arg(titleOf(local)));
            step.writeItem = true;
            step.item = keptCopy(local, itemOf(record.synced), record.ics, false).item;
        }
        return QList<SyncJournal::Step> { step };
    });
    if (!ok) {
        fail(m_store->problem());
        return;
    }
    m_statistics.removedHere += removedHere;
    m_conflicts.append(conflicts);
    next();
}

void CalDavSync::readTag(const QString &id, const QString &href, const QString &sent, const std::function<void()> &next)
{
    // The server gave no tag (or a weak one) for what was written: its tag
    // and copy are read back, so that the next write names the right one.
    send("GET", href, {}, {}, [this, id, href, sent, next](QNetworkReply *reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString ics = status == 200 ? wholeCopy(reply) : QString();
        if (ics.isNull()) {
            // Read again before the next write instead: a copy that is not
            // whole is never the one an edit is written into.
            next();
            return;
        }
        const QString tag = QString::fromUtf8(reply->rawHeader("ETag"));
        const bool ok = m_store->journal()->applyDecided([this, id, href, sent, tag, ics] {
            SyncJournal::Record record = m_store->journal()->record(id);
            if (record.href != href || record.ics != sent)
                return QList<SyncJournal::Step>();
            record.etag = tag;
            record.ics = ics;
            SyncJournal::Step step;
            step.id = id;
            step.writeRecord = true;
            step.record = record;
            return QList<SyncJournal::Step> { step };
        });
        if (!ok) {
            fail(m_store->problem());
            return;
        }
        next();
    });
}

void CalDavSync::fetchOne(const QString &href, const std::function<void()> &then)
{
    send("GET", href, {}, {}, [this, href, then](QNetworkReply *reply) {
        if (reply->property(tooLargeProperty).toBool()) {
            skipTooLarge(href);
            then();
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 404) {
            // Removed there since it was listed: what changed here is kept.
            const SyncJournal::Record record = m_store->journal()->recordAt(href);
            if (record.href.isEmpty())
                then();
            else
                goneThere(record.id, then);
            return;
        }
        if (failed(reply, tr("receiving a change"), { 200 }))
            return;
        const QString ics = wholeCopy(reply);
        if (ics.isNull()) {
            fail(entryUnreadable(href));
            return;
        }
        const Fetched copy { href, QString::fromUtf8(reply->rawHeader("ETag")), ics };
        if (!apply({ copy })) {
            fail(m_store->problem());
            return;
        }
        then();
    });
}

bool CalDavSync::stillRefused(const QString &id, const QString &content)
{
    const QJsonObject refusal = m_refused.value(id).toObject();
    if (refusal.value(QStringLiteral("content")).toString() != contentHash(content))
        return false;
    if (!m_named.contains(id)) {
        m_named.insert(id);
        m_leftOut.append(tr("\"%1\" is not on the server %2, which refused it (%3); it is kept here and sent again "
                            "once you change it.")
                             .arg(refusal.value(QStringLiteral("title")).toString(), m_account.url.host(),
                                 refusal.value(QStringLiteral("reason")).toString()));
    }
    return true;
}

bool CalDavSync::refuse(const SyncJournal::PendingChange &change, QNetworkReply *reply)
{
    const bool removal = change.kind == SyncJournal::PendingChange::Removed;
    const QString id = removal ? change.record.id : change.item.value(QStringLiteral("id")).toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = QStringLiteral("%1 %2").arg(status).arg(
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    qCWarning(VANTREL_DEMO_LOG) << "the server refused" << (removal ? "removing" : "storing") << id << reason;
    m_named.insert(id);
    if (removal) {
        // Left as it is there, and asked again at the next sync.
        const QString title = titleOf(QJsonDocument::fromJson(change.record.synced.toUtf8()).object());
        m_leftOut.append(tr("The server %1 refused to remove \"%2\" (%3); the next sync asks again.")
                             .arg(m_account.url.host(), title, reason));
        return true;
    }
    const QString title = titleOf(change.item);
    m_refused.insert(id,
        QJsonObject { { QStringLiteral("content"), contentHash(ItemStore::contentOf(change.item)) },
            { QStringLiteral("title"), title }, { QStringLiteral("reason"), reason } });
    m_leftOut.append(tr("The server %1 refused \"%2\" (%3); it is kept here and sent again once you change it.")
                         .arg(m_account.url.host(), title, reason));
    if (!m_store->journal()->apply({},
            { { QStringLiteral("refused"),
                QString::fromUtf8(QJsonDocument(m_refused).toJson(QJsonDocument::Compact)) } })) {
        fail(m_store->problem());
        return false;
    }
    return true;
}
