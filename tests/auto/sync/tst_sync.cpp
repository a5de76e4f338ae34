// SPDX-License-Identifier: LGPL-2.1-or-later
// Two-way sync of the agenda and tasks stores with a real CalDAV server
// (Debian's radicale or xandikos), checked and changed "from another device"
// through python3-caldav: the changes on each side, what the demo does not
// show (also of an entry from a calendar file), and the failures told to the
// user.
#include "calendarimport.h"
#include "faultproxy.h"
#include "syncfixture.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

#include <sqlite3.h>

#include <cstring>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;
using namespace SyncTest;

// Tries the two-way sync against a live CalDAV server. A typical test fills a local ItemStore,
// changes the calendar through the fixture's peer process, runs CalDavSync and then compares the
// store, the server's entries, the journal's pending changes and the sync's counters. Qt Test
// starts the server once, calls init() before each data row for a new user and an emptied data
// directory, and calls cleanup() after it; the server and the peer process live on between rows.
// Several tests run one more sync at the end, which must move nothing, to show that the two sides
// really agree.
class tst_Sync : public QObject, public SyncFixture
{
    Q_OBJECT

private Q_SLOTS:
    // A QVERIFY2 that fails inside startServer() returns from that helper only. Qt Test still
    // records the failure, and after a failed initTestCase() it runs none of the test functions.
    void initTestCase() { startServer(); }
    // Runs for each data row, not once for each test function, so the rows can all use the same
    // UIDs, such as "beta-uid", without meeting each other's entries. The data directory is
    // emptied here, before the test opens its ItemStore.
    void init() { prepareUser(); }
    // A test that stopped the server and failed leaves it to be started again.
    void cleanup() { startServer(); }
    // The peer process is started by the first request and shared by the tests, so it is ended
    // here and not in cleanup(). Closing its input is the signal to stop.
    void cleanupTestCase() { stopPeer(); }

    // (made here) and "Beta" (made on the other device).
    void twoWay_data()
    {
        // "here" and "there" name the edit made on each side between the first and the second
        // sync. An empty string means no edit.
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("there");
        // The titles wanted on both sides after the second sync. titles() and serverTitles() sort
        // what they return, so each list has to be written in sorted order: "Alpha here", "Alpha
        // there", "Beta", "Gamma".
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
        // One entry with two different new titles becomes two entries: with Beta that makes three
        // titles, and one conflict is counted.
        QTest::newRow("changed on both sides: both kept") << rename << rename << QStringList { here, there, beta } << 1;
        QTest::newRow("removed here") << remove << none << QStringList { beta } << 0;
        QTest::newRow("removed there") << none << remove << QStringList { beta } << 0;
        // A change wins over a removal, whichever side made it. The entry comes back on the side
        // that removed it, and this counts as a conflict because one side's wish was not followed.
        QTest::newRow("removed here, changed there: kept") << remove << rename << QStringList { there, beta } << 1;
        QTest::newRow("changed here, removed there: kept") << rename << remove << QStringList { here, beta } << 1;
        // Both sides wanted the same thing, so this is no conflict although both changed the
        // entry.
        QTest::newRow("removed on both sides") << remove << remove << QStringList { beta } << 0;
    }

    // Works in three syncs. The first gives both sides the same two entries, the second has to
    // settle the row's edits, and the third has to find nothing left to do. Without the first, the
    // edits would have no common state to be compared with.
    void twoWay()
    {
        QFETCH(QString, here);
        QFETCH(QString, there);
        QFETCH(QStringList, expected);
        QFETCH(int, conflicts);

        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject alpha = entry(QStringLiteral("Alpha"));
        QVERIFY(store.addItem(alpha));
        // Put on the server before the first sync, so that this sync has one entry to carry in
        // each direction: Alpha out and Beta in.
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
        // A received entry is found in the store under its UID. Its DTSTART;VALUE=DATE:20261220,
        // written by eventIcs(), has to read as 2026-12-20.
        QCOMPARE(store.item(QStringLiteral("beta-uid")).value(QStringLiteral("date")).toString(),
            QStringLiteral("2026-12-20"));

        // The same id names the entry in the store and in the requests to the other device below,
        // so both edits hit the entry that was made here.
        const QString id = alpha.value(QStringLiteral("id")).toString();
        if (here == QLatin1String("add")) {
            QVERIFY(store.addItem(entry(QStringLiteral("Gamma"))));
        } else if (here == QLatin1String("rename")) {
            // Starts from the stored item rather than from alpha, since the first sync may have
            // filled in more fields of an event it sent. Only the title is meant to differ.
            QJsonObject changed = store.item(id);
            changed.insert(QStringLiteral("title"), QStringLiteral("Alpha here"));
            QVERIFY(store.putItem(changed));
        } else if (here == QLatin1String("remove")) {
            QVERIFY(store.removeItem(id));
        }
        // Starts as true because the rows with no edit there, and those that go through
        // putOnServer(), never set it. peer() sets it to false before it tries anything.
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
        // Store and server are held against the same list, so a row passes only when the two sides
        // have come to the same result, not merely when each has a plausible one.
        QCOMPARE(titles(store.items()), expected);
        QCOMPARE(serverTitles(QStringLiteral("events")), expected);
        QCOMPARE(m_engineConflicts.size(), conflicts);
        if (conflicts > 0)
            QVERIFY2(summary.contains(QStringLiteral("both versions kept")), qPrintable(summary));
        // An entry left in the journal here would be sent again by the next sync, even though the
        // titles already match.
        QVERIFY(store.journal()->pendingChanges().isEmpty());

        // In step now: the next sync moves nothing.
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        // runSync() makes a new CalDavSync each time and overwrites the statistics, so this sum
        // covers the third run alone.
        QCOMPARE(statistics.received + statistics.sent + statistics.removedHere + statistics.removedThere, 0);
    }

    // One sync of a store at a time in a process: one started while another
    // runs (from another window, or a command line handed over) is refused
    // in words and changes nothing; the journal is free again once the sync
    // that held it is done or gone.
    void oneSyncOfAStoreAtATime()
    {
        // Both syncs below are given this one store and with it the same journal, which is what a
        // running sync holds.
        const QSharedPointer<ItemStore> store = ItemStore::forKind(QStringLiteral("agenda"));
        QVERIFY(store->addItem(entry(QStringLiteral("Alpha"))));
        CalDavSync first(store.data(), Kind::Events, account());
        CalDavSync second(store.data(), Kind::Events, account());
        QSignalSpy firstDone(&first, &CalDavSync::finished);
        QSignalSpy secondDone(&second, &CalDavSync::finished);
        first.start();
        second.start();
        // Waiting here runs the event loop, so the first sync moves on as well. The next line
        // therefore matters: it shows that the refusal came while the first was still at work, not
        // after it had finished.
        QTRY_COMPARE(secondDone.size(), 1);
        QVERIFY(firstDone.isEmpty());
        QCOMPARE(secondDone.at(0).at(0).toBool(), false);
        QVERIFY2(second.summary().contains(QStringLiteral("being synced already")), qPrintable(second.summary()));
        // wait() sees only signals that come after the call. No event loop runs between the
        // isEmpty() check above and this line, so the signal cannot have slipped by.
        QVERIFY(firstDone.wait(120000));
        QVERIFY2(firstDone.at(0).at(0).toBool(), qPrintable(first.summary()));
        // The first sync still had Alpha to send, so the refused one took no change out of the
        // journal.
        QCOMPARE(first.statistics().sent, 1);
        QCOMPARE(serverTitles(QStringLiteral("events")), QStringList { QStringLiteral("Alpha") });

        // A sync whose owner went away while it ran holds nothing.
        {
            // The inner scope destroys this sync while it runs. If it kept its hold on the
            // journal, the runSync() after the block would be refused like the second sync above.
            CalDavSync gone(store.data(), Kind::Events, account());
            gone.start();
            QVERIFY(gone.isRunning());
        }
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(store.data(), Kind::Events, &statistics, &summary), qPrintable(summary));
        // Alpha went to the server with the first sync, so this one has to succeed without moving
        // anything.
        QCOMPARE(statistics.sent + statistics.received, 0);
    }

    // A sync whose owner goes away while it runs lets go of the journal at
    // once: it no longer holds it, whatever object comes next.
    void goneSyncHoldsNothing()
    {
        const QSharedPointer<ItemStore> store = ItemStore::forKind(QStringLiteral("agenda"));
        QVERIFY(store->addItem(entry(QStringLiteral("Alpha"))));
        // Held by a pointer so that the test can destroy the sync at a chosen moment and still ask
        // the store's journal about its holder afterwards.
        auto gone = std::make_unique<CalDavSync>(store.data(), Kind::Events, account());
        gone->start();
        QVERIFY(gone->isRunning());
        QCOMPARE(store->journal()->holder(), gone.get());
        gone.reset();
        // No event loop runs between reset() and this check. The journal has to be let go while
        // the sync is being destroyed; doing it later, through a queued call, would fail here.
        QCOMPARE(store->journal()->holder(), nullptr);
    }

    // The views show items, not the sync's records: what a sync writes of
    // records and values, and what it fills in of the items it sent (where
    // a sent event is), makes them read the items again once at most; what
    // it receives, once for the part received.
    void viewsReadAgainOnlyForItems_data()
    {
        // The Kind is kept in the table as an int and cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("here");
        QTest::addColumn<int>("there");
        // How many times itemsChanged may be emitted during the sync, which is how often a view
        // would read the items again.
        QTest::addColumn<int>("readings");
        QTest::newRow("to-dos sent") << int(Kind::Todos) << 3 << 0 << 0;
        // Three events sent still give one reading, not three: what the sync fills in of them has
        // to be written together.
        QTest::newRow("events sent: their places told at the end") << int(Kind::Events) << 3 << 0 << 1;
        QTest::newRow("events received") << int(Kind::Events) << 0 << 2 << 1;
    }

    // Fills one or both sides, then counts the store's itemsChanged signals over a single sync and
    // compares the count with the row's.
    void viewsReadAgainOnlyForItems()
    {
        QFETCH(int, kind);
        QFETCH(int, here);
        QFETCH(int, there);
        QFETCH(int, readings);
        const bool events = Kind(kind) == Kind::Events;
        const QSharedPointer<ItemStore> store
            = ItemStore::forKind(events ? QStringLiteral("agenda") : QStringLiteral("tasks"));
        for (int i = 0; i < here; ++i) {
            const QString title = QStringLiteral("Here %1").arg(i);
            // A task has no date or time but a "done" flag, so it cannot be made with entry(),
            // which builds agenda items.
            QVERIFY(store->addItem(events ? entry(title)
                                          : QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
                                              { QStringLiteral("title"), title }, { QStringLiteral("done"), false } }));
        }
        // putOnServer() writes events to the "events" calendar, so a row with a "there" count has
        // to be of the Events kind.
        for (int i = 0; i < there; ++i)
            putOnServer(eventIcs(QStringLiteral("there-%1").arg(i), QStringLiteral("There %1").arg(i)));
        // Made after the entries are added, so that the signals of addItem() are not counted as
        // the sync's.
        QSignalSpy changed(store.data(), &ItemStore::itemsChanged);
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(store.data(), Kind(kind), &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, here);
        QCOMPARE(statistics.received, there);
        QCOMPARE(changed.size(), readings);
    }

    // The sync's values (its account, collection, tag and the like) are read
    // once for a sync, and then kept as the sync writes them, rather than
    // read again each time one is asked for. Counted on the store's own
    // connection to SQLite.
    void syncValuesReadOnce()
    {
        ItemStore store(QStringLiteral("agenda"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(store.addItem(entry(QStringLiteral("Here %1").arg(i))));
        for (int i = 0; i < 2; ++i)
            putOnServer(eventIcs(QStringLiteral("there-%1").arg(i), QStringLiteral("There %1").arg(i)));
        sqlite3 *handle = nullptr;
        // Looks for the store's connection by name, leaving out the one ending in "-guard".
        // Passing false to database() keeps the search from opening connections. The type name is
        // checked before the cast because the driver's handle comes in a QVariant, and its bytes
        // may be read as a sqlite3 pointer only if that is what it holds.
        for (const QString &name : QSqlDatabase::connectionNames()) {
            const QVariant driverHandle = QSqlDatabase::database(name, false).driver()->handle();
            if (name.startsWith(QLatin1String("vantrel-demo-agenda-")) && !name.endsWith(QLatin1String("-guard"))
                && qstrcmp(driverHandle.typeName(), "sqlite3*") == 0)
                handle = *static_cast<sqlite3 *const *>(driverHandle.constData());
        }
        QVERIFY(handle);
        // "values" counts the reads of the sync_values table, "statements" everything that ran on
        // the connection.
        struct Reads
        {
            int values = 0;
            int statements = 0;
        } reads;
        // SQLite takes a plain function pointer, so the lambda captures nothing and reaches the
        // counters through the context argument. For a statement event the last argument is the
        // SQL text.
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void *context, void *, void *sql) {
                auto *counted = static_cast<Reads *>(context);
                const char *text = static_cast<const char *>(sql);
                ++counted->statements;
                // Matches the text exactly, including upper and lower case and the single space.
                // If the store's query is worded differently, this count falls to 0 and the
                // comparison with 1 below fails, although the sync may behave as before.
                if (std::strncmp(text, "SELECT", 6) == 0 && std::strstr(text, "FROM sync_values"))
                    ++counted->values;
                return 0;
            },
            &reads);
        // Declared after store and reads, so it runs before either is destroyed, also when a
        // QVERIFY returns early. The trace must not outlive the counters it writes to or the
        // connection it sits on.
        const auto untrace = qScopeGuard([handle] { sqlite3_trace_v2(handle, 0, nullptr, nullptr); });
        // The first run moves five entries, three out and two in, and the second none. Both are
        // allowed a single read, so the number may not grow with the entries and the next sync has
        // to read afresh.
        for (int run = 0; run < 2; ++run) {
            reads = Reads();
            CalDavSync::Statistics statistics;
            QString summary;
            QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
            // Shows that the trace sits on the connection the sync really uses. Without this
            // check, a wrong connection would look like a sync that reads no values.
            QVERIFY(reads.statements > 0);
            QCOMPARE(reads.values, 1);
        }
    }

    // Each row starts from one entry, Alpha, that both sides already have. "here" is done before
    // the second sync starts, "there" in the middle of it.
    void changedThereWhileSending_data()
    {
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("there");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("conflicts");

        const QString rename = QStringLiteral("rename"), remove = QStringLiteral("remove");
        QTest::newRow("changed here: both versions kept")
            << rename << rename << QStringList { QStringLiteral("Alpha here"), QStringLiteral("Alpha there") } << 1;
        // The removal here is given up: the entry comes back into the store under the title it was
        // given there, and the sync tells of one conflict.
        QTest::newRow("removed here: the change there kept")
            << remove << rename << QStringList { QStringLiteral("Alpha there") } << 1;
        // Gone when the sync asks to remove it (404, or 412 for the tag named).
        QTest::newRow("removed on both sides") << remove << remove << QStringList {} << 0;
    }

    // The other device changes or removes the entry after the sync has read
    // the server's changes and before it sends its own: the conditional
    // request is refused, and what was made there is neither overwritten nor
    // removed.
    void changedThereWhileSending()
    {
        // Syncs once to agree on Alpha, edits it here, and then makes the other device act from
        // inside the second sync, through its progress signal.
        QFETCH(QString, here);
        QFETCH(QString, there);
        QFETCH(QStringList, expected);
        QFETCH(int, conflicts);

        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject alpha = entry(QStringLiteral("Alpha"));
        const QString id = alpha.value(QStringLiteral("id")).toString();
        QVERIFY(store.addItem(alpha));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        if (here == QLatin1String("rename")) {
            QJsonObject changed = store.item(id);
            changed.insert(QStringLiteral("title"), QStringLiteral("Alpha here"));
            QVERIFY(store.putItem(changed));
        } else {
            QVERIFY(store.removeItem(id));
        }

        // Built here rather than through runSync(), because the progress signal has to be
        // connected before the sync starts.
        CalDavSync sync(&store, Kind::Events, account());
        // Nothing to receive: the first step with a count is the sending of the change.
        QString firstStep;
        bool changedThere = false;
        // The lambda runs within the sync's own emit, and peer() waits in it until the other
        // device has answered. The change is thus on the server before the emit returns to the
        // sync.
        QObject::connect(&sync, &CalDavSync::progress, &sync, [&](const QString &message, int, int total) {
            if (!firstStep.isEmpty() || total == 0)
                return;
            // Set before peer() is called, because peer() runs an event loop while it waits.
            // Progress reported during that time comes back into this lambda and has to return at
            // once, or the change would be made twice.
            firstStep = message;
            if (there == QLatin1String("rename"))
                peer({ QStringLiteral("set-summary"), QStringLiteral("events"), id, QStringLiteral("Alpha there") }, {},
                    &changedThere);
            else
                peer({ QStringLiteral("delete"), QStringLiteral("events"), id }, {}, &changedThere);
        });
        QSignalSpy finished(&sync, &CalDavSync::finished);
        sync.start();
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(sync.summary()));
        // Proves that the other device acted at the right moment. If the first counted step were
        // one of receiving, the sync could have read the change in the usual way and the refused
        // request would not be tried.
        QCOMPARE(firstStep, QStringLiteral("Sending changes..."));
        QVERIFY(changedThere);

        QCOMPARE(titles(store.items()), expected);
        QCOMPARE(serverTitles(QStringLiteral("events")), expected);
        // Asks this sync itself: m_engineConflicts is set by runSync() and still holds the result
        // of the first sync.
        QCOMPARE(sync.conflicts().size(), conflicts);
        if (conflicts > 0)
            QVERIFY2(sync.summary().contains(QStringLiteral("both versions kept")), qPrintable(sync.summary()));
        QVERIFY(store.journal()->pendingChanges().isEmpty());
    }

    // Whatever the demo does not show comes back from a round trip unchanged.
    void keepsWhatTheDemoDoesNotShow_data()
    {
        // "kept" lists the texts that must still be in the server's copy after the edit here, and
        // "written" is the text that edit must have put there.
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
            << int(Kind::Todos) << todosCalendar()
            << QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\nBEGIN:VTODO\r\n"
                              "UID:rich-todo\r\nDTSTAMP:20261201T090000Z\r\nSUMMARY:File the report\r\nPRIORITY:1\r\n"
                              "DUE;VALUE=DATE:20261224\r\nSTATUS:NEEDS-ACTION\r\nX-OTHER-DEVICE-LIST:Work\r\n"
                              "END:VTODO\r\nEND:VCALENDAR\r\n")
            << QStringList { QStringLiteral("PRIORITY:1"), QStringLiteral("DUE;VALUE=DATE:20261224"),
                   QStringLiteral("X-OTHER-DEVICE-LIST:Work") }
            << QStringLiteral("STATUS:COMPLETED");
    }

    // Lets the other device store an entry with more in it than the demo shows, receives it,
    // changes one field here, sends it back and searches the server's copy for what must have
    // survived.
    void keepsWhatTheDemoDoesNotShow()
    {
        QFETCH(int, kind);
        QFETCH(QString, calendar);
        QFETCH(QString, ics);
        QFETCH(QStringList, kept);
        QFETCH(QString, written);

        bool ok = false;
        // Goes through peer() directly, since putOnServer() knows only the "events" calendar and
        // the to-do may belong in another.
        peer({ QStringLiteral("put"), calendar }, ics.toUtf8(), &ok);
        QVERIFY(ok);
        ItemStore store(kind == int(Kind::Events) ? QStringLiteral("agenda") : QStringLiteral("tasks"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind(kind), &statistics, &summary), qPrintable(summary));
        // The weekly event has ten occurrences (COUNT=10) but has to arrive as one item, the
        // series, and not as ten.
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
        // Checked before the kept lines: had the edit never reached the server, the untouched
        // object would still hold them all and the test would prove nothing.
        QVERIFY2(data.contains(written), qPrintable(data));
        // Searches the text as it comes, without joining folded lines, so a text added to "kept"
        // must be short enough not to be folded in the server's copy.
        for (const QString &line : kept)
            QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
    }

    // A calendar file opened in the agenda (tasks) goes to the server as the
    // file has it, with what was changed here since it was opened: nothing
    // the demo does not show is lost on the way.
    void importedEntryIsSentWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QStringList>("kept");
        // The series starts on Monday 2026-01-05, and RECURRENCE-ID 20260112T093000 is its second
        // Monday, which has a summary of its own. "Stand-up (later)" must stay although the item
        // is renamed: the new title belongs to the series, not to the moved occurrence.
        QTest::newRow("an event, its moved occurrence and its zone")
            << int(Kind::Events) << QStringLiteral("events") << QStringLiteral("standup-1@example.org")
            << QStringList { QStringLiteral("X-OTHER-PROGRAM-COLOUR:teal"), QStringLiteral("TRIGGER:-PT10M"),
                   QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO"),
                   QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20260112T093000"),
                   QStringLiteral("SUMMARY:Stand-up (later)"),
                   QStringLiteral("DESCRIPTION:Every Monday\\, in the small room"),
                   QStringLiteral("DTSTART;TZID=Europe/Berlin:20260105T093000"), QStringLiteral("TZID:Europe/Berlin") };
        QTest::newRow("a to-do") << int(Kind::Todos) << todosCalendar() << QStringLiteral("todo-3@example.org")
                                 << QStringList { QStringLiteral("X-OTHER-PROGRAM-LIST:Office"),
                                        QStringLiteral("STATUS:NEEDS-ACTION") };
    }

    // Imports the file, renames one entry before it has ever been synced, and then looks for both
    // the new title and the file's own lines in what the server received.
    void importedEntryIsSentWhole()
    {
        QFETCH(int, kind);
        QFETCH(QString, calendar);
        QFETCH(QString, uid);
        QFETCH(QStringList, kept);
        ItemStore store(kind == int(Kind::Events) ? QStringLiteral("agenda") : QStringLiteral("tasks"));
        const Imported imported
            = importCalendarFile(&store, Kind(kind), QStringLiteral(VANTREL_DEMO_FIXTURES "/work.ics"));
        QVERIFY2(imported.ok, qPrintable(imported.message));
        // Renamed here before its first sync: the change goes into the file's copy.
        QJsonObject item = store.item(uid);
        QVERIFY(!item.isEmpty());
        item.insert(QStringLiteral("title"), QStringLiteral("Renamed here"));
        QVERIFY(store.putItem(item));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind(kind), &statistics, &summary), qPrintable(summary));

        QString data;
        const QJsonArray objects = peerList(calendar);
        // The file can hold more entries than the one under test, so the copy is picked by its
        // UID. If it is not there, data stays empty and the check for the new title fails.
        for (const QJsonValue &object : objects) {
            if (object.toObject().value(QStringLiteral("uid")).toString() == uid)
                data = object.toObject().value(QStringLiteral("data")).toString();
        }
        QVERIFY2(data.contains(QStringLiteral("SUMMARY:Renamed here")), qPrintable(data));
        for (const QString &line : kept)
            QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
        // METHOD belongs to calendar data sent as a message. CalDAV does not allow it in an object
        // stored in a calendar.
        QVERIFY2(!data.contains(QStringLiteral("METHOD:")), qPrintable(data));
        // Sent once, and nothing left waiting to be sent again.
        QVERIFY2(runSync(&store, Kind(kind), &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 0);
        QVERIFY(!store.item(uid).contains(QStringLiteral("copyOf")));
    }

    // The same calendar file read in here and, by another program, into the
    // server under names of its own: each entry is one entry on both sides
    // after the first sync, not two.
    void sameFileOnBothSides()
    {
        // Imports the file into the store, cuts the same file into one object for each UID, and
        // puts these on the server under names that do not follow from the UIDs. The sync then has
        // to match the two sides by UID.
        ItemStore store(QStringLiteral("agenda"));
        const QString path = QStringLiteral(VANTREL_DEMO_FIXTURES "/work.ics");
        const Imported imported = importCalendarFile(&store, Kind::Events, path);
        QVERIFY2(imported.ok, qPrintable(imported.message));
        const QStringList here = titles(store.items());
        QCOMPARE(here.size(), 2);

        // The file's events, one calendar object for each UID, with the zones.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        QString zones, block, uid;
        QMap<QString, QString> events;
        for (const QString &line : lines) {
            // A zone or event starts a new block. Other BEGIN lines, such as that of an alarm, do
            // not, so nested parts stay inside the event they belong to.
            if (line.startsWith(QLatin1String("BEGIN:VTIMEZONE")) || line.startsWith(QLatin1String("BEGIN:VEVENT")))
                block.clear();
            block += line + QStringLiteral("\r\n");
            if (line.startsWith(QLatin1String("UID:")))
                uid = line.mid(4);
            if (line == QLatin1String("END:VTIMEZONE"))
                zones += block;
            // Appends rather than assigns: a moved occurrence is an event block of its own with
            // the UID of its series, and both must end up in the same calendar object. That is why
            // the map has two entries even if the file has more than two event blocks.
            if (line == QLatin1String("END:VEVENT"))
                events[uid] += block;
        }
        QCOMPARE(events.size(), 2);
        int serial = 0;
        // The objects are named from-the-file-1.ics and from-the-file-2.ics in the order of the
        // map's keys. Each gets all the zones of the file, so that its TZID references can be
        // resolved.
        for (const QString &components : std::as_const(events)) {
            bool done = false;
            peer({ QStringLiteral("put-at"), QStringLiteral("events"),
                     QStringLiteral("from-the-file-%1.ics").arg(++serial) },
                (QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n") + zones + components
                    + QStringLiteral("END:VCALENDAR\r\n"))
                    .toUtf8(),
                &done);
            QVERIFY(done);
        }

        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(m_engineConflicts, QStringList());
        QCOMPARE(titles(store.items()), here);
        QCOMPARE(serverTitles(QStringLiteral("events")), here);
        QVERIFY(store.journal()->pendingChanges().isEmpty());
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        // Also shows that the matched entries were noted under the server's names. Entries still
        // taken for new ones would be moved by this run.
        QCOMPARE(statistics.received + statistics.sent + statistics.removedHere + statistics.removedThere, 0);
    }

    // A thousand entries: the first sync takes them all, later ones only what changed.
    // A calendar removed on the server is replaced: the next sync finds no
    // other for events, makes one, and sends every entry to it.
    void calendarRemovedOnTheServer()
    {
        // The first sync stores the entry in "events"; then the other device deletes that whole
        // calendar, and the second sync has to recover from it.
        ItemStore store(QStringLiteral("agenda"));
        QVERIFY(store.addItem(entry(QStringLiteral("Outlives its calendar"))));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        bool ok = false;
        peer({ QStringLiteral("delete-calendar"), QStringLiteral("events") }, {}, &ok);
        QVERIFY(ok);

        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        // The entry was not changed here since the first sync. It is sent again because the new
        // calendar is empty, and the missing calendar must not be taken for a removal of its
        // entries.
        QCOMPARE(statistics.sent, 1);
        // The journal now names the new calendar, so later syncs go there and not to the path that
        // is gone.
        QCOMPARE(store.journal()->value(QStringLiteral("collection")), calendarPath(QStringLiteral("vantrel-agenda")));
        QCOMPARE(
            serverTitles(QStringLiteral("vantrel-agenda")), QStringList { QStringLiteral("Outlives its calendar") });
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Outlives its calendar") });
    }

    // Xandikos as its own program starts with --defaults: one principal,
    // /user/, whose calendar home holds a calendar of every component beside
    // an address book and an inbox; in front of it, asking for the password,
    // the web server it leaves logins to. The agenda and the tasks find that
    // calendar and share it, each with its own entries.
    void xandikosAsItStarts()
    {
        if (m_server.kind() != CalDavServer::Xandikos)
            QSKIP("xandikos's own program is tried in the xandikos run (tst_sync_xandikos)");
        QTemporaryDir folder;
        QTcpServer probe;
        // Listening on port 0 lets the system choose a free port. It is read before close(), and
        // the probe must be closed before xandikos can listen on the same port.
        QVERIFY(folder.isValid() && probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess xandikos;
        // It tells every request it answers.
        xandikos.setStandardOutputFile(QProcess::nullDevice());
        xandikos.setStandardErrorFile(QProcess::nullDevice());
        xandikos.start(QStringLiteral("/usr/bin/xandikos"),
            { QStringLiteral("--defaults"), QStringLiteral("-d"), folder.filePath(QStringLiteral("data")),
                QStringLiteral("-l"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port) });
        // A failed QVERIFY returns from the middle of the test, so stopping the server is left to
        // a guard. It is declared after the folder and the process, and so runs before the folder
        // is deleted.
        const auto stopped = qScopeGuard([&xandikos] {
            xandikos.kill();
            xandikos.waitForFinished(10000);
        });
        QVERIFY(xandikos.waitForStarted(10000));
        // The wait also ends when the program has exited, so a failed start shows at once instead
        // of after 20 seconds. The state is compared afterwards because the wait alone does not
        // tell the two endings apart.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return xandikos.state() != QProcess::Running || socket.waitForConnected(200);
            },
            20000));
        QCOMPARE(xandikos.state(), QProcess::Running);
        const QString user = QStringLiteral("user");
        FaultProxy login;
        QString error;
        QVERIFY2(login.start(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), &error,
                     user + QLatin1Char(':') + password),
            qPrintable(error));

        ItemStore agenda(QStringLiteral("agenda")), tasks(QStringLiteral("tasks"));
        QVERIFY(agenda.addItem(entry(QStringLiteral("Event here"))));
        QVERIFY(tasks.addItem(QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
            { QStringLiteral("title"), QStringLiteral("Task here") }, { QStringLiteral("done"), false } }));
        // Syncs the agenda and then the tasks through the login proxy and adds up what both
        // received. It returns a bool and prints the summary itself, because QVERIFY returns
        // without a value and cannot be used in a lambda that has one.
        const auto syncBoth = [&](int *received) {
            *received = 0;
            for (ItemStore *store : { &agenda, &tasks }) {
                CalDavSync sync(
                    store, store == &agenda ? Kind::Events : Kind::Todos, Account { login.url(), user, password });
                QSignalSpy finished(&sync, &CalDavSync::finished);
                sync.start();
                if ((finished.isEmpty() && !finished.wait(60000)) || !finished.at(0).at(0).toBool()) {
                    qWarning().noquote() << sync.summary();
                    return false;
                }
                *received += sync.statistics().received;
            }
            return true;
        };
        int received = 0;
        QVERIFY(syncBoth(&received));
        for (ItemStore *store : { &agenda, &tasks })
            QCOMPARE(
                store->journal()->value(QStringLiteral("collection")), QStringLiteral("/user/calendars/calendar/"));

        // A process of its own rather than m_peer, which is started with the address of the
        // fixture's server and stays with it.
        QProcess other;
        const auto otherDone = qScopeGuard([&other] {
            other.closeWriteChannel();
            other.waitForFinished(10000);
        });
        bool ok = false;
        const QJsonArray list
            = peerAt(&other, login.url(), user, { QStringLiteral("list"), QStringLiteral("calendar") }, {}, &ok)
                  .toArray();
        QVERIFY(ok);
        QStringList there;
        for (const QJsonValue &object : list)
            there.append(object.toObject().value(QStringLiteral("summary")).toString());
        QCOMPARE(there, (QStringList { QStringLiteral("Event here"), QStringLiteral("Task here") }));

        peerAt(&other, login.url(), user, { QStringLiteral("put"), QStringLiteral("calendar") },
            eventIcs(QStringLiteral("beta-uid"), QStringLiteral("Event there")).toUtf8(), &ok);
        QVERIFY(ok);
        QVERIFY(syncBoth(&received));
        // Both stores read the calendar that got the new event, but the agenda alone may take it.
        // If the tasks took it as well, the sum would be 2.
        QCOMPARE(received, 1);
        QCOMPARE(titles(agenda.items()), (QStringList { QStringLiteral("Event here"), QStringLiteral("Event there") }));
        QCOMPARE(titles(tasks.items()), QStringList { QStringLiteral("Task here") });
    }

    // Another program gives an entry another name on the server (removed
    // under the old one, stored under the new one with the same UID) while
    // it is changed here or not: still one entry on both sides, the change
    // made here sent to it.
    void renamedOnTheServer_data()
    {
        QTest::addColumn<QString>("here"); // "rename" or "remove"

        QTest::newRow("renamed here") << QStringLiteral("rename");
        QTest::newRow("removed here") << QStringLiteral("remove");
    }

    // Receives an entry, changes or removes it here, and moves the server's object to another name
    // before the second sync. To that sync the old object looks removed and the new one added, and
    // it has to see from the UID that they are the same entry.
    void renamedOnTheServer()
    {
        QFETCH(QString, here);

        // The description is a mark the demo does not show, used below to tell a merged copy from
        // one rebuilt out of the item. The extra text needs its own line ending, since eventIcs()
        // puts END:VEVENT straight after it.
        const QString ics = eventIcs(QStringLiteral("moving"), QStringLiteral("Moving"),
            QStringLiteral("DESCRIPTION:Kept by the other program\r\n"));
        putOnServer(ics);
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        QString title = QStringLiteral("Moving");
        if (here == QLatin1String("rename")) {
            QJsonObject item = store.items().constFirst();
            title = QStringLiteral("Moving, renamed here");
            item.insert(QStringLiteral("title"), title);
            QVERIFY(store.putItem(item));
        } else if (here == QLatin1String("remove")) {
            QVERIFY(store.removeItem(store.items().constFirst().value(QStringLiteral("id")).toString()));
        }
        bool ok = false;
        // The old object has to go before the new one is stored, because CalDAV does not allow two
        // objects with the same UID in one calendar.
        peer({ QStringLiteral("delete"), QStringLiteral("events"), QStringLiteral("moving") }, {}, &ok);
        QVERIFY(ok);
        peer({ QStringLiteral("put-at"), QStringLiteral("events"), QStringLiteral("another-name.ics") }, ics.toUtf8(),
            &ok);
        QVERIFY(ok);

        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(m_engineConflicts, QStringList());
        // A removal here must reach the object under its new name too, so both sides end up empty.
        // Otherwise the one entry left carries the title given here.
        const QStringList expected = here == QLatin1String("remove") ? QStringList() : QStringList { title };
        QCOMPARE(titles(store.items()), expected);
        QCOMPARE(serverTitles(QStringLiteral("events")), expected);
        if (!expected.isEmpty())
            QVERIFY(serverData(title).contains(QStringLiteral("Kept by the other program")));
        QVERIFY(store.journal()->pendingChanges().isEmpty());
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.received + statistics.sent + statistics.removedHere + statistics.removedThere, 0);
    }

    // Another program saves the same entry again in its own way (a new
    // stamp and sequence, the start written in UTC at the same instant) while the user renames or
    // moves it here: one entry on both sides, with the change made here,
    // and nothing the other program keeps lost.
    void sameEntrySavedAgainThere_data()
    {
        QTest::addColumn<QString>("there"); // how the other program writes it
        QTest::addColumn<QString>("here"); // "rename" or "move" (an hour later)

        // Two ways of saving and two edits give four rows, named like "in UTC there, move here".
        const QStringList ways { QStringLiteral("stamped"), QStringLiteral("in UTC") };
        for (const QString &way : ways) {
            for (const QString &edit : { QStringLiteral("rename"), QStringLiteral("move") })
                QTest::addRow("%s there, %s here", qPrintable(way), qPrintable(edit)) << way << edit;
        }
    }

    // Both sides touch the entry between two syncs, but what the other program changes means the
    // same as before. The sync has to see this and merge, instead of keeping two versions.
    void sameEntrySavedAgainThere()
    {
        QFETCH(QString, there);
        QFETCH(QString, here);

        const QString zone = QStringLiteral(
            "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
            "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
            "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
            "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n");
        // Builds the same event in one of three forms. An empty way gives the one first stored,
        // "stamped" alters just the bookkeeping lines, and "in UTC" writes 10:00 in Berlin as
        // 09:00Z, since Berlin is one hour ahead of UTC in December. The zone is dropped there
        // because nothing refers to it any more.
        const auto copy = [&zone](const QString &way) {
            QString start = QStringLiteral("DTSTART;TZID=Europe/Berlin:20261221T100000\r\n"
                                           "DTEND;TZID=Europe/Berlin:20261221T110000\r\n");
            QString rest = QStringLiteral("DTSTAMP:20261201T090000Z\r\nSUMMARY:Planning\r\n"
                                          "DESCRIPTION:Agenda\\, then lunch in the small room\r\n"
                                          "ATTENDEE;CN=Sam;ROLE=REQ-PARTICIPANT:mailto:sam@example.org\r\n");
            QString timezones = zone;
            if (way == QLatin1String("stamped")) {
                rest.replace(QLatin1String("DTSTAMP:20261201T090000Z"),
                    QLatin1String("DTSTAMP:20261215T170000Z\r\nSEQUENCE:3\r\nLAST-MODIFIED:20261215T170000Z"));
            } else if (way == QLatin1String("in UTC")) {
                start = QStringLiteral("DTSTART:20261221T090000Z\r\nDTEND:20261221T100000Z\r\n");
                timezones.clear();
            }
            return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n%1"
                                  "BEGIN:VEVENT\r\nUID:planning\r\n%2%3END:VEVENT\r\nEND:VCALENDAR\r\n")
                .arg(timezones, start, rest);
        };

        putOnServer(copy(QString()));
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QJsonObject item = store.items().constFirst();
        QCOMPARE(item.value(QStringLiteral("time")).toString(), QStringLiteral("09:00"));
        QString title = QStringLiteral("Planning");
        if (here == QLatin1String("rename")) {
            title = QStringLiteral("Planning, renamed");
            item.insert(QStringLiteral("title"), title);
        } else {
            // One hour later than the 09:00 checked above. In the server's copy this is either
            // 10:00 in UTC or 11:00 in Berlin.
            item.insert(QStringLiteral("time"), QStringLiteral("10:00"));
        }
        QVERIFY(store.putItem(item));
        // Stored with the same UID after the edit here and before the sync, so that the sync finds
        // the entry changed on both sides.
        putOnServer(copy(there));

        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        // Both sides count as changed, yet no conflict may be told, since no value the user sees
        // was changed on the server.
        QCOMPARE(m_engineConflicts, QStringList());
        QCOMPARE(titles(store.items()), QStringList { title });
        QCOMPARE(store.items().constFirst().value(QStringLiteral("time")).toString(),
            here == QLatin1String("move") ? QStringLiteral("10:00") : QStringLiteral("09:00"));
        const QJsonArray list = peerList(QStringLiteral("events"));
        QCOMPARE(list.size(), 1);
        QString data = list.at(0).toObject().value(QStringLiteral("data")).toString();
        // Joins folded lines before the search. iCalendar breaks a long line with a line ending
        // and a space, so "in the small room" could be split over two lines; dropping the carriage
        // returns and then each newline with its space puts it together again.
        data.remove(QLatin1Char('\r'));
        data.replace(QLatin1String("\n "), QString());
        QCOMPARE(list.at(0).toObject().value(QStringLiteral("summary")).toString(), title);
        for (const QString &kept : { QStringLiteral("in the small room"), QStringLiteral("mailto:sam@example.org") })
            QVERIFY2(data.contains(kept), qPrintable(data));
        // The sync may keep the start in the form the server has it or write it in UTC, so either
        // form of the expected instant will do.
        QVERIFY2(data.contains(here == QLatin1String("move") ? QStringLiteral("T100000Z") : QStringLiteral("T090000Z"))
                || data.contains(here == QLatin1String("move") ? QStringLiteral("Berlin:20261221T110000")
                                                               : QStringLiteral("Berlin:20261221T100000")),
            qPrintable(data));
        QVERIFY(store.journal()->pendingChanges().isEmpty());
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.received + statistics.sent + statistics.removedHere + statistics.removedThere, 0);
    }

    // Failures come back in words a user understands, and change nothing.
    void errors_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("words");

        // An empty address stands for the test server itself, so that the password is the one
        // thing wrong in this row.
        QTest::newRow("wrong password") << QString() << QStringLiteral("wrong")
                                        << QStringLiteral("user name or password");
        // The .invalid domain is reserved and never resolves, so this row does not depend on the
        // network the test runs in.
        QTest::newRow("server not found")
            << QStringLiteral("https://calendar.invalid/") << password << QStringLiteral("could not be found");
        QTest::newRow("nothing listening")
            << QStringLiteral("http://127.0.0.1:1/") << password << QStringLiteral("not answering");
        QTest::newRow("password unprotected")
            << QStringLiteral("http://calendar.example.org/") << password << QStringLiteral("https://");
    }

    // Each row has one pending entry and an account with one thing wrong. The sync must fail with
    // the row's words, and the entry must be neither lost nor marked as sent.
    void errors()
    {
        QFETCH(QString, url);
        // From here on this is the row's password and hides the shared one of SyncTest.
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
        // The sync may fail within start(), before wait() is called, and wait() would then run to
        // its time limit without seeing the signal. The count is therefore looked at first.
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY2(sync.errorString().contains(words), qPrintable(sync.errorString()));
        // Only a refused password sends the user back to the account.
        QCOMPARE(sync.credentialsRefused(), password == QLatin1String("wrong"));
        QVERIFY(sync.summary().startsWith(QStringLiteral("Sync failed")));
        // The entry is still waiting in the journal, so a later sync with a working account can
        // send it.
        QCOMPARE(store.journal()->pendingChanges().size(), 1);
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Stays here") });
    }

    // A server whose certificate nothing vouches for is never talked to.
    void untrustedCertificate()
    {
        // A second server, so that the one shared by the tests keeps its own settings. The
        // certificate has to be made before start(), which is given it as an argument.
        CalDavServer tls;
        QString error;
        QVERIFY2(tls.useSelfSignedCertificate(&error), qPrintable(error));
        QVERIFY2(tls.start(&error), qPrintable(error));
        // The user and password are right on this server too, which leaves the certificate as the
        // reason for the failure.
        tls.addUser(m_user, password);
        ItemStore store(QStringLiteral("agenda"));
        QVERIFY(store.addItem(entry(QStringLiteral("Stays here"))));
        CalDavSync sync(&store, Kind::Events, Account { tls.url(), m_user, password });
        QSignalSpy finished(&sync, &CalDavSync::finished);
        sync.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY2(sync.errorString().contains(QStringLiteral("certificate")), qPrintable(sync.errorString()));
        QVERIFY2(sync.errorString().contains(QStringLiteral("could not be trusted")), qPrintable(sync.errorString()));
        // The sync must stop before any entry goes out, and the change stays pending in the
        // journal.
        QCOMPARE(sync.statistics().sent, 0);
        QCOMPARE(store.journal()->pendingChanges().size(), 1);
    }
};

// Gives the test a main() with a QCoreApplication: the network and the processes need an event
// loop, but no window is shown. The .moc file is included below because the Q_OBJECT class is
// declared in this .cpp file and not in a header.
QTEST_GUILESS_MAIN(tst_Sync)
#include "tst_sync.moc"
