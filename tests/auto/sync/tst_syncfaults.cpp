// SPDX-License-Identifier: LGPL-2.1-or-later
// The sync with a server that misbehaves (a fault-injecting proxy in front of
// a real one, radicale or xandikos): redirects to other hosts, a calendar
// missing, gone or made anew, replies cut off or spoilt, listings in parts,
// entries too large, and entries the server refuses.
#include "faultproxy.h"
#include "syncfixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QScopeGuard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;
using namespace SyncTest;

namespace
{
struct Outcome
{
    bool ok = false;
    bool calendarGone = false;
    QString error;
    QString summary;
    CalDavSync::Statistics statistics;
};

QJsonObject fault(const QString &action, const QString &method, const QString &body, int times = 1)
{
    return QJsonObject { { QStringLiteral("action"), action }, { QStringLiteral("method"), method },
        { QStringLiteral("body"), body }, { QStringLiteral("times"), times } };
}

const QString multiget = QStringLiteral("calendar-multiget");
const QString listing = QStringLiteral("sync-collection");
}

class tst_SyncFaults : public QObject, public SyncFixture
{
    Q_OBJECT

private:
    Outcome syncNow(ItemStore *store, bool mayReplaceGoneCalendar = false)
    {
        Outcome outcome;
        CalDavSync sync(store, Kind::Events, account());
        sync.setMayReplaceGoneCalendar(mayReplaceGoneCalendar);
        QSignalSpy finished(&sync, &CalDavSync::finished);
        sync.start();
        if (finished.isEmpty() && !finished.wait(120000)) {
            outcome.error = QStringLiteral("the sync did not finish");
            return outcome;
        }
        outcome.ok = finished.at(0).at(0).toBool();
        outcome.calendarGone = sync.calendarGone();
        outcome.error = sync.errorString();
        outcome.summary = sync.summary();
        outcome.statistics = sync.statistics();
        return outcome;
    }

    FaultProxy *m_proxy = nullptr;

private Q_SLOTS:
    void initTestCase() { startServer(); }
    void init()
    {
        prepareUser();
        m_proxy = new FaultProxy;
        QString error;
        QVERIFY2(m_proxy->start(m_server.url(), &error), qPrintable(error));
        m_syncUrl = m_proxy->url();
    }
    void cleanup()
    {
        delete m_proxy;
        m_proxy = nullptr;
    }
    void cleanupTestCase() { stopPeer(); }

    // A redirect is followed within the account's server only: the password
    // never reaches another host, and the user learns which one it was.
    void redirects_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("followed");

        const QString discovery = QStringLiteral("current-user-principal");
        const QString propfind = QStringLiteral("PROPFIND");
        QTest::newRow("first request to another host")
            << propfind << discovery << QStringLiteral("other host") << 1 << false;
        QTest::newRow("first request to another port")
            << propfind << discovery << QStringLiteral("other port") << 1 << false;
        QTest::newRow("first request to https on the same host")
            << propfind << discovery << QStringLiteral("https") << 1 << false;
        QTest::newRow("entries fetched from another host")
            << QStringLiteral("REPORT") << multiget << QStringLiteral("other host") << 1 << false;
        QTest::newRow("within the same server") << propfind << discovery << QStringLiteral("same server") << 1 << true;
        QTest::newRow("within the same server without end")
            << propfind << discovery << QStringLiteral("same server") << -1 << false;
    }

    void redirects()
    {
        QFETCH(QString, method);
        QFETCH(QString, body);
        QFETCH(QString, target);
        QFETCH(int, times);
        QFETCH(bool, followed);

        putOnServer(eventIcs(QStringLiteral("beta-uid"), QStringLiteral("Beta")));
        QUrl location = target == QLatin1String("other host") ? m_proxy->otherHost()
            : target == QLatin1String("other port")           ? m_proxy->otherPort()
                                                              : m_proxy->url();
        if (target == QLatin1String("https"))
            location.setScheme(QStringLiteral("https"));
        // On the same server, from the root to the user's principal.
        const bool sameServer = target == QLatin1String("same server");
        location.setPath(sameServer ? QStringLiteral("/%1/").arg(m_user) : QStringLiteral("/elsewhere/"));
        QJsonObject redirect = fault(QStringLiteral("redirect"), method, body, times);
        redirect.insert(QStringLiteral("status"), 308);
        redirect.insert(QStringLiteral("location"), location.toString());
        m_proxy->add(redirect);

        ItemStore store(QStringLiteral("agenda"));
        const Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok == followed, qPrintable(outcome.summary));
        const QJsonArray elsewhere = m_proxy->otherRequests();
        for (const QJsonValue &request : elsewhere)
            QVERIFY2(request.toObject().value(QStringLiteral("authorization")).isNull(),
                QJsonDocument(request.toObject()).toJson().constData());
        if (followed) {
            QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Beta") });
            return;
        }
        QCOMPARE(store.count(), 0);
        QCOMPARE(elsewhere.size(), 0);
        const QStringList words = sameServer ? QStringList { QStringLiteral("without end") }
                                             : QStringList { location.host(), QStringLiteral("password") };
        for (const QString &word : words)
            QVERIFY2(outcome.error.contains(word), qPrintable(outcome.error));
    }

    // The calendar synced with is missing for a moment, gone, or made anew
    // at its address, while the user has another calendar with entries of
    // its own: nothing here or there is lost or moved without a word.
    void calendarIdentity_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("mayReplace");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("here");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("other");

        const QString alpha = QStringLiteral("Alpha"), beta = QStringLiteral("Beta"), mine = QStringLiteral("Private");
        QTest::newRow("missing for one request")
            << QStringLiteral("404 once") << false << true << QStringList { alpha, beta } << QStringList { alpha, beta }
            << QStringList { mine };
        QTest::newRow("gone, another calendar not taken")
            << QStringLiteral("deleted") << false << false << QStringList { alpha, beta } << QStringList()
            << QStringList { mine };
        QTest::newRow("gone, another calendar taken at the user's word")
            << QStringLiteral("deleted") << true << true << QStringList { alpha, beta, mine } << QStringList()
            << QStringList { alpha, beta, mine };
        QTest::newRow("made anew, empty, at the same address")
            << QStringLiteral("made anew") << false << true << QStringList { alpha, beta }
            << QStringList { alpha, beta } << QStringList { mine };
        // As a server that fails on a sync token it does not know.
        QTest::newRow("made anew, the old token answered with 500")
            << QStringLiteral("made anew, 500") << false << true << QStringList { alpha, beta }
            << QStringList { alpha, beta } << QStringList { mine };
        // Another program put an entry back, under a name of its own: the
        // same entry on both sides, not a conflict.
        QTest::newRow("made anew, an entry put back by another program")
            << QStringLiteral("made anew, put back") << false << true << QStringList { alpha, beta }
            << QStringList { alpha, beta } << QStringList { mine };
        // ... changed there: both kept, the one from here as it was.
        const QString changed = QStringLiteral("Beta changed");
        QTest::newRow("made anew, an entry put back changed by another program")
            << QStringLiteral("made anew, put back changed") << false << true << QStringList { alpha, beta, changed }
            << QStringList { alpha, beta, changed } << QStringList { mine };
    }

    void calendarIdentity()
    {
        QFETCH(QString, change);
        QFETCH(bool, mayReplace);
        QFETCH(bool, ok);
        QFETCH(QStringList, here);
        QFETCH(QStringList, events);
        QFETCH(QStringList, other);

        ItemStore store(QStringLiteral("agenda"));
        QVERIFY(store.addItem(entry(QStringLiteral("Alpha"))));
        // What the demo does not show goes with an entry sent to a calendar anew.
        const QStringList unshown { QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=3"),
            QStringLiteral("DESCRIPTION:Bring the slides") };
        putOnServer(eventIcs(QStringLiteral("beta-uid"), QStringLiteral("Beta"),
            unshown.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        const QString collection = store.journal()->value(QStringLiteral("collection"));
        QCOMPARE(collection, calendarPath(QStringLiteral("events")));

        bool done = false;
        peer({ QStringLiteral("make-calendar"), QStringLiteral("other"), QStringLiteral("VEVENT") }, {}, &done);
        QVERIFY(done);
        peer({ QStringLiteral("put"), QStringLiteral("other") },
            eventIcs(QStringLiteral("private-uid"), QStringLiteral("Private")).toUtf8(), &done);
        QVERIFY(done);
        if (change == QLatin1String("404 once")) {
            QJsonObject missing = fault(QStringLiteral("status"), QStringLiteral("REPORT"), listing);
            missing.insert(QStringLiteral("status"), 404);
            m_proxy->add(missing);
        } else {
            peer({ QStringLiteral("delete-calendar"), QStringLiteral("events") }, {}, &done);
            QVERIFY(done);
            if (change.startsWith(QLatin1String("made anew"))) {
                peer(
                    { QStringLiteral("make-calendar"), QStringLiteral("events"), QStringLiteral("VEVENT") }, {}, &done);
                QVERIFY(done);
            }
            if (change.contains(QLatin1String("put back"))) {
                peer({ QStringLiteral("put-at"), QStringLiteral("events"), QStringLiteral("put-back.ics") },
                    eventIcs(QStringLiteral("beta-uid"),
                        change.endsWith(QLatin1String("changed")) ? QStringLiteral("Beta changed")
                                                                  : QStringLiteral("Beta"),
                        unshown.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
                        .toUtf8(),
                    &done);
                QVERIFY(done);
            }
            if (change.endsWith(QLatin1String("500"))) {
                QJsonObject unknownToken = fault(QStringLiteral("status"), QStringLiteral("REPORT"),
                    QStringLiteral("<d:sync-token>[^<]+</d:sync-token>"));
                unknownToken.insert(QStringLiteral("status"), 500);
                m_proxy->add(unknownToken);
            }
        }

        outcome = syncNow(&store, mayReplace);
        QVERIFY2(outcome.ok == ok, qPrintable(outcome.summary));
        QCOMPARE(outcome.statistics.removedHere, 0);
        QCOMPARE(titles(store.items()), here);
        QCOMPARE(serverTitles(QStringLiteral("other")), other);
        if (!events.isEmpty())
            QCOMPARE(serverTitles(QStringLiteral("events")), events);
        for (const QString &calendar : { QStringLiteral("events"), QStringLiteral("other") }) {
            const QJsonArray list = peerList(calendar);
            for (const QJsonValue &object : list) {
                const QString data = object.toObject().value(QStringLiteral("data")).toString();
                if (object.toObject().value(QStringLiteral("summary")).toString().startsWith(QLatin1String("Beta"))) {
                    for (const QString &line : unshown)
                        QVERIFY2(data.contains(line), qPrintable(calendar + QStringLiteral(": ") + data));
                }
            }
        }
        if (!ok) {
            // Told, and left as it was: the next sync asks again.
            QVERIFY(outcome.calendarGone);
            QVERIFY2(outcome.error.contains(calendarPath(QStringLiteral("other"))), qPrintable(outcome.error));
            QCOMPARE(store.journal()->value(QStringLiteral("collection")), collection);
            return;
        }
        QVERIFY(store.journal()->pendingChanges().isEmpty());
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(outcome.statistics.received + outcome.statistics.sent + outcome.statistics.removedHere
                + outcome.statistics.removedThere,
            0);
    }

    // A reply that is not whole is not used: the step fails before anything
    // is kept (the sync token with it), and the next sync gets every entry.
    void completeOrNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QJsonObject>("details");
        QTest::addColumn<bool>("ok");

        const QJsonObject none;
        QTest::newRow("listing cut off") << QStringLiteral("cut") << listing << none << false;
        QTest::newRow("listing empty") << QStringLiteral("empty") << listing << none << false;
        // Well-formed, but not a multistatus: a login page in its place.
        QTest::newRow("listing a web page") << QStringLiteral("page") << listing << none << false;
        QTest::newRow("entries cut off") << QStringLiteral("cut") << multiget << none << false;
        QTest::newRow("entries malformed") << QStringLiteral("garble") << multiget << none << false;
        QTest::newRow("entries empty") << QStringLiteral("empty") << multiget << none << false;
        QTest::newRow("entries not UTF-8") << QStringLiteral("badutf8") << multiget << none << false;
        // Asked for again in parts, within the same sync.
        QTest::newRow("one entry left out") << QStringLiteral("drop") << multiget << none << true;
        // Listed as there, then answered as missing or failed on its own:
        // neither removed nor taken as received.
        QTest::newRow("one entry answered 404")
            << QStringLiteral("gone") << multiget
            << QJsonObject { { QStringLiteral("href"), QStringLiteral("/two") }, { QStringLiteral("status"), 404 } }
            << true;
        // ... also when asked for on its own: the next sync asks again.
        QTest::newRow("one entry answered 404 all through a sync")
            << QStringLiteral("gone") << multiget
            << QJsonObject { { QStringLiteral("href"), QStringLiteral("/two") }, { QStringLiteral("status"), 404 },
                   { QStringLiteral("times"), -1 } }
            << true;
        QTest::newRow("one entry answered 500")
            << QStringLiteral("gone") << multiget
            << QJsonObject { { QStringLiteral("href"), QStringLiteral("/two") }, { QStringLiteral("status"), 500 } }
            << true;
    }

    void completeOrNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, body);
        QFETCH(QJsonObject, details);
        QFETCH(bool, ok);

        const QStringList three { QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Two") };
        for (const QString &title : three)
            putOnServer(eventIcs(title.toLower(), title));
        QJsonObject spoil = fault(action, QStringLiteral("REPORT"), body);
        for (auto it = details.constBegin(); it != details.constEnd(); ++it)
            spoil.insert(it.key(), it.value());
        const int spoilt = m_proxy->add(spoil);

        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok == ok, qPrintable(outcome.summary));
        if (!ok) {
            QCOMPARE(store.count(), 0);
            QCOMPARE(store.journal()->value(QStringLiteral("token")), QString());
            QVERIFY2(outcome.error.contains(QStringLiteral("Nothing")), qPrintable(outcome.error));
            outcome = syncNow(&store);
            QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        }
        if (details.value(QStringLiteral("times")).toInt(1) < 0) {
            QVERIFY(m_proxy->hits(spoilt) > 1);
            QCOMPARE(titles(store.items()), (QStringList { QStringLiteral("One"), QStringLiteral("Three") }));
            m_proxy->clear();
            outcome = syncNow(&store);
            QVERIFY2(outcome.ok, qPrintable(outcome.summary));
            QCOMPARE(outcome.statistics.received, 1);
        } else {
            QCOMPARE(m_proxy->hits(spoilt), 1);
        }
        QCOMPARE(titles(store.items()), three);
    }

    // A list of changes without the sync token that should end it names
    // the changes since the token kept, not the whole calendar: nothing
    // left out of it is removed here, and the next sync lists everything.
    void changesWithoutToken()
    {
        const QStringList three { QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Two") };
        for (const QString &title : three)
            putOnServer(eventIcs(title.toLower(), title));
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QVERIFY(!store.journal()->value(QStringLiteral("token")).isEmpty());

        putOnServer(eventIcs(QStringLiteral("four"), QStringLiteral("Four")));
        putOnServer(eventIcs(QStringLiteral("one"), QStringLiteral("One renamed")));
        const int noToken = m_proxy->add(fault(QStringLiteral("notoken"), QStringLiteral("REPORT"), listing));
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(m_proxy->hits(noToken), 1);
        QCOMPARE(outcome.statistics.removedHere, 0);
        const QStringList four { QStringLiteral("Four"), QStringLiteral("One renamed"), QStringLiteral("Three"),
            QStringLiteral("Two") };
        QCOMPARE(titles(store.items()), four);
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(outcome.statistics.received + outcome.statistics.removedHere, 0);
        QCOMPARE(titles(store.items()), four);
    }

    // Entries removed on the server, listed in one response with one
    // status for all of them: every one of them is removed here.
    void removalsListedTogether()
    {
        const QStringList three { QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Two") };
        for (const QString &title : three)
            putOnServer(eventIcs(title.toLower(), title));
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(store.count(), 3);

        for (const QString &uid : { QStringLiteral("one"), QStringLiteral("two") }) {
            bool done = false;
            peer({ QStringLiteral("delete"), QStringLiteral("events"), uid }, {}, &done);
            QVERIFY(done);
        }
        const int grouped = m_proxy->add(fault(QStringLiteral("group"), QStringLiteral("REPORT"), listing));
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(m_proxy->hits(grouped), 1);
        QCOMPARE(outcome.statistics.removedHere, 2);
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Three") });
    }

    // A full listing the server gives in parts (507 on the collection)
    // removes nothing here for being left out, and goes on to the rest.
    void listingInParts()
    {
        const QStringList three { QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Two") };
        for (const QString &title : three)
            putOnServer(eventIcs(title.toLower(), title));
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(store.count(), 3);

        // The token is refused, so everything is listed again: in parts.
        QJsonObject refused = fault(
            QStringLiteral("status"), QStringLiteral("REPORT"), QStringLiteral("<d:sync-token>[^<]+</d:sync-token>"));
        refused.insert(QStringLiteral("status"), 403);
        m_proxy->add(refused);
        QJsonObject inParts = fault(QStringLiteral("truncate"), QStringLiteral("REPORT"), listing);
        inParts.insert(QStringLiteral("keep"), 1);
        const int truncated = m_proxy->add(inParts);
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(m_proxy->hits(truncated), 1);
        QCOMPARE(outcome.statistics.removedHere, 0);
        QCOMPARE(titles(store.items()), three);
        QCOMPARE(serverTitles(QStringLiteral("events")), three);
    }

    // Entries too large to read together come in smaller parts; one too
    // large on its own is named and skipped, and read once it can be. The
    // server's own replies come compressed: one that shrank a lot is read
    // whole up to the same bound, and is too large past it.
    void entryTooLarge_data()
    {
        QTest::addColumn<bool>("fromServer"); // in the server's own copy, else added by the proxy to its replies
        QTest::addColumn<int>("megabytes"); // an attachment of blank
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<bool>("streamed"); // sent without a length, slowly

        QTest::newRow("70 MB") << false << 70 << true << false;
        QTest::newRow("70 MB, without a length, slowly") << false << 70 << true << true;
        QTest::newRow("20 MB, compressed") << true << 20 << false << false;
        QTest::newRow("70 MB, compressed") << true << 70 << true << false;
    }

    void entryTooLarge()
    {
        QFETCH(bool, fromServer);
        QFETCH(int, megabytes);
        QFETCH(bool, tooLarge);
        QFETCH(bool, streamed);

        const QStringList others { QStringLiteral("One"), QStringLiteral("Two") };
        for (const QString &title : others)
            putOnServer(eventIcs(title.toLower(), title));
        const QString big = fromServer ? QStringLiteral("Blank one") : QStringLiteral("Big one");
        QStringList all = others;
        all.append(big);
        all.sort();
        if (fromServer) {
            // Written into the server's storage as its own file, folded as
            // the server would keep it; read once by the server before the
            // syncs, which takes it longer than they wait for a reply.
            m_syncUrl = QUrl();
            QByteArray attachment = "ATTACH;ENCODING=BASE64;VALUE=BINARY:";
            attachment += QByteArray(megabytes * 1024 * 1024, 'A');
            QByteArray folded;
            folded.reserve(attachment.size() + attachment.size() / 24);
            for (qsizetype at = 0; at < attachment.size(); at += 74)
                folded += (at ? " " : "") + attachment.mid(at, 74) + "\r\n";
            QString error;
            QVERIFY2(m_server.storeFiles(m_user, QStringLiteral("events"),
                         { { QStringLiteral("big.ics"),
                             eventIcs(QStringLiteral("blank"), QStringLiteral("Blank one"), QString::fromLatin1(folded))
                                 .toUtf8() } },
                         &error),
                qPrintable(error));
            QNetworkAccessManager network;
            QNetworkRequest request(m_server.url().resolved(QUrl(calendarPath(QStringLiteral("events")))));
            request.setTransferTimeout(0);
            request.setRawHeader("Depth", "1");
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
            request.setRawHeader(
                "Authorization", "Basic " + (m_user + QLatin1Char(':') + password).toUtf8().toBase64());
            QScopedPointer<QNetworkReply> reply(network.sendCustomRequest(
                request, "PROPFIND", QByteArrayLiteral("<propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>")));
            QVERIFY(QTest::qWaitFor([&reply] { return reply->isFinished(); }, 180000));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
        } else {
            putOnServer(eventIcs(QStringLiteral("big-one"), big));
            QJsonObject pad = fault(QStringLiteral("pad"), QStringLiteral("REPORT"), multiget, -1);
            pad.insert(QStringLiteral("uid"), QStringLiteral("big-one"));
            pad.insert(QStringLiteral("bytes"), megabytes * 1024 * 1024);
            pad.insert(QStringLiteral("stream"), streamed);
            m_proxy->add(pad);
        }

        ItemStore store(QStringLiteral("agenda"));
        if (!tooLarge) {
            const Outcome outcome = syncNow(&store);
            QVERIFY2(outcome.ok, qPrintable(outcome.summary));
            QCOMPARE(titles(store.items()), all);
            QVERIFY(store.journal()->record(QStringLiteral("blank")).ics.size() > megabytes * 1024 * 1024);
            return;
        }
        for (int round = 0; round < 2; ++round) {
            const Outcome outcome = syncNow(&store);
            QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
            QVERIFY2(outcome.error.contains(fromServer ? QStringLiteral("big.ics") : QStringLiteral("big-one"))
                    && outcome.error.contains(QStringLiteral("MB")),
                qPrintable(outcome.error));
            QCOMPARE(titles(store.items()), others);
        }
        if (fromServer) {
            QString error;
            QVERIFY2(m_server.storeFiles(m_user, QStringLiteral("events"),
                         { { QStringLiteral("big.ics"), eventIcs(QStringLiteral("blank"), big).toUtf8() } }, &error),
                qPrintable(error));
        } else {
            m_proxy->clear();
        }
        const Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(outcome.statistics.received, 1);
        QCOMPARE(titles(store.items()), all);
    }

    // An entry known here grows too large there (an attachment) while it is
    // edited here: it is named and waits, the other changes are sent, and it
    // is merged once it can be read.
    void entryTooLargeWhileEditedHere_data()
    {
        QTest::addColumn<QStringList>("padded"); // the requests whose replies carry the attachment
        QTest::addColumn<bool>("refuseOnce"); // the first write of the entry answered with 412
        QTest::addColumn<int>("failing"); // syncs until it can be sent

        QTest::newRow("too large to receive")
            << QStringList { QStringLiteral("REPORT"), QStringLiteral("GET") } << false << 2;
        QTest::newRow("too large to read again after a 412") << QStringList { QStringLiteral("GET") } << true << 1;
    }

    void entryTooLargeWhileEditedHere()
    {
        QFETCH(QStringList, padded);
        QFETCH(bool, refuseOnce);
        QFETCH(int, failing);

        putOnServer(eventIcs(QStringLiteral("big-one"), QStringLiteral("Big one")));
        putOnServer(eventIcs(QStringLiteral("other"), QStringLiteral("Other")));
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));

        putOnServer(eventIcs(QStringLiteral("big-one"), QStringLiteral("Big one"),
            QStringLiteral("DESCRIPTION:With the slides attached\r\n")));
        for (const QString &method : padded) {
            QJsonObject pad = fault(QStringLiteral("pad"), method, QString(), -1);
            pad.insert(QStringLiteral("uid"), QStringLiteral("big-one"));
            pad.insert(QStringLiteral("bytes"), 70 * 1024 * 1024);
            m_proxy->add(pad);
        }
        if (refuseOnce) {
            QJsonObject refused = fault(QStringLiteral("status"), QStringLiteral("PUT"), QString());
            refused.insert(QStringLiteral("path"), QStringLiteral("big-one"));
            refused.insert(QStringLiteral("status"), 412);
            m_proxy->add(refused);
        }
        QList<QJsonObject> items = store.items();
        for (QJsonObject &item : items) {
            item.insert(
                QStringLiteral("title"), item.value(QStringLiteral("title")).toString() + QStringLiteral(" renamed"));
            QVERIFY(store.putItem(item));
        }

        for (int round = 0; round < failing; ++round) {
            outcome = syncNow(&store);
            QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
            QVERIFY2(outcome.error.count(QStringLiteral("Big one renamed")) == 1
                    && outcome.error.contains(QStringLiteral("MB")),
                qPrintable(outcome.error));
            QCOMPARE(serverTitles(QStringLiteral("events")),
                (QStringList { QStringLiteral("Big one"), QStringLiteral("Other renamed") }));
            QCOMPARE(store.journal()->pendingChanges().size(), 1);
        }
        m_proxy->clear();
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        const QStringList renamed { QStringLiteral("Big one renamed"), QStringLiteral("Other renamed") };
        QCOMPARE(titles(store.items()), renamed);
        QCOMPARE(serverTitles(QStringLiteral("events")), renamed);
        QVERIFY(serverData(QStringLiteral("Big one renamed")).contains(QStringLiteral("With the slides attached")));
    }

    // An entry the server refuses is named and skipped; the other changes go
    // on, and it is sent again once it changed.
    void refusedEntry()
    {
        ItemStore store(QStringLiteral("agenda"));
        QJsonObject refused = entry(QStringLiteral("Refused"));
        const QJsonObject kept = entry(QStringLiteral("Kept")), gone = entry(QStringLiteral("Gone"));
        QVERIFY(store.addItems({ refused, kept, gone }));
        const QString refusedId = refused.value(QStringLiteral("id")).toString();
        QJsonObject forbid = fault(QStringLiteral("status"), QStringLiteral("PUT"), QString(), -1);
        forbid.insert(QStringLiteral("path"), refusedId);
        forbid.insert(QStringLiteral("status"), 403);
        const int forbidden = m_proxy->add(forbid);

        Outcome outcome = syncNow(&store);
        QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
        QVERIFY2(outcome.error.contains(QStringLiteral("\"Refused\"")), qPrintable(outcome.error));
        QCOMPARE(outcome.statistics.sent, 2);
        QCOMPARE(m_proxy->hits(forbidden), 1);

        // Later changes are not held up, and a removal refused once is
        // named; the refused entry is not sent again unchanged, and still named.
        QJsonObject renamed = store.item(kept.value(QStringLiteral("id")).toString());
        renamed.insert(QStringLiteral("title"), QStringLiteral("Kept, renamed"));
        QVERIFY(store.putItem(renamed));
        QVERIFY(store.removeItem(gone.value(QStringLiteral("id")).toString()));
        QJsonObject keep = fault(QStringLiteral("status"), QStringLiteral("DELETE"), QString());
        keep.insert(QStringLiteral("status"), 403);
        m_proxy->add(keep);
        outcome = syncNow(&store);
        QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
        QVERIFY2(outcome.error.contains(QStringLiteral("\"Refused\"")), qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains(QStringLiteral("\"Gone\"")), qPrintable(outcome.error));
        QCOMPARE(outcome.statistics.sent, 1);
        QCOMPARE(outcome.statistics.removedThere, 0);
        QCOMPARE(m_proxy->hits(forbidden), 1);
        QCOMPARE(serverTitles(QStringLiteral("events")),
            (QStringList { QStringLiteral("Gone"), QStringLiteral("Kept, renamed") }));

        // Changed, it is sent again; the removal is asked for again.
        m_proxy->clear();
        refused = store.item(refusedId);
        refused.insert(QStringLiteral("title"), QStringLiteral("Refused, fixed"));
        QVERIFY(store.putItem(refused));
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(outcome.statistics.removedThere, 1);
        QCOMPARE(serverTitles(QStringLiteral("events")),
            (QStringList { QStringLiteral("Kept, renamed"), QStringLiteral("Refused, fixed") }));
        QVERIFY(store.journal()->pendingChanges().isEmpty());
    }

    // A new entry the server stored while its reply was lost (or the
    // program ended before it noted the write) is sent again, or listed
    // back, at the next sync: it stays one entry on both sides, with what
    // was changed here since on top, never a kept copy beside it.
    void sentTwice_data()
    {
        QTest::addColumn<QString>("action"); // "lost": no reply; "headcut": the reply breaks off in its headers
        QTest::addColumn<int>("lostTimes"); // once, the request is sent again at once (by Qt) and meets itself
        QTest::addColumn<bool>("renamedSince");
        QTest::addColumn<bool>("listedFirst"); // the next sync lists it before it would be sent again

        const QString lost = QStringLiteral("lost");
        QTest::newRow("sent again at once") << lost << 1 << false << false;
        QTest::newRow("sent again at the next sync") << lost << 2 << false << false;
        QTest::newRow("sent again, renamed here since") << lost << 2 << true << false;
        QTest::newRow("listed back") << lost << 2 << false << true;
        QTest::newRow("listed back, renamed here since") << lost << 2 << true << true;
        QTest::newRow("reply cut in its headers") << QStringLiteral("headcut") << 1 << false << false;
    }

    void sentTwice()
    {
        QFETCH(QString, action);
        QFETCH(int, lostTimes);
        QFETCH(bool, renamedSince);
        QFETCH(bool, listedFirst);

        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject added = entry(QStringLiteral("Added here"));
        QVERIFY(store.addItem(added));
        const int lost = m_proxy->add(fault(action, QStringLiteral("PUT"), QString(), lostTimes));
        Outcome outcome = syncNow(&store);
        QCOMPARE(m_proxy->hits(lost), lostTimes);
        QString title = QStringLiteral("Added here");
        if (lostTimes > 1) {
            QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
            QCOMPARE(serverTitles(QStringLiteral("events")), QStringList { title });
            if (renamedSince) {
                title = QStringLiteral("Added here, renamed");
                QJsonObject renamed = store.item(added.value(QStringLiteral("id")).toString());
                renamed.insert(QStringLiteral("title"), title);
                QVERIFY(store.putItem(renamed));
            }
            if (!listedFirst) {
                // Listed as removed, as if another program had removed it meanwhile.
                QJsonObject nothing = fault(QStringLiteral("gone"), QStringLiteral("REPORT"), listing);
                nothing.insert(QStringLiteral("href"), QStringLiteral("\\.ics$"));
                m_proxy->add(nothing);
            }
            outcome = syncNow(&store);
        }
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QVERIFY2(outcome.summary.indexOf(QStringLiteral("both")) < 0, qPrintable(outcome.summary));
        // Told as sent, once: its last version reached the server in this sync.
        QCOMPARE(outcome.statistics.sent, 1);
        QCOMPARE(titles(store.items()), QStringList { title });
        QCOMPARE(serverTitles(QStringLiteral("events")), QStringList { title });
        QVERIFY(store.journal()->pendingChanges().isEmpty());
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(outcome.statistics.received + outcome.statistics.sent, 0);
    }

    // Not so another program's entry found under the name and UID of one
    // made here (the account moved to a server that has it): the two differ,
    // and both are kept, the other program's as it is.
    void anotherProgramsEntryUnderTheSameName()
    {
        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject added = entry(QStringLiteral("Made here"));
        QVERIFY(store.addItem(added));
        const QString id = added.value(QStringLiteral("id")).toString();
        bool done = false;
        peer({ QStringLiteral("put-at"), QStringLiteral("events"), id + QStringLiteral(".ics") },
            eventIcs(id, QStringLiteral("Made there")).toUtf8(), &done);
        QVERIFY(done);

        const Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        const QStringList both { QStringLiteral("Made here"), QStringLiteral("Made there") };
        QCOMPARE(titles(store.items()), both);
        QCOMPARE(serverTitles(QStringLiteral("events")), both);
    }

    // A multistatus that names another server (a principal, a calendar home
    // or a calendar there, as a whole URL): nothing is looked for there nor
    // under that path here, and the user is told where it points.
    void otherOrigins_data()
    {
        QTest::addColumn<QString>("body"); // of the request whose reply names it
        QTest::addColumn<QString>("property"); // that holds the href, or "response": the responses' own
        QTest::addColumn<QString>("target");

        QTest::newRow("principal at another host")
            << QStringLiteral("current-user-principal") << QStringLiteral("current-user-principal")
            << QStringLiteral("other host");
        QTest::newRow("calendar home at another host")
            << QStringLiteral("calendar-home-set") << QStringLiteral("calendar-home-set")
            << QStringLiteral("other host");
        QTest::newRow("calendar home at another port")
            << QStringLiteral("calendar-home-set") << QStringLiteral("calendar-home-set")
            << QStringLiteral("other port");
        QTest::newRow("calendar home at https on the same host")
            << QStringLiteral("calendar-home-set") << QStringLiteral("calendar-home-set") << QStringLiteral("https");
        QTest::newRow("calendars at another host") << QStringLiteral("supported-calendar-component-set")
                                                   << QStringLiteral("response") << QStringLiteral("other host");
        QTest::newRow("entries at another host")
            << multiget << QStringLiteral("response") << QStringLiteral("other host");
    }

    void otherOrigins()
    {
        QFETCH(QString, body);
        QFETCH(QString, property);
        QFETCH(QString, target);

        putOnServer(eventIcs(QStringLiteral("beta-uid"), QStringLiteral("Beta")));
        QUrl location = target == QLatin1String("other host") ? m_proxy->otherHost()
            : target == QLatin1String("other port")           ? m_proxy->otherPort()
                                                              : m_proxy->url();
        if (target == QLatin1String("https"))
            location.setScheme(QStringLiteral("https"));
        QJsonObject elsewhere = fault(QStringLiteral("elsewhere"), QString(), body);
        elsewhere.insert(QStringLiteral("property"), property);
        elsewhere.insert(QStringLiteral("location"), location.toString());
        const int named = m_proxy->add(elsewhere);

        ItemStore store(QStringLiteral("agenda"));
        const Outcome outcome = syncNow(&store);
        QCOMPARE(m_proxy->hits(named), 1);
        QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(store.count(), 0);
        QCOMPARE(store.journal()->value(QStringLiteral("token")), QString());
        QCOMPARE(m_proxy->otherRequests().size(), 0);
        const QString where = location.adjusted(QUrl::RemovePath).toDisplayString();
        for (const QString &word : { where, QStringLiteral("password") })
            QVERIFY2(outcome.error.contains(word), qPrintable(outcome.error));
    }

    // Hrefs given relative to the request (RFC 4918 allows any relative
    // reference), in discovery, in the calendar home's listing and in the
    // list of changes: they name what they name on the account's server.
    void relativeHrefs_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("property");

        QTest::newRow("principal") << QStringLiteral("current-user-principal")
                                   << QStringLiteral("current-user-principal");
        QTest::newRow("calendar home") << QStringLiteral("calendar-home-set") << QStringLiteral("calendar-home-set");
        QTest::newRow("calendars") << QStringLiteral("supported-calendar-component-set") << QStringLiteral("response");
        QTest::newRow("changes") << listing << QStringLiteral("response");
        QTest::newRow("entries") << multiget << QStringLiteral("response");
    }

    void relativeHrefs()
    {
        QFETCH(QString, body);
        QFETCH(QString, property);

        putOnServer(eventIcs(QStringLiteral("beta-uid"), QStringLiteral("Beta")));
        QJsonObject relative = fault(QStringLiteral("elsewhere"), QString(), body);
        relative.insert(QStringLiteral("property"), property);
        relative.insert(QStringLiteral("location"), QStringLiteral("relative"));
        const int given = m_proxy->add(relative);
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(m_proxy->hits(given), 1);
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Beta") });
        QCOMPARE(store.journal()->value(QStringLiteral("collection")), calendarPath(QStringLiteral("events")));
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(outcome.statistics.received + outcome.statistics.removedHere, 0);
    }

    // The password, given or written into the server's address, reaches the
    // server only: never another host, the journal, a log line or a message.
    void secretsStayWithTheServer_data()
    {
        QTest::addColumn<bool>("inAddress"); // the user name and password written into the address
        QTest::addColumn<QString>("redirect"); // where the first request is sent on to, if anywhere
        QTest::addColumn<bool>("wrongPassword");
        QTest::addColumn<bool>("ok");

        QTest::newRow("in the address") << true << QString() << false << true;
        QTest::newRow("in the address, sent on to another host")
            << true << QStringLiteral("other host") << false << false;
        QTest::newRow("in the address, sent on to another port")
            << true << QStringLiteral("other port") << false << false;
        QTest::newRow("in the address, wrong") << true << QString() << true << false;
        QTest::newRow("given, sent on to another host") << false << QStringLiteral("other host") << false << false;
        QTest::newRow("given, wrong") << false << QString() << true << false;
    }

    void secretsStayWithTheServer()
    {
        QFETCH(bool, inAddress);
        QFETCH(QString, redirect);
        QFETCH(bool, wrongPassword);
        QFETCH(bool, ok);

        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
        const auto quiet = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });

        putOnServer(eventIcs(QStringLiteral("beta-uid"), QStringLiteral("Beta")));
        const QString secret = wrongPassword ? QStringLiteral("wrong horse") : password;
        if (!redirect.isEmpty()) {
            QUrl location = redirect == QLatin1String("other host") ? m_proxy->otherHost() : m_proxy->otherPort();
            location.setPath(QStringLiteral("/%1/").arg(m_user));
            QJsonObject sentOn = fault(QStringLiteral("redirect"), QStringLiteral("PROPFIND"), QString());
            sentOn.insert(QStringLiteral("status"), 307);
            sentOn.insert(QStringLiteral("location"), location.toString());
            m_proxy->add(sentOn);
        }
        Account account { m_proxy->url(), m_user, secret };
        if (inAddress) {
            account.url.setUserName(m_user);
            account.url.setPassword(secret);
            account.user.clear();
            account.password.clear();
        }
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome;
        {
            CalDavSync sync(&store, Kind::Events, account);
            QSignalSpy finished(&sync, &CalDavSync::finished);
            sync.start();
            QVERIFY(!finished.isEmpty() || finished.wait(120000));
            outcome.ok = finished.at(0).at(0).toBool();
            outcome.error = sync.errorString();
            outcome.summary = sync.summary();
        }
        QVERIFY2(outcome.ok == ok, qPrintable(outcome.summary));
        QCOMPARE(titles(store.items()), ok ? QStringList { QStringLiteral("Beta") } : QStringList());
        QVERIFY(!logged.isEmpty());
        for (const QString &line : std::as_const(logged))
            QVERIFY2(!line.contains(secret), qPrintable(line));
        QVERIFY2(!outcome.summary.contains(secret), qPrintable(outcome.summary));
        const QJsonArray elsewhere = m_proxy->otherRequests();
        QCOMPARE(elsewhere.size(), 0);
        // The data file with its journal, and whatever lies beside it.
        const QByteArray encoded = (m_user + QLatin1Char(':') + secret).toUtf8().toBase64();
        const QFileInfoList files = QFileInfo(store.filePath()).dir().entryInfoList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QFileInfo &info : files) {
            QFile each(info.filePath());
            QVERIFY(each.open(QIODevice::ReadOnly));
            const QByteArray data = each.readAll();
            QVERIFY2(!data.contains(secret.toUtf8()) && !data.contains(encoded), qPrintable(info.fileName()));
        }
    }

    // A copy read back on its own (GET) after a write the server gave no
    // tag for, that ends before its calendar does (as a server that closes
    // the connection of a reply without a length sends it), is not taken as
    // the server's copy: later edits of the series are sent, and its moved
    // occurrence stays on the server.
    // An entry whose calendar data in a multistatus ends before its
    // calendar does (kept cut off by the server, or cut on the way) is
    // named and skipped, not kept as the server's copy; read whole later,
    // the series keeps its moved occurrence through an edit here.
    void entryDataCutOff()
    {
        const QString moved = QStringLiteral("Moved occurrence");
        putOnServer(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n"
                                   "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20261201T090000Z\r\n"
                                   "DTSTART:20261207T100000Z\r\nDTEND:20261207T110000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                                   "SUMMARY:Series\r\nEND:VEVENT\r\n"
                                   "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20261201T090000Z\r\n"
                                   "RECURRENCE-ID:20261214T100000Z\r\nDTSTART:20261215T100000Z\r\n"
                                   "DTEND:20261215T110000Z\r\nSUMMARY:%1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                        .arg(moved));
        putOnServer(eventIcs(QStringLiteral("other"), QStringLiteral("Other")));
        QJsonObject cut = fault(QStringLiteral("cutdata"), QStringLiteral("REPORT"), multiget, -1);
        cut.insert(QStringLiteral("href"), QStringLiteral("/series"));
        cut.insert(QStringLiteral("after"), QStringLiteral("END:VEVENT\n"));
        const int cutOff = m_proxy->add(cut);
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY(m_proxy->hits(cutOff) > 0);
        QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
        QVERIFY2(outcome.error.contains(QStringLiteral("series")), qPrintable(outcome.error));
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Other") });

        m_proxy->clear();
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(titles(store.items()), (QStringList { QStringLiteral("Other"), QStringLiteral("Series") }));
        const QList<QJsonObject> items = store.items();
        for (QJsonObject item : items) {
            if (item.value(QStringLiteral("title")) == QLatin1String("Series")) {
                item.insert(QStringLiteral("title"), QStringLiteral("Series renamed"));
                QVERIFY(store.putItem(item));
            }
        }
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        const QString data = serverData(QStringLiteral("Series renamed"));
        QVERIFY2(data.contains(QStringLiteral("RECURRENCE-ID")) && data.contains(moved), qPrintable(data));
    }

    void copyCutOff()
    {
        const QString moved = QStringLiteral("Moved occurrence");
        putOnServer(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n"
                                   "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20261201T090000Z\r\n"
                                   "DTSTART:20261207T100000Z\r\nDTEND:20261207T110000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                                   "SUMMARY:Series\r\nEND:VEVENT\r\n"
                                   "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20261201T090000Z\r\n"
                                   "RECURRENCE-ID:20261214T100000Z\r\nDTSTART:20261215T100000Z\r\n"
                                   "DTEND:20261215T110000Z\r\nSUMMARY:%1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                        .arg(moved));
        ItemStore store(QStringLiteral("agenda"));
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Series") });

        m_proxy->add(fault(QStringLiteral("noetag"), QStringLiteral("PUT"), QString()));
        QJsonObject cut = fault(QStringLiteral("garble"), QStringLiteral("GET"), QString());
        cut.insert(QStringLiteral("after"), QStringLiteral("END:VEVENT\r\n"));
        const int cutOff = m_proxy->add(cut);
        QJsonObject item = store.items().constFirst();
        item.insert(QStringLiteral("title"), QStringLiteral("Series renamed"));
        QVERIFY(store.putItem(item));
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(m_proxy->hits(cutOff), 1);
        m_proxy->clear();

        item = store.items().constFirst();
        item.insert(QStringLiteral("title"), QStringLiteral("Series renamed again"));
        QVERIFY(store.putItem(item));
        outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Series renamed again") });
        const QString data = serverData(QStringLiteral("Series renamed again"));
        QVERIFY2(data.contains(QStringLiteral("RECURRENCE-ID")) && data.contains(moved), qPrintable(data));
    }

    // Every kind of request the sync makes, sent on by the server to another
    // origin (another host, port or host name, with any redirect status and
    // any form of address): it goes no further, the password with it, and
    // nothing changes on either side.
    void redirectedRequests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target"); // "other host", "other port", "localhost", "//other host"

        QTest::newRow("change sent, 307 to another host")
            << QStringLiteral("PUT") << QString() << 307 << QStringLiteral("other host");
        QTest::newRow("change sent, 303 to localhost")
            << QStringLiteral("PUT") << QString() << 303 << QStringLiteral("localhost");
        QTest::newRow("removal, 301 to another port")
            << QStringLiteral("DELETE") << QString() << 301 << QStringLiteral("other port");
        QTest::newRow("listing, 302 to another host without a scheme")
            << QStringLiteral("REPORT") << listing << 302 << QStringLiteral("//other host");
        QTest::newRow("entry read after a refused write, 308 to another host")
            << QStringLiteral("GET") << QString() << 308 << QStringLiteral("other host");
        QTest::newRow("new calendar, 307 to another host")
            << QStringLiteral("MKCALENDAR") << QString() << 307 << QStringLiteral("other host");
        QTest::newRow("calendar home looked for, 302 to another host")
            << QStringLiteral("PROPFIND") << QStringLiteral("calendar-home-set") << 302 << QStringLiteral("other host");
        QTest::newRow("calendars looked for, 301 to another port")
            << QStringLiteral("PROPFIND") << QStringLiteral("supported-calendar-component-set") << 301
            << QStringLiteral("other port");
    }

    void redirectedRequests()
    {
        QFETCH(QString, method);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, target);

        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject here = entry(QStringLiteral("Here"));
        QVERIFY(store.addItem(here));
        const QString id = here.value(QStringLiteral("id")).toString();
        QStringList onServer;
        // Discovery happens in the first sync, a new calendar when there is none.
        const bool discovery = method == QLatin1String("PROPFIND");
        if (method == QLatin1String("MKCALENDAR")) {
            bool done = false;
            peer({ QStringLiteral("delete-calendar"), QStringLiteral("events") }, {}, &done);
            QVERIFY(done);
        } else if (!discovery) {
            const Outcome outcome = syncNow(&store);
            QVERIFY2(outcome.ok, qPrintable(outcome.summary));
            onServer = serverTitles(QStringLiteral("events"));
            QCOMPARE(onServer, QStringList { QStringLiteral("Here") });
        }
        if (method == QLatin1String("PUT") || method == QLatin1String("GET")) {
            QJsonObject renamed = store.item(id);
            renamed.insert(QStringLiteral("title"), QStringLiteral("Renamed here"));
            QVERIFY(store.putItem(renamed));
        } else if (method == QLatin1String("DELETE")) {
            QVERIFY(store.removeItem(id));
        }
        if (method == QLatin1String("GET")) {
            QJsonObject refused = fault(QStringLiteral("status"), QStringLiteral("PUT"), QString());
            refused.insert(QStringLiteral("status"), 412);
            m_proxy->add(refused);
        }
        QUrl location = target.endsWith(QLatin1String("other host")) ? m_proxy->otherHost()
            : target == QLatin1String("other port")                  ? m_proxy->otherPort()
                                                                     : m_proxy->url();
        if (target == QLatin1String("localhost"))
            location.setHost(QStringLiteral("localhost"));
        location.setPath(QStringLiteral("/%1/elsewhere/").arg(m_user));
        QString sentTo = location.toString();
        if (target.startsWith(QLatin1String("//")))
            sentTo = sentTo.mid(sentTo.indexOf(QLatin1String("//")));
        QJsonObject redirect = fault(QStringLiteral("redirect"), method, body);
        redirect.insert(QStringLiteral("status"), status);
        redirect.insert(QStringLiteral("location"), sentTo);
        const int sentOn = m_proxy->add(redirect);

        const Outcome outcome = syncNow(&store);
        QCOMPARE(m_proxy->hits(sentOn), 1);
        QVERIFY2(!outcome.ok, qPrintable(outcome.summary));
        for (const QString &word : { location.host(), QStringLiteral("password") })
            QVERIFY2(outcome.error.contains(word), qPrintable(outcome.error));
        QCOMPARE(m_proxy->otherRequests().size(), 0);
        if (method != QLatin1String("MKCALENDAR"))
            QCOMPARE(serverTitles(QStringLiteral("events")), onServer);
        if (discovery)
            QCOMPARE(store.journal()->value(QStringLiteral("collection")), QString());
        QCOMPARE(titles(store.items()),
            method == QLatin1String("DELETE") ? QStringList()
                : method == QLatin1String("PUT") || method == QLatin1String("GET")
                ? QStringList { QStringLiteral("Renamed here") }
                : QStringList { QStringLiteral("Here") });
    }

    // A new entry the server sends on, within itself, to another name: the
    // entry is known by the name it was stored under, and stays one entry
    // here and there through the next syncs.
    void storedUnderAnotherName()
    {
        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject added = entry(QStringLiteral("Added here"));
        QVERIFY(store.addItem(added));
        const QString id = added.value(QStringLiteral("id")).toString();
        const QString path = calendarPath(QStringLiteral("events")) + QStringLiteral("stored-as-%1.ics").arg(id);
        QJsonObject redirect = fault(QStringLiteral("redirect"), QStringLiteral("PUT"), QString());
        redirect.insert(QStringLiteral("status"), 308);
        redirect.insert(QStringLiteral("location"), path);
        const int sentOn = m_proxy->add(redirect);
        Outcome outcome = syncNow(&store);
        QVERIFY2(outcome.ok, qPrintable(outcome.summary));
        QCOMPARE(m_proxy->hits(sentOn), 1);
        QCOMPARE(store.journal()->record(id).href, path);

        QJsonObject renamed = store.item(id);
        renamed.insert(QStringLiteral("title"), QStringLiteral("Renamed here"));
        QVERIFY(store.putItem(renamed));
        for (int round = 0; round < 2; ++round) {
            outcome = syncNow(&store);
            QVERIFY2(outcome.ok, qPrintable(outcome.summary));
            QCOMPARE(titles(store.items()), QStringList { QStringLiteral("Renamed here") });
            QCOMPARE(serverTitles(QStringLiteral("events")), QStringList { QStringLiteral("Renamed here") });
        }
    }
};

QTEST_GUILESS_MAIN(tst_SyncFaults)
#include "tst_syncfaults.moc"
