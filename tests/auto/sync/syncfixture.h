// SPDX-License-Identifier: LGPL-2.1-or-later
// What the sync tests share: a real CalDAV server (radicale or xandikos, see
// caldavserver.h), a fresh user
// with an events and a to-do calendar for each test, the other device
// (python3-caldav, one process for the whole test), and a sync run to its end.
#ifndef VANTRELTEST_SYNCFIXTURE_H
#define VANTRELTEST_SYNCFIXTURE_H

#include "caldavserver.h"
#include "caldavsync.h"
#include "itemstore.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace SyncTest
{
inline const QString password = QStringLiteral("correct horse");

inline QString eventIcs(const QString &uid, const QString &summary, const QString &extra = QString())
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\nBEGIN:VEVENT\r\n"
                          "UID:%1\r\nDTSTAMP:20261201T090000Z\r\nDTSTART;VALUE=DATE:20261220\r\n"
                          "DTEND;VALUE=DATE:20261221\r\nSUMMARY:%2\r\n%3END:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(uid, summary, extra);
}

inline QJsonObject entry(const QString &title)
{
    return QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
        { QStringLiteral("date"), QStringLiteral("2026-12-21") }, { QStringLiteral("time"), QStringLiteral("14:30") },
        { QStringLiteral("title"), title } };
}

inline QStringList titles(const QList<QJsonObject> &items)
{
    QStringList result;
    for (const QJsonObject &item : items)
        result.append(item.value(QStringLiteral("title")).toString());
    result.sort();
    return result;
}
}

using namespace SyncTest;

class SyncFixture
{
protected:
    void startServer()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void prepareUser()
    {
        // A user of its own for each test: a fresh principal and calendars.
        static int serial = 0;
        m_user = QStringLiteral("user%1").arg(++serial);
        m_server.addUser(m_user, password);
        QDir(ItemStore::dataDirectory()).removeRecursively();
        bool ok = false;
        peer({ QStringLiteral("make-calendar"), QStringLiteral("events"), QStringLiteral("VEVENT") }, {}, &ok);
        QVERIFY(ok);
        if (todosCalendar() != QLatin1String("events")) {
            peer({ QStringLiteral("make-calendar"), todosCalendar(), QStringLiteral("VTODO") }, {}, &ok);
            QVERIFY(ok);
        }
    }

    void stopPeer()
    {
        m_peer.closeWriteChannel();
        m_peer.waitForFinished(10000);
    }

    // The server's own address, or m_syncUrl when the sync is to go through something else.
    Account account() const { return Account { m_syncUrl.isValid() ? m_syncUrl : m_server.url(), m_user, password }; }

    bool runSync(ItemStore *store, Kind kind, CalDavSync::Statistics *statistics, QString *summary)
    {
        CalDavSync sync(store, kind, account());
        QSignalSpy finished(&sync, &CalDavSync::finished);
        sync.start();
        if (finished.isEmpty() && !finished.wait(120000)) {
            *summary = QStringLiteral("the sync did not finish");
            return false;
        }
        *statistics = sync.statistics();
        *summary = sync.summary();
        m_engineConflicts = sync.conflicts();
        return finished.at(0).at(0).toBool();
    }

    QJsonValue peer(const QStringList &arguments, const QByteArray &input, bool *ok)
    {
        return peerAt(&m_peer, m_server.url(), m_user, arguments, input, ok);
    }

    // The other device as \a user of the server at \a url, started in \a process for the first request.
    static QJsonValue peerAt(QProcess *process, const QUrl &url, const QString &user, const QStringList &arguments,
        const QByteArray &input, bool *ok)
    {
        *ok = false;
        if (process->state() == QProcess::NotRunning) {
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(
                QStringLiteral("/usr/bin/python3"), { QStringLiteral(VANTREL_SYNC_PEER), url.toString(), password });
            if (!process->waitForStarted(10000))
                return {};
        }
        const QJsonObject request { { QStringLiteral("user"), user },
            { QStringLiteral("args"), QJsonArray::fromStringList(arguments) },
            { QStringLiteral("input"), QString::fromUtf8(input) } };
        process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        if (!QTest::qWaitFor(
                [process] { return process->canReadLine() || process->state() == QProcess::NotRunning; }, 60000)
            || !process->canReadLine())
            return {};
        const QJsonObject answer = QJsonDocument::fromJson(process->readLine()).object();
        *ok = answer.value(QStringLiteral("ok")).toBool();
        if (!*ok)
            qWarning().noquote() << answer.value(QStringLiteral("error")).toString();
        return answer.value(QStringLiteral("result"));
    }

    QJsonArray peerList(const QString &calendar)
    {
        bool ok = false;
        const QJsonValue list = peer({ QStringLiteral("list"), calendar }, {}, &ok);
        return ok ? list.toArray() : QJsonArray();
    }

    QStringList serverTitles(const QString &calendar)
    {
        QStringList result;
        const QJsonArray list = peerList(calendar);
        for (const QJsonValue &object : list)
            result.append(object.toObject().value(QStringLiteral("summary")).toString());
        result.sort();
        return result;
    }

    QString serverData(const QString &title)
    {
        const QJsonArray list = peerList(QStringLiteral("events"));
        for (const QJsonValue &object : list) {
            if (object.toObject().value(QStringLiteral("summary")).toString() == title)
                return object.toObject().value(QStringLiteral("data")).toString();
        }
        return QString();
    }

    void putOnServer(const QString &ics)
    {
        bool ok = false;
        peer({ QStringLiteral("put"), QStringLiteral("events") }, ics.toUtf8(), &ok);
        QVERIFY(ok);
    }

    // Switches to a user whose "events" calendar holds \a count entries,
    // "seed-0" to "seed-<count - 1>", made for the first test that asks and
    // shared by the later ones (which may change an entry, never the number).
    // The copies are written into the server's storage, as its own files:
    // through the server one at a time they would take minutes.
    void useSeededCalendar(int count)
    {
        QDir(ItemStore::dataDirectory()).removeRecursively();
        const QString seeded = QStringLiteral("seeded%1").arg(count);
        const QString calendar = QStringLiteral("events");
        const bool made = m_seeded.contains(seeded);
        m_user = seeded;
        if (made)
            return;
        m_server.addUser(m_user, password);
        bool ok = false;
        peer({ QStringLiteral("make-calendar"), calendar, QStringLiteral("VEVENT") }, {}, &ok);
        QVERIFY(ok);
        QMap<QString, QByteArray> files;
        for (int i = 0; i < count; ++i)
            files.insert(QStringLiteral("seed-%1.ics").arg(i),
                eventIcs(QStringLiteral("seed-%1").arg(i), QStringLiteral("Seeded %1").arg(i)).toUtf8());
        QString error;
        QVERIFY2(m_server.storeFiles(m_user, calendar, files, &error), qPrintable(error));
        // The server reads new files once, slowly, on the first request
        // that lists them: done here, so that the syncs under test meet
        // the server at its usual speed.
        QNetworkAccessManager network;
        QNetworkRequest request(m_server.url().resolved(QUrl(calendarPath(calendar))));
        request.setTransferTimeout(0);
        request.setRawHeader("Depth", "1");
        request.setRawHeader("Authorization", "Basic " + (m_user + QLatin1Char(':') + password).toUtf8().toBase64());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
        QNetworkReply *reply = network.sendCustomRequest(request, "PROPFIND",
            QByteArrayLiteral("<propfind xmlns=\"DAV:\"><prop><sync-token/><getetag/></prop></propfind>"));
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 180000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 207);
        delete reply;
        m_seeded.append(seeded);
    }

    // The calendar the tasks are synced with. Every calendar of xandikos
    // takes every component (its MKCALENDAR keeps no
    // supported-calendar-component-set): there the tasks share the agenda's
    // calendar, as on a server with a single calendar, and no second one is
    // made, which either sync could take.
    QString todosCalendar() const
    {
        return m_server.kind() == CalDavServer::Xandikos ? QStringLiteral("events") : QStringLiteral("todos");
    }

    /*! Where the user's calendar \a name is on the server. */
    QString calendarPath(const QString &name) const { return m_server.calendarPath(m_user, name); }

    CalDavServer m_server;
    QUrl m_syncUrl;
    QProcess m_peer;
    QString m_user;
    QStringList m_engineConflicts;
    QStringList m_seeded;
};

#endif
