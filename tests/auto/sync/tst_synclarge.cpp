// SPDX-License-Identifier: LGPL-2.1-or-later
// Sync of a thousand agenda entries with a real CalDAV server (Debian's
// radicale or xandikos): incremental syncs move only what changed, and a
// server that goes away mid-sync leaves nothing half done.
#include "syncfixture.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;
using namespace SyncTest;

class tst_SyncLarge : public QObject, public SyncFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startServer(); }
    void init() { prepareUser(); }
    // A test that stopped the server and failed leaves it to be started again.
    void cleanup() { startServer(); }
    void cleanupTestCase() { stopPeer(); }

    void thousandItems()
    {
        useSeededCalendar(1000);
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
        // The list of changes, the one copy fetched, the one copy sent, and
        // the list again, for a token that covers the copy sent.
        QCOMPARE(statistics.requests, 4);
        QCOMPARE(store.item(QStringLiteral("seed-500")).value(QStringLiteral("title")).toString(),
            QStringLiteral("Changed there"));
        QVERIFY(serverTitles(QStringLiteral("events")).contains(QStringLiteral("Changed here")));
    }

    // The server goes away, or the user cancels, mid-sync: nothing half
    // written, and the next sync carries on without sending or fetching
    // anything twice.
    void interruptedMidSync_data()
    {
        QTest::addColumn<bool>("receiving");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("server stopped while receiving") << true << false;
        QTest::newRow("server stopped while sending") << false << false;
        QTest::newRow("cancelled while receiving") << true << true;
        QTest::newRow("cancelled while sending") << false << true;
    }

    void interruptedMidSync()
    {
        QFETCH(bool, receiving);
        QFETCH(bool, cancel);
        const int total = receiving ? 1000 : 30;
        if (receiving)
            useSeededCalendar(total);
        ItemStore store(QStringLiteral("agenda"));
        if (!receiving) {
            QList<QJsonObject> entries;
            for (int i = 0; i < total; ++i)
                entries.append(entry(QStringLiteral("Entry %1").arg(i, 3, 10, QLatin1Char('0'))));
            QVERIFY(store.addItems(entries));
        }

        CalDavSync interrupted(&store, Kind::Events, account());
        connect(&interrupted, &CalDavSync::progress, this, [&](const QString &, int done, int) {
            if (done < (receiving ? 100 : 10))
                return;
            if (cancel)
                interrupted.cancel();
            else
                m_server.stop();
        });
        QSignalSpy finished(&interrupted, &CalDavSync::finished);
        interrupted.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        const QString error = interrupted.errorString();
        if (cancel)
            QVERIFY2(error.contains(QStringLiteral("cancelled")), qPrintable(error));
        else
            QVERIFY2(error.contains(QStringLiteral("next sync carries on"))
                    || error.contains(QStringLiteral("not answering")),
                qPrintable(error));
        const int before = receiving ? store.count() : int(store.journal()->records().size());
        QVERIFY2(before > 0 && before < total, qPrintable(QString::number(before)));

        QString startError;
        QVERIFY2(m_server.start(&startError), qPrintable(startError));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), total);
        QCOMPARE(peerList(QStringLiteral("events")).size(), total);
        if (receiving)
            QCOMPARE(statistics.received, total - before);
        else
            // The change in flight when the server went may have reached it:
            // it is then found there, not sent twice.
            QVERIFY2(statistics.sent >= total - before - 1 && statistics.sent <= total - before, qPrintable(summary));
        QVERIFY(store.journal()->pendingChanges().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_SyncLarge)
#include "tst_synclarge.moc"
