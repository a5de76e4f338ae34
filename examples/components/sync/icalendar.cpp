// SPDX-License-Identifier: LGPL-2.1-or-later
#include "icalendar.h"
#include "icalendar_p.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QTime>

#include <utility>

using namespace VantrelDemo;
using namespace VantrelDemo::Sync::IcalDetail;

// Turns iCalendar text into the JSON items the agenda shows, writes changed items back into that
// text, and cuts a calendar file into separate objects. Reading goes through libical's tree.
// Writing edits the lines of a RawCalendar, with the tree parsed from the same text beside it to
// find the shown component and its time zones. An edit compares the item with a base, changes just
// the properties that differ, and then raises the revision stamps of the components it touched.
// Splitting works on the lines alone, grouping components by UID. The functions share no state.
QString Sync::componentName(Kind kind)
{
    return kind == Kind::Events ? QStringLiteral("VEVENT") : QStringLiteral("VTODO");
}

QJsonObject Sync::itemFromIcs(Kind kind, const QString &ics)
{
    const Component root = parse(ics);
    icalcomponent *component = root ? mainComponent(root.get(), kind) : nullptr;
    const QString uid = component ? text(icalcomponent_get_uid(component)) : QString();
    // Text that cannot be parsed, text without a component of this kind and a component without a
    // UID all end here, so an empty object is the one sign of failure.
    if (uid.isEmpty())
        return {};
    QJsonObject item;
    item.insert(QStringLiteral("id"), uid);
    item.insert(QStringLiteral("title"), text(icalcomponent_get_summary(component)));
    if (kind == Kind::Events) {
        // "date" and "time" come from this occurrence as startAt() converts it, while "zone" and
        // "start" below are taken from its unconverted start.
        const Occurrence first = firstOccurrence(component);
        const Start start = startAt(first.start);
        item.insert(QStringLiteral("date"), start.date.toString(Qt::ISODate));
        item.insert(QStringLiteral("time"),
            start.time.isValid() ? start.time.toString(QStringLiteral("HH:mm")) : QStringLiteral(""));
        // Where the event is, independent of the computer's zone.
        const icaltimetype dtstart = first.start;
        // Both stay empty for a missing or invalid start, but are inserted all the same, so
        // sameStart() finds the keys in every event read here.
        QString zone, at;
        if (!icaltime_is_null_time(dtstart) && icaltime_is_valid_time(dtstart)) {
            if (dtstart.is_date) {
                at = QDate(dtstart.year, dtstart.month, dtstart.day).toString(Qt::ISODate);
            } else if (!dtstart.zone && !icaltime_is_utc(dtstart)) {
                // No offset is appended: a floating 10:00 stays "2026-12-21T10:00:00" with an
                // empty zone, which tells it from an instant in UTC.
                at = QDateTime(QDate(dtstart.year, dtstart.month, dtstart.day),
                    QTime(dtstart.hour, dtstart.minute, dtstart.second))
                         .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            } else {
                zone = icaltime_is_utc(dtstart) ? QStringLiteral("UTC") : text(icaltime_get_tzid(dtstart));
                if (zone.isEmpty()) // a zone found by another name: the TZID as the entry has it
                    zone = tzidOf(icalcomponent_get_first_property(first.component, ICAL_DTSTART_PROPERTY));
                // The instant is written in UTC: 10:00 in a zone one hour ahead of UTC becomes
                // "2026-12-21T09:00:00Z", with the zone's name kept apart in "zone".
                at = QDateTime::fromSecsSinceEpoch(
                    icaltime_as_timet_with_zone(dtstart, dtstart.zone ? dtstart.zone : icaltimezone_get_utc_timezone()),
                    Qt::UTC)
                         .toString(Qt::ISODate);
            }
        }
        item.insert(QStringLiteral("zone"), zone);
        item.insert(QStringLiteral("start"), at);
    } else {
        item.insert(QStringLiteral("done"), isDone(component));
    }
    return item;
}

// The zone has to match as well as the instant, so the same instant under two TZIDs counts as
// different. Items lacking "start" fall back to the local date and time; two to-dos as
// itemFromIcs() makes them have none of these keys and compare equal.
bool Sync::sameStart(const QJsonObject &a, const QJsonObject &b)
{
    const QString start = QStringLiteral("start"), zone = QStringLiteral("zone");
    if (a.contains(start) && b.contains(start))
        return a.value(start) == b.value(start) && a.value(zone) == b.value(zone);
    return a.value(QStringLiteral("date")) == b.value(QStringLiteral("date"))
        && a.value(QStringLiteral("time")) == b.value(QStringLiteral("time"));
}

Sync::Edit Sync::icsFromItem(Kind kind, const QJsonObject &item, const QString &previous, const QJsonObject &given)
{
    if (previous.isEmpty())
        return { newIcs(kind, item), {} };
    RawCalendar raw(previous);
    const Component root = parse(previous);
    // The component the item shows, as libical found it; by the lines alone when libical did not.
    icalcomponent *shownComponent = root ? mainComponent(root.get(), kind) : nullptr;
    // blockOf() gives -1 when the lines and libical's tree disagree on the UID or on whether this
    // is a changed occurrence; mainBlock() then prefers a component without RECURRENCE-ID. Both
    // pass over a component that has no END line, which put() needs as the place for new
    // properties.
    int block = shownComponent ? blockOf(raw, root.get(), shownComponent, kind) : -1;
    if (block < 0)
        block = mainBlock(raw, kind);
    const QString title = item.value(QStringLiteral("title")).toString();
    if (block < 0 || !root)
        return { {}, Texts::tr("\"%1\" was not sent: its copy on the server cannot be read.").arg(title) };
    const QJsonObject base = given.isEmpty() ? itemFromIcs(kind, previous) : given;
    // Refusing returns no text at all, so edits already made in raw are dropped with it and a
    // half-changed entry is never handed out.
    const auto refused = [&title](const QString &why) {
        return Edit { {}, Texts::tr("\"%1\" was not sent: %2").arg(title, why) };
    };

    bool changed = false;
    QList<int> changedOccurrences;
    QString error;
    if (title != base.value(QStringLiteral("title")).toString()) {
        const QList<int> summaries = raw.find(block, QStringLiteral("SUMMARY"));
        // Copied before put() overwrites the line. It is still in escaped form, like the
        // occurrences' values it is compared with below.
        const QString was = summaries.isEmpty() ? QString() : raw.line(summaries.first()).value;
        raw.put(block, QStringLiteral("SUMMARY"), summaries.isEmpty() ? QString() : raw.line(summaries.first()).params,
            escaped(title));
        changed = true;
        // A series renamed: its changed occurrences that bore its name bear
        // the new one (each occurrence has a title of its own, the series'
        // is not inherited); those another program gave a name of their
        // own keep theirs. So do the other occurrences of an entry that
        // holds some occurrences without their series.
        if (!summaries.isEmpty()) {
            for (const int b : occurrencesOf(raw, block)) {
                const QList<int> own = raw.find(b, QStringLiteral("SUMMARY"));
                if (!own.isEmpty() && raw.line(own.first()).value == was) {
                    raw.set(own.first(), raw.line(own.first()).params, escaped(title));
                    changedOccurrences.append(b);
                }
            }
        }
    }
    if (kind == Kind::Events) {
        const Start was = startOfItem(base);
        Start wanted = startOfItem(item);
        // An item without a usable date keeps the date it had, or takes today when the base has
        // none either; a change of time alone still counts as a move.
        if (!wanted.date.isValid())
            wanted.date = was.date.isValid() ? was.date : QDate::currentDate();
        // Only a start the user changed moves the event: compared with the
        // item as it was, not with the server's copy read in the local time
        // of today, which moves with the computer's zone.
        if (wanted.date != was.date || wanted.time != was.time) {
            // The occurrence shown may sit in another block than the series. moveEvent() needs
            // both: it measures the move from the shown start and shifts that block along with the
            // series. With shown at -1 only the series and the original times its occurrences name
            // are moved.
            icalcomponent *main = mainComponent(root.get(), kind);
            const Occurrence first = main ? firstOccurrence(main) : Occurrence();
            const int shown = first.component ? blockOf(raw, root.get(), first.component, kind) : -1;
            // moveEvent() rewrites lines as it goes and can fail midway, for instance at an RRULE
            // after DTSTART was already moved, so raw must not be used after a failure.
            if (!moveEvent(&raw, root.get(), block, shown, first.start, was, wanted, &error))
                return refused(error);
            changed = true;
        }
    } else {
        const bool done = item.value(QStringLiteral("done")).toBool();
        if (done != base.value(QStringLiteral("done")).toBool()) {
            // Done here is done for good: on a repeating task it would end
            // every occurrence still to come in other programs.
            if (isRepeating(raw, block))
                return refused(Texts::tr("it repeats, and this program can only mark all of its occurrences done "
                                         "or not done at once; mark an occurrence in a calendar program that "
                                         "edits repeating tasks."));
            raw.put(block, QStringLiteral("STATUS"), QString(),
                done ? QStringLiteral("COMPLETED") : QStringLiteral("NEEDS-ACTION"));
            // Reopening a task removes every COMPLETED line, since a completion time would
            // contradict NEEDS-ACTION.
            const QList<int> completed = raw.find(block, QStringLiteral("COMPLETED"));
            if (done)
                raw.put(block, QStringLiteral("COMPLETED"), QString(), utcStamp());
            else
                for (const int index : completed)
                    raw.remove(index);
            // Written only where the task already has a percentage: 40 becomes 100 when done, and
            // 100 becomes 0 when reopened.
            const QList<int> percent = raw.find(block, QStringLiteral("PERCENT-COMPLETE"));
            if (!percent.isEmpty())
                raw.set(percent.first(), raw.line(percent.first()).params,
                    done ? QStringLiteral("100") : QStringLiteral("0"));
            changed = true;
        }
    }
    // The text may still differ from previous in its line ends, which RawCalendar turns into CR
    // LF. No revision stamp is raised.
    if (!changed)
        return { raw.text(), {} };
    // The edited component comes first, followed by the occurrences renamed with it; occurrences
    // that kept their name keep their revision too.
    changedOccurrences.prepend(block);
    for (const int b : std::as_const(changedOccurrences)) {
        const QList<int> sequences = raw.find(b, QStringLiteral("SEQUENCE"));
        bool numeric = true;
        // A missing SEQUENCE counts as 0 and is added as 1; "4" becomes "5".
        const int sequence = sequences.isEmpty() ? 0 : raw.line(sequences.first()).value.trimmed().toInt(&numeric);
        // A sequence number that cannot be read is left as the server sent it.
        if (numeric)
            raw.put(b, QStringLiteral("SEQUENCE"), QString(), QString::number(sequence + 1));
        raw.put(b, QStringLiteral("DTSTAMP"), QString(), utcStamp());
        raw.put(b, QStringLiteral("LAST-MODIFIED"), QString(), utcStamp());
    }
    return { raw.text(), {} };
}

QString Sync::withUid(const QString &ics, const QString &uid)
{
    RawCalendar raw(ics);
    for (int b = 0; b < raw.blocks().size(); ++b) {
        // Time zones carry no UID. A component without its END line has end at -1, and put() would
        // use that as a line index. Changed occurrences get the same UID as their series, which
        // keeps them together.
        if (raw.blocks().at(b).end >= 0 && raw.blocks().at(b).kind != QLatin1String("VTIMEZONE"))
            raw.put(b, QStringLiteral("UID"), QString(), escaped(uid));
    }
    return raw.text();
}

namespace
{
// The last line of a file may lack its line break; without one, the next line joined to it would
// run on in the same line.
QString withLineEnd(const QString &raw)
{
    return raw.endsWith(QLatin1Char('\n')) ? raw : raw + QLatin1String("\r\n");
}
}

Sync::CalendarFile Sync::splitCalendarFile(Kind kind, const QString &text)
{
    CalendarFile file;
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'), start);
    const QString first = text.mid(start, firstEnd < 0 ? -1 : firstEnd - start).trimmed();
    if (first.compare(QLatin1String("BEGIN:VCALENDAR"), Qt::CaseInsensitive) != 0)
        return file;
    // Set before any component is looked at: a calendar without entries of this kind is still a
    // calendar, with an empty list of objects.
    file.isCalendar = true;
    const RawCalendar raw(text);
    const QString wanted = componentName(kind);
    const QString other = componentName(kind == Kind::Events ? Kind::Todos : Kind::Events);

    // The calendar's own properties, each once. METHOD says what a message
    // asks of its receiver (publish, request, cancel): a stored calendar
    // object does not carry it.
    QString header;
    bool hasVersion = false;
    bool hasProductId = false;
    // Depth is 1 among the calendar's own properties, 2 inside a component and 3 inside an alarm,
    // so only lines at depth 1 reach the header. Several calendars in one text bring depth back to
    // 1 each time, and their properties are merged.
    int depth = 0;
    for (int i = 0; i < raw.lineCount(); ++i) {
        const Line &line = raw.line(i);
        if (line.name == QLatin1String("BEGIN")) {
            ++depth;
            continue;
        }
        if (line.name == QLatin1String("END")) {
            --depth;
            continue;
        }
        if (depth != 1 || line.name == QLatin1String("METHOD"))
            continue;
        // std::exchange() returns the old flag: the first VERSION passes and sets it, and later
        // ones are skipped even when their value differs.
        if (line.name == QLatin1String("VERSION") && std::exchange(hasVersion, true))
            continue;
        if (line.name == QLatin1String("PRODID") && std::exchange(hasProductId, true))
            continue;
        const QString kept = withLineEnd(line.raw);
        if (!header.contains(kept))
            header += kept;
    }

    const auto blockText = [&raw](const Block &block) {
        QString result;
        for (int i = block.begin; i <= block.end; ++i)
            result += withLineEnd(raw.line(i).raw);
        return result;
    };
    // The time zones by TZID, the components by UID in the order they come;
    // a component without a UID stands alone.
    QHash<QString, QString> zones;
    QStringList uids;
    QHash<QString, QList<int>> components;
    QSet<QString> otherUids;
    for (int b = 0; b < raw.blocks().size(); ++b) {
        const Block &block = raw.blocks().at(b);
        if (block.end < 0)
            continue;
        const QList<int> ids
            = raw.find(b, block.kind == QLatin1String("VTIMEZONE") ? QStringLiteral("TZID") : QStringLiteral("UID"));
        const QString id = ids.isEmpty() ? QString() : raw.line(ids.first()).value.trimmed();
        // The block number keeps components without a UID apart, and the leading line break cannot
        // occur in a trimmed UID, so the two sorts of key never clash. It also marks the objects
        // that need a UID made below.
        const QString key = id.isEmpty() ? QStringLiteral("\n%1").arg(b) : id;
        if (block.kind == QLatin1String("VTIMEZONE")) {
            if (!id.isEmpty() && !zones.contains(id))
                zones.insert(id, blockText(block));
        } else if (block.kind == wanted) {
            // The hash has no order of its own, so this list keeps the order of the file.
            if (!components.contains(key))
                uids.append(key);
            components[key].append(b);
        } else if (block.kind == other) {
            // A set, so a series with two changed occurrences counts once, while each component
            // without a UID counts by itself.
            otherUids.insert(key);
        }
    }
    file.others = int(otherUids.size());

    for (const QString &key : std::as_const(uids)) {
        QStringList named;
        QString body;
        for (const int b : components.value(key)) {
            const Block &block = raw.blocks().at(b);
            for (int i = block.begin; i <= block.end; ++i) {
                // Lines of nested components are searched too. parameter() strips quotes, so a
                // quoted TZID still matches the name in its VTIMEZONE.
                const QString zone = parameter(raw.line(i).params, QStringLiteral("TZID"));
                if (!zone.isEmpty() && !named.contains(zone))
                    named.append(zone);
            }
            body += blockText(block);
        }
        QString object = QStringLiteral("BEGIN:VCALENDAR\r\n");
        if (!hasVersion)
            object += QStringLiteral("VERSION:2.0\r\n");
        if (!hasProductId)
            object += QStringLiteral("PRODID:-//Vantrel//Demo//EN\r\n");
        object += header;
        // A zone the file names but does not define adds nothing here.
        for (const QString &zone : std::as_const(named))
            object += zones.value(zone);
        object += body + QStringLiteral("END:VCALENDAR\r\n");
        if (key.startsWith(QLatin1Char('\n'))) {
            // Only the component's own lines are hashed, before the UID is put in, so different
            // calendar properties or zone definitions leave the made UID the same.
            const QByteArray hash = QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha1).toHex();
            object = withUid(object, QStringLiteral("vantrel-import-") + QString::fromLatin1(hash));
        }
        file.objects.append(object);
    }
    return file;
}
