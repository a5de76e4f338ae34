// SPDX-License-Identifier: LGPL-2.1-or-later
#include "caldavsync.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslError>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace
{
// How many copies one multiget asks for.
const int fetchBatch = 100;
// A server that sends nothing for this long has gone away.
const int transferTimeout = 30000;
// Replies are read whole: a multistatus larger than this is refused.
const qint64 maxReplySize = qint64(64) * 1024 * 1024;

// These URIs are joined straight to a local name, with no separator, both in key() and wherever a
// property is looked up. A lookup built in another way finds nothing and gets an empty Property,
// which reads as a property the server did not send.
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

// One response element of a multistatus. The properties come from the propstat blocks with a 2xx
// status, while status is the response's own and stays 0 when the server sent none at that level.
// listChanges() tells a removed copy from a changed one by it.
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
    // False until the root was a multistatus and the document ended without an XML error. The two
    // listings depend on this: in a full listing, a copy missing from a reply that broke off would
    // be taken for one removed on the server.
    bool valid = false;
};

// The qualified name of the element the reader stands on. The namespace is used instead of the
// prefix because each server picks its own prefixes: d:href and D:href both give "DAV:href" when
// bound to the same namespace.
QString key(const QXmlStreamReader &xml)
{
    return xml.namespaceUri().toString() + xml.name().toString();
}

// Takes the second word of the status line, so the example gives 404. A line with fewer than two
// words, or a second word that is no number, gives 0, which falls outside the 2xx range and so
// counts as no success.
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

// Expects the reader on the start tag of the property and leaves it on the matching end tag, so
// that the loop in readResponse() goes on with the next sibling. The depth of 1 stands for that
// already opened element. Input that breaks off ends the loop through atEnd().
Property readProperty(QXmlStreamReader &xml)
{
    Property property;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.namespaceUri() == dav && xml.name() == QLatin1String("href")) {
                // readElementText() runs up to the end tag of the href itself, so the depth is not
                // raised for it. Raising it would make the loop run past the end of the property.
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
            // Text may arrive in several pieces, and text of nested elements is added as well,
            // apart from that of the hrefs. White space between child elements ends up here too,
            // which is why tags are trimmed where they are read.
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
            // Held back until the whole propstat is read: whether these properties count depends
            // on its status, which may stand after them.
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

// Goes over the top level and hands each response to readResponse(). A different root element
// gives an empty result that is not valid. Responses read before an XML error stay in the list, so
// a caller that needs the complete list has to look at valid.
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

// Replaces &, <, > and the double quote, which would otherwise break the request body when a sync
// token, an href or a translated title holds one of them.
QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The properties are inserted as they stand, so they must be well-formed XML and may use just the
// prefixes d: and c:, which are declared here.
QByteArray propfind(const QString &properties)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>%1</d:prop>"
                          "</d:propfind>")
        .arg(properties)
        .toUtf8();
}

// Servers give collection paths with or without the last slash. Paths are brought to the form with
// a slash before they are compared with m_collection or have a file name added.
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

// Empty or unreadable text gives an empty object, which the callers take to mean that no common
// base is known.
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

// The item with the fields the demo shows merged from the change here
// (\a local) and the one on the server (\a remote) since \a base: a field
// changed on one side takes that side's value; only a field changed on both
// sides to different values is a conflict.
struct Merged
{
    QJsonObject item;
    bool conflict = false;
    // Set when a field compared by merge() differs between the server and the base, even if the
    // same change was made here. apply() decides by it whether a removal made here still stands,
    // and whether to count the copy as received.
    bool remoteChanged = false;
};

// Starts from the local item, so fields that are not compared stay as they are here. With a base
// of "Lunch" at 12:00, a new title "Team lunch" here and a move to 13:00 on the server give "Team
// lunch" at 13:00. Two different new titles set conflict instead.
Merged merge(Kind kind, const QJsonObject &base, const QJsonObject &local, const QJsonObject &remote)
{
    Merged result { local };
    // Decides one group of fields at a time. Changed here alone: the local value stays. Changed
    // differently on both sides: the local value stays and the conflict is flagged. In the other
    // cases the server's values are taken, and a key its copy lacks is removed, because inserting
    // an undefined QJsonValue drops the key.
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
        // Date, time, zone and start are decided as one group. Merged one by one, a new date from
        // one side could be joined with a new time from the other, giving a moment that neither
        // side chose.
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
    // In a full listing, silence means removal: fetch() adds to the removed list each known record
    // whose path was not listed. In a partial listing, a path that is not named has merely not
    // changed.
    bool full = false;
};

CalDavSync::CalDavSync(ItemStore *store, Kind kind, const Account &account, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_kind(kind)
    , m_account(account)
    , m_network(new QNetworkAccessManager(this))
{
    // Redirects are followed unless they lead from https to plain http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

CalDavSync::~CalDavSync()
{
    // A sync ended by its owner going away reports nothing to it.
    m_running = false;
    // Both flags have to be set before abort(), which emits the reply's finished() at once. The
    // handler in send() then sees m_cancelled and calls fail(), and fail() returns early because
    // m_running is false, so no signal goes out during destruction.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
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

QStringList CalDavSync::conflicts() const
{
    return m_conflicts;
}

QStringList CalDavSync::notSent() const
{
    return m_notSent;
}

CalDavSync::Statistics CalDavSync::statistics() const
{
    return m_statistics;
}

// Conflicts and unsent items are added after a failure as well, since steps finished before the
// error stay in the store and the user still has to hear of them.
QString CalDavSync::summary() const
{
    QString text = m_error.isEmpty() ? tr("Synced: %1 received, %2 sent, %3 removed here, %4 removed on the server.")
                                           .arg(m_statistics.received)
                                           .arg(m_statistics.sent)
                                           .arg(m_statistics.removedHere)
                                           .arg(m_statistics.removedThere)
                                     : tr("Sync failed: %1").arg(m_error);
    if (!m_conflicts.isEmpty())
        text += QLatin1Char(' ')
            + tr("Changed both here and on the server, both versions kept: %1.")
                  .arg(m_conflicts.join(QStringLiteral(", ")));
    for (const QString &reason : m_notSent)
        text += QLatin1Char(' ') + reason;
    return text;
}

// Does nothing while a sync is running. The checks below report through fail(), which emits
// finished() before this method returns, so a caller has to be connected to the signal beforehand.
void CalDavSync::start()
{
    if (m_running)
        return;
    m_running = true;
    m_cancelled = false;
    m_lookedAgain = false;
    m_error.clear();
    m_credentialsRefused = false;
    m_conflicts.clear();
    m_notSent.clear();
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
    // The line break keeps address and user apart, so that two different pairs cannot run together
    // into the same text. A change in either one makes the key differ and starts the sync state
    // afresh.
    const QString accountKey = url.toString() + QLatin1Char('\n') + m_account.user;
    if (m_store->syncValue(QStringLiteral("account")) != accountKey) {
        // Another server or user: what was known of the old one says nothing
        // about the new one, and every item is new to it.
        if (!m_store->resetSync({ { QStringLiteral("account"), accountKey } })) {
            fail(m_store->problem());
            return;
        }
    }
    // Empty until useCollection() has stored a path. A first sync therefore walks through
    // discover(), findHome() and findCollection(), and later ones go straight to pull().
    m_collection = m_store->syncValue(QStringLiteral("collection"));
    if (m_collection.isEmpty())
        discover();
    else
        pull();
}

// Asks for the end and does not report it itself. With a request under way, abort() makes its
// handler call fail(); between two requests, the next send() does so. Either way finished(false)
// is emitted once.
void CalDavSync::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

// Every request of the sync goes through here, one at a time, and the handler starts the next. The
// handler runs for HTTP errors and lost connections too, so it has to look at the status or call
// failed() first. When the sync is cancelled it is not run, and fail() ends the sync.
void CalDavSync::send(const QByteArray &verb, const QString &path, const QByteArray &body,
    const QList<QPair<QByteArray, QByteArray>> &headers, Handler handler)
{
    if (m_cancelled) {
        fail(tr("The sync was cancelled. What was synced so far is kept."));
        return;
    }
    QUrl url = m_account.url;
    // The path is expected decoded, as pathOf() returns it, and QUrl encodes it again for the
    // request. A path that is already percent-encoded would be encoded twice.
    url.setPath(path);
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeout);
    request.setRawHeader(
        "Authorization", "Basic " + (m_account.user + QLatin1Char(':') + m_account.password).toUtf8().toBase64());
    request.setRawHeader("User-Agent", "Vantrel demo");
    // The type follows from the body: calendar objects begin with "BEGIN:", while the XML requests
    // begin with their declaration. A request without a body gets no content type.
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
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler = std::move(handler)] {
        reply->deleteLater();
        // Cleared before the handler runs, because the handler usually sends the next request and
        // stores that reply in m_reply. Clearing it afterwards would leave cancel() with nothing
        // to abort.
        if (m_reply == reply)
            m_reply = nullptr;
        if (m_cancelled) {
            fail(tr("The sync was cancelled. What was synced so far is kept."));
            return;
        }
        handler(reply);
    });
}

// Puts a failed reply into words for the user. The text in what is a phrase such as "receiving
// changes", which has to fit into the middle of these sentences.
QString CalDavSync::describe(QNetworkReply *reply, const QString &what) const
{
    const QString host = m_account.url.host();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // No HTTP status means that no response arrived, so the cause comes from the network error. A
    // request stopped by the transfer timeout has no status either and is described like a lost
    // connection.
    if (status == 0) {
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

// Has a side effect besides its answer: when it returns true, fail() has already ended the sync,
// and the caller must return without calling its continuation. Statuses with a meaning of their
// own, such as 404 or 412, have to be handled before this call or be named in accepted.
bool CalDavSync::failed(QNetworkReply *reply, const QString &what, QList<int> accepted)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (accepted.isEmpty())
        accepted = { 200, 201, 204, 207 };
    if (status != 0 && accepted.contains(status)) {
        // size() of a network reply counts the bytes still waiting to be read, so this check works
        // only before the handler calls readAll().
        if (reply->size() > maxReplySize) {
            fail(tr("The server %1 sent more than this program reads at once.").arg(m_account.url.host()));
            return true;
        }
        return false;
    }
    m_credentialsRefused = status == 401;
    fail(describe(reply, what));
    return true;
}

// Once the sync has ended, further errors are ignored. The first message is kept and finished() is
// not emitted a second time.
void CalDavSync::fail(const QString &message)
{
    if (!m_running)
        return;
    m_error = message;
    finish();
}

void CalDavSync::finish()
{
    // Cleared before the signal is emitted, so that a slot connected to finished() may call
    // start() again at once.
    m_running = false;
    Q_EMIT finished(m_error.isEmpty());
}

// First of three lookups: the address leads to the principal, the principal to the calendar home,
// and the home to a collection. A server that answers without naming a principal is not an error:
// the search goes on from the given address.
void CalDavSync::discover()
{
    Q_EMIT progress(tr("Looking for your calendars..."), 0, 0);
    const QString start = m_account.url.path().isEmpty() ? QStringLiteral("/") : m_account.url.path();
    send("PROPFIND", start, propfind(QStringLiteral("<d:current-user-principal/>")), { { "Depth", "0" } },
        [this, start](QNetworkReply *reply) {
            if (failed(reply, tr("looking for your calendars")))
                return;
            const Multistatus ms = readMultistatus(reply->readAll());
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
            // Without a calendar-home-set in the reply, the principal's own path serves as the
            // home.
            QString home = principal;
            for (const Response &response : ms.responses) {
                const QStringList hrefs = response.properties.value(caldav + QStringLiteral("calendar-home-set")).hrefs;
                if (!hrefs.isEmpty())
                    home = hrefs.first();
            }
            findCollection(withSlash(home));
        });
}

// Lists the home and its direct members and picks one calendar that takes this kind of item. The
// first that fits is kept, unless a later one is made for this component alone. Given a calendar
// for both kinds followed by one for events only, an agenda uses the second.
void CalDavSync::findCollection(const QString &home)
{
    send("PROPFIND", home,
        propfind(
            QStringLiteral("<d:resourcetype/><d:displayname/><d:sync-token/><c:supported-calendar-component-set/>")),
        { { "Depth", "1" } }, [this, home](QNetworkReply *reply) {
            if (failed(reply, tr("looking for your calendars")))
                return;
            const Multistatus ms = readMultistatus(reply->readAll());
            const QString component = componentName(m_kind);
            QString best;
            bool bestHasToken = false;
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
                // False for a calendar that names no components: it may be used, but it gives way
                // to a dedicated one.
                const bool only = names == QStringList { component };
                if (best.isEmpty() || (only && !bestOnly)) {
                    best = withSlash(response.href);
                    bestOnly = only;
                    bestHasToken = response.properties.contains(dav + QStringLiteral("sync-token"));
                }
            }
            if (best.isEmpty())
                makeCollection(home);
            else
                useCollection(best, bestHasToken);
        });
}

// Reached when no calendar in the home takes this kind of item. The home must end in a slash,
// which findHome() sees to, because the new name is simply added to it.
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
    send("MKCALENDAR", path, body, {}, [this, path](QNetworkReply *reply) {
        if (failed(reply, tr("making a calendar"), { 200, 201 }))
            return;
        // Found again, so that what the server made is what is used.
        send("PROPFIND", path, propfind(QStringLiteral("<d:sync-token/>")), { { "Depth", "0" } },
            [this, path](QNetworkReply *reply) {
                if (failed(reply, tr("looking for your calendars")))
                    return;
                const Multistatus ms = readMultistatus(reply->readAll());
                bool hasToken = false;
                for (const Response &response : ms.responses)
                    hasToken = hasToken || response.properties.contains(dav + QStringLiteral("sync-token"));
                useCollection(path, hasToken);
            });
    });
}

// Stores the collection together with an empty token and the way it is to be listed, in one
// change. The empty token makes the first listChanges() a full listing. An empty "incremental"
// value means that the server offers no sync token, and pull() then compares version tags through
// listVersions().
void CalDavSync::useCollection(const QString &path, bool hasSyncToken)
{
    m_collection = path;
    if (!m_store->applySync({},
            { { QStringLiteral("collection"), path }, { QStringLiteral("token"), QString() },
                { QStringLiteral("incremental"), hasSyncToken ? QStringLiteral("1") : QString() } })) {
        fail(m_store->problem());
        return;
    }
    pull();
}

void CalDavSync::pull()
{
    Q_EMIT progress(tr("Looking for changes on the server..."), 0, 0);
    if (m_store->syncValue(QStringLiteral("incremental")).isEmpty())
        listVersions();
    else
        listChanges(m_store->syncValue(QStringLiteral("token")));
}

// Asks what changed since the token; an empty token asks for everything. A known token gives a
// partial listing with removals named one by one, an empty one a full listing from which fetch()
// works them out.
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
        // Tried again only when a token was sent. The second call has an empty one, so a repeated
        // 403 or 409 falls through to failed() and the calls cannot go round in circles.
        if ((status == 403 || status == 409) && !token.isEmpty()) {
            // The server no longer knows the token: everything is listed again.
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
            fail(tr("The server %1 sent a list of changes that cannot be read.").arg(m_account.url.host()));
            return;
        }
        Listing listing;
        listing.full = token.isEmpty();
        listing.token = ms.syncToken;
        for (const Response &response : ms.responses) {
            // The collection may list itself among its members. It is no calendar object and must
            // not be fetched as one.
            if (withSlash(response.href) == m_collection)
                continue;
            if (response.status == 404)
                listing.removed.append(response.href);
            else
                listing.changed.append(
                    { response.href, response.properties.value(dav + QStringLiteral("getetag")).text.trimmed() });
        }
        fetch(listing, 0);
    });
}

// For servers without sync tokens: every path is listed with its version tag. The listing is
// marked full, so fetch() finds changes by comparing tags and removals by what is absent. The
// token stays empty.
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
                fail(tr("The server %1 sent a list of changes that cannot be read.").arg(m_account.url.host()));
                return;
            }
            Listing listing;
            listing.full = true;
            for (const Response &response : ms.responses) {
                if (withSlash(response.href) == m_collection)
                    continue;
                listing.changed.append(
                    { response.href, response.properties.value(dav + QStringLiteral("getetag")).text.trimmed() });
            }
            fetch(listing, 0);
        });
}

void CalDavSync::collectionGone()
{
    // The calendar was removed on the server: what was known of it no longer
    // holds, every item here is new to the calendar found (or made) now.
    if (m_lookedAgain) {
        fail(tr("The calendar %1 on the server %2 cannot be found.").arg(m_collection, m_account.url.host()));
        return;
    }
    // Reset only by start(), so each sync looks for another calendar once. Without this, a server
    // that keeps offering a collection it then answers with 404 would hold the sync in an endless
    // loop.
    m_lookedAgain = true;
    qCDebug(VANTREL_DEMO_LOG) << "the calendar" << m_collection << "is gone; looking for another";
    if (!m_store->resetSync({ { QStringLiteral("account"), m_store->syncValue(QStringLiteral("account")) } })) {
        fail(m_store->problem());
        return;
    }
    m_collection.clear();
    discover();
}

// Fetches the changed copies batch by batch, calling itself from the reply with the next position.
// The first call, with from at 0, also narrows the list, and later calls are given that narrowed
// list. Once it is used up, or if it was empty from the start, control goes on to applyRemovals().
void CalDavSync::fetch(const Listing &given, int from)
{
    Listing listing = given;
    if (from == 0) {
        // Copies whose version tag is the one last seen are not fetched again:
        // among them the copies this program wrote itself.
        QList<QPair<QString, QString>> wanted;
        // Holds every listed path, also those left out of wanted because their tag is unchanged.
        // Were it filled from wanted alone, each unchanged item would look removed in a full
        // listing.
        QSet<QString> listed;
        for (const auto &entry : std::as_const(listing.changed)) {
            listed.insert(entry.first);
            const ItemStore::SyncRecord record = m_store->syncRecordAt(entry.first);
            // Tags are compared as plain text here, so a weak one still saves a fetch although it
            // is of no use for If-Match. A record without a tag is fetched again each time it is
            // listed.
            if (record.href.isEmpty() || record.etag.isEmpty() || record.etag != entry.second)
                wanted.append(entry);
        }
        listing.changed = wanted;
        if (listing.full) {
            const QList<ItemStore::SyncRecord> records = m_store->syncRecords();
            for (const ItemStore::SyncRecord &record : records) {
                if (!listed.contains(record.href))
                    listing.removed.append(record.href);
            }
        }
    }
    if (from >= listing.changed.size()) {
        applyRemovals(listing);
        return;
    }
    Q_EMIT progress(tr("Receiving changes..."), from, int(listing.changed.size()));
    QString hrefs;
    // With 250 wanted copies the calls run over 0 to 99, 100 to 199 and 200 to 249. The fourth
    // starts at 250, finds nothing left and turns to the removals.
    const int to = std::min(int(listing.changed.size()), from + fetchBatch);
    for (int i = from; i < to; ++i)
        hrefs += QStringLiteral("<d:href>%1</d:href>")
                     .arg(xmlEscaped(QString::fromUtf8(QUrl::toPercentEncoding(listing.changed.at(i).first, "/"))));
    const QByteArray body
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                         "<d:prop><d:getetag/><c:calendar-data/></d:prop>%1</c:calendar-multiget>")
              .arg(hrefs)
              .toUtf8();
    send("REPORT", m_collection, body, { { "Depth", "1" } }, [this, listing, to](QNetworkReply *reply) {
        if (failed(reply, tr("receiving changes")))
            return;
        const Multistatus ms = readMultistatus(reply->readAll());
        QList<Fetched> fetched;
        for (const Response &response : ms.responses) {
            const QString ics = response.properties.value(caldav + QStringLiteral("calendar-data")).text;
            if (!ics.isEmpty())
                fetched.append(
                    { response.href, response.properties.value(dav + QStringLiteral("getetag")).text.trimmed(), ics });
        }
        if (!apply(fetched)) {
            fail(m_store->problem());
            return;
        }
        fetch(listing, to);
    });
}

// Brings copies from the server together with the items here and stores the outcome, along with
// any values, in one change. Returns false when the store could not save, and the caller then has
// to end the sync. With neither copies nor values, nothing is written.
bool CalDavSync::apply(const QList<Fetched> &fetched, const QMap<QString, QString> &values)
{
    if (fetched.isEmpty() && values.isEmpty())
        return true;
    // Decided inside the store's change, on the items as they are under the
    // write lock: a save in another program meanwhile is seen, not undone.
    int received = 0;
    QStringList conflicts;
    const auto decide = [&] {
        // Reset inside the function, so that the counts belong to its latest run if the store
        // should call it more than once. They reach the statistics only after the store has saved.
        received = 0;
        conflicts.clear();
        QList<ItemStore::SyncStep> steps;
        QSet<QString> usedIds;
        for (const Fetched &copy : fetched) {
            QJsonObject remote = itemFromIcs(m_kind, copy.ics);
            if (remote.isEmpty())
                continue; // not an event (to-do): left to the programs that show it
            const ItemStore::SyncRecord record = m_store->syncRecordAt(copy.href);
            // For a path already known, the id of the record wins over the one in the copy, so the
            // item keeps its identity here even if the UID was changed on the server.
            QString id = record.href.isEmpty() ? remote.value(QStringLiteral("id")).toString() : record.id;
            if (record.href.isEmpty()) {
                // Two copies with one UID on the server stay two items here.
                const ItemStore::SyncRecord other = m_store->syncRecord(id);
                // The second test covers two new copies with one UID in the same batch: the first
                // is not stored yet at this point, so the store cannot know of it.
                if (!other.href.isEmpty() || usedIds.contains(id))
                    id = ItemStore::newId();
            }
            usedIds.insert(id);
            remote.insert(QStringLiteral("id"), id);
            const QString content = ItemStore::contentOf(remote);
            const QJsonObject local = m_store->item(id);
            const QString localContent = local.isEmpty() ? QString() : ItemStore::contentOf(local);
            const QJsonObject base = record.href.isEmpty() ? QJsonObject() : itemOf(record.synced);

            ItemStore::SyncStep step;
            step.id = id;
            step.writeRecord = true;
            // The record takes the server's content as the new base even where the item here
            // differs. That difference is what marks a change as still to be sent.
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
                // The same on both sides already: only the record is brought up to date.
            } else if (!base.isEmpty() && !merge(m_kind, base, local, remote).conflict) {
                // Changes that do not meet are merged: what is left of the
                // change here is sent on top of the server's copy.
                const Merged merged = merge(m_kind, base, local, remote);
                // Say the title was changed here and the time on the server. The item now gets the
                // new time, while the record holds the old title with the new time, so push()
                // later sends the title alone.
                if (ItemStore::contentOf(merged.item) != localContent) {
                    step.writeItem = true;
                    step.item = merged.item;
                }
                if (merged.remoteChanged)
                    ++received;
            } else {
                // Changed on both sides: the server's version takes the item's
                // place, and the version made here is kept beside it, whole,
                // to be sent under a UID of its own.
                steps.append(keptCopy(local, base, record.ics, true));
                step.writeItem = true;
                step.item = remote;
                conflicts.append(QStringLiteral("\"%1\"").arg(titleOf(local)));
                ++received;
            }
            steps.append(step);
        }
        return steps;
    };
    if (!m_store->applyDecided(decide, values))
        return false;
    m_statistics.received += received;
    m_conflicts.append(conflicts);
    return true;
}

// Builds the step that keeps a local version whole. With newUid it gets a fresh id and stands
// beside the server's version. Without it the id stays, for an item that was removed on the server
// and is to be sent anew. The caller fills in what happens to the record.
ItemStore::SyncStep CalDavSync::keptCopy(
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
        // If the change cannot be written into the old copy, the item is still kept, just without
        // a new "copyOf" entry.
        if (edit.error.isEmpty()) {
            // Saved as the base because the calendar text beside it already contains this version:
            // when the copy is sent, only edits made after this point are applied to it. An older
            // "copyOf" is dropped, so that the entries do not nest.
            QJsonObject shown = local;
            shown.remove(QStringLiteral("copyOf"));
            copy.insert(QStringLiteral("copyOf"),
                QJsonObject { { QStringLiteral("ics"), withUid(edit.ics, id) }, { QStringLiteral("base"), shown } });
        }
    }
    ItemStore::SyncStep step;
    step.id = id;
    step.writeItem = true;
    step.item = copy;
    return step;
}

// Runs after the last batch of copies has been stored, and then starts the sending. A record whose
// item is already gone here is simply dropped, which settles a removal made on both sides. Paths
// without a record were never items here and are passed over.
void CalDavSync::applyRemovals(const Listing &listing)
{
    // Decided under the write lock, like every step of the sync.
    int removedHere = 0;
    QStringList conflicts;
    const auto decide = [&] {
        removedHere = 0;
        conflicts.clear();
        QList<ItemStore::SyncStep> steps;
        for (const QString &href : listing.removed) {
            const ItemStore::SyncRecord record = m_store->syncRecordAt(href);
            if (record.href.isEmpty())
                continue;
            ItemStore::SyncStep step;
            step.id = record.id;
            step.removeRecord = true;
            const QJsonObject local = m_store->item(record.id);
            if (!local.isEmpty()) {
                // Equal to the content of the last sync means untouched here, so the server's
                // removal is carried out.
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
    // stopped before this point asks again from the old one.
    QMap<QString, QString> values;
    // A collection listed by version tags has no token to keep. Its values stay empty, and the
    // steps are stored alone.
    if (!m_store->syncValue(QStringLiteral("incremental")).isEmpty())
        values.insert(QStringLiteral("token"), listing.token);
    if (!m_store->applyDecided(decide, values)) {
        fail(m_store->problem());
        return;
    }
    m_statistics.removedHere += removedHere;
    m_conflicts.append(conflicts);
    push(0);
}

// Sends in rounds, reading the pending changes anew from the store each time, because handling a
// conflict adds new ones. Passes 0 and 1 send and pass 2 just finishes. What is still pending then
// waits for the next sync.
void CalDavSync::push(int pass)
{
    m_pending = m_store->pendingChanges();
    // A conflict found while sending leaves a copy to send: one more round
    // sends it, and no more than that.
    if (m_pending.isEmpty() || pass >= 2) {
        finish();
        return;
    }
    sendChange(0, pass);
}

// Sends one pending change and goes to the next from its reply, so that requests follow one
// another. Past the end of the list it starts the next round. A path that neither calls next nor
// ends in fail() would leave the sync running for ever.
void CalDavSync::sendChange(int index, int pass)
{
    if (index >= m_pending.size()) {
        push(pass + 1);
        return;
    }
    Q_EMIT progress(tr("Sending changes..."), index, int(m_pending.size()));
    // A copy, since the handlers below use it after this call has returned.
    const ItemStore::PendingChange change = m_pending.at(index);
    const auto next = [this, index, pass] { sendChange(index + 1, pass); };

    if (change.kind == ItemStore::PendingChange::Removed) {
        withTag(
            change.record,
            [this, change, next](const QByteArray &tag) {
                QList<QPair<QByteArray, QByteArray>> headers;
                if (!tag.isEmpty())
                    headers.append(qMakePair(QByteArray("If-Match"), tag));
                send("DELETE", change.record.href, {}, headers, [this, change, next](QNetworkReply *reply) {
                    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                    // The tag no longer matches. After fetchOne() the record carries the tag read
                    // now: if the removal still stands, the next round sends it with that tag; if
                    // a shown field changed on the server, the item is back here.
                    if (status == 412) {
                        // Changed on the server since: decided again with the copy there.
                        fetchOne(change.record.href, next);
                        return;
                    }
                    // A 404 counts as success here, because the copy is gone, which is what was
                    // asked for.
                    if (failed(reply, tr("removing an item"), { 200, 204, 404 }))
                        return;
                    ItemStore::SyncStep step;
                    step.id = change.record.id;
                    step.removeRecord = true;
                    if (!m_store->applySync({ step })) {
                        fail(m_store->problem());
                        return;
                    }
                    ++m_statistics.removedThere;
                    next();
                });
            },
            next);
        return;
    }

    const QString id = change.item.value(QStringLiteral("id")).toString();
    const bool added = change.kind == ItemStore::PendingChange::Added;
    const QString href = added ? hrefOf(id) : change.record.href;
    QJsonObject item = change.item;
    item.remove(QStringLiteral("copyOf"));
    const QJsonObject copyOf = change.item.value(QStringLiteral("copyOf")).toObject();
    // A new item that carries a "copyOf" is written on top of the calendar text kept with it,
    // against the base stored there. An item already known to the server is written on top of its
    // last read copy, so that both paths send just the difference.
    const Edit edit = added ? icsFromItem(m_kind, item, copyOf.value(QStringLiteral("ics")).toString(),
                          copyOf.value(QStringLiteral("base")).toObject())
                            : icsFromItem(m_kind, item, change.record.ics, itemOf(change.record.synced));
    if (!edit.error.isEmpty()) {
        // Kept here, to be sent once it can be written; the rest goes on.
        qCWarning(VANTREL_DEMO_LOG).noquote() << edit.error;
        m_notSent.append(edit.error);
        next();
        return;
    }
    const QString ics = edit.ics;
    // Taken from the change as it was pending, before the request goes out. When the reply arrives
    // it is compared with the item as it is then, which shows whether someone edited it in
    // between.
    const QString content = ItemStore::contentOf(change.item);
    const auto put = [this, id, href, ics, content, next](const QList<QPair<QByteArray, QByteArray>> &headers) {
        send("PUT", href, ics.toUtf8(), headers, [this, id, href, ics, content, next](QNetworkReply *reply) {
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
            if (failed(reply, tr("sending a change"), { 200, 201, 204 }))
                return;
            const QString tag = QString::fromUtf8(reply->rawHeader("ETag"));
            const Kind kind = m_kind;
            const bool settled = m_store->applyDecided([this, kind, id, href, ics, content, tag] {
                ItemStore::SyncStep step;
                step.id = id;
                step.writeRecord = true;
                // The content as sent: a change made here meanwhile is still to send.
                step.record = { id, href, usableTag(tag) ? tag : QString(), ics, content };
                const QJsonObject now = m_store->item(id);
                // Unedited since it was sent: the "copyOf" entry has done its work and is removed,
                // and the base must then be the item without it, or it would count as changed
                // again. If it was edited meanwhile, the item is left alone and stays pending
                // against the content sent.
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
                return QList<ItemStore::SyncStep> { step };
            });
            if (!settled) {
                fail(m_store->problem());
                return;
            }
            ++m_statistics.sent;
            if (usableTag(tag))
                next();
            else
                readTag(id, href, ics, next);
        });
    };
    if (added) {
        // Lets the server create the copy only if nothing exists at that path. Otherwise it
        // answers 412, and what is there is read instead of being overwritten.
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

// Calls write with the tag to use, or next when the copy was dealt with in another way, but not
// both. An empty tag tells the writer to leave out If-Match.
void CalDavSync::withTag(const ItemStore::SyncRecord &record, const std::function<void(const QByteArray &)> &write,
    const std::function<void()> &next)
{
    if (usableTag(record.etag)) {
        write(record.etag.toUtf8());
        return;
    }
    // No tag to make the write conditional on: the copy is read first, and
    // written only when it is still the one last read.
    send("GET", record.href, {}, {}, [this, record, write, next](QNetworkReply *reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 404) {
            // Removed on the server: a removal is done, a change is kept and sent anew.
            goneThere(record.id, next);
            return;
        }
        if (failed(reply, tr("receiving a change"), { 200 }))
            return;
        const QString tag = QString::fromUtf8(reply->rawHeader("ETag"));
        const QString ics = QString::fromUtf8(reply->readAll());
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

// Settles an item whose copy has vanished from the server. Untouched here, it is removed; changed
// here, it is kept under its id without a record, so that it counts as new. Record and item are
// read inside the store's change, since either may differ from when the request was sent.
void CalDavSync::goneThere(const QString &id, const std::function<void()> &next)
{
    QStringList conflicts;
    int removedHere = 0;
    const bool ok = m_store->applyDecided([this, id, &conflicts, &removedHere] {
        conflicts.clear();
        removedHere = 0;
        const ItemStore::SyncRecord record = m_store->syncRecord(id);
        const QJsonObject local = m_store->item(id);
        ItemStore::SyncStep step;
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
        return QList<ItemStore::SyncStep> { step };
    });
    if (!ok) {
        fail(m_store->problem());
        return;
    }
    m_statistics.removedHere += removedHere;
    m_conflicts.append(conflicts);
    next();
}

// Called after the record of a sent item has been stored. Failing to read the tag does not end the
// sync: withTag() finds no usable one next time and reads the copy then.
void CalDavSync::readTag(const QString &id, const QString &href, const QString &sent, const std::function<void()> &next)
{
    // The server gave no tag (or a weak one) for what was written: its tag
    // and copy are read back, so that the next write names the right one.
    send("GET", href, {}, {}, [this, id, href, sent, next](QNetworkReply *reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            // Read again before the next write instead.
            next();
            return;
        }
        const QString tag = QString::fromUtf8(reply->rawHeader("ETag"));
        const QString ics = QString::fromUtf8(reply->readAll());
        const bool ok = m_store->applyDecided([this, id, href, sent, tag, ics] {
            ItemStore::SyncRecord record = m_store->syncRecord(id);
            // The record may have moved on while the request was under way. The tag belongs to the
            // text that was sent, so it is stored only if the record still names that path and
            // text. An empty list of steps changes nothing.
            if (record.href != href || record.ics != sent)
                return QList<ItemStore::SyncStep>();
            record.etag = tag;
            // The server may hand back the text in a different form than it was sent. Keeping its
            // own version lets sameCopy() recognise it at the next comparison.
            record.ics = ics;
            ItemStore::SyncStep step;
            step.id = id;
            step.writeRecord = true;
            step.record = record;
            return QList<ItemStore::SyncStep> { step };
        });
        if (!ok) {
            fail(m_store->problem());
            return;
        }
        next();
    });
}

// Reads a single copy after a write was refused with 412 and passes it through apply(), which
// merges it or keeps both versions. The refused change is not repeated here: then goes on with the
// list, and the next round sends what is still pending.
void CalDavSync::fetchOne(const QString &href, const std::function<void()> &then)
{
    send("GET", href, {}, {}, [this, href, then](QNetworkReply *reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 404) {
            // Removed there since it was listed: what changed here is kept.
            const ItemStore::SyncRecord record = m_store->syncRecordAt(href);
            // Without a record there is nothing to settle: the item was new here and stays pending
            // as new.
            if (record.href.isEmpty())
                then();
            else
                goneThere(record.id, then);
            return;
        }
        if (failed(reply, tr("receiving a change"), { 200 }))
            return;
        const Fetched copy { href, QString::fromUtf8(reply->rawHeader("ETag")), QString::fromUtf8(reply->readAll()) };
        if (!apply({ copy })) {
            fail(m_store->problem());
            return;
        }
        then();
    });
}

// The path for an item the server does not know yet. A slash in the id would name a folder below
// the collection, so "a/b" becomes "a-b.ics". Relies on m_collection ending in a slash.
QString CalDavSync::hrefOf(const QString &id) const
{
    QString name = id;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return m_collection + name + QStringLiteral(".ics");
}

// Cut to 60 characters, since it is used in messages that may list several titles in a row.
QString CalDavSync::titleOf(const QJsonObject &item) const
{
    return item.value(QStringLiteral("title")).toString().left(60);
}
