// SPDX-License-Identifier: LGPL-2.1-or-later
// What a sync changes on the server when an entry is edited here (only what
// the user changed, in the entry's own zone), which changes on both sides are
// merged and which are conflicts, servers careless with version tags, and a
// save in another program while the sync decides.
#include "faultproxy.h"
#include "syncfixture.h"

#include <QtCore/QAtomicInteger>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <libical/ical.h>

#include <ctime>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync;
using namespace SyncTest;

namespace
{
const QString berlin = QStringLiteral(
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n");

// A weekly series in Berlin across the switch to summer time: one date
// excluded, one added, one occurrence moved by another program, an end in UTC.
QString series(const QString &ruleExtra = QString())
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n%1"
                          "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20270301T090000Z\r\n"
                          "DTSTART;TZID=Europe/Berlin:20270315T100000\r\nDTEND;TZID=Europe/Berlin:20270315T110000\r\n"
                          "RRULE:FREQ=WEEKLY;UNTIL=20270405T080000Z%2\r\n"
                          "EXDATE;TZID=Europe/Berlin:20270322T100000\r\nRDATE;TZID=Europe/Berlin:20270402T100000\r\n"
                          "SUMMARY:Weekly review\r\nEND:VEVENT\r\n"
                          "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20270301T090000Z\r\n"
                          "RECURRENCE-ID;TZID=Europe/Berlin:20270329T100000\r\n"
                          "DTSTART;TZID=Europe/Berlin:20270330T150000\r\nDTEND;TZID=Europe/Berlin:20270330T160000\r\n"
                          "SUMMARY:Weekly review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(berlin, ruleExtra);
}

// An event with much the demo does not show; \a extra goes into it, \a alarm into its alarm.
QString rich(const QString &summary, const QString &extra = QString(), const QString &alarm = QString())
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n%1"
                          "BEGIN:VEVENT\r\nUID:rich\r\nDTSTAMP:20261201T090000Z\r\n"
                          "DTSTART;TZID=Europe/Berlin:20261221T100000\r\nDTEND;TZID=Europe/Berlin:20261221T113000\r\n"
                          "RRULE:FREQ=WEEKLY;COUNT=5\r\nSUMMARY:%2\r\nATTENDEE;CN=Sam:mailto:sam@example.org\r\n"
                          "%3BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Soon\r\nTRIGGER:-PT15M\r\n%4END:VALARM\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(berlin, summary, extra, alarm);
}

// An event at \a at (local wall time "yyyyMMddTHHmmss") in the zone \a tzid
// as another program names it, with \a definition (its VTIMEZONE) or none.
QString zonedEvent(
    const QString &tzid, const QString &definition, const QString &at = QStringLiteral("20270615T100000"))
{
    const QString param = tzid.isEmpty()                             ? QString()
        : tzid.contains(QRegularExpression(QStringLiteral("[,:;]"))) ? QStringLiteral(";TZID=\"%1\"").arg(tzid)
                                                                     : QStringLiteral(";TZID=%1").arg(tzid);
    QString end = at;
    end.replace(9, 2, QString::number(at.mid(9, 2).toInt() + 1).rightJustified(2, QLatin1Char('0')));
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n%1"
                          "BEGIN:VEVENT\r\nUID:zoned\r\nDTSTAMP:20270301T090000Z\r\nDTSTART%2:%3\r\n"
                          "DTEND%2:%4\r\nSUMMARY:Zoned\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(definition, param, at, end);
}

// A zone's VTIMEZONE under the name \a tzid: \a standard and \a daylight
// are the offsets, summer time from the last Sunday of March to the last of
// October (or, \a south, from the first Sunday of November to the third of
// February).
QString definition(const QString &tzid, const QString &standard, const QString &daylight, bool south = false)
{
    return QStringLiteral("BEGIN:VTIMEZONE\r\nTZID:%1\r\nBEGIN:STANDARD\r\nDTSTART:16010101T030000\r\n"
                          "TZOFFSETFROM:%3\r\nTZOFFSETTO:%2\r\nRRULE:FREQ=YEARLY;BYDAY=%4;BYMONTH=%5\r\n"
                          "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:%2\r\n"
                          "TZOFFSETTO:%3\r\nRRULE:FREQ=YEARLY;BYDAY=%6;BYMONTH=%7\r\nEND:DAYLIGHT\r\n"
                          "END:VTIMEZONE\r\n")
        .arg(tzid, standard, daylight, south ? QStringLiteral("3SU") : QStringLiteral("-1SU"),
            south ? QStringLiteral("2") : QStringLiteral("10"), south ? QStringLiteral("1SU") : QStringLiteral("-1SU"),
            south ? QStringLiteral("11") : QStringLiteral("3"));
}

void setZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

QString unfolded(QString ics)
{
    ics.remove(QLatin1Char('\r'));
    ics.replace(QLatin1String("\n "), QString());
    return ics;
}

// \a ics as it is written, folded, without the logical lines whose names are \a names.
QString without(const QString &ics, const QStringList &names)
{
    QString text = ics;
    text.remove(QLatin1Char('\r'));
    QStringList kept;
    bool dropping = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char(' ')) && !line.startsWith(QLatin1Char('\t'))) {
            static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9-]+"));
            dropping = names.contains(name.match(line).captured().toUpper());
        }
        if (!dropping)
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

// The instant of a date-time property, its TZID looked up in \a root.
QString instant(icalcomponent *root, icalproperty *property)
{
    icaltimetype t = icalproperty_isa(property) == ICAL_RDATE_PROPERTY
        ? icalproperty_get_rdate(property).time
        : icalvalue_get_datetime(icalproperty_get_value(property));
    icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    icaltimezone *zone = icaltimezone_get_utc_timezone();
    if (tzid) {
        zone = icalcomponent_get_timezone(root, icalparameter_get_tzid(tzid));
        if (!zone)
            zone = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid));
    }
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, zone), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
}

void collect(icalcomponent *, struct icaltime_span *span, void *data)
{
    static_cast<QStringList *>(data)->append(
        QDateTime::fromSecsSinceEpoch(span->start, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm")));
}

// Every occurrence of the event in \a ics as libical expands it, in UTC:
// the series with its exclusions, each moved occurrence where it was put.
QStringList occurrences(const QString &ics)
{
    icalcomponent *root = icalparser_parse_string(ics.toUtf8().constData());
    if (!root)
        return { QStringLiteral("unreadable") };
    const auto freeRoot = qScopeGuard([root] { icalcomponent_free(root); });
    QStringList moved, replaced, series;
    icalcomponent *master = nullptr;
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        if (icalproperty *id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            replaced.append(instant(root, id));
            moved.append(instant(root, icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY)));
        } else {
            master = c;
        }
    }
    if (master) {
        // Added dates are read here: libical's expansion takes their time as UTC, whatever their TZID.
        while (icalproperty *added = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY)) {
            series.append(instant(root, added));
            icalcomponent_remove_property(master, added);
            icalproperty_free(added);
        }
        icalcomponent_foreach_recurrence(master, icaltime_from_string("20200101T000000Z"),
            icaltime_from_string("20300101T000000Z"), collect, &series);
    }
    QStringList result = moved;
    for (const QString &at : std::as_const(series)) {
        if (!replaced.contains(at))
            result.append(at);
    }
    result.sort();
    return result;
}

// Another program's save, made on a connection of its own in a thread of its
// own: it takes the write lock and changes an entry, and commits only once
// the thread under test has stood still (waiting for that lock) for a while.
class RacingSave : public QThread
{
public:
    RacingSave(const QString &path, const QString &id, const QString &content)
        : m_path(path)
        , m_id(id)
        , m_content(content)
    { }
    QSemaphore locked;
    QAtomicInteger<qint64> heartbeat;
    QAtomicInt committed;
    QString error;

protected:
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("racing"));
            db.setDatabaseName(m_path);
            QSqlQuery query(db);
            const bool changed = db.open() && query.exec(QStringLiteral("BEGIN IMMEDIATE"))
                && query.prepare(QStringLiteral("UPDATE items SET content = ? WHERE id = ?"));
            if (changed) {
                query.addBindValue(m_content);
                query.addBindValue(m_id);
            }
            if (!changed || !query.exec() || query.numRowsAffected() != 1) {
                error = QStringLiteral("the other program's save failed: ") + db.lastError().text()
                    + query.lastError().text();
                locked.release();
            } else {
                locked.release();
                QElapsedTimer waited;
                waited.start();
                while (QDateTime::currentMSecsSinceEpoch() - heartbeat.loadRelaxed() < 400 && waited.elapsed() < 20000)
                    QThread::msleep(10);
                QSqlQuery commit(db);
                if (commit.exec(QStringLiteral("COMMIT")))
                    committed.storeRelaxed(1);
                else
                    error = commit.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("racing"));
    }

private:
    QString m_path, m_id, m_content;
};
}

class tst_SyncEdit : public QObject, public SyncFixture
{
    Q_OBJECT

    bool sync(ItemStore *store, const Account &given, CalDavSync::Statistics *statistics, QString *summary)
    {
        CalDavSync sync(store, Kind::Events, given);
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

    // One request to the server as the test user; the reply's body, or a null array when it failed.
    QByteArray request(const QByteArray &verb, const QString &path, const QByteArray &body = {})
    {
        QNetworkAccessManager network;
        QNetworkRequest request(m_server.url().resolved(QUrl(path)));
        request.setRawHeader("Authorization", "Basic " + (m_user + QLatin1Char(':') + password).toUtf8().toBase64());
        request.setRawHeader("Depth", "1");
        request.setHeader(QNetworkRequest::ContentTypeHeader,
            verb == "PUT" ? QByteArrayLiteral("text/calendar; charset=utf-8")
                          : QByteArrayLiteral("application/xml; charset=utf-8"));
        QNetworkReply *reply = network.sendCustomRequest(request, verb, body);
        const auto deleteReply = qScopeGuard([reply] { delete reply; });
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 60000)
            || reply->error() != QNetworkReply::NoError)
            return QByteArray();
        const QByteArray data = reply->readAll();
        return data.isNull() ? QByteArray("") : data;
    }

    // The copies in the demo's calendar as the server gives them: what
    // another client reads back may be written anew by that client's parser.
    QStringList storedCopies(const ItemStore &store)
    {
        const QString collection = store.journal()->value(QStringLiteral("collection"));
        const QByteArray listing = request(
            "PROPFIND", collection, QByteArrayLiteral("<propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>"));
        static const QRegularExpression href(QStringLiteral("<[^>]*href>([^<]*\\.ics)</"));
        QStringList result;
        for (const QRegularExpressionMatch &match : href.globalMatch(QString::fromUtf8(listing)))
            result.append(QString::fromUtf8(request("GET", match.captured(1))));
        return result;
    }

    // Puts \a ics into the demo's calendar as it is: a client may rewrite what it cannot read.
    bool storeOnServer(const ItemStore &store, const QString &ics)
    {
        return !request(
            "PUT", store.journal()->value(QStringLiteral("collection")) + QStringLiteral("stored.ics"), ics.toUtf8())
                    .isNull();
    }

    QStringList serverCopies()
    {
        QStringList result;
        const QJsonArray list = peerList(QStringLiteral("events"));
        for (const QJsonValue &object : list)
            result.append(object.toObject().value(QStringLiteral("data")).toString());
        return result;
    }

private Q_SLOTS:
    void initTestCase() { startServer(); }
    void init()
    {
        setZone("UTC");
        prepareUser();
    }
    void cleanup() { setZone("UTC"); }
    void cleanupTestCase() { stopPeer(); }

    // An entry edited here reaches the server as the same event with only
    // that change, read back by another client and expanded by libical.
    void editsInTheEntrysZone_data()
    {
        QTest::addColumn<QString>("ics");
        QTest::addColumn<QByteArray>("zoneBefore");
        QTest::addColumn<QByteArray>("zoneAfter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QStringList>("occurs");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("absent");

        const QByteArray utc("UTC");
        const QString title = QStringLiteral("Weekly review");
        QTest::newRow("series moved an hour: start, exclusion, moved occurrence and end move along")
            << series() << utc << utc << title << QStringLiteral("2027-03-15") << QStringLiteral("10:00")
            << QStringList { QStringLiteral("2027-03-15T10:00"), QStringLiteral("2027-03-30T13:00"),
                   QStringLiteral("2027-04-02T09:00"), QStringLiteral("2027-04-05T09:00") }
            << QStringList { QStringLiteral("DTSTART;TZID=Europe/Berlin:20270315T110000"),
                   QStringLiteral("DTEND;TZID=Europe/Berlin:20270315T120000"),
                   QStringLiteral("EXDATE;TZID=Europe/Berlin:20270322T110000"),
                   QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20270329T110000"),
                   QStringLiteral("UNTIL=20270405T090000Z") }
            << QStringList { QStringLiteral("DTSTART:2027") };
        QTest::newRow("series on Mondays moved a day: its rule's weekday moves too")
            << series(QStringLiteral(";BYDAY=MO")) << utc << utc << title << QStringLiteral("2027-03-16")
            << QStringLiteral("09:00")
            << QStringList { QStringLiteral("2027-03-16T09:00"), QStringLiteral("2027-03-30T13:00"),
                   QStringLiteral("2027-04-03T08:00"), QStringLiteral("2027-04-06T08:00") }
            << QStringList { QStringLiteral("BYDAY=TU"), QStringLiteral("EXDATE;TZID=Europe/Berlin:20270323T100000"),
                   QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20270330T100000"),
                   QStringLiteral("UNTIL=20270406T080000Z") }
            << QStringList {};
        QTest::newRow("event in UTC moved a week across the summer-time switch where the demo shows it")
            << eventIcs(QStringLiteral("in-utc"), QStringLiteral("Call"), QString())
                   .replace(QStringLiteral("DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221"),
                       QStringLiteral("DTSTART:20270325T090000Z\r\nDTEND:20270325T100000Z"))
            << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin") << QStringLiteral("Call")
            << QStringLiteral("2027-04-01") << QStringLiteral("10:00")
            << QStringList { QStringLiteral("2027-04-01T08:00") }
            << QStringList { QStringLiteral("DTSTART:20270401T080000Z"), QStringLiteral("DTEND:20270401T090000Z") }
            << QStringList {};
        QTest::newRow("all-day entry moved two days: its end moves along")
            << eventIcs(QStringLiteral("all-day"), QStringLiteral("Fair")) << utc << utc << QStringLiteral("Fair")
            << QStringLiteral("2026-12-22") << QString() << QStringList { QStringLiteral("2026-12-22T00:00") }
            << QStringList { QStringLiteral("DTSTART;VALUE=DATE:20261222"),
                   QStringLiteral("DTEND;VALUE=DATE:20261223") }
            << QStringList {};
        QTest::newRow("renamed after the computer moved from Berlin to New York: nothing moves")
            << series() << QByteArray("Europe/Berlin") << QByteArray("America/New_York") << QStringLiteral("Renamed")
            << QString() << QString()
            << QStringList { QStringLiteral("2027-03-15T09:00"), QStringLiteral("2027-03-30T13:00"),
                   QStringLiteral("2027-04-02T08:00"), QStringLiteral("2027-04-05T08:00") }
            << QStringList { QStringLiteral("SUMMARY:Renamed"),
                   QStringLiteral("DTSTART;TZID=Europe/Berlin:20270315T100000"),
                   QStringLiteral("DTEND;TZID=Europe/Berlin:20270315T110000"),
                   QStringLiteral("EXDATE;TZID=Europe/Berlin:20270322T100000") }
            << QStringList {};
        // Shown where other programs show it first, a week after its
        // start, and moved where the demo shows it: measured there, a week
        // across the switch to summer time is a week and an hour in Berlin.
        QString excluded = series();
        excluded.replace(QStringLiteral("EXDATE;TZID=Europe/Berlin:20270322T100000"),
            QStringLiteral("EXDATE;TZID=Europe/Berlin:20270315T100000"));
        QTest::newRow("series whose first date is excluded, moved a week across the summer-time switch")
            << excluded << utc << utc << title << QStringLiteral("2027-03-29") << QString()
            << QStringList { QStringLiteral("2027-03-29T09:00"), QStringLiteral("2027-03-30T13:00"),
                   QStringLiteral("2027-04-09T09:00"), QStringLiteral("2027-04-12T09:00") }
            << QStringList { QStringLiteral("DTSTART;TZID=Europe/Berlin:20270322T110000"),
                   QStringLiteral("EXDATE;TZID=Europe/Berlin:20270322T110000"),
                   QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20270405T110000"),
                   QStringLiteral("UNTIL=20270412T090000Z") }
            << QStringList {};
        // Invited to two occurrences of someone else's series: each names
        // the organizer's occurrence it stands for, which moving the one
        // shown here does not change.
        const QString invited = QStringLiteral(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n"
            "BEGIN:VEVENT\r\nUID:invited\r\nDTSTAMP:20270301T090000Z\r\nRECURRENCE-ID:20270315T090000Z\r\n"
            "DTSTART:20270315T090000Z\r\nDTEND:20270315T100000Z\r\nSUMMARY:Invited\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:invited\r\nDTSTAMP:20270301T090000Z\r\nRECURRENCE-ID:20270322T090000Z\r\n"
            "DTSTART:20270322T093000Z\r\nDTEND:20270322T103000Z\r\nSUMMARY:Invited\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
        QTest::newRow("occurrences without their series, the one shown moved and renamed: the others stay theirs")
            << invited << utc << utc << QStringLiteral("Invited here") << QString() << QStringLiteral("10:00")
            << QStringList { QStringLiteral("2027-03-15T10:00"), QStringLiteral("2027-03-22T09:30") }
            << QStringList { QStringLiteral("RECURRENCE-ID:20270315T090000Z"),
                   QStringLiteral("RECURRENCE-ID:20270322T090000Z"), QStringLiteral("DTSTART:20270322T093000Z"),
                   QStringLiteral("SUMMARY:Invited here") }
            << QStringList { QStringLiteral("SUMMARY:Invited\n") };
        // The same, the later occurrence written first: the entry is the earlier.
        const qsizetype second
            = invited.indexOf(QStringLiteral("BEGIN:VEVENT"), invited.indexOf(QStringLiteral("END:VEVENT")));
        const qsizetype end = invited.indexOf(QStringLiteral("END:VCALENDAR"));
        const qsizetype first = invited.indexOf(QStringLiteral("BEGIN:VEVENT"));
        const QString reversed = invited.left(first) + invited.mid(second, end - second)
            + invited.mid(first, second - first) + invited.mid(end);
        QTest::newRow("occurrences without their series, the later written first, the one shown moved")
            << reversed << utc << utc << QStringLiteral("Invited") << QString() << QStringLiteral("10:00")
            << QStringList { QStringLiteral("2027-03-15T10:00"), QStringLiteral("2027-03-22T09:30") }
            << QStringList { QStringLiteral("RECURRENCE-ID:20270315T090000Z"),
                   QStringLiteral("RECURRENCE-ID:20270322T090000Z"), QStringLiteral("DTSTART:20270322T093000Z") }
            << QStringList {};
        // Each occurrence has a title of its own: the moved one bore the
        // series' and follows its rename, one named by another program
        // keeps its name.
        QString named = series();
        named.replace(QStringLiteral("END:VEVENT\r\nEND:VCALENDAR"),
            QStringLiteral("END:VEVENT\r\nBEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20270301T090000Z\r\n"
                           "RECURRENCE-ID;TZID=Europe/Berlin:20270405T100000\r\n"
                           "DTSTART;TZID=Europe/Berlin:20270405T140000\r\nDTEND;TZID=Europe/Berlin:20270405T150000\r\n"
                           "SUMMARY:Quarterly review\r\nEND:VEVENT\r\nEND:VCALENDAR"));
        QTest::newRow("series renamed: its moved occurrences that bore its name bear the new one")
            << named << utc << utc << QStringLiteral("Team sync") << QString() << QString()
            << QStringList { QStringLiteral("2027-03-15T09:00"), QStringLiteral("2027-03-30T13:00"),
                   QStringLiteral("2027-04-02T08:00"), QStringLiteral("2027-04-05T12:00") }
            << QStringList { QStringLiteral("SUMMARY:Team sync"), QStringLiteral("SUMMARY:Quarterly review") }
            << QStringList { QStringLiteral("SUMMARY:Weekly review") };
        QTest::newRow("renamed with lines libical cannot read: kept as they came")
            << eventIcs(QStringLiteral("unreadable"), QStringLiteral("Odd one"),
                   QStringLiteral("GEO:abc\r\nPRIORITY:high\r\n"))
            << utc << utc << QStringLiteral("Renamed") << QString() << QString()
            << QStringList { QStringLiteral("2026-12-20T00:00") } << QStringList { QStringLiteral("SUMMARY:Renamed") }
            << QStringList { QStringLiteral("X-LIC-ERROR"), QStringLiteral("PRIORITY:0") };
    }

    void editsInTheEntrysZone()
    {
        QFETCH(QString, ics);
        QFETCH(QByteArray, zoneBefore);
        QFETCH(QByteArray, zoneAfter);
        QFETCH(QString, title);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QStringList, occurs);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, absent);

        setZone(zoneBefore);
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        // An invitation to occurrences without their series.
        if (!storeOnServer(store, ics) && m_server.kind() == CalDavServer::Radicale
            && !ics.contains(QStringLiteral("RRULE")))
            QSKIP("radicale keeps no occurrences without their series");
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        const QStringList before = storedCopies(store);
        QCOMPARE(before.size(), 1);

        setZone(zoneAfter);
        QJsonObject item = store.items().constFirst();
        item.insert(QStringLiteral("title"), title);
        if (!date.isEmpty())
            item.insert(QStringLiteral("date"), date);
        if (!time.isEmpty())
            item.insert(QStringLiteral("time"), time);
        QVERIFY(store.putItem(item));
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 1);
        QVERIFY2(m_engineConflicts.isEmpty(), qPrintable(summary));

        // Read back by another client, and as the server keeps it.
        const QStringList copies = serverCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(occurrences(unfolded(copies.constFirst())), occurs);
        const QStringList stored = storedCopies(store);
        QCOMPARE(stored.size(), 1);
        const QString data = unfolded(stored.constFirst());
        QCOMPARE(occurrences(data), occurs);
        for (const QString &line : kept)
            QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
        for (const QString &line : absent)
            QVERIFY2(!data.contains(line), qPrintable(line + QStringLiteral(" was sent in\n") + data));
        // Every line the server had stays as it was, but for those of what changed.
        QStringList changes { QStringLiteral("SUMMARY"), QStringLiteral("DTSTAMP"), QStringLiteral("SEQUENCE"),
            QStringLiteral("LAST-MODIFIED") };
        if (!date.isEmpty() || !time.isEmpty())
            changes << QStringLiteral("DTSTART") << QStringLiteral("DTEND") << QStringLiteral("EXDATE")
                    << QStringLiteral("RDATE") << QStringLiteral("RRULE") << QStringLiteral("RECURRENCE-ID");
        static const QRegularExpression name(QStringLiteral("^[A-Z-]+"));
        const QStringList lines = data.split(QLatin1Char('\n'));
        for (const QString &line : unfolded(before.constFirst()).split(QLatin1Char('\n'))) {
            if (!changes.contains(name.match(line).captured()))
                QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
        }
        // In step: the next sync moves nothing either way.
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.received + statistics.sent, 0);
    }

    // An entry as other programs write it is shown here at the time they
    // show it, whatever the computer's zone, and moved an hour here it is
    // written back in its own terms: its TZID as it came, its other lines
    // untouched.
    void shownAtTheirTime_data()
    {
        QTest::addColumn<QString>("ics");
        QTest::addColumn<QByteArray>("zone"); // the computer's
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time"); // as shown here; empty for all day
        // The start (and the lines that move with it, one a line) written
        // when moved an hour later here; empty: not moved.
        QTest::addColumn<QString>("moved");

        const QString systemName = QStringLiteral("W. Europe Standard Time");
        QTest::newRow("zone named as on another system, without its definition")
            << zonedEvent(systemName, QString()) << QByteArray("UTC") << QStringLiteral("2027-06-15")
            << QStringLiteral("08:00") << QStringLiteral("DTSTART;TZID=W. Europe Standard Time:20270615T110000");
        const QString prefixed = QStringLiteral("/calendar.example.org/20071231_1/Europe/Berlin");
        QTest::newRow("Olson name behind a prefix, without its definition")
            << zonedEvent(prefixed, QString()) << QByteArray("America/New_York") << QStringLiteral("2027-06-15")
            << QStringLiteral("04:00") << QStringLiteral("DTSTART;TZID=%1:20270615T110000").arg(prefixed);
        const QString display = QStringLiteral("(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna");
        QTest::newRow("zone named by its display name, with its definition")
            << zonedEvent(display, definition(display, QStringLiteral("+0100"), QStringLiteral("+0200")))
            << QByteArray("UTC") << QStringLiteral("2027-06-15") << QStringLiteral("08:00")
            << QStringLiteral("DTSTART;TZID=\"%1\":20270615T110000").arg(display);
        QTest::newRow("zone named by its display name, without its definition")
            << zonedEvent(display, QString()) << QByteArray("UTC") << QStringLiteral("2027-06-15")
            << QStringLiteral("08:00") << QStringLiteral("DTSTART;TZID=\"%1\":20270615T110000").arg(display);
        const QString eastern = QStringLiteral("(UTC-05:00) Eastern Time (US & Canada)");
        QTest::newRow("zone named by its display name without places, without its definition")
            << zonedEvent(eastern, QString()) << QByteArray("UTC") << QStringLiteral("2027-06-15")
            << QStringLiteral("14:00") << QStringLiteral("DTSTART;TZID=\"%1\":20270615T110000").arg(eastern);
        // The zone's rules changed since (no summer time there from 2019):
        // the definition sent with the entry says when it is.
        const QString saoPaulo = QStringLiteral("America/Sao_Paulo");
        QTest::newRow("definition sent with the entry differs from the system's")
            << zonedEvent(saoPaulo, definition(saoPaulo, QStringLiteral("-0300"), QStringLiteral("-0200"), true),
                   QStringLiteral("20270115T100000"))
            << QByteArray("UTC") << QStringLiteral("2027-01-15") << QStringLiteral("12:00")
            << QStringLiteral("DTSTART;TZID=America/Sao_Paulo:20270115T110000");
        // A series as another program left it: its first date excluded, or
        // its first occurrence moved. Shown where that program shows it
        // first; moved here, all of it moves by as much.
        const QString weekly = QStringLiteral(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\n%1BEGIN:VEVENT\r\nUID:zoned\r\n"
            "DTSTAMP:20270301T090000Z\r\nDTSTART;TZID=Europe/Berlin:20270315T100000\r\n"
            "DTEND;TZID=Europe/Berlin:20270315T110000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n%2SUMMARY:Zoned\r\n"
            "END:VEVENT\r\n%3END:VCALENDAR\r\n");
        QTest::newRow("series whose first date another program excluded")
            << weekly.arg(berlin, QStringLiteral("EXDATE;TZID=Europe/Berlin:20270315T100000\r\n"), QString())
            << QByteArray("UTC") << QStringLiteral("2027-03-22") << QStringLiteral("09:00")
            << QStringLiteral("DTSTART;TZID=Europe/Berlin:20270315T110000\n"
                              "EXDATE;TZID=Europe/Berlin:20270315T110000");
        QTest::newRow("series whose first occurrence another program moved")
            << weekly.arg(berlin, QString(),
                   QStringLiteral("BEGIN:VEVENT\r\nUID:zoned\r\nDTSTAMP:20270301T090000Z\r\n"
                                  "RECURRENCE-ID;TZID=Europe/Berlin:20270315T100000\r\n"
                                  "DTSTART;TZID=Europe/Berlin:20270316T150000\r\n"
                                  "DTEND;TZID=Europe/Berlin:20270316T160000\r\nSUMMARY:Zoned\r\nEND:VEVENT\r\n"))
            << QByteArray("UTC") << QStringLiteral("2027-03-16") << QStringLiteral("14:00")
            << QStringLiteral("DTSTART;TZID=Europe/Berlin:20270315T110000\n"
                              "RECURRENCE-ID;TZID=Europe/Berlin:20270315T110000\n"
                              "DTSTART;TZID=Europe/Berlin:20270316T160000");
        QTest::newRow("series whose first occurrence another program cancelled")
            << weekly.arg(berlin, QString(),
                   QStringLiteral("BEGIN:VEVENT\r\nUID:zoned\r\nDTSTAMP:20270301T090000Z\r\n"
                                  "RECURRENCE-ID;TZID=Europe/Berlin:20270315T100000\r\n"
                                  "DTSTART;TZID=Europe/Berlin:20270315T100000\r\n"
                                  "DTEND;TZID=Europe/Berlin:20270315T110000\r\nSTATUS:CANCELLED\r\n"
                                  "SUMMARY:Zoned\r\nEND:VEVENT\r\n"))
            << QByteArray("UTC") << QStringLiteral("2027-03-22") << QStringLiteral("09:00")
            << QStringLiteral("DTSTART;TZID=Europe/Berlin:20270315T110000\n"
                              "RECURRENCE-ID;TZID=Europe/Berlin:20270315T110000");
        QTest::newRow("floating time, the computer in New York")
            << zonedEvent(QString(), QString()) << QByteArray("America/New_York") << QStringLiteral("2027-06-15")
            << QStringLiteral("10:00") << QStringLiteral("DTSTART:20270615T110000");
        QTest::newRow("all day over three days, the computer in New York")
            << eventIcs(QStringLiteral("zoned"), QStringLiteral("Zoned"))
                   .replace(QStringLiteral("DTEND;VALUE=DATE:20261221"), QStringLiteral("DTEND;VALUE=DATE:20261223"))
            << QByteArray("America/New_York") << QStringLiteral("2026-12-20") << QString() << QString();
    }

    void shownAtTheirTime()
    {
        QFETCH(QString, ics);
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, moved);

        setZone(zone);
        putOnServer(ics);
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        QJsonObject item = store.items().constFirst();
        QCOMPARE(item.value(QStringLiteral("date")).toString(), date);
        QCOMPARE(item.value(QStringLiteral("time")).toString(), time);
        if (moved.isEmpty())
            return;

        const QStringList before = storedCopies(store);
        QCOMPARE(before.size(), 1);
        item.insert(QStringLiteral("time"),
            QTime::fromString(time, QStringLiteral("HH:mm")).addSecs(3600).toString(QStringLiteral("HH:mm")));
        QVERIFY(store.putItem(item));
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 1);
        const QStringList after = storedCopies(store);
        QCOMPARE(after.size(), 1);
        // Quoted or not as the server writes it again.
        const QStringList lines = unfolded(after.constFirst()).remove(QLatin1Char('"')).split(QLatin1Char('\n'));
        for (const QString &line : moved.split(QLatin1Char('\n')))
            QVERIFY2(lines.contains(QString(line).remove(QLatin1Char('"'))),
                qPrintable(line + QStringLiteral(" is missing from\n") + after.constFirst()));
        static const QRegularExpression name(QStringLiteral("^[A-Z-]+"));
        const QStringList changes { QStringLiteral("DTSTART"), QStringLiteral("DTEND"), QStringLiteral("DTSTAMP"),
            QStringLiteral("SEQUENCE"), QStringLiteral("LAST-MODIFIED"), QStringLiteral("EXDATE"),
            QStringLiteral("RECURRENCE-ID") };
        for (const QString &line : unfolded(before.constFirst()).remove(QLatin1Char('"')).split(QLatin1Char('\n'))) {
            if (!changes.contains(name.match(line).captured()))
                QVERIFY2(
                    lines.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + after.constFirst()));
        }
        QCOMPARE(store.items().constFirst().value(QStringLiteral("time")).toString(),
            item.value(QStringLiteral("time")).toString());
    }

    // The computer's zone changed since the entry was received: the next
    // sync shows it at the time it is in the zone of now, and moves nothing.
    void shownAgainWhenTheComputerMoved_data()
    {
        QTest::addColumn<QString>("ics");
        QTest::addColumn<QByteArray>("zoneBefore");
        QTest::addColumn<QByteArray>("zoneAfter");
        QTest::addColumn<QString>("before"); // date and time shown
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("renamed"); // here, once the computer moved, before it syncs

        QTest::newRow("in its zone, the computer from Berlin to New York")
            << zonedEvent(QStringLiteral("Europe/Berlin"), berlin) << QByteArray("Europe/Berlin")
            << QByteArray("America/New_York") << QStringLiteral("2027-06-15 10:00")
            << QStringLiteral("2027-06-15 04:00") << false;
        QTest::newRow("in its zone, renamed here once the computer moved: sent, then shown anew")
            << zonedEvent(QStringLiteral("Europe/Berlin"), berlin) << QByteArray("Europe/Berlin")
            << QByteArray("America/New_York") << QStringLiteral("2027-06-15 10:00")
            << QStringLiteral("2027-06-15 04:00") << true;
        QTest::newRow("in UTC, the computer from UTC to Tokyo, past midnight")
            << eventIcs(QStringLiteral("late"), QStringLiteral("Late"))
                   .replace(QStringLiteral("DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221"),
                       QStringLiteral("DTSTART:20261220T200000Z\r\nDTEND:20261220T210000Z"))
            << QByteArray("UTC") << QByteArray("Asia/Tokyo") << QStringLiteral("2026-12-20 20:00")
            << QStringLiteral("2026-12-21 05:00") << false;
        QTest::newRow("floating: the same clock time everywhere")
            << zonedEvent(QString(), QString()) << QByteArray("Europe/Berlin") << QByteArray("America/New_York")
            << QStringLiteral("2027-06-15 10:00") << QStringLiteral("2027-06-15 10:00") << false;
        QTest::newRow("all day: the same day everywhere")
            << eventIcs(QStringLiteral("day"), QStringLiteral("Day")) << QByteArray("Asia/Tokyo")
            << QByteArray("America/New_York") << QStringLiteral("2026-12-20 ") << QStringLiteral("2026-12-20 ")
            << false;
    }

    void shownAgainWhenTheComputerMoved()
    {
        QFETCH(QString, ics);
        QFETCH(QByteArray, zoneBefore);
        QFETCH(QByteArray, zoneAfter);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, renamed);
        const auto shown = [](const QJsonObject &item) {
            return item.value(QStringLiteral("date")).toString() + QLatin1Char(' ')
                + item.value(QStringLiteral("time")).toString();
        };

        setZone(zoneBefore);
        putOnServer(ics);
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        QCOMPARE(shown(store.items().constFirst()), before);
        const QStringList copies = storedCopies(store);

        setZone(zoneAfter);
        if (renamed) {
            QJsonObject item = store.items().constFirst();
            item.insert(QStringLiteral("title"), QStringLiteral("Renamed"));
            QVERIFY(store.putItem(item));
        }
        for (int round = 0; round < 3; ++round) {
            QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
            if (round > 0 || !renamed)
                QCOMPARE(shown(store.items().constFirst()), after);
            QCOMPARE(statistics.sent, renamed && round == 0 ? 1 : 0);
            QCOMPARE(statistics.received, 0);
            QVERIFY(store.journal()->pendingChanges().isEmpty());
        }
        if (renamed)
            QVERIFY(unfolded(storedCopies(store).join(QString())).contains(QStringLiteral("SUMMARY:Renamed\n")));
        else
            QCOMPARE(storedCopies(store), copies);
    }

    // Another program moved an occurrence of a series and excluded another:
    // the copy received is the one a later edit here is written into, so the
    // rename sent keeps both.
    void editAfterReceivingAChangedSeries()
    {
        QString plain = series();
        plain.remove(QRegularExpression(QStringLiteral("EXDATE[^\r]*\r\n")));
        plain.remove(QRegularExpression(QStringLiteral("END:VEVENT\r\nBEGIN:VEVENT.*(?=END:VEVENT\r\nEND:VCALENDAR)"),
            QRegularExpression::DotMatchesEverythingOption));
        QVERIFY(!plain.contains(QStringLiteral("RECURRENCE-ID")) && plain.contains(QStringLiteral("RRULE")));
        putOnServer(plain);
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        putOnServer(series());
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        // Nothing the demo shows changed, but the copy kept is the new one.
        QVERIFY(store.journal()->record(QStringLiteral("series")).ics.contains(QStringLiteral("RECURRENCE-ID")));

        QJsonObject item = store.item(QStringLiteral("series"));
        item.insert(QStringLiteral("title"), QStringLiteral("Renamed"));
        QVERIFY(store.putItem(item));
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 1);
        QVERIFY2(m_engineConflicts.isEmpty(), qPrintable(summary));
        const QStringList copies = serverCopies();
        QCOMPARE(copies.size(), 1);
        const QString data = unfolded(copies.constFirst());
        QCOMPARE(occurrences(data), occurrences(series()));
        for (const QString &line :
            { QStringLiteral("EXDATE;TZID=Europe/Berlin:20270322T100000"),
                QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20270329T100000"), QStringLiteral("SUMMARY:Renamed") })
            QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
    }

    // Entries as other programs write them, renamed here: the whole text
    // the server keeps is the same, folding and order included, but for the
    // title and the lines that say when and how often it was changed.
    void renameKeepsTheRest_data()
    {
        QTest::addColumn<QString>("ics");

        QTest::newRow("with a place, travel time and an alarm") << QStringLiteral(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//Calendar 14.0//EN\r\n"
            "CALSCALE:GREGORIAN\r\n%1BEGIN:VEVENT\r\nCREATED:20270301T090000Z\r\nUID:rich-place\r\n"
            "DTEND;TZID=Europe/Berlin:20270615T113000\r\nTRANSP:OPAQUE\r\n"
            "X-OTHER-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC\r\nSUMMARY:Lunch mit Jürgen\r\n"
            "LAST-MODIFIED:20270301T090500Z\r\nDTSTAMP:20270301T090500Z\r\n"
            "DTSTART;TZID=Europe/Berlin:20270615T100000\r\nLOCATION:Café Übersee\\nAm Hafen 1\\, Hamburg\r\n"
            "X-OTHER-STRUCTURED-LOCATION;VALUE=URI;X-ADDRESS=\"Am Hafen 1, 20457 Hamburg\";X-OTHER-RADIUS=7\r\n"
            " 0.5;X-TITLE=\"Café Übersee\":geo:53.543,9.987\r\nSEQUENCE:3\r\n"
            "BEGIN:VALARM\r\nX-WR-ALARMUID:0F4A\r\nUID:0F4A\r\nTRIGGER:-PT30M\r\n"
            "ATTACH;VALUE=URI:Chord\r\nACTION:AUDIO\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                                                                       .arg(berlin);
        QTest::newRow("a meeting with attendees, categories and a snoozed alarm") << QStringLiteral(
            "BEGIN:VCALENDAR\r\nPRODID:-//Other device//Calendar 115//EN\r\nVERSION:2.0\r\n%1"
            "BEGIN:VEVENT\r\nCREATED:20270301T090000Z\r\nLAST-MODIFIED:20270301T090000Z\r\n"
            "DTSTAMP:20270301T090000Z\r\nUID:meeting-1\r\nSUMMARY:Planning\r\n"
            "ORGANIZER;CN=Alex Example:mailto:alex@example.org\r\n"
            "ATTENDEE;RSVP=TRUE;CN=Sam Example;PARTSTAT=NEEDS-ACTION;ROLE=REQ-PARTICIPANT:\r\n"
            " mailto:sam@example.org\r\n"
            "ATTENDEE;CN=Alex Example;PARTSTAT=ACCEPTED;ROLE=CHAIR:mailto:alex@example.org\r\n"
            "RRULE:FREQ=WEEKLY;UNTIL=20270705T080000Z;BYDAY=TU\r\nEXDATE;TZID=Europe/Berlin:20270622T100000,\r\n"
            " 20270629T100000\r\nCATEGORIES:Work,Planning\r\nDTSTART;TZID=Europe/Berlin:20270615T100000\r\n"
            "DTEND;TZID=Europe/Berlin:20270615T110000\r\nCLASS:PUBLIC\r\nX-OTHER-GENERATION:4\r\n"
            "X-OTHER-SNOOZE-TIME-1781596800000000:20270615T075500Z\r\n"
            "DESCRIPTION:Agenda:\\n1. Zahlen\\n2. Ausblick – bitte vorher lesen\\; danke.\r\n"
            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DURATION:-PT15M\r\nDESCRIPTION:Default\r\n"
            "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                                                                                         .arg(berlin);
        QTest::newRow("from another system: its zone by that system's name, busy status, importance")
            << QStringLiteral(
                   "BEGIN:VCALENDAR\r\nMETHOD:PUBLISH\r\nPRODID:Other device Mail 16.0\r\nVERSION:2.0\r\n%1"
                   "BEGIN:VEVENT\r\nCLASS:PUBLIC\r\nCREATED:20270301T090000Z\r\n"
                   "DESCRIPTION:\\n\r\nDTEND;TZID=\"W. Europe Standard Time\":20270615T110000\r\n"
                   "DTSTAMP:20270301T090000Z\r\nDTSTART;TZID=\"W. Europe Standard Time\":20270615T100000\r\n"
                   "LAST-MODIFIED:20270301T090000Z\r\nPRIORITY:5\r\nSEQUENCE:0\r\nSUMMARY;LANGUAGE=de-de:"
                   "Quartalszahlen\r\n"
                   "TRANSP:OPAQUE\r\nUID:040000008200E00074C5B7101A82E00800000000F0B0D6B7A0D6DA01000000000000000\r\n"
                   " 01000000094D7E8B1E3A8A2448E3F6A1D4B0C9E4C\r\nX-OTHER-CDO-BUSYSTATUS:BUSY\r\n"
                   "X-OTHER-CDO-IMPORTANCE:1\r\nX-OTHER-DISALLOW-COUNTER:FALSE\r\nEND:VEVENT\r\n"
                   "END:VCALENDAR\r\n")
                   .arg(definition(
                       QStringLiteral("W. Europe Standard Time"), QStringLiteral("+0100"), QStringLiteral("+0200")));
    }

    void renameKeepsTheRest()
    {
        QFETCH(QString, ics);
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QVERIFY(storeOnServer(store, ics));
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        const QStringList before = storedCopies(store);
        QCOMPARE(before.size(), 1);
        const QJsonObject shown = store.items().constFirst();

        QJsonObject item = shown;
        item.insert(QStringLiteral("title"), QStringLiteral("Renamed here"));
        QVERIFY(store.putItem(item));
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 1);
        const QStringList after = storedCopies(store);
        QCOMPARE(after.size(), 1);
        // The title with the parameters it had (its language).
        static const QRegularExpression title(QStringLiteral("\nSUMMARY([^:\n]*):"));
        const QString renamed
            = QStringLiteral("\nSUMMARY%1:Renamed here\n").arg(title.match(unfolded(before.constFirst())).captured(1));
        QVERIFY2(unfolded(after.constFirst()).contains(renamed), qPrintable(renamed + after.constFirst()));
        const QStringList changes { QStringLiteral("SUMMARY"), QStringLiteral("SEQUENCE"), QStringLiteral("DTSTAMP"),
            QStringLiteral("LAST-MODIFIED") };
        QCOMPARE(without(after.constFirst(), changes), without(before.constFirst(), changes));
        // Read back by another client, at the same times.
        const QStringList copies = serverCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(occurrences(unfolded(copies.constFirst())), occurrences(unfolded(before.constFirst())));
        item = store.items().constFirst();
        QCOMPARE(item.value(QStringLiteral("date")), shown.value(QStringLiteral("date")));
        QCOMPARE(item.value(QStringLiteral("time")), shown.value(QStringLiteral("time")));
    }

    // A change this program cannot write into the server's copy without
    // harming it is not sent: the user is told which and why, it stays to be
    // sent, and the other changes go on.
    void editsThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("ics");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("words");

        QTest::newRow("monthly series on the 20th moved a day") << eventIcs(
            QStringLiteral("monthly"), QStringLiteral("Rent"), QStringLiteral("RRULE:FREQ=MONTHLY;BYMONTHDAY=20\r\n"))
                                                                << QStringLiteral("2026-12-21") << QString()
                                                                << QStringLiteral("days of the month");
        // The day after the third Sunday is not always the third Monday.
        QTest::newRow("monthly series on the third Sunday moved a day") << eventIcs(
            QStringLiteral("monthly"), QStringLiteral("Rent"), QStringLiteral("RRULE:FREQ=MONTHLY;BYDAY=3SU\r\n"))
                                                                        << QStringLiteral("2026-12-21") << QString()
                                                                        << QStringLiteral("set weekday of the month");
        QTest::newRow("yearly series in December moved into January")
            << eventIcs(
                   QStringLiteral("yearly"), QStringLiteral("Rent"), QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=12\r\n"))
            << QStringLiteral("2027-01-03") << QString() << QStringLiteral("set months");
        QTest::newRow("series changed from one occurrence onwards elsewhere, moved")
            << eventIcs(QStringLiteral("onwards"), QStringLiteral("Rent"), QStringLiteral("RRULE:FREQ=WEEKLY\r\n"))
                   .replace(QStringLiteral("END:VEVENT\r\nEND:VCALENDAR"),
                       QStringLiteral("END:VEVENT\r\nBEGIN:VEVENT\r\nUID:onwards\r\nDTSTAMP:20261201T090000Z\r\n"
                                      "RECURRENCE-ID;VALUE=DATE;RANGE=THISANDFUTURE:20261227\r\n"
                                      "DTSTART;VALUE=DATE:20261228\r\nDTEND;VALUE=DATE:20261229\r\n"
                                      "SUMMARY:Rent\r\nEND:VEVENT\r\nEND:VCALENDAR"))
            << QStringLiteral("2026-12-21") << QString() << QStringLiteral("from one occurrence onwards");
        QTest::newRow("daily series at set hours moved an hour")
            << eventIcs(QStringLiteral("hours"), QStringLiteral("Rent"))
                   .replace(QStringLiteral("DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221"),
                       QStringLiteral("DTSTART:20261220T090000Z\r\nDTEND:20261220T093000Z\r\n"
                                      "RRULE:FREQ=DAILY;BYHOUR=9,17;COUNT=6"))
            << QString() << QStringLiteral("10:00") << QStringLiteral("set times of the day");
        // Its start at the same clock time everywhere, its end in a zone no
        // program knows: the user is told that.
        const QString timed = eventIcs(QStringLiteral("unknown"), QStringLiteral("Rent"))
                                  .replace(QStringLiteral("DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221"),
                                      QStringLiteral("DTSTART:20261220T100000\r\n"
                                                     "DTEND;TZID=Company Standard Time:20261220T110000"));
        QTest::newRow("event whose end is in a zone not known, moved")
            << timed << QString() << QStringLiteral("11:00")
            << QStringLiteral("\"Company Standard Time\" is not known");
        QTest::newRow("repeating entry made a timed one")
            << eventIcs(QStringLiteral("weekly"), QStringLiteral("Rent"), QStringLiteral("RRULE:FREQ=WEEKLY\r\n"))
            << QString() << QStringLiteral("10:00") << QStringLiteral("all-day and timed");
    }

    void editsThatCannotBeWritten()
    {
        QFETCH(QString, ics);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, words);

        putOnServer(ics);
        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject other = entry(QStringLiteral("Other"));
        QVERIFY(store.addItem(other));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));

        QList<QJsonObject> items = store.items();
        for (QJsonObject item : items) {
            if (item.value(QStringLiteral("title")).toString() == QLatin1String("Other")) {
                item.insert(QStringLiteral("title"), QStringLiteral("Other renamed"));
            } else {
                if (!date.isEmpty())
                    item.insert(QStringLiteral("date"), date);
                item.insert(QStringLiteral("time"), time);
            }
            QVERIFY(store.putItem(item));
        }
        // The rest is synced; the sync fails for the entry it left out, and names it.
        QVERIFY(!runSync(&store, Kind::Events, &statistics, &summary));
        QCOMPARE(statistics.sent, 1);
        // Named once, though the second round of sending meets it again.
        QVERIFY2(summary.count(QStringLiteral("\"Rent\" was not sent")) == 1 && summary.contains(words),
            qPrintable(summary));
        QCOMPARE(store.journal()->pendingChanges().size(), 1);
        QCOMPARE(serverTitles(QStringLiteral("events")),
            (QStringList { QStringLiteral("Other renamed"), QStringLiteral("Rent") }));
        // Its start as the server had it.
        static const QRegularExpression start(QStringLiteral("DTSTART[^\r]*"));
        QVERIFY(storedCopies(store).join(QString()).contains(start.match(ics).captured()));
    }

    // Changes on both sides: merged where they do not meet, both kept (whole)
    // where they do.
    void changesOnBothSides_data()
    {
        QTest::addColumn<QString>("there"); // the copy the other device saves; empty: it removes it
        QTest::addColumn<QString>("here"); // "rename:<title>", "move" (an hour later) or "remove"
        QTest::addColumn<QStringList>("titles"); // on both sides afterwards
        QTest::addColumn<int>("conflicts");
        QTest::addColumn<QStringList>("everyCopyHas");

        const QString title = QStringLiteral("Standup");
        const QString moved = QStringLiteral("DTSTART;TZID=Europe/Berlin:20261221T110000");
        const QString acknowledged = QStringLiteral("ACKNOWLEDGED:20261221T085000Z\r\n");
        const QStringList whole { QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=5"), QStringLiteral("TRIGGER:-PT15M"),
            QStringLiteral("mailto:sam@example.org"), QStringLiteral("DTEND;TZID=Europe/Berlin:") };
        QTest::newRow("alarm dismissed there, renamed here: merged")
            << rich(title, {}, acknowledged) << QStringLiteral("rename:Renamed here")
            << QStringList { QStringLiteral("Renamed here") } << 0
            << QStringList { QStringLiteral("ACKNOWLEDGED:20261221T085000Z") };
        QTest::newRow("description added there, moved here: merged")
            << rich(title, QStringLiteral("DESCRIPTION:Bring numbers\r\n")) << QStringLiteral("move")
            << QStringList { title } << 0 << QStringList { QStringLiteral("DESCRIPTION:Bring numbers"), moved };
        QTest::newRow("renamed there, moved here: merged")
            << rich(QStringLiteral("Renamed there")) << QStringLiteral("move")
            << QStringList { QStringLiteral("Renamed there") } << 0 << QStringList { moved };
        QTest::newRow("renamed alike on both sides") << rich(QStringLiteral("Same")) << QStringLiteral("rename:Same")
                                                     << QStringList { QStringLiteral("Same") } << 0 << QStringList {};
        QTest::newRow("removed here, alarm dismissed there: removed")
            << rich(title, {}, acknowledged) << QStringLiteral("remove") << QStringList {} << 0 << QStringList {};
        QTest::newRow("renamed differently on both sides: both kept whole")
            << rich(QStringLiteral("There")) << QStringLiteral("rename:Here")
            << QStringList { QStringLiteral("Here"), QStringLiteral("There") } << 1 << whole;
        QTest::newRow("renamed here, removed there: kept whole")
            << QString() << QStringLiteral("rename:Here") << QStringList { QStringLiteral("Here") } << 1 << whole;
    }

    void changesOnBothSides()
    {
        QFETCH(QString, there);
        QFETCH(QString, here);
        QFETCH(QStringList, titles);
        QFETCH(int, conflicts);
        QFETCH(QStringList, everyCopyHas);

        putOnServer(rich(QStringLiteral("Standup")));
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);

        QJsonObject item = store.items().constFirst();
        if (here == QLatin1String("remove")) {
            QVERIFY(store.removeItem(item.value(QStringLiteral("id")).toString()));
        } else {
            if (here.startsWith(QLatin1String("rename:")))
                item.insert(QStringLiteral("title"), here.mid(7));
            else
                item.insert(QStringLiteral("time"), QStringLiteral("10:00")); // 09:00 UTC before
            QVERIFY(store.putItem(item));
        }
        bool ok = false;
        if (there.isEmpty())
            peer({ QStringLiteral("delete"), QStringLiteral("events"), QStringLiteral("rich") }, {}, &ok);
        else
            peer({ QStringLiteral("put"), QStringLiteral("events") }, there.toUtf8(), &ok);
        QVERIFY(ok);

        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(m_engineConflicts.size(), conflicts);
        QCOMPARE(SyncTest::titles(store.items()), titles);
        QCOMPARE(serverTitles(QStringLiteral("events")), titles);
        QStringList uids;
        const QJsonArray list = peerList(QStringLiteral("events"));
        for (const QJsonValue &object : list) {
            uids.append(object.toObject().value(QStringLiteral("uid")).toString());
            const QString data = unfolded(object.toObject().value(QStringLiteral("data")).toString());
            for (const QString &line : everyCopyHas)
                QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
        }
        uids.removeDuplicates();
        QCOMPARE(uids.size(), titles.size());
        QVERIFY(store.journal()->pendingChanges().isEmpty());
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.received + statistics.sent + statistics.removedHere + statistics.removedThere, 0);
    }

    // An entry removed on the server after the sync listed the changes there
    // and before it sends the one here: kept whole, on both sides.
    void removedThereWhileSending()
    {
        putOnServer(rich(QStringLiteral("Standup")));
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        QJsonObject item = store.item(QStringLiteral("rich"));
        item.insert(QStringLiteral("title"), QStringLiteral("Here"));
        QVERIFY(store.putItem(item));

        CalDavSync sync(&store, Kind::Events, account());
        QSignalSpy finished(&sync, &CalDavSync::finished);
        bool removed = false;
        connect(&sync, &CalDavSync::progress, this, [this, &removed](const QString &message) {
            if (!removed && message.startsWith(QStringLiteral("Sending"))) {
                removed = true;
                bool ok = false;
                peer({ QStringLiteral("delete"), QStringLiteral("events"), QStringLiteral("rich") }, {}, &ok);
                QVERIFY(ok);
            }
        });
        sync.start();
        QVERIFY(finished.wait(120000));
        QVERIFY(removed);
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(sync.summary()));
        QCOMPARE(sync.conflicts().size(), 1);
        QCOMPARE(SyncTest::titles(store.items()), QStringList { QStringLiteral("Here") });
        const QStringList copies = serverCopies();
        QCOMPARE(copies.size(), 1);
        for (const QString &line : { QStringLiteral("SUMMARY:Here"), QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=5"),
                 QStringLiteral("TRIGGER:-PT15M"), QStringLiteral("mailto:sam@example.org") })
            QVERIFY2(unfolded(copies.constFirst()).contains(line), qPrintable(line + QStringLiteral(" is missing")));
        QVERIFY(store.journal()->pendingChanges().isEmpty());
    }

    // A task as other programs keep it, marked done or not done here: only
    // what says whether it is done changes, and a repeating one is not
    // ended for good.
    void taskMarked_data()
    {
        QTest::addColumn<QString>("lines"); // the task's, beside its UID, DTSTAMP and SUMMARY
        QTest::addColumn<bool>("done"); // as marked here
        QTest::addColumn<QString>("words"); // why it is not sent; empty: sent
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("repeating task marked done: not ended for good")
            << QStringLiteral("DUE;VALUE=DATE:20270310\r\nRRULE:FREQ=WEEKLY\r\n") << true << QStringLiteral("repeats")
            << QStringList { QStringLiteral("RRULE:FREQ=WEEKLY") }
            << QStringList { QStringLiteral("STATUS:COMPLETED") };
        QTest::newRow("completed elsewhere, reopened here: its completion goes, its due stays")
            << QStringLiteral("DUE:20270310T090000Z\r\nPERCENT-COMPLETE:100\r\nCOMPLETED:20270302T090000Z\r\n"
                              "STATUS:COMPLETED\r\n")
            << false << QString()
            << QStringList { QStringLiteral("DUE:20270310T090000Z"), QStringLiteral("PERCENT-COMPLETE:0"),
                   QStringLiteral("STATUS:NEEDS-ACTION") }
            << QStringList { QStringLiteral("\nCOMPLETED:"), QStringLiteral("STATUS:COMPLETED") };
        QTest::newRow("wholly done elsewhere by its percentage alone, reopened here")
            << QStringLiteral("PERCENT-COMPLETE:100\r\n") << false << QString()
            << QStringList { QStringLiteral("PERCENT-COMPLETE:0"), QStringLiteral("STATUS:NEEDS-ACTION") }
            << QStringList { QStringLiteral("PERCENT-COMPLETE:100") };
        QTest::newRow("started and half done elsewhere, marked done here")
            << QStringLiteral("DTSTART:20270301T090000Z\r\nDUE:20270310T090000Z\r\nPERCENT-COMPLETE:40\r\n"
                              "STATUS:IN-PROCESS\r\n")
            << true << QString()
            << QStringList { QStringLiteral("DTSTART:20270301T090000Z"), QStringLiteral("DUE:20270310T090000Z"),
                   QStringLiteral("PERCENT-COMPLETE:100"), QStringLiteral("STATUS:COMPLETED"),
                   QStringLiteral("\nCOMPLETED:2") }
            << QStringList { QStringLiteral("STATUS:IN-PROCESS"), QStringLiteral("PERCENT-COMPLETE:40") };
    }

    void taskMarked()
    {
        QFETCH(QString, lines);
        QFETCH(bool, done);
        QFETCH(QString, words);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, absent);

        bool ok = false;
        peer({ QStringLiteral("put"), todosCalendar() },
            QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\nBEGIN:VTODO\r\n"
                           "UID:task\r\nDTSTAMP:20270301T090000Z\r\nSUMMARY:Task\r\n%1END:VTODO\r\n"
                           "END:VCALENDAR\r\n")
                .arg(lines)
                .toUtf8(),
            &ok);
        QVERIFY(ok);
        ItemStore store(QStringLiteral("tasks"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Todos, &statistics, &summary), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        QJsonObject item = store.item(QStringLiteral("task"));
        QCOMPARE(item.value(QStringLiteral("done")).toBool(), !done);
        const QStringList before = storedCopies(store);
        QCOMPARE(before.size(), 1);

        item.insert(QStringLiteral("done"), done);
        QVERIFY(store.putItem(item));
        QCOMPARE(runSync(&store, Kind::Todos, &statistics, &summary), words.isEmpty());
        QVERIFY2(summary.contains(words), qPrintable(summary));
        QCOMPARE(statistics.sent, words.isEmpty() ? 1 : 0);
        const QStringList after = storedCopies(store);
        QCOMPARE(after.size(), 1);
        const QString data = unfolded(after.constFirst());
        if (!words.isEmpty())
            QCOMPARE(data, unfolded(before.constFirst()));
        for (const QString &line : kept)
            QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
        for (const QString &line : absent)
            QVERIFY2(!data.contains(line), qPrintable(line + QStringLiteral(" was sent in\n") + data));
        static const QRegularExpression name(QStringLiteral("^[A-Z-]+"));
        const QStringList changes { QStringLiteral("STATUS"), QStringLiteral("COMPLETED"),
            QStringLiteral("PERCENT-COMPLETE"), QStringLiteral("DTSTAMP"), QStringLiteral("SEQUENCE"),
            QStringLiteral("LAST-MODIFIED") };
        const QStringList now = data.split(QLatin1Char('\n'));
        for (const QString &line : unfolded(before.constFirst()).split(QLatin1Char('\n'))) {
            if (!changes.contains(name.match(line).captured()))
                QVERIFY2(now.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
        }
    }

    // A to-do completed on the other device and renamed here: both changes kept.
    void todoChangedOnBothSides()
    {
        const QString todo = QStringLiteral(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other device//EN\r\nBEGIN:VTODO\r\nUID:chore\r\n"
            "DTSTAMP:20261201T090000Z\r\nSUMMARY:%1\r\nSTATUS:%2\r\nPRIORITY:1\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        bool ok = false;
        peer({ QStringLiteral("put"), todosCalendar() },
            todo.arg(QStringLiteral("Chore"), QStringLiteral("NEEDS-ACTION")).toUtf8(), &ok);
        QVERIFY(ok);
        ItemStore store(QStringLiteral("tasks"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Todos, &statistics, &summary), qPrintable(summary));
        QJsonObject item = store.item(QStringLiteral("chore"));
        item.insert(QStringLiteral("title"), QStringLiteral("Chore renamed"));
        QVERIFY(store.putItem(item));
        peer({ QStringLiteral("put"), todosCalendar() },
            todo.arg(QStringLiteral("Chore"), QStringLiteral("COMPLETED")).toUtf8(), &ok);
        QVERIFY(ok);

        QVERIFY2(runSync(&store, Kind::Todos, &statistics, &summary), qPrintable(summary));
        QVERIFY2(m_engineConflicts.isEmpty(), qPrintable(summary));
        QCOMPARE(store.count(), 1);
        QCOMPARE(store.item(QStringLiteral("chore")).value(QStringLiteral("done")).toBool(), true);
        const QJsonArray list = peerList(todosCalendar());
        QCOMPARE(list.size(), 1);
        const QString data = unfolded(list.at(0).toObject().value(QStringLiteral("data")).toString());
        for (const QString &line : { QStringLiteral("SUMMARY:Chore renamed"), QStringLiteral("STATUS:COMPLETED"),
                 QStringLiteral("PRIORITY:1") })
            QVERIFY2(data.contains(line), qPrintable(line + QStringLiteral(" is missing from\n") + data));
    }

    // A server that gives no tag, a weak one, or refuses a write once for no
    // reason makes no conflict, and a removal made here stays removed.
    void carelessTags_data()
    {
        QTest::addColumn<QJsonArray>("faults"); // what the proxy in front of the server spoils (faultproxy.py)
        QTest::addColumn<bool>("tagKnown"); // after the first write
        const auto fault = [](const QString &method, const QString &action, int times) {
            return QJsonObject { { QStringLiteral("method"), method }, { QStringLiteral("action"), action },
                { QStringLiteral("times"), times } };
        };
        const QJsonObject noTag = fault(QStringLiteral("PUT"), QStringLiteral("noetag"), -1);
        QJsonObject refused = fault(QStringLiteral("PUT|DELETE"), QStringLiteral("status"), 1);
        refused.insert(QStringLiteral("header"), QStringLiteral("If-Match"));
        refused.insert(QStringLiteral("status"), 412);

        QTest::newRow("no tag after a write") << QJsonArray { noTag } << true;
        QTest::newRow("a weak tag after a write")
            << QJsonArray { fault(QStringLiteral("PUT"), QStringLiteral("weaketag"), -1) } << true;
        QTest::newRow("412 on an unchanged copy") << QJsonArray { refused } << true;
        // Nor on a copy read back: the tag is known only from the listing
        // that follows the writes, and an entry removed here is not brought
        // back for its lack.
        QTest::newRow("no tag after a write nor on reading")
            << QJsonArray { noTag, fault(QStringLiteral("GET"), QStringLiteral("noetag"), -1) } << true;
        // The copy read back for its tag is not whole: it is not kept as the
        // one the next edit is written into. The sync's second listing, for
        // a token that covers its writes, reads the copy and its tag; a server
        // without sync tokens is listed once, and the copy read again before
        // the next write.
        const QJsonObject cut = fault(QStringLiteral("GET"), QStringLiteral("cut"), 1);
        QTest::newRow("no tag, and the copy read back cut off") << QJsonArray { noTag, cut } << true;
        QTest::newRow("no tag, and the copy read back cut off, without sync tokens")
            << QJsonArray { noTag, cut, fault(QStringLiteral("PROPFIND"), QStringLiteral("notoken"), -1) } << false;
    }

    void carelessTags()
    {
        QFETCH(QJsonArray, faults);
        QFETCH(bool, tagKnown);
        FaultProxy proxy;
        QString error;
        QVERIFY2(proxy.start(m_server.url(), &error), qPrintable(error));
        for (const QJsonValue &fault : faults)
            QVERIFY(proxy.add(fault.toObject()) >= 0);
        Account careless = account();
        careless.url = proxy.url();

        ItemStore store(QStringLiteral("agenda"));
        const QJsonObject made = entry(QStringLiteral("Made here"));
        QVERIFY(store.addItem(made));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(sync(&store, careless, &statistics, &summary), qPrintable(summary));
        QCOMPARE(statistics.sent, 1);
        // The tag a later write names is one read from the server, and strong;
        // without one, the copy is read again before the next write.
        const SyncJournal::Record record = store.journal()->record(made.value(QStringLiteral("id")).toString());
        QVERIFY2(
            record.etag.isEmpty() != tagKnown && !record.etag.startsWith(QLatin1String("W/")), qPrintable(record.etag));
        QVERIFY2(record.ics.trimmed().endsWith(QLatin1String("END:VCALENDAR")), qPrintable(record.ics));

        QJsonObject renamed = store.item(made.value(QStringLiteral("id")).toString());
        renamed.insert(QStringLiteral("title"), QStringLiteral("Renamed here"));
        QVERIFY(store.putItem(renamed));
        QVERIFY2(sync(&store, careless, &statistics, &summary), qPrintable(summary));
        QVERIFY2(m_engineConflicts.isEmpty(), qPrintable(summary));
        QCOMPARE(SyncTest::titles(store.items()), QStringList { QStringLiteral("Renamed here") });
        QCOMPARE(serverTitles(QStringLiteral("events")), QStringList { QStringLiteral("Renamed here") });

        QVERIFY(store.removeItem(made.value(QStringLiteral("id")).toString()));
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(sync(&store, careless, &statistics, &summary), qPrintable(summary));
            QVERIFY2(m_engineConflicts.isEmpty(), qPrintable(summary));
            QCOMPARE(store.count(), 0);
            QCOMPARE(serverTitles(QStringLiteral("events")), QStringList());
        }
        for (int fault = 0; fault < faults.size(); ++fault)
            QVERIFY2(proxy.hits(fault) > 0, qPrintable(QString::number(fault)));
    }

    // Another program renames an entry while the sync decides what to do
    // with the server's change of it: neither change is lost.
    void saveWhileTheSyncDecides_data()
    {
        QTest::addColumn<QString>("there"); // what the other device did: "rename", "remove", or nothing
        QTest::addColumn<QString>("during"); // the step of the sync in which the other program saves
        QTest::addColumn<QStringList>("titles"); // on both sides afterwards

        const QString deciding = QStringLiteral("Looking for changes");
        const QString renamed = QStringLiteral("Renamed in the other program");
        QTest::newRow("renamed there: both kept")
            << QStringLiteral("rename") << deciding << QStringList { renamed, QStringLiteral("Renamed there") };
        QTest::newRow("removed there: kept") << QStringLiteral("remove") << deciding << QStringList { renamed };
        // Moved here, and saved in the other program while the move is on
        // its way: what the sync notes as sent is decided on the item as it
        // is then, and the other program's save is sent next.
        QTest::newRow("moved here, saved while it is sent")
            << QString() << QStringLiteral("Sending changes") << QStringList { renamed };
    }

    void saveWhileTheSyncDecides()
    {
        QFETCH(QString, there);
        QFETCH(QString, during);
        QFETCH(QStringList, titles);

        putOnServer(eventIcs(QStringLiteral("raced"), QStringLiteral("Original")));
        ItemStore store(QStringLiteral("agenda"));
        CalDavSync::Statistics statistics;
        QString summary;
        QVERIFY2(runSync(&store, Kind::Events, &statistics, &summary), qPrintable(summary));
        bool ok = true;
        if (there == QLatin1String("remove"))
            peer({ QStringLiteral("delete"), QStringLiteral("events"), QStringLiteral("raced") }, {}, &ok);
        else if (there == QLatin1String("rename"))
            peer({ QStringLiteral("set-summary"), QStringLiteral("events"), QStringLiteral("raced"),
                     QStringLiteral("Renamed there") },
                {}, &ok);
        QVERIFY(ok);
        const QString moved = QStringLiteral("2026-12-22");
        if (there.isEmpty()) {
            QJsonObject item = store.item(QStringLiteral("raced"));
            item.insert(QStringLiteral("date"), moved);
            QVERIFY(store.putItem(item));
        }

        QJsonObject mine = store.item(QStringLiteral("raced"));
        mine.insert(QStringLiteral("title"), QStringLiteral("Renamed in the other program"));
        RacingSave other(store.filePath(), QStringLiteral("raced"), ItemStore::contentOf(mine));
        QTimer beat;
        other.heartbeat.storeRelaxed(QDateTime::currentMSecsSinceEpoch());
        connect(&beat, &QTimer::timeout, this,
            [&other] { other.heartbeat.storeRelaxed(QDateTime::currentMSecsSinceEpoch()); });
        beat.start(10);

        CalDavSync sync(&store, Kind::Events, account());
        QSignalSpy finished(&sync, &CalDavSync::finished);
        // The other program takes the lock once the sync asks the server for
        // its changes (or sends the one here); the sync's next step is to
        // write what it decided (or what it sent).
        connect(&sync, &CalDavSync::progress, this, [&other, during](const QString &message) {
            if (message.startsWith(during) && !other.isRunning() && !other.isFinished()) {
                other.start();
                other.locked.acquire();
            }
        });
        const auto joined = qScopeGuard([&other] { other.wait(30000); });
        sync.start();
        QVERIFY(finished.wait(120000));
        QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
        QVERIFY(other.committed.loadRelaxed());
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(sync.summary()));

        QCOMPARE(SyncTest::titles(store.items()), titles);
        QCOMPARE(serverTitles(QStringLiteral("events")), titles);
        if (there.isEmpty()) {
            QCOMPARE(store.item(QStringLiteral("raced")).value(QStringLiteral("date")).toString(), moved);
            QVERIFY(storedCopies(store).join(QString()).contains(QStringLiteral("DTSTART;VALUE=DATE:20261222")));
            QVERIFY(store.journal()->pendingChanges().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(tst_SyncEdit)
#include "tst_syncedit.moc"
