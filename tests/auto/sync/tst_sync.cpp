// SPDX-License-Identifier: LGPL-2.1-or-later
// Two-way sync of the agenda and tasks stores with a real CalDAV server
// (Debian's radicale), checked and changed "from another device" through
// python3-caldav.
#include "caldavsync.h"
#include "demostore.h"
#include "radicale.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;

namespace
{
const QString password = QStringLiteral("correct horse");

QString eventIcs(const QString &uid, const QString &summary, const QString &extra = QString())
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\nBEGIN:VEVENT\r\n"
                          "UID:%1\r\nDTSTAMP:20261201T090000Z\r\nDTSTART;VALUE=DATE:20261220\r\n"
                          "DTEND;VALUE=DATE:20261221\r\nSUMMARY:%2\r\n%3END:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(uid, summary, extra);
}

QJsonObject entry(const QString &title)
{
    return QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
        { QStringLiteral("date"), QStringLiteral("2026-12-21") }, { QStringLiteral("time"), QStringLiteral("14:30") },
        { QStringLiteral("title"), title } };
}

QStringList titles(const QList<QJsonObject> &items)
{
    QStringList result;
    for (const QJsonObject &item : items)
        result.append(item.value(QStringLiteral("title")).toString());
    result.sort();
    return result;
}
}

class tst_Sync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void init()
    {
        // A user of its own for each test: a fresh principal and calendars.
        static int serial = 0;
        m_user = QStringLiteral("user%1").arg(++serial);
        m_server.addUser(m_user, password);
        QDir(ItemStore::dataDirectory()).removeRecursively();
        bool ok = false;
        peer({ QStringLiteral("make-calendar"), QStringLiteral("events"), QStringLiteral("VEVENT") }, {}, &ok);
        QVERIFY(ok);
        peer({ QStringLiteral("make-calendar"), QStringLiteral("todos"), QStringLiteral("VTODO") }, {}, &ok);
        QVERIFY(ok);
    }

    void cleanup()
    {
        // A test that stopped the server and failed leaves it to be started again.
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_peer.closeWriteChannel();
        m_peer.waitForFinished(10000);
    }

    // The table of what happens on each side after a first sync of "Alpha"
    // (made here) and "Beta" (made on the other device).
    void twoWay_data()
    {
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("there");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("conflicts");

        const QString none, add = QStringLiteral("add"), rename = QStringLiteral("rename"),
                            remove = QStringLiteral("remove");
        const QString alpha = QStringLiteral("Alpha"), beta = QStringLiteral("Beta"),
                      here = QStringLiteral("Alpha here"), there = QStringLiteral("Alpha there"),
                      gamma = QStringLiteral("Gamma");
        QTest::newRow("first sync both ways") << none << none << QStringList { alpha, beta } << 0;
        QTest::newRow("added here") << add << none << QStringList { alpha, beta, gamma } << 0;
        QTest::newRow("added there") << none << add << QStringList { alpha, beta, gamma } << 0;
        QTest::newRow("changed here") << rename << none << QStringList { here, beta } << 0;
        QTest::newRow("changed there") << none << rename << QStringList { there, beta } << 0;
        QTest::newRow("changed on both sides: both kept") << rename << rename << QStringList { here, there, beta } << 1;
        QTest::newRow("removed here") << remove << none << QStringList { beta } << 0;
        QTest::newRow("removed there") << none << remove << QStringList { beta } << 0;
        QTest::newRow("removed here, changed there: kept") << remove << rename << QStringList { there, beta } << 1;
        QTest::newRow("changed here, removed there: kept") << rename << remove << QStringList { here, beta } << 1;
        QTest::newRow("removed on both sides") << remove << remove << QStringList { beta } << 0;
    }

    void twoWay()
    {
        QFETCH(QString, here);
        QFETCH(QString, there);
        QFETCH(QStringList, expected);
        QFETCH(int, conflicts);

        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject alpha = entry(QStringLiteral("Alpha"));
        QVERIFY(store.addItem(alpha));
        putOnServer(eventIcs(QStringLiteral("beta-uid"), QStringLiteral("Beta")));

        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 1);
        QCOMPARE(statistics.received, 1);
        const QStringList both { QStringLiteral("Alpha"), QStringLiteral("Beta") };
        QCOMPARE(titles(store.items()), both);
        QCOMPARE(serverTitles(QStringLiteral("events")), both);
        // The entry made here keeps its time on the other device.
        QVERIFY(serverData(QStringLiteral("Alpha")).contains(QStringLiteral("SUMMARY:Alpha")));
        QCOMPARE(store.item(QStringLiteral("beta-uid")).value(QStringLiteral("date")).toString(),
            QStringLiteral("2026-12-20"));

        const QString id = alpha.value(QStringLiteral("id")).toString();
        if (here == QLatin1String("add")) {
            QVERIFY(store.addItem(entry(QStringLiteral("Gamma"))));
        } else if (here == QLatin1String("rename")) {
            QJsonObject changed = store.item(id);
            changed.insert(QStringLiteral("title"), QStringLiteral("Alpha here"));
            QVERIFY(store.putItem(changed));
        } else if (here == QLatin1String("remove")) {
            QVERIFY(store.removeItem(id));
        }
        bool ok = true;
        if (there == QLatin1String("add"))
            putOnServer(eventIcs(QStringLiteral("gamma-uid"), QStringLiteral("Gamma")));
        else if (there == QLatin1String("rename"))
            peer({ QStringLiteral("set-summary"), QStringLiteral("events"), id, QStringLiteral("Alpha there") }, {},
                &ok);
        else if (there == QLatin1String("remove"))
            peer({ QStringLiteral("delete"), QStringLiteral("events"), id }, {}, &ok);
        QVERIFY(ok);

        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(titles(store.items()), expected);
        QCOMPARE(serverTitles(QStringLiteral("events")), expected);
        QCOMPARE(m_engineConflicts.size(), conflicts);
        if (conflicts > 0)
            QVERIFY2(summary.contains(QStringLiteral("both versions kept")), qPrintable(summary));
        QVERIFY(store.pendingChanges().isEmpty());

        // In step now: the next sync moves nothing.
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.received + statistics.sent + statistics.removedHere + statistics.removedThere, 0);
    }

    // Whatever the demo does not show comes back from a round trip unchanged.
    void keepsWhatTheDemoDoesNotShow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("ics");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("written");

        const QString timezone = QStringLiteral(
            "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
            "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
            "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
            "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n");
        QTest::newRow("event with alarm, recurrence, attendee")
            << int(Kind::Events) << QStringLiteral("events")
            << QStringLiteral(
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n%1BEGIN:VEVENT\r\n"
                   "UID:rich-event\r\nDTSTAMP:20261201T090000Z\r\n"
                   "DTSTART;TZID=Europe/Berlin:20261221T100000\r\nDTEND;TZID=Europe/Berlin:20261221T113000\r\n"
                   "RRULE:FREQ=WEEKLY;COUNT=10\r\nSUMMARY:Weekly review\r\nDESCRIPTION:Bring the numbers\r\n"
                   "LOCATION:Room 4\r\nCATEGORIES:WORK\r\nATTENDEE;CN=Sam:mailto:sam@example.org\r\n"
                   "X-OTHER-DEVICE-COLOUR:teal\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Soon\r\n"
                   "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                   .arg(timezone)
            << QStringList { QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=10"),
                   QStringLiteral("DESCRIPTION:Bring the numbers"), QStringLiteral("LOCATION:Room 4"),
                   QStringLiteral("CATEGORIES:WORK"), QStringLiteral("mailto:sam@example.org"),
                   QStringLiteral("X-OTHER-DEVICE-COLOUR:teal"), QStringLiteral("TRIGGER:-PT15M"),
                   QStringLiteral("DTSTART;TZID=Europe/Berlin:20261221T100000"), QStringLiteral("BEGIN:VTIMEZONE") }
            << QStringLiteral("SUMMARY:Renamed here");
        QTest::newRow("to-do with priority and due date")
            << int(Kind::Todos) << QStringLiteral("todos")
            << QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\nBEGIN:VTODO\r\n"
                              "UID:rich-todo\r\nDTSTAMP:20261201T090000Z\r\nSUMMARY:File the report\r\nPRIORITY:1\r\n"
                              "DUE;VALUE=DATE:20261224\r\nSTATUS:NEEDS-ACTION\r\nX-OTHER-DEVICE-LIST:Work\r\n"
                              "END:VTODO\r\nEND:VCALENDAR\r\n")
            << QStringList { QStringLiteral("PRIORITY:1"), QStringLiteral("DUE;VALUE=DATE:20261224"),
                   QStringLiteral("X-OTHER-DEVICE-LIST:Work") }
            << QStringLiteral("STATUS:COMPLETED");
    }

    void keepsWhatTheDemoDoesNotShow()
    {
        QFETCH(int, kind);
        QFETCH(QString, calendar);
        QFETCH(QString, ics);
        QFETCH(QStringList, kept);
        QFETCH(QString, written);

        bool ok = false;
        peer({ QStringLiteral("put"), calendar }, ics.toUtf8(), &ok);
        QVERIFY(ok);
        ItemStore store(kind == int(Kind::Events) ? QStringLiteral("agenda") : QStringLiteral("tasks"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind(kind), &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        QJsonObject item = store.items().constFirst();
        if (kind == int(Kind::Events)) {
            // 10:00 in Berlin, shown in the local time of the test (UTC).
            QCOMPARE(item.value(QStringLiteral("date")).toString(), QStringLiteral("2026-12-21"));
            QCOMPARE(item.value(QStringLiteral("time")).toString(), QStringLiteral("09:00"));
            item.insert(QStringLiteral("title"), QStringLiteral("Renamed here"));
        } else {
            QCOMPARE(item.value(QStringLiteral("done")).toBool(), false);
            item.insert(QStringLiteral("done"), true);
        }
        QVERIFY(store.putItem(item));
        QVERIFY2(runSync(&store, Kind(kind), &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 1);

        const QJsonArray objects = peerList(calendar);
        QCOMPARE(objects.size(), 1);
        const QString data = objects.at(0).toObject().value(QStringLiteral("data")).toString();
        QVERIFY2(data.contains(written), qPrintable(data));
        for (const QString &line : kept)
            QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
    }

    // A thousand entries: the first sync takes them all, later ones only what changed.
    void thousandItems()
    {
        seed(QStringLiteral("events"), 1000);
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.received, 1000);
        QCOMPARE(store.count(), 1000);

        bool ok = false;
        peer({ QStringLiteral("set-summary"), QStringLiteral("events"), QStringLiteral("seed-500"),
                 QStringLiteral("Changed there") },
            {}, &ok);
        QVERIFY(ok);
        QJsonObject mine = store.item(QStringLiteral("seed-7"));
        mine.insert(QStringLiteral("title"), QStringLiteral("Changed here"));
        QVERIFY(store.putItem(mine));
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.received, 1);
        QCOMPARE(statistics.sent, 1);
        // The list of changes, the one copy fetched, the one copy sent.
        QCOMPARE(statistics.requests, 3);
        QCOMPARE(store.item(QStringLiteral("seed-500")).value(QStringLiteral("title")).toString(),
            QStringLiteral("Changed there"));
        QVERIFY(serverTitles(QStringLiteral("events")).contains(QStringLiteral("Changed here")));
    }

    // The server goes away mid-sync: nothing half written, and the next sync
    // carries on without sending or fetching anything twice.
    void serverStoppedMidSync_data()
    {
        QTest::addColumn<bool>("receiving");
        QTest::newRow("while receiving") << true;
        QTest::newRow("while sending") << false;
    }

    void serverStoppedMidSync()
    {
        QFETCH(bool, receiving);
        const int total = receiving ? 1000 : 30;
        ItemStore store(QStringLiteral("agenda"));
        if (receiving) {
            seed(QStringLiteral("events"), total);
        } else {
            QList<QJsonObject> entries;
            for (int i = 0; i < total; ++i)
                entries.append(entry(QStringLiteral("Entry %1").arg(i, 3, 10, QLatin1Char('0'))));
            QVERIFY(store.addItems(entries));
        }

        CalDavSync stopped(&store, Kind::Events, account());
        connect(&stopped, &CalDavSync::progress, this, [&](const QString &, int done, int) {
            if (done >= (receiving ? 100 : 10))
                m_server.stop();
        });
        QSignalSpy finished(&stopped, &CalDavSync::finished);
        stopped.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY2(stopped.errorString().contains(QStringLiteral("next sync carries on"))
                || stopped.errorString().contains(QStringLiteral("not answering")),
            qPrintable(stopped.errorString()));
        const int before = receiving ? store.count() : int(store.syncRecords().size());
        QVERIFY2(before > 0 && before < total, qPrintable(QString::number(before)));

        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), total);
        QCOMPARE(peerList(QStringLiteral("events")).size(), total);
        if (receiving)
            QCOMPARE(statistics.received, total - before);
        else
            QVERIFY2(statistics.sent <= total - before, qPrintable(summary));
        QVERIFY(store.pendingChanges().isEmpty());
    }

    // Failures come back in words a user understands, and change nothing.
    void errors_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("words");

        QTest::newRow("wrong password") << QString() << QStringLiteral("wrong")
                                        << QStringLiteral("user name or password");
        QTest::newRow("server not found")
            << QStringLiteral("https://calendar.invalid/") << password << QStringLiteral("could not be found");
        QTest::newRow("nothing listening")
            << QStringLiteral("http://127.0.0.1:1/") << password << QStringLiteral("not answering");
        QTest::newRow("password unprotected")
            << QStringLiteral("http://calendar.example.org/") << password << QStringLiteral("https://");
    }

    void errors()
    {
        QFETCH(QString, url);
        QFETCH(QString, password);
        QFETCH(QString, words);

        ItemStore store(QStringLiteral("agenda"));
        QVERIFY(store.addItem(entry(QStringLiteral("Stays here"))));
        Account given = account();
        if (!url.isEmpty())
            given.url = QUrl(url);
        given.password = password;
        CalDavSync sync(&store, Kind::Events, given);
        QSignalSpy finished(&sync, &CalDavSync::finished);
        sync.start();
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY2(sync.errorString().contains(words), qPrintable(sync.errorString()));
        QVERIFY(sync.summary().startsWith(QStringLiteral("Sync failed")));
        QCOMPARE(store.pendingChanges().size(), 1);
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Stays here") });
    }

private:
    Account account() const { return Account { m_server.url(), m_user, password }; }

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
        *ok = false;
        if (m_peer.state() == QProcess::NotRunning) {
            m_peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_peer.start(QStringLiteral("/usr/bin/python3"),
                { QStringLiteral(VANTREL_SYNC_PEER), m_server.url().toString(), password });
            if (!m_peer.waitForStarted(10000))
                return {};
        }
        const QJsonObject request { { QStringLiteral("user"), m_user },
            { QStringLiteral("args"), QJsonArray::fromStringList(arguments) },
            { QStringLiteral("input"), QString::fromUtf8(input) } };
        m_peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        if (!QTest::qWaitFor([this] { return m_peer.canReadLine() || m_peer.state() == QProcess::NotRunning; }, 60000)
            || !m_peer.canReadLine())
            return {};
        const QJsonObject answer = QJsonDocument::fromJson(m_peer.readLine()).object();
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

    // Many copies at once are written into the server's storage folder, as
    // its own files: through the server one at a time they would take minutes.
    void seed(const QString &calendar, int count)
    {
        const QString folder = m_server.calendarFolder(m_user, calendar);
        QVERIFY(QFileInfo(folder).isDir());
        for (int i = 0; i < count; ++i) {
            QFile file(folder + QStringLiteral("/seed-%1.ics").arg(i));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(eventIcs(QStringLiteral("seed-%1").arg(i), QStringLiteral("Seeded %1").arg(i)).toUtf8());
        }
        // The server reads new files once, slowly, on the first request
        // that lists them: done here, so that the syncs under test meet
        // the server at its usual speed.
        QNetworkAccessManager network;
        QNetworkRequest request(m_server.url().resolved(QUrl(m_user + QLatin1Char('/') + calendar + QLatin1Char('/'))));
        request.setTransferTimeout(0);
        request.setRawHeader("Depth", "1");
        request.setRawHeader("Authorization", "Basic " + (m_user + QLatin1Char(':') + password).toUtf8().toBase64());
        QNetworkReply *reply = network.sendCustomRequest(request, "PROPFIND",
            QByteArrayLiteral("<propfind xmlns=\"DAV:\"><prop><sync-token/><getetag/></prop></propfind>"));
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 180000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 207);
        delete reply;
    }

    Radicale m_server;
    QProcess m_peer;
    QString m_user;
    QStringList m_engineConflicts;
};

QTEST_GUILESS_MAIN(tst_Sync)
#include "tst_sync.moc"
