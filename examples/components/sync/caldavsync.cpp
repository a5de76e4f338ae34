// SPDX-License-Identifier: LGPL-2.1-or-later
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

CalDavSync::CalDavSync(ItemStore *store, Kind kind, const Account &account, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_kind(kind)
    , m_account(account)
    , m_network(new QNetworkAccessManager(this))
{
    // A user name and password written into the address are the account's:
    // the address is used and kept (in the journal, in what is logged and
    // told) without them.
    if (!m_account.url.userInfo().isEmpty()) {
        if (m_account.user.isEmpty())
            m_account.user = m_account.url.userName();
        if (m_account.password.isEmpty())
            m_account.password = m_account.url.password();
        m_account.url = m_account.url.adjusted(QUrl::RemoveUserInfo);
    }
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
        fail(tr("The server address \"%1\" is not a web address (https://...).").arg(url.toDisplayString()));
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
    QMap<QString, QString> values = m_store->journal()->values();
    if (values.value(QStringLiteral("account")) != accountKey) {
        // Another server or user: what was known of the old one says nothing
        // about the new one, and every item is new to it.
        values = { { QStringLiteral("account"), accountKey } };
        if (!m_store->journal()->reset(values)) {
            fail(m_store->problem());
            return;
        }
    }
    m_refused = QJsonDocument::fromJson(values.value(QStringLiteral("refused")).toUtf8()).object();
    m_collection = values.value(QStringLiteral("collection"));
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

bool CalDavSync::readListing(QNetworkReply *reply, const QString &what, WebDav::Multistatus *listing)
{
    if (failed(reply, what))
        return false;
    *listing = WebDav::Multistatus::read(reply->readAll(), reply->url().path());
    if (!listing->valid) {
        fail(listingUnreadable());
        return false;
    }
    return !namesElsewhere(*listing);
}

bool CalDavSync::namesElsewhere(const WebDav::Multistatus &ms)
{
    // What a server names with a whole URL of another server (a calendar
    // home, a principal or a calendar there) is not looked for there with
    // the password of this one, nor under the same path here: the user is
    // told where it is.
    for (const QUrl &url : ms.urls) {
        if (sameOrigin(url))
            continue;
        const QString other
            = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                  .toDisplayString();
        qCWarning(VANTREL_DEMO_LOG) << "the server named another server:" << other;
        fail(tr("The server %1 named another server, %2, as the place of your calendars. Nothing was sent there, "
                "not your password either, and nothing was synced. If your calendars are there, enter that address "
                "in the sync account settings.")
                 .arg(m_account.url.host(), other));
        return true;
    }
    return false;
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
    send("PROPFIND", start, WebDav::propfindBody(QStringLiteral("<d:current-user-principal/>")), { { "Depth", "0" } },
        [this, start](QNetworkReply *reply) {
            WebDav::Multistatus ms;
            if (!readListing(reply, tr("looking for your calendars"), &ms))
                return;
            QString principal = start;
            for (const WebDav::Response &response : ms.responses) {
                const QStringList hrefs
                    = response.properties.value(WebDav::dav + QStringLiteral("current-user-principal")).hrefs;
                if (!hrefs.isEmpty())
                    principal = hrefs.first();
            }
            findHome(principal);
        });
}

void CalDavSync::findHome(const QString &principal)
{
    send("PROPFIND", principal, WebDav::propfindBody(QStringLiteral("<c:calendar-home-set/>")), { { "Depth", "0" } },
        [this, principal](QNetworkReply *reply) {
            WebDav::Multistatus ms;
            if (!readListing(reply, tr("looking for your calendars"), &ms))
                return;
            QString home = principal;
            for (const WebDav::Response &response : ms.responses) {
                const QStringList hrefs
                    = response.properties.value(WebDav::caldav + QStringLiteral("calendar-home-set")).hrefs;
                if (!hrefs.isEmpty())
                    home = hrefs.first();
            }
            findCollection(WebDav::withSlash(home));
        });
}

void CalDavSync::findCollection(const QString &home)
{
    send("PROPFIND", home, WebDav::propfindBody(WebDav::calendarProperties), { { "Depth", "1" } },
        [this, home](QNetworkReply *reply) {
            WebDav::Multistatus ms;
            if (!readListing(reply, tr("looking for your calendars"), &ms))
                return;
            bool hasToken = false;
            const QString best = WebDav::chooseCalendar(ms, componentName(m_kind), &hasToken);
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
    const QByteArray body = WebDav::makeCalendarBody(title, componentName(m_kind));
    Q_EMIT progress(tr("Making a calendar for %1 on the server...").arg(title), 0, 0);
    send("MKCALENDAR", path, body, {}, [this, path, home](QNetworkReply *reply) {
        if (failed(reply, tr("making a calendar"), { 200, 201 }))
            return;
        // Found again, so that what the server made is what is used.
        send("PROPFIND", path, WebDav::propfindBody(QStringLiteral("<d:sync-token/>")), { { "Depth", "0" } },
            [this, path, home](QNetworkReply *reply) {
                WebDav::Multistatus ms;
                if (!readListing(reply, tr("looking for your calendars"), &ms))
                    return;
                bool hasToken = false;
                for (const WebDav::Response &response : ms.responses)
                    hasToken = hasToken || response.properties.contains(WebDav::dav + QStringLiteral("sync-token"));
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
