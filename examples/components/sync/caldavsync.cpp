// SPDX-License-Identifier: LGPL-2.1-or-later
#include "caldavsync.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>
#include <QtCore/QTimer>
#include <QtCore/QXmlStreamReader>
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

namespace
{
// How many copies one multiget asks for at most; a reply too large for the
// bound below is asked for again in halves, down to single copies.
const int fetchBatch = 100;
// A server that lists its changes in parts (507 on the collection) is asked
// for the rest this many times in one sync at most; the next sync goes on.
const int maxListingRounds = 50;
// A server that sends nothing for this long has gone away.
const int transferTimeout = 30000;
// Redirects followed for one request, at most.
const int maxRedirects = 5;
// Replies are read whole: a reply larger than this is cut off and not used.
const qint64 maxReplySize = qint64(64) * 1024 * 1024;

// What a request learnt that its status does not tell, kept on the reply.
const char *const tooLargeProperty = "vantrelTooLarge";
const char *const redirectedToProperty = "vantrelRedirectedTo";
const char *const answeredProperty = "vantrelAnswered";

// Statuses with which a server refuses one entry it is sent, for what the
// entry is rather than for the state of the server or the account.
const QList<int> refusedStatuses { 400, 403, 409, 413, 415, 422 };

const QString dav = QStringLiteral("DAV:");
const QString caldav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// One property of a multistatus response, flattened: its text, the hrefs
// inside it, the names of its child elements and their "name" attributes
// (the components of a supported-calendar-component-set).
struct Property
{
    QString text;
    QStringList hrefs;
    QStringList children;
    QStringList names;
};

struct Response
{
    QString href;
    int status = 0;
    QMap<QString, Property> properties;
};

struct Multistatus
{
    QList<Response> responses;
    QString syncToken;
    bool valid = false;
};

QString key(const QXmlStreamReader &xml)
{
    return xml.namespaceUri().toString() + xml.name().toString();
}

int statusCode(const QString &line)
{
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// A server may give a path or a whole URL; paths are kept decoded.
QString pathOf(const QString &href)
{
    const QString trimmed = href.trimmed();
    const QUrl url(trimmed);
    const QString path = url.isRelative() ? QUrl::fromPercentEncoding(trimmed.toUtf8()) : url.path();
    return path;
}

Property readProperty(QXmlStreamReader &xml)
{
    Property property;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.namespaceUri() == dav && xml.name() == QLatin1String("href")) {
                property.hrefs.append(pathOf(xml.readElementText(QXmlStreamReader::IncludeChildElements)));
            } else {
                property.children.append(key(xml));
                const QString name = xml.attributes().value(QStringLiteral("name")).toString();
                if (!name.isEmpty())
                    property.names.append(name);
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            property.text += xml.text();
            break;
        default:
            break;
        }
    }
    return property;
}

Response readResponse(QXmlStreamReader &xml)
{
    Response response;
    while (xml.readNextStartElement()) {
        const QString name = key(xml);
        if (name == dav + QStringLiteral("href")) {
            response.href = pathOf(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (name == dav + QStringLiteral("status")) {
            response.status = statusCode(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (name == dav + QStringLiteral("propstat")) {
            QMap<QString, Property> found;
            int status = 0;
            while (xml.readNextStartElement()) {
                if (key(xml) == dav + QStringLiteral("prop")) {
                    while (xml.readNextStartElement()) {
                        const QString property = key(xml);
                        found.insert(property, readProperty(xml));
                    }
                } else if (key(xml) == dav + QStringLiteral("status")) {
                    status = statusCode(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                } else {
                    xml.skipCurrentElement();
                }
            }
            // Properties the server does not have come back with a 404 of their own.
            if (status >= 200 && status < 300)
                response.properties.insert(found);
        } else {
            xml.skipCurrentElement();
        }
    }
    return response;
}

Multistatus readMultistatus(const QByteArray &data)
{
    Multistatus result;
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || key(xml) != dav + QStringLiteral("multistatus"))
        return result;
    while (xml.readNextStartElement()) {
        if (key(xml) == dav + QStringLiteral("response"))
            result.responses.append(readResponse(xml));
        else if (key(xml) == dav + QStringLiteral("sync-token"))
            result.syncToken = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            xml.skipCurrentElement();
    }
    result.valid = !xml.hasError();
    return result;
}

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray propfind(const QString &properties)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>%1</d:prop>"
                          "</d:propfind>")
        .arg(properties)
        .toUtf8();
}

QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool isLoopback(const QString &host)
{
    const QHostAddress address(host);
    return host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

// A tag that If-Match can name: a weak one never matches (RFC 9110), so it
// would turn every write into a conflict.
bool usableTag(const QString &etag)
{
    return !etag.isEmpty() && !etag.startsWith(QLatin1String("W/"));
}

QJsonObject itemOf(const QString &content)
{
    return QJsonDocument::fromJson(content.toUtf8()).object();
}

// Two copies of a calendar object are the same when they differ only in
// line ends (a multistatus reply loses the carriage returns).
bool sameCopy(QString a, QString b)
{
    return a.remove(QLatin1Char('\r')).trimmed() == b.remove(QLatin1Char('\r')).trimmed();
}

// The calendar object a GET answered with, when the reply is whole and
// UTF-8; a null string otherwise, which nothing is to be kept from.
QString wholeCopy(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString ics = decoder.decode(reply->readAll());
    return decoder.hasError() || ics.isEmpty() ? QString() : ics;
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

Merged merge(Kind kind, const QJsonObject &base, const QJsonObject &local, const QJsonObject &remote)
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
        field({ date, time, QStringLiteral("zone"), QStringLiteral("start") }, localMoved, !sameStart(remote, base),
            local.value(date) == remote.value(date) && local.value(time) == remote.value(time));
    } else {
        const QString done = QStringLiteral("done");
        field({ done }, local.value(done) != base.value(done), remote.value(done) != base.value(done),
            local.value(done) == remote.value(done));
    }
    return result;
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// The calendar of a calendar home's listing that best holds \a component:
// one that holds only it before one that holds others too.
QString chooseCollection(const Multistatus &ms, const QString &component, bool *hasSyncToken)
{
    QString best;
    bool bestOnly = false;
    for (const Response &response : ms.responses) {
        if (!response.properties.value(dav + QStringLiteral("resourcetype"))
                 .children.contains(caldav + QStringLiteral("calendar")))
            continue;
        // A collection that names no components takes any.
        const QStringList names
            = response.properties.value(caldav + QStringLiteral("supported-calendar-component-set")).names;
        if (!names.isEmpty() && !names.contains(component))
            continue;
        const bool only = names == QStringList { component };
        if (best.isEmpty() || (only && !bestOnly)) {
            best = withSlash(response.href);
            bestOnly = only;
            *hasSyncToken = response.properties.contains(dav + QStringLiteral("sync-token"));
        }
    }
    return best;
}

const QString collectionProperties
    = QStringLiteral("<d:resourcetype/><d:displayname/><d:sync-token/><c:supported-calendar-component-set/>");

QString contentHash(const QString &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256).toHex());
}
}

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

CalDavSync::CalDavSync(ItemStore *store, Kind kind, const Account &account, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_kind(kind)
    , m_account(account)
    , m_network(new QNetworkAccessManager(this))
{
    // A redirect is followed only within the account's own server (see
    // send()), and the password is given only when that server asks for it:
    // it never goes to another host.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this,
        [this](QNetworkReply *reply, QAuthenticator *authenticator) {
            // Asked again for the same request, the server refused what was
            // given: left unanswered, the request ends with 401.
            if (!sameOrigin(reply->url()) || reply->property(answeredProperty).toBool()) {
                qCDebug(VANTREL_DEMO_LOG) << "not giving the password for" << reply->url().toDisplayString();
                return;
            }
            reply->setProperty(answeredProperty, true);
            authenticator->setUser(m_account.user);
            authenticator->setPassword(m_account.password);
        });
}

CalDavSync::~CalDavSync()
{
    // A sync ended by its owner going away reports nothing to it.
    m_running = false;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    if (m_store)
        m_store->journal()->release(this);
}

bool CalDavSync::isRunning() const
{
    return m_running;
}

QString CalDavSync::errorString() const
{
    return m_error;
}

bool CalDavSync::credentialsRefused() const
{
    return m_credentialsRefused;
}

bool CalDavSync::calendarGone() const
{
    return m_calendarGone;
}

void CalDavSync::setMayReplaceGoneCalendar(bool may)
{
    m_mayReplaceGoneCalendar = may;
}

QStringList CalDavSync::conflicts() const
{
    return m_conflicts;
}

QStringList CalDavSync::leftOut() const
{
    return m_leftOut;
}

CalDavSync::Statistics CalDavSync::statistics() const
{
    return m_statistics;
}

QString CalDavSync::summary() const
{
    QString text = m_error.isEmpty() ? tr("Synced: %1 received, %2 sent, %3 removed here, %4 removed on the server.")
                                           .arg(m_statistics.received)
                                           .arg(m_statistics.sent)
                                           .arg(m_statistics.removedHere)
                                           .arg(m_statistics.removedThere)
                                     : tr("Sync failed: %1").arg(m_error);
    for (const QString &note : m_notes)
        text += QLatin1Char(' ') + note;
    if (!m_conflicts.isEmpty())
        text += QLatin1Char(' ')
            + tr("Changed both here and on the server, both versions kept: %1.")
                  .arg(m_conflicts.join(QStringLiteral(", ")));
    return text;
}

void CalDavSync::start()
{
    if (m_running)
        return;
    if (m_store->isBeingChecked()) {
        // A large data file is checked on a thread of its own when a program
        // first opens it, and cannot be written meanwhile: the sync begins
        // once the check is done, on the file as the check left it.
        qCDebug(VANTREL_DEMO_LOG) << "the sync waits for the check of the data file";
        QTimer::singleShot(100, this, &CalDavSync::start);
        return;
    }
    // One sync of a store at a time in a process (one store per kind): a
    // second one, from another window or a command line, would send and
    // receive the same entries twice.
    if (!m_store->journal()->claim(this)) {
        m_error = m_kind == Kind::Events ? tr("The agenda is being synced already; try again when that sync is done.")
                                         : tr("The tasks are being synced already; try again when that sync is done.");
        qCWarning(VANTREL_DEMO_LOG) << "a second sync of" << m_store->filePath() << "was refused";
        Q_EMIT finished(false);
        return;
    }
    m_running = true;
    m_cancelled = false;
    m_lookedAgain = false;
    m_wroteThere = false;
    m_listedAgain = false;
    m_replacedCalendar = false;
    m_calendarGone = false;
    m_rounds = 0;
    m_error.clear();
    m_credentialsRefused = false;
    m_retry.clear();
    m_leftOut.clear();
    m_notes.clear();
    m_named.clear();
    m_conflicts.clear();
    m_statistics = Statistics();
    const QUrl &url = m_account.url;
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty()) {
        fail(tr("The server address \"%1\" is not a web address (https://...).").arg(url.toString()));
        return;
    }
    if (url.scheme() == QLatin1String("http") && !isLoopback(url.host())) {
        fail(tr("The server address must begin with https://, so that your password is not sent unprotected. "
                "Plain http:// is only used for a server on this computer."));
        return;
    }
    if (!m_store->isWritable()) {
        fail(m_store->problem().isEmpty() ? tr("The data file cannot be written.") : m_store->problem());
        return;
    }
    const QString accountKey = url.toString() + QLatin1Char('\n') + m_account.user;
    if (m_store->journal()->value(QStringLiteral("account")) != accountKey) {
        // Another server or user: what was known of the old one says nothing
        // about the new one, and every item is new to it.
        if (!m_store->journal()->reset({ { QStringLiteral("account"), accountKey } })) {
            fail(m_store->problem());
            return;
        }
    }
    m_refused = QJsonDocument::fromJson(m_store->journal()->value(QStringLiteral("refused")).toUtf8()).object();
    m_collection = m_store->journal()->value(QStringLiteral("collection"));
    if (m_collection.isEmpty())
        discover();
    else
        pull();
}

void CalDavSync::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void CalDavSync::send(const QByteArray &verb, const QString &path, const QByteArray &body,
    const QList<QPair<QByteArray, QByteArray>> &headers, Handler handler, int redirects)
{
    if (m_cancelled) {
        fail(tr("The sync was cancelled. What was synced so far is kept."));
        return;
    }
    QUrl url = m_account.url;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeout);
    // A compressed reply is unpacked whatever it shrank from, up to the same
    // bound as any other: Qt's own check, from 10 MB on, refuses one that
    // shrank a lot (an attachment of plain text or blank pixels) as if it
    // were an attack, and the entry in it could never be read.
    request.setDecompressedSafetyCheckThreshold(maxReplySize);
    request.setRawHeader("User-Agent", "Vantrel demo");
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
            body.startsWith("BEGIN:") ? QByteArrayLiteral("text/calendar; charset=utf-8")
                                      : QByteArrayLiteral("application/xml; charset=utf-8"));
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    ++m_statistics.requests;
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body);
    m_reply = reply;
    m_sslErrors.clear();
    // A certificate that does not check out is never accepted: the reply fails.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            m_sslErrors.append(error.errorString());
    });
    // A reply larger than the bound is stopped as soon as that shows.
    const auto bound = [reply](qint64 received, qint64 total) {
        if (received > maxReplySize || total > maxReplySize) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this,
        [reply, bound] { bound(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    connect(reply, &QNetworkReply::downloadProgress, this, bound);
    connect(reply, &QNetworkReply::finished, this, [=, handler = std::move(handler)] {
        reply->deleteLater();
        if (m_reply == reply)
            m_reply = nullptr;
        // A request still on its way when the sync ended (the next part of a
        // listing, asked for while the last was saved) changes nothing.
        if (!m_running)
            return;
        // What was received before is saved before this reply is looked at.
        if (!applyPending())
            return;
        if (m_cancelled) {
            fail(tr("The sync was cancelled. What was synced so far is kept."));
            return;
        }
        // Past the bound, Qt stops unpacking a reply that shrank a lot: it
        // is too large, as one that did not shrink is stopped above.
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (reply->error() == QNetworkReply::UnknownContentError && !encoding.isEmpty() && encoding != "identity")
            reply->setProperty(tooLargeProperty, true);
        // A redirect is followed, with the same request, only within the
        // account's own server: the user said where the calendars are, and
        // the password is for that server only. Sent on to another host,
        // port or scheme, the request goes no further.
        const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (location.isValid()) {
            const QUrl target = reply->url().resolved(location.toUrl());
            if (sameOrigin(target) && redirects < maxRedirects) {
                qCDebug(VANTREL_DEMO_LOG) << "following a redirect to" << target.toDisplayString();
                send(verb, target.path(), body, headers, handler, redirects + 1);
                return;
            }
            qCWarning(VANTREL_DEMO_LOG) << "not following a redirect to" << target.toDisplayString();
            reply->setProperty(redirectedToProperty, target);
        }
        handler(reply);
    });
}

QString CalDavSync::describe(QNetworkReply *reply, const QString &what) const
{
    const QString host = m_account.url.host();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QUrl redirectedTo = reply->property(redirectedToProperty).toUrl();
    if (!redirectedTo.isEmpty() && sameOrigin(redirectedTo))
        return tr("The server %1 sent this program from one address to the next without end while %2. Nothing was "
                  "synced.")
            .arg(host, what);
    if (!redirectedTo.isEmpty())
        return tr("The server %1 sent this program on to another server, %2, while %3. Nothing was sent there, not "
                  "your password either, and nothing was synced. If your calendars have moved, enter their new "
                  "address in the sync account settings.")
            .arg(host,
                redirectedTo
                    .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                    .toDisplayString(),
                what);
    if (reply->property(tooLargeProperty).toBool())
        return tr("The server %1 sent more than this program reads at once (%2 MB) while %3. Nothing of it was "
                  "used.")
            .arg(host)
            .arg(maxReplySize / (1024 * 1024))
            .arg(what);
    // A reply that began well and broke off (or could not be unpacked) counts as no reply.
    if (status == 0 || (status < 300 && reply->error() != QNetworkReply::NoError)) {
        switch (reply->error()) {
        case QNetworkReply::HostNotFoundError:
            return tr("The server %1 could not be found. Check its address and your network connection.").arg(host);
        case QNetworkReply::ConnectionRefusedError:
            return tr("The server %1 is not answering (the connection was refused). It may be stopped; try again "
                      "later.")
                .arg(host);
        case QNetworkReply::SslHandshakeFailedError:
            return tr("The certificate of %1 could not be trusted (%2), so nothing was sent to it.")
                .arg(host, m_sslErrors.isEmpty() ? reply->errorString() : m_sslErrors.join(QStringLiteral("; ")));
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            return tr("The connection to %1 was lost while %2. Nothing was half saved: the next sync carries on "
                      "from here.")
                .arg(host, what);
        default:
            if (status != 0)
                return tr("The reply of %1 while %2 was not whole (%3). Nothing of it was used: the next sync "
                          "carries on from here.")
                    .arg(host, what, reply->errorString());
            return tr("%1 could not be reached: %2").arg(host, reply->errorString());
        }
    }
    switch (status) {
    case 401:
        return tr("The server %1 refused the user name or password. Check them in the sync account settings.")
            .arg(host);
    case 403:
        return tr("The server %1 refused %2: permission denied.").arg(host, what);
    case 404:
        return tr("The server %1 has nothing at %2.").arg(host, reply->url().path());
    case 413:
    case 507:
        return tr("The server %1 is full or refuses data this large, so %2 was not possible.").arg(host, what);
    default:
        if (status >= 500)
            return tr("The server %1 had a problem while %2 (%3 %4). Try again later.")
                .arg(host, what)
                .arg(status)
                .arg(reason);
        return tr("The server %1 refused %2 (%3 %4).").arg(host, what).arg(status).arg(reason);
    }
}

bool CalDavSync::failed(QNetworkReply *reply, const QString &what, QList<int> accepted)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (accepted.isEmpty())
        accepted = { 200, 201, 204, 207 };
    // Only a whole reply counts: one cut off after its status line fails too.
    if (status != 0 && accepted.contains(status) && reply->error() == QNetworkReply::NoError)
        return false;
    m_credentialsRefused = status == 401;
    fail(describe(reply, what));
    return true;
}

void CalDavSync::fail(const QString &message)
{
    if (!m_running)
        return;
    m_error = message;
    finish();
}

void CalDavSync::finish()
{
    // A part received whole before the end (a cancel, a lost server) is
    // saved first: what was synced so far is kept.
    if (const std::function<bool()> pending = std::exchange(m_pendingApply, nullptr);
        pending && !pending() && m_error.isEmpty())
        m_error = m_store->problem();
    // Entries skipped on the way make the sync a failure, told entry by entry.
    if (m_error.isEmpty() && !m_leftOut.isEmpty())
        m_error = m_leftOut.join(QLatin1Char(' ')) + QLatin1Char(' ') + tr("Everything else was synced.");
    m_running = false;
    m_store->journal()->release(this);
    Q_EMIT finished(m_error.isEmpty());
}

void CalDavSync::discover()
{
    Q_EMIT progress(tr("Looking for your calendars..."), 0, 0);
    const QString start = m_account.url.path().isEmpty() ? QStringLiteral("/") : m_account.url.path();
    send("PROPFIND", start, propfind(QStringLiteral("<d:current-user-principal/>")), { { "Depth", "0" } },
        [this, start](QNetworkReply *reply) {
            if (failed(reply, tr("looking for your calendars")))
                return;
            const Multistatus ms = readMultistatus(reply->readAll());
            if (!ms.valid) {
                fail(listingUnreadable());
                return;
            }
            QString principal = start;
            for (const Response &response : ms.responses) {
                const QStringList hrefs
                    = response.properties.value(dav + QStringLiteral("current-user-principal")).hrefs;
                if (!hrefs.isEmpty())
                    principal = hrefs.first();
            }
            findHome(principal);
        });
}

void CalDavSync::findHome(const QString &principal)
{
    send("PROPFIND", principal, propfind(QStringLiteral("<c:calendar-home-set/>")), { { "Depth", "0" } },
        [this, principal](QNetworkReply *reply) {
            if (failed(reply, tr("looking for your calendars")))
                return;
            const Multistatus ms = readMultistatus(reply->readAll());
            if (!ms.valid) {
                fail(listingUnreadable());
                return;
            }
            QString home = principal;
            for (const Response &response : ms.responses) {
                const QStringList hrefs = response.properties.value(caldav + QStringLiteral("calendar-home-set")).hrefs;
                if (!hrefs.isEmpty())
                    home = hrefs.first();
            }
            findCollection(withSlash(home));
        });
}

void CalDavSync::findCollection(const QString &home)
{
    send("PROPFIND", home, propfind(collectionProperties), { { "Depth", "1" } }, [this, home](QNetworkReply *reply) {
        if (failed(reply, tr("looking for your calendars")))
            return;
        const Multistatus ms = readMultistatus(reply->readAll());
        if (!ms.valid) {
            fail(listingUnreadable());
            return;
        }
        bool hasToken = false;
        const QString best = chooseCollection(ms, componentName(m_kind), &hasToken);
        if (best.isEmpty())
            makeCollection(home);
        else
            useCollection(best, hasToken, home);
    });
}

void CalDavSync::makeCollection(const QString &home)
{
    const QString name = m_kind == Kind::Events ? QStringLiteral("vantrel-agenda") : QStringLiteral("vantrel-tasks");
    const QString title = m_kind == Kind::Events ? tr("Agenda") : tr("Tasks");
    const QString path = home + name + QLatin1Char('/');
    const QByteArray body
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop>"
                         "<d:displayname>%1</d:displayname><c:supported-calendar-component-set>"
                         "<c:comp name=\"%2\"/></c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>")
              .arg(xmlEscaped(title), componentName(m_kind))
              .toUtf8();
    Q_EMIT progress(tr("Making a calendar for %1 on the server...").arg(title), 0, 0);
    send("MKCALENDAR", path, body, {}, [this, path, home](QNetworkReply *reply) {
        if (failed(reply, tr("making a calendar"), { 200, 201 }))
            return;
        // Found again, so that what the server made is what is used.
        send("PROPFIND", path, propfind(QStringLiteral("<d:sync-token/>")), { { "Depth", "0" } },
            [this, path, home](QNetworkReply *reply) {
                if (failed(reply, tr("looking for your calendars")))
                    return;
                const Multistatus ms = readMultistatus(reply->readAll());
                if (!ms.valid) {
                    fail(listingUnreadable());
                    return;
                }
                bool hasToken = false;
                for (const Response &response : ms.responses)
                    hasToken = hasToken || response.properties.contains(dav + QStringLiteral("sync-token"));
                useCollection(path, hasToken, home);
            });
    });
}

void CalDavSync::useCollection(const QString &path, bool hasSyncToken, const QString &home)
{
    m_collection = path;
    // The calendar home is kept to tell later whether the calendar is gone from it.
    if (!m_store->journal()->apply({},
            { { QStringLiteral("collection"), path }, { QStringLiteral("home"), home },
                { QStringLiteral("token"), QString() },
                { QStringLiteral("incremental"), hasSyncToken ? QStringLiteral("1") : QString() } })) {
        fail(m_store->problem());
        return;
    }
    pull();
}

void CalDavSync::pull()
{
    Q_EMIT progress(tr("Looking for changes on the server..."), 0, 0);
    if (m_store->journal()->value(QStringLiteral("incremental")).isEmpty())
        listVersions();
    else
        listChanges(m_store->journal()->value(QStringLiteral("token")));
}

void CalDavSync::listChanges(const QString &token)
{
    const QByteArray body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                           "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>%1</d:sync-token>"
                                           "<d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                                           "</d:sync-collection>")
                                .arg(xmlEscaped(token))
                                .toUtf8();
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
        if (failed(reply, tr("looking for changes")))
            return;
        const Multistatus ms = readMultistatus(reply->readAll());
        if (!ms.valid) {
            fail(listingUnreadable());
            return;
        }
        Listing listing;
        listing.full = token.isEmpty();
        listing.token = ms.syncToken;
        for (const Response &response : ms.responses) {
            if (withSlash(response.href) == m_collection) {
                // 507 on the collection: the server listed only a part, the
                // token given leads on to the rest.
                if (response.status == 507)
                    listing.truncated = true;
                continue;
            }
            if (response.status == 404)
                listing.removed.append(response.href);
            else
                listing.changed.append(
                    { response.href, response.properties.value(dav + QStringLiteral("getetag")).text.trimmed() });
        }
        receive(listing);
    });
}

void CalDavSync::listVersions()
{
    send("PROPFIND", m_collection, propfind(QStringLiteral("<d:getetag/>")), { { "Depth", "1" } },
        [this](QNetworkReply *reply) {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 404) {
                collectionGone();
                return;
            }
            if (failed(reply, tr("looking for changes")))
                return;
            const Multistatus ms = readMultistatus(reply->readAll());
            if (!ms.valid) {
                fail(listingUnreadable());
                return;
            }
            Listing listing;
            listing.full = true;
            for (const Response &response : ms.responses) {
                if (withSlash(response.href) == m_collection) {
                    if (response.status == 507)
                        listing.truncated = true;
                    continue;
                }
                listing.changed.append(
                    { response.href, response.properties.value(dav + QStringLiteral("getetag")).text.trimmed() });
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
    send("PROPFIND", m_collection, propfind(QStringLiteral("<d:resourcetype/>")), { { "Depth", "0" } },
        [this](QNetworkReply *reply) {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 404
                && reply->error() == QNetworkReply::ContentNotFoundError) {
                confirmGone();
                return;
            }
            if (failed(reply, tr("looking for your calendar")))
                return;
            const Multistatus ms = readMultistatus(reply->readAll());
            if (!ms.valid) {
                fail(listingUnreadable());
                return;
            }
            // A server may answer for a resource it does not have with a
            // multistatus that says 404 inside: the calendar is there only
            // when its resource type came back.
            const bool there = std::any_of(ms.responses.cbegin(), ms.responses.cend(), [](const Response &response) {
                return response.properties.contains(dav + QStringLiteral("resourcetype"));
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
    send("PROPFIND", home, propfind(collectionProperties), { { "Depth", "1" } }, [this, home](QNetworkReply *reply) {
        if (failed(reply, tr("looking for your calendars")))
            return;
        const Multistatus ms = readMultistatus(reply->readAll());
        if (!ms.valid) {
            fail(listingUnreadable());
            return;
        }
        for (const Response &response : ms.responses) {
            if (withSlash(response.href) == m_collection) {
                collectionStillThere();
                return;
            }
        }
        // Gone for good. Another calendar of the user's is taken only with
        // the user's word: its entries would come here and these go there.
        bool hasToken = false;
        const QString other = chooseCollection(ms, componentName(m_kind), &hasToken);
        if (!other.isEmpty() && !m_mayReplaceGoneCalendar) {
            m_calendarGone = true;
            fail(tr("The calendar %1 is no longer on the server %2. Nothing was changed: your entries are kept here. "
                    "You have another calendar there (%3); sync with it only if you want its entries here and "
                    "yours there.")
                     .arg(m_collection, m_account.url.host(), other));
            return;
        }
        qCDebug(VANTREL_DEMO_LOG) << "the calendar" << m_collection << "is gone; going on with"
                                  << (other.isEmpty() ? QStringLiteral("a new one") : other);
        // What was known of the old calendar no longer holds: every item
        // here is new to the calendar taken (or made) now.
        if (!m_store->journal()->reset({ { QStringLiteral("account"), m_store->journal()->value(QStringLiteral("account")) } },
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
        for (const QString &href : retry) {
            if (!asked.contains(href))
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
    fetch(listing, 0, fetchBatch);
}

void CalDavSync::fetch(const Listing &listing, int from, int batch)
{
    if (from >= listing.changed.size()) {
        applyRemovals(listing);
        return;
    }
    Q_EMIT progress(tr("Receiving changes..."), from, int(listing.changed.size()));
    QString hrefs;
    QSet<QString> asked;
    const int to = std::min(int(listing.changed.size()), from + batch);
    for (int i = from; i < to; ++i) {
        asked.insert(listing.changed.at(i).first);
        hrefs += QStringLiteral("<d:href>%1</d:href>")
                     .arg(xmlEscaped(QString::fromUtf8(QUrl::toPercentEncoding(listing.changed.at(i).first, "/"))));
    }
    const QByteArray body
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                         "<d:prop><d:getetag/><c:calendar-data/></d:prop>%1</c:calendar-multiget>")
              .arg(hrefs)
              .toUtf8();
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
        const Multistatus ms = readMultistatus(reply->readAll());
        if (!ms.valid) {
            fail(tr("The server %1 sent changes that cannot be read. Nothing of them was used: the next sync carries "
                    "on from here.")
                     .arg(m_account.url.host()));
            return;
        }
        QList<Fetched> fetched;
        QSet<QString> answered;
        for (const Response &response : ms.responses) {
            if (!asked.contains(response.href))
                continue;
            const QString ics = response.properties.value(caldav + QStringLiteral("calendar-data")).text;
            if (response.status == 404) {
                // Removed since it was listed: the next listing says so.
                answered.insert(response.href);
            } else if (!ics.isEmpty()) {
                answered.insert(response.href);
                fetched.append(
                    { response.href, response.properties.value(dav + QStringLiteral("getetag")).text.trimmed(), ics });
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
            skip(href,
                tr("The server %1 did not send the entry \"%2\"; it was skipped, and the next sync asks for it again.")
                    .arg(m_account.url.host(), nameAt(href)));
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
    QStringList conflicts;
    const auto decide = [&] {
        received = 0;
        conflicts.clear();
        QList<SyncJournal::Step> steps;
        QSet<QString> usedIds;
        for (const Fetched &copy : fetched) {
            QJsonObject remote = itemFromIcs(m_kind, copy.ics);
            if (remote.isEmpty())
                continue; // not an event (to-do): left to the programs that show it
            const SyncJournal::Record record = m_store->journal()->recordAt(copy.href);
            QString id = record.href.isEmpty() ? remote.value(QStringLiteral("id")).toString() : record.id;
            if (record.href.isEmpty()) {
                // Two copies with one UID on the server stay two items here.
                const SyncJournal::Record other = m_store->journal()->record(id);
                if (!other.href.isEmpty() || usedIds.contains(id))
                    id = ItemStore::newId();
            }
            usedIds.insert(id);
            remote.insert(QStringLiteral("id"), id);
            const QString content = ItemStore::contentOf(remote);
            // An item to be sent as a copy read before (copyOf) is compared
            // by what it shows; the copy is used again if it is kept.
            const QJsonObject stored = m_store->item(id);
            const QJsonObject pendingCopy = stored.value(QStringLiteral("copyOf")).toObject();
            QJsonObject local = stored;
            local.remove(QStringLiteral("copyOf"));
            const QString localContent = local.isEmpty() ? QString() : ItemStore::contentOf(local);
            const QJsonObject base = record.href.isEmpty() ? QJsonObject() : itemOf(record.synced);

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
                if (ItemStore::contentOf(merged.item) != ItemStore::contentOf(stored)) {
                    step.writeItem = true;
                    step.item = merged.item;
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
        for (const QString &href : listing.removed) {
            const SyncJournal::Record record = m_store->journal()->recordAt(href);
            if (record.href.isEmpty())
                continue;
            SyncJournal::Step step;
            step.id = record.id;
            step.removeRecord = true;
            const QJsonObject local = m_store->item(record.id);
            if (!local.isEmpty()) {
                if (ItemStore::contentOf(local) == record.synced) {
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
        send("PUT", href, ics.toUtf8(), headers, [this, change, id, href, ics, content, next](QNetworkReply *reply) {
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
                        step.writeItem = true;
                        step.item = sent;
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

QString CalDavSync::hrefOf(const QString &id) const
{
    QString name = id;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return m_collection + name + QStringLiteral(".ics");
}

QString CalDavSync::titleOf(const QJsonObject &item) const
{
    return item.value(QStringLiteral("title")).toString().left(60);
}

QString CalDavSync::entryUnreadable(const QString &href) const
{
    return tr("The server %1 sent an entry that cannot be read (%2). Nothing of it was used.")
        .arg(m_account.url.host(), href.section(QLatin1Char('/'), -1));
}

QString CalDavSync::listingUnreadable() const
{
    return tr("The server %1 sent a list that cannot be read. Nothing was changed: the next sync asks again.")
        .arg(m_account.url.host());
}

bool CalDavSync::sameOrigin(const QUrl &url) const
{
    return url.scheme().compare(m_account.url.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(m_account.url.host(), Qt::CaseInsensitive) == 0
        && defaultPort(url) == defaultPort(m_account.url);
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
