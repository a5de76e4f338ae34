// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_CALDAVSYNC_P_H
#define VANTRELDEMO_CALDAVSYNC_P_H

// What the parts of CalDavSync share: its bounds, its helpers and the copies
// and listings it passes between receiving and sending.
#include "caldavsync.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringDecoder>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkReply>

namespace VantrelDemo::Sync::CalDavDetail
{
// How many copies one multiget asks for at most; a reply too large for the
// bound below is asked for again in halves, down to single copies.
inline const int fetchBatch = 100;
// A server that lists its changes in parts (507 on the collection) is asked
// for the rest this many times in one sync at most; the next sync goes on.
inline const int maxListingRounds = 50;
// A server that sends nothing for this long has gone away.
inline const int transferTimeout = 30000;
// Redirects followed for one request, at most.
inline const int maxRedirects = 5;
// Replies are read whole: a reply larger than this is cut off and not used.
inline const qint64 maxReplySize = qint64(64) * 1024 * 1024;

// What a request learnt that its status does not tell, kept on the reply.
inline const char *const tooLargeProperty = "vantrelTooLarge";
inline const char *const redirectedToProperty = "vantrelRedirectedTo";
inline const char *const answeredProperty = "vantrelAnswered";

// What this program writes into the entries it makes.
inline const char *const ownProductId = "PRODID:-//Vantrel//Demo//EN";

// Statuses with which a server refuses one entry it is sent, for what the
// entry is rather than for the state of the server or the account.
inline const QList<int> refusedStatuses { 400, 403, 409, 413, 415, 422 };

inline bool isLoopback(const QString &host)
{
    const QHostAddress address(host);
    return host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

// A tag that If-Match can name: a weak one never matches (RFC 9110), so it
// would turn every write into a conflict.
inline bool usableTag(const QString &etag)
{
    return !etag.isEmpty() && !etag.startsWith(QLatin1String("W/"));
}

inline QJsonObject itemOf(const QString &content)
{
    return QJsonDocument::fromJson(content.toUtf8()).object();
}

// Two copies of a calendar object are the same when they differ only in
// line ends (a multistatus reply loses the carriage returns).
inline bool sameCopy(QString a, QString b)
{
    return a.remove(QLatin1Char('\r')).trimmed() == b.remove(QLatin1Char('\r')).trimmed();
}

// The calendar object a GET answered with, when the reply is whole, UTF-8
// and a calendar from its first line to its last; a null string otherwise,
// which nothing is to be kept from. A reply without a length that the
// server's connection broke off looks whole to the transport: only its end
// tells (libical reads a calendar without its end as far as it goes).
inline bool wholeCalendar(const QString &ics)
{
    const QString trimmed = ics.trimmed();
    return trimmed.startsWith(QLatin1String("BEGIN:VCALENDAR"), Qt::CaseInsensitive)
        && trimmed.endsWith(QLatin1String("END:VCALENDAR"), Qt::CaseInsensitive);
}

inline QString wholeCopy(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString ics = decoder.decode(reply->readAll());
    return decoder.hasError() || !wholeCalendar(ics) ? QString() : ics;
}

// The item with the fields the demo shows merged from the change here
// (\a local) and the one on the server (\a remote) since \a base: a field
// changed on one side takes that side's value; only a field changed on both
// sides to different values is a conflict.
struct Merged
{
    QJsonObject item;
    bool conflict = false;
    bool remoteChanged = false;
};

inline Merged merge(Kind kind, const QJsonObject &base, const QJsonObject &local, const QJsonObject &remote)
{
    Merged result { local };
    const auto field = [&](const QStringList &taken, bool localChanged, bool remoteChanged, bool sameChange) {
        // Taken from the server also when neither side changed it: the
        // server's copy read now is shown in the computer's zone of now.
        if (remoteChanged && localChanged && !sameChange) {
            result.conflict = true;
        } else if (remoteChanged || !localChanged) {
            for (const QString &key : taken)
                result.item.insert(key, remote.value(key));
        }
        result.remoteChanged = result.remoteChanged || remoteChanged;
    };
    const QString title = QStringLiteral("title");
    field({ title }, local.value(title) != base.value(title), remote.value(title) != base.value(title),
        local.value(title) == remote.value(title));
    if (kind == Kind::Events) {
        const QString date = QStringLiteral("date"), time = QStringLiteral("time");
        const bool localMoved = local.value(date) != base.value(date) || local.value(time) != base.value(time);
        // The same instant written in another zone (a program that keeps
        // every time in UTC saved it again) is not a move.
        const QString start = QStringLiteral("start"), zone = QStringLiteral("zone");
        const bool sameInstant = !remote.value(zone).toString().isEmpty() && !base.value(zone).toString().isEmpty()
            && !remote.value(start).toString().isEmpty() && remote.value(start) == base.value(start);
        field({ date, time, zone, start }, localMoved, !sameStart(remote, base) && !sameInstant,
            local.value(date) == remote.value(date) && local.value(time) == remote.value(time));
    } else {
        const QString done = QStringLiteral("done");
        field({ done }, local.value(done) != base.value(done), remote.value(done) != base.value(done),
            local.value(done) == remote.value(done));
    }
    return result;
}

inline int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

inline QString contentHash(const QString &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256).toHex());
}
}

namespace VantrelDemo::Sync
{
// A copy read from the server.
struct CalDavSync::Fetched
{
    QString href;
    QString etag;
    QString ics;
};

// What the server lists: the copies that changed (all of them when full),
// the ones removed, and the sync token to ask with next time.
struct CalDavSync::Listing
{
    QList<QPair<QString, QString>> changed; // href, etag
    QStringList removed;
    QString token;
    bool full = false;
    // The server listed only a part (507 on the collection): nothing is removed for being left out.
    bool truncated = false;
};
}

#endif
