// SPDX-License-Identifier: LGPL-2.1-or-later
#include "icalendar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace VantrelDemo;

namespace
{
struct ComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The words of the refusals, in the sync's own context.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(VantrelDemo::Sync::CalDavSync)
};

icalcomponent_kind icalKind(Sync::Kind kind)
{
    return kind == Sync::Kind::Events ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT;
}

Component parse(const QString &ics)
{
    if (ics.isEmpty())
        return nullptr;
    const QByteArray text = ics.toUtf8();
    Component root(icalparser_parse_string(text.constData()));
    if (root && icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        // A bare event or to-do is wrapped, so that it is written back as a calendar object.
        Component calendar(icalcomponent_new_vcalendar());
        icalcomponent_add_component(calendar.get(), root.release());
        return calendar;
    }
    return root;
}

// The main component: the one that is not a changed occurrence of a
// recurring one; of occurrences without their series, the one that starts
// first, whichever order they are written in.
icalcomponent *mainComponent(icalcomponent *root, Sync::Kind kind)
{
    icalcomponent *first = nullptr;
    for (icalcomponent *c = icalcomponent_get_first_component(root, icalKind(kind)); c;
         c = icalcomponent_get_next_component(root, icalKind(kind))) {
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return c;
        if (!first || icaltime_compare(icalcomponent_get_dtstart(c), icalcomponent_get_dtstart(first)) < 0)
            first = c;
    }
    return first;
}

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// A start in local time: a date alone for an all-day event.
struct Start
{
    QDate date;
    QTime time;
};

// The Olson name of a zone named as another system shows it to people,
// "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna": the zone
// of the first place it names that is known by that name and is as far
// from UTC outside summer time. Empty when there is none.
QByteArray zoneOfDisplayName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\((?:UTC|GMT)(?:([+-])(\\d{1,2}):(\\d{2}))?\\)\\s*(.+)$"));
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    if (!match.hasMatch())
        return {};
    int offset = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60;
    if (match.captured(1) == QLatin1String("-"))
        offset = -offset;
    // "(UTC-05:00) Eastern Time (US & Canada)": the zone that system calls "Eastern Standard Time".
    static const QRegularExpression region(QStringLiteral("^([A-Za-z. ]+) Time(?: \\(.*\\))?$"));
    const QRegularExpressionMatch named = region.match(match.captured(4).trimmed());
    if (named.hasMatch()) {
        const QByteArray olson
            = QTimeZone::windowsIdToDefaultIanaId(named.captured(1).toUtf8() + QByteArrayLiteral(" Standard Time"));
        if (!olson.isEmpty() && QTimeZone(olson).standardTimeOffset(QDateTime::currentDateTimeUtc()) == offset)
            return olson;
    }
    static const QList<QByteArray> known = QTimeZone::availableTimeZoneIds();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (QString place : match.captured(4).split(QLatin1Char(','))) {
        place = place.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
        if (place.isEmpty())
            continue;
        const QByteArray suffix = '/' + place.toUtf8();
        for (const QByteArray &id : known) {
            if (!id.endsWith(suffix))
                continue;
            const QTimeZone zone(id);
            if (zone.standardTimeOffset(now) == offset)
                return id;
        }
    }
    return {};
}

// The zone a TZID names: the calendar object's own definition, else the
// system's by that name. Other programs name zones in their own ways: with
// a prefix before the Olson name ("/calendar.example.org/20071231_1/Europe/Berlin"),
// or by the names of another system's zones ("W. Europe Standard Time"),
// often without a definition of the zone; those are looked up by the Olson
// name they stand for. Null when the zone is not known.
icaltimezone *zoneNamed(icalcomponent *root, const QString &tzid)
{
    if (tzid.isEmpty())
        return nullptr;
    const QByteArray id = tzid.toUtf8();
    if (root) {
        if (icaltimezone *own = icalcomponent_get_timezone(root, id.constData()))
            return own;
    }
    if (icaltimezone *builtin = icaltimezone_get_builtin_timezone(id.constData()))
        return builtin;
    for (qsizetype slash = tzid.indexOf(QLatin1Char('/')); slash >= 0;
         slash = tzid.indexOf(QLatin1Char('/'), slash + 1)) {
        const QByteArray tail = tzid.mid(slash + 1).toUtf8();
        if (tail.contains('/')) {
            if (icaltimezone *builtin = icaltimezone_get_builtin_timezone(tail.constData()))
                return builtin;
        }
    }
    QByteArray olson = QTimeZone::windowsIdToDefaultIanaId(id);
    if (olson.isEmpty())
        olson = zoneOfDisplayName(tzid);
    return olson.isEmpty() ? nullptr : icaltimezone_get_builtin_timezone(olson.constData());
}

QString tzidOf(icalproperty *property)
{
    icalparameter *tzid = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    return tzid ? QString::fromUtf8(icalparameter_get_tzid(tzid)) : QString();
}

// The event's start with its zone, also one libical did not find by its TZID.
icaltimetype dtstartOf(icalcomponent *event)
{
    icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || start.is_date || start.zone || icaltime_is_utc(start))
        return start;
    const QString tzid = tzidOf(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY));
    if (icaltimezone *zone = zoneNamed(icalcomponent_get_parent(event), tzid))
        start.zone = zone;
    return start;
}

// A date or date-time with its zone as a property gives it: also a zone
// libical did not find by its TZID, and a floating value beside a zoned
// start read in the start's zone.
icaltimetype withZone(icaltimetype t, icalproperty *property, const icaltimetype &start)
{
    if (t.is_date || t.zone || icaltime_is_utc(t))
        return t;
    if (icaltimezone *zone = zoneNamed(icalcomponent_get_parent(icalproperty_get_parent(property)), tzidOf(property)))
        t.zone = zone;
    else
        t.zone = start.zone;
    return t;
}

bool sameTime(const icaltimetype &a, const icaltimetype &b)
{
    if (a.is_date || b.is_date)
        return a.year == b.year && a.month == b.month && a.day == b.day;
    return icaltime_compare(a, b) == 0;
}

// The first occurrence of an event as other programs show it: its start,
// or when another program excluded or cancelled that, the first one it did
// not; or the changed occurrence that stands for it, where that program
// moved it.
struct Occurrence
{
    icalcomponent *component = nullptr;
    icaltimetype start = icaltime_null_time();
};

Occurrence firstOccurrence(icalcomponent *event)
{
    const Occurrence series { event, dtstartOf(event) };
    icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!rule || icaltime_is_null_time(series.start)
        || icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
        return series;
    QList<icaltimetype> excluded;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded.append(withZone(icalproperty_get_exdate(p), p, series.start));
    // The changed occurrences, by the occurrence each stands for.
    QList<QPair<icaltimetype, icalcomponent *>> changed;
    icalcomponent *root = icalcomponent_get_parent(event);
    const QString uid = text(icalcomponent_get_uid(event));
    for (icalcomponent *c = root ? icalcomponent_get_first_component(root, icalcomponent_isa(event)) : nullptr; c;
         c = icalcomponent_get_next_component(root, icalcomponent_isa(event))) {
        icalproperty *id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        if (c != event && id && text(icalcomponent_get_uid(c)) == uid)
            changed.append(qMakePair(withZone(icalproperty_get_recurrenceid(id), id, series.start), c));
    }
    if (excluded.isEmpty() && changed.isEmpty())
        return series;

    icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rule), series.start);
    if (!it)
        return series;
    Occurrence first = series;
    // A rule whose first thousand occurrences are all left out is shown at its start.
    for (int i = 0; i < 1000; ++i) {
        icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next))
            break;
        next.zone = series.start.zone;
        if (std::any_of(
                excluded.cbegin(), excluded.cend(), [&next](const icaltimetype &e) { return sameTime(e, next); }))
            continue;
        const auto moved = std::find_if(changed.cbegin(), changed.cend(),
            [&next](const QPair<icaltimetype, icalcomponent *> &c) { return sameTime(c.first, next); });
        if (moved == changed.cend()) {
            first.start = next;
            break;
        }
        if (icalcomponent_get_status(moved->second) == ICAL_STATUS_CANCELLED)
            continue;
        const icaltimetype at = dtstartOf(moved->second);
        if (!icaltime_is_null_time(at)) {
            first = { moved->second, at };
            break;
        }
    }
    icalrecur_iterator_free(it);
    return first;
}

Start startAt(const icaltimetype &start)
{
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
        return {};
    if (start.is_date)
        return { QDate(start.year, start.month, start.day), QTime() };
    if (!start.zone && !icaltime_is_utc(start)) // floating: the same clock time everywhere
        return { QDate(start.year, start.month, start.day), QTime(start.hour, start.minute) };
    const QDateTime local = QDateTime::fromSecsSinceEpoch(
        icaltime_as_timet_with_zone(start, start.zone ? start.zone : icaltimezone_get_utc_timezone()))
                                .toLocalTime();
    return { local.date(), QTime(local.time().hour(), local.time().minute()) };
}

icaltimetype utcNow()
{
    return icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
}

icaltimetype dateOnly(QDate day)
{
    icaltimetype t = icaltime_null_date();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

icaltimetype utcTime(const QDateTime &local)
{
    return icaltime_from_timet_with_zone(time_t(local.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
}

// Done as other programs show it: completed, with a completion date, or wholly done.
bool isDone(icalcomponent *todo)
{
    icalproperty *percent = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    return icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED
        || icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY)
        || (percent && icalproperty_get_percentcomplete(percent) >= 100);
}

Start startOfItem(const QJsonObject &item)
{
    return { QDate::fromString(item.value(QStringLiteral("date")).toString(), Qt::ISODate),
        QTime::fromString(item.value(QStringLiteral("time")).toString(), QStringLiteral("HH:mm")) };
}

// A new calendar object made from the item alone.
QString newIcs(Sync::Kind kind, const QJsonObject &item)
{
    Component root(icalcomponent_new_vcalendar());
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Vantrel//Demo//EN"));
    icalcomponent *component = icalcomponent_new(icalKind(kind));
    icalcomponent_add_component(root.get(), component);
    icalcomponent_set_uid(component, item.value(QStringLiteral("id")).toString().toUtf8().constData());
    icalcomponent_set_dtstamp(component, utcNow());
    icalcomponent_add_property(
        component, icalproperty_new_summary(item.value(QStringLiteral("title")).toString().toUtf8().constData()));
    if (kind == Sync::Kind::Events) {
        Start start = startOfItem(item);
        if (!start.date.isValid())
            start.date = QDate::currentDate();
        if (start.time.isValid()) {
            // An instant: a later change of the computer's zone moves nothing.
            const QDateTime at(start.date, start.time);
            icalcomponent_add_property(component, icalproperty_new_dtstart(utcTime(at)));
            icalcomponent_add_property(component, icalproperty_new_dtend(utcTime(at.addSecs(3600))));
        } else {
            icalcomponent_add_property(component, icalproperty_new_dtstart(dateOnly(start.date)));
            icalcomponent_add_property(component, icalproperty_new_dtend(dateOnly(start.date.addDays(1))));
        }
    } else {
        const bool done = item.value(QStringLiteral("done")).toBool();
        icalcomponent_set_status(component, done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION);
        if (done)
            icalcomponent_add_property(component, icalproperty_new_completed(utcNow()));
    }
    char *written = icalcomponent_as_ical_string_r(root.get());
    const QString result = QString::fromUtf8(written);
    icalmemory_free_buffer(written);
    return result;
}

// ---------------------------------------------------------------------------
// The server's copy as its lines: a changed property is written as a new
// line in place of the old one, every other line is kept as it came.

struct Line
{
    QString raw; // as in the text: folded, with its line end; empty when removed
    QString before; // lines added before this one
    QString name; // upper case
    QString params; // ";PARAM=..." as written, unfolded
    QString value; // unfolded
    int owner = -1; // the component whose own property this is, or -1
};

struct Block
{
    QString kind;
    int begin = 0;
    int end = 0;
};

class RawCalendar
{
public:
    explicit RawCalendar(const QString &given)
    {
        // Lines end in CR LF on the wire; a copy read from a multistatus
        // reply has lost its carriage returns to the XML reader.
        QString text = given;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        m_eol = QStringLiteral("\r\n");
        QStringList stack;
        qsizetype at = 0;
        while (at < text.size()) {
            // One logical line: its first physical line and the ones folded after it.
            qsizetype end = at;
            QString unfolded;
            for (;;) {
                qsizetype newline = text.indexOf(QLatin1Char('\n'), end);
                const qsizetype next = newline < 0 ? text.size() : newline + 1;
                QString physical = text.mid(end, (newline < 0 ? text.size() : newline) - end);
                if (physical.endsWith(QLatin1Char('\r')))
                    physical.chop(1);
                unfolded += end == at ? physical : physical.mid(1);
                end = next;
                if (end >= text.size() || (text.at(end) != QLatin1Char(' ') && text.at(end) != QLatin1Char('\t')))
                    break;
            }
            Line line;
            line.raw = text.mid(at, end - at);
            at = end;
            split(unfolded, &line);
            if (line.name == QLatin1String("BEGIN")) {
                const QString kind = line.value.trimmed().toUpper();
                stack.append(kind);
                if (stack.size() == 2 && stack.first() == QLatin1String("VCALENDAR"))
                    m_blocks.append(Block { kind, int(m_lines.size()), -1 });
            } else if (line.name == QLatin1String("END")) {
                if (stack.size() == 2 && !m_blocks.isEmpty() && m_blocks.last().end < 0)
                    m_blocks.last().end = int(m_lines.size());
                if (!stack.isEmpty())
                    stack.removeLast();
            } else if (stack.size() == 2 && !m_blocks.isEmpty() && m_blocks.last().end < 0) {
                line.owner = int(m_blocks.size() - 1);
            }
            m_lines.append(line);
        }
    }

    QString text() const
    {
        QString result;
        for (const Line &line : m_lines)
            result += line.before + line.raw;
        return result;
    }

    const QList<Block> &blocks() const { return m_blocks; }
    int lineCount() const { return int(m_lines.size()); }

    // The component's own lines called \a name.
    QList<int> find(int block, const QString &name) const
    {
        QList<int> result;
        for (int i = m_blocks.at(block).begin; i < m_blocks.at(block).end; ++i) {
            if (m_lines.at(i).owner == block && m_lines.at(i).name == name && !m_lines.at(i).raw.isEmpty())
                result.append(i);
        }
        return result;
    }

    const Line &line(int index) const { return m_lines.at(index); }

    void set(int index, const QString &params, const QString &value)
    {
        Line &line = m_lines[index];
        line.params = params;
        line.value = value;
        line.raw = folded(line.name + params + QLatin1Char(':') + value);
    }

    void remove(int index) { m_lines[index].raw.clear(); }

    // Sets the component's property \a name, written after its other properties when it has none.
    void put(int block, const QString &name, const QString &params, const QString &value)
    {
        const QList<int> found = find(block, name);
        if (found.isEmpty()) {
            m_lines[m_blocks.at(block).end].before += folded(name + params + QLatin1Char(':') + value);
            return;
        }
        set(found.first(), params, value);
        for (qsizetype i = 1; i < found.size(); ++i)
            remove(found.at(i));
    }

private:
    static void split(const QString &unfolded, Line *line)
    {
        bool quoted = false;
        qsizetype nameEnd = -1;
        for (qsizetype i = 0; i < unfolded.size(); ++i) {
            const QChar c = unfolded.at(i);
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && (c == QLatin1Char(';') || c == QLatin1Char(':')) && nameEnd < 0)
                nameEnd = i;
            if (!quoted && c == QLatin1Char(':')) {
                line->name = unfolded.left(nameEnd).trimmed().toUpper();
                line->params = unfolded.mid(nameEnd, i - nameEnd);
                line->value = unfolded.mid(i + 1);
                return;
            }
        }
        line->name = unfolded.trimmed().toUpper();
    }

    // Lines longer than 75 octets are folded, never inside a character.
    QString folded(const QString &logical) const
    {
        QString result;
        int octets = 0;
        for (qsizetype i = 0; i < logical.size(); ++i) {
            const bool pair = logical.at(i).isHighSurrogate() && i + 1 < logical.size();
            const QString character = logical.mid(i, pair ? 2 : 1);
            const int size = int(character.toUtf8().size());
            if (octets + size > 75) {
                result += m_eol + QLatin1Char(' ');
                octets = 1;
            }
            result += character;
            octets += size;
            if (pair)
                ++i;
        }
        return result + m_eol;
    }

    QList<Line> m_lines;
    QList<Block> m_blocks;
    QString m_eol;
};

QString escaped(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char(';'), QLatin1String("\\;"));
    text.replace(QLatin1Char(','), QLatin1String("\\,"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

QString parameter(const QString &params, const QString &name)
{
    const QRegularExpression pattern(
        QStringLiteral(";%1=(\"[^\"]*\"|[^;:]*)").arg(name), QRegularExpression::CaseInsensitiveOption);
    QString value = pattern.match(params).captured(1);
    if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')) && value.size() >= 2)
        value = value.mid(1, value.size() - 2);
    return value;
}

// A date or date-time value as written: "20261221", "20261221T100000" or "20261221T090000Z".
struct Value
{
    QDate date;
    QTime time;
    bool utc = false;
    bool isDate() const { return !time.isValid(); }
};

bool readValue(const QString &text, Value *value)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8})(?:T(\\d{6})(Z?))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    value->date = QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"));
    value->time = match.capturedLength(2) ? QTime::fromString(match.captured(2), QStringLiteral("HHmmss")) : QTime();
    value->utc = match.capturedLength(3) > 0;
    return value->date.isValid() && (match.capturedLength(2) == 0 || value->time.isValid());
}

QString writeValue(const Value &value)
{
    QString text = value.date.toString(QStringLiteral("yyyyMMdd"));
    if (!value.isDate())
        text += QLatin1Char('T') + value.time.toString(QStringLiteral("HHmmss"))
            + (value.utc ? QStringLiteral("Z") : QString());
    return text;
}

icaltimetype icalTime(const Value &value, icaltimezone *zone)
{
    icaltimetype t = icaltime_null_time();
    t.year = value.date.year();
    t.month = value.date.month();
    t.day = value.date.day();
    t.hour = value.time.hour();
    t.minute = value.time.minute();
    t.second = value.time.second();
    t.zone = zone;
    return t;
}

Value fromIcalTime(const icaltimetype &t, bool utc)
{
    Value value;
    value.date = QDate(t.year, t.month, t.day);
    value.time = QTime(t.hour, t.minute, t.second);
    value.utc = utc;
    return value;
}

// How a series moves: by whole days and seconds of wall time in the zone of its start.
class Shift
{
public:
    qint64 days = 0;
    qint64 seconds = 0;
    QString zone; // the TZID of the start; "UTC" or empty (floating) otherwise
    icalcomponent *root = nullptr;
    bool monthMoved = false; // whether the start moves into another month

    // \a text (a value of a property whose TZID is \a tzid) moved; false when it cannot be read.
    bool move(const QString &text, const QString &tzid, QString *moved) const
    {
        Value value;
        if (!readValue(text, &value))
            return false;
        if (value.isDate()) {
            value.date = value.date.addDays(days);
            *moved = writeValue(value);
            return true;
        }
        const QString own = value.utc ? QStringLiteral("UTC") : tzid;
        // A floating value beside a zoned start is read in the start's zone.
        if (own == zone || own.isEmpty()) {
            *moved = writeValue(wallMoved(value));
            return true;
        }
        icaltimezone *from = timezone(own);
        icaltimezone *to = timezone(zone);
        if (!from || !to)
            return false;
        const icaltimetype there = icaltime_convert_to_zone(icalTime(value, from), to);
        Value wall = wallMoved(fromIcalTime(there, false));
        const icaltimetype back = icaltime_convert_to_zone(icalTime(wall, to), from);
        *moved = writeValue(fromIcalTime(back, value.utc));
        return true;
    }

    Value wallMoved(Value value) const
    {
        const QDateTime wall = QDateTime(value.date, value.time, Qt::UTC).addDays(days).addSecs(seconds);
        value.date = wall.date();
        value.time = wall.time();
        return value;
    }

    // The zone \a tzid names: the object's own definition, else the system's.
    icaltimezone *timezone(const QString &tzid) const
    {
        if (tzid == QLatin1String("UTC") || tzid.isEmpty())
            return icaltimezone_get_utc_timezone();
        return zoneNamed(root, tzid);
    }
};

// The zone of a date-time property: its TZID, "UTC" for a value in UTC, empty when floating.
QString zoneOf(const Line &line)
{
    Value value;
    if (readValue(line.value, &value) && value.utc)
        return QStringLiteral("UTC");
    return parameter(line.params, QStringLiteral("TZID"));
}

// Every value of a list property (EXDATE, RDATE) moved; a period moves at both ends.
bool moveList(RawCalendar *raw, int index, const Shift &shift)
{
    const Line &line = raw->line(index);
    const QString tzid = parameter(line.params, QStringLiteral("TZID"));
    QStringList values = line.value.split(QLatin1Char(','));
    for (QString &entry : values) {
        QStringList ends = entry.split(QLatin1Char('/'));
        for (qsizetype i = 0; i < ends.size(); ++i) {
            if (i == 1
                && (ends.at(1).startsWith(QLatin1Char('P')) || ends.at(1).startsWith(QLatin1Char('+'))
                    || ends.at(1).startsWith(QLatin1Char('-'))))
                continue; // a duration moves with its start
            QString moved;
            if (!shift.move(ends.at(i), tzid, &moved))
                return false;
            ends[i] = moved;
        }
        entry = ends.join(QLatin1Char('/'));
    }
    raw->set(index, line.params, values.join(QLatin1Char(',')));
    return true;
}

// The rule's end moves with the series, in the form it has; so do the weekdays it names.
bool moveRule(RawCalendar *raw, int index, const Shift &shift, QString *error)
{
    const Line &line = raw->line(index);
    QStringList parts = line.value.split(QLatin1Char(';'));
    for (QString &part : parts) {
        const QString key = part.section(QLatin1Char('='), 0, 0).toUpper();
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("UNTIL")) {
            QString moved;
            if (!shift.move(value, QString(), &moved))
                return false;
            part = key + QLatin1Char('=') + moved;
        } else if (shift.days != 0 && key == QLatin1String("BYDAY")
            && std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); })) {
            // "2MO", the second Monday of the month: the day after it is
            // not always the second Tuesday, nor a week later the third Monday.
            *error = Texts::tr("it repeats on a set weekday of the month or year (such as the second Monday), which "
                               "this program cannot move to another day; move it in a calendar program that edits "
                               "repeating entries.");
            return false;
        } else if (shift.days % 7 != 0 && key == QLatin1String("BYDAY")) {
            static const QStringList weekdays { QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"),
                QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA"), QStringLiteral("SU") };
            QStringList days = value.split(QLatin1Char(','));
            for (QString &day : days) {
                const qsizetype at = weekdays.indexOf(day.right(2).toUpper());
                if (at < 0)
                    return false;
                const qsizetype to = ((at + shift.days) % 7 + 7) % 7;
                day = day.left(day.size() - 2) + weekdays.at(to);
            }
            part = key + QLatin1Char('=') + days.join(QLatin1Char(','));
        } else if (shift.days != 0
            && (key == QLatin1String("BYMONTHDAY") || key == QLatin1String("BYYEARDAY")
                || key == QLatin1String("BYWEEKNO") || key == QLatin1String("BYSETPOS"))) {
            *error = Texts::tr("it repeats on set days of the month or year, which this program cannot move to "
                               "another day; move it in a calendar program that edits repeating entries.");
            return false;
        } else if ((shift.seconds % 86400 != 0)
            && (key == QLatin1String("BYHOUR") || key == QLatin1String("BYMINUTE")
                || key == QLatin1String("BYSECOND"))) {
            *error = Texts::tr("it repeats at set times of the day, which this program cannot move to another time; "
                               "move it in a calendar program that edits repeating entries.");
            return false;
        } else if (shift.monthMoved && key == QLatin1String("BYMONTH")) {
            *error = Texts::tr("it repeats in set months, which this program cannot move to another month; move it "
                               "in a calendar program that edits repeating entries.");
            return false;
        }
    }
    raw->set(index, line.params, parts.join(QLatin1Char(';')));
    return true;
}

bool isRepeating(const RawCalendar &raw, int block)
{
    return !raw.find(block, QStringLiteral("RRULE")).isEmpty() || !raw.find(block, QStringLiteral("RDATE")).isEmpty();
}

QString utcStamp()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Moves the event \a block from \a from to \a to (local date and time as the item shows them).
// \a shown is the block of the occurrence the item shows (firstOccurrence()), which starts at \a shownAt.
bool moveEvent(RawCalendar *raw, icalcomponent *root, int block, int shown, const icaltimetype &shownAt, Start from,
    Start to, QString *error)
{
    const QList<int> starts = raw->find(block, QStringLiteral("DTSTART"));
    Value start;
    const bool readable = !starts.isEmpty() && readValue(raw->line(starts.first()).value, &start);
    if (!starts.isEmpty() && !readable) {
        *error = Texts::tr("its start \"%1\" cannot be read.").arg(raw->line(starts.first()).value);
        return false;
    }
    const bool repeating = isRepeating(*raw, block);
    int overrides = 0;
    const QString uid = raw->find(block, QStringLiteral("UID")).isEmpty()
        ? QString()
        : raw->line(raw->find(block, QStringLiteral("UID")).first()).value;
    for (int b = 0; b < raw->blocks().size(); ++b) {
        if (b != block && raw->blocks().at(b).kind == raw->blocks().at(block).kind
            && !raw->find(b, QStringLiteral("RECURRENCE-ID")).isEmpty())
            ++overrides;
    }

    if (!readable || from.time.isValid() != to.time.isValid() || start.isDate() != !from.time.isValid()) {
        // Between all-day and timed (or a start where there was none): a
        // new start and end, which a repeating event cannot take without
        // its exceptions losing their meaning.
        if (repeating || overrides > 0) {
            *error = Texts::tr("a repeating entry cannot be changed between all-day and timed here.");
            return false;
        }
        const QList<int> durations = raw->find(block, QStringLiteral("DURATION"));
        if (to.time.isValid()) {
            const QDateTime at(to.date, to.time);
            raw->put(block, QStringLiteral("DTSTART"), QString(),
                at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
            if (!durations.isEmpty())
                raw->set(durations.first(), raw->line(durations.first()).params, QStringLiteral("PT1H"));
            else
                raw->put(block, QStringLiteral("DTEND"), QString(),
                    at.addSecs(3600).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
        } else {
            raw->put(block, QStringLiteral("DTSTART"), QStringLiteral(";VALUE=DATE"),
                to.date.toString(QStringLiteral("yyyyMMdd")));
            if (!durations.isEmpty())
                raw->set(durations.first(), raw->line(durations.first()).params, QStringLiteral("P1D"));
            else
                raw->put(block, QStringLiteral("DTEND"), QStringLiteral(";VALUE=DATE"),
                    to.date.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        }
        return true;
    }

    // The series moves by the wall time the user moved it, in its own zone,
    // so that it keeps its zone and its summer-time rules.
    Shift shift;
    shift.days = from.date.daysTo(to.date);
    shift.seconds = from.time.isValid() ? from.time.secsTo(to.time) : 0;
    shift.zone = zoneOf(raw->line(starts.first()));
    shift.root = root;
    if (!start.isDate() && !shift.zone.isEmpty()) {
        // The user moved the start by so much time where the demo shows it
        // (local time); the series moves by what that is on the clock of
        // its own zone, which differs across a change to or from summer
        // time in one of the two.
        icaltimezone *zone = shift.timezone(shift.zone);
        if (!zone) {
            *error = Texts::tr("its time zone \"%1\" is not known.").arg(shift.zone);
            return false;
        }
        // Measured from the occurrence shown, which may be another than the first of the rule.
        const qint64 moved = QDateTime(from.date, from.time).secsTo(QDateTime(to.date, to.time));
        const bool fromShown = !icaltime_is_null_time(shownAt) && !shownAt.is_date;
        const time_t was = fromShown
            ? icaltime_as_timet_with_zone(shownAt, shownAt.zone ? shownAt.zone : icaltimezone_get_utc_timezone())
            : icaltime_as_timet_with_zone(icalTime(start, zone), zone);
        const Value then = fromIcalTime(icaltime_from_timet_with_zone(was, 0, zone), false);
        const Value now = fromIcalTime(icaltime_from_timet_with_zone(time_t(was + moved), 0, zone), false);
        shift.days = then.date.daysTo(now.date);
        shift.seconds = then.time.secsTo(now.time);
    }
    const QDate movedTo = start.isDate() ? start.date.addDays(shift.days) : shift.wallMoved(start).date;
    shift.monthMoved = movedTo.month() != start.date.month() || movedTo.year() != start.date.year();
    // Why a value of \a line cannot be moved: its zone is not known, or it cannot be read.
    const auto cannotMove = [&](const Line &line) {
        const QString tzid = parameter(line.params, QStringLiteral("TZID"));
        if (!tzid.isEmpty() && !shift.timezone(tzid))
            return Texts::tr("its time zone \"%1\" is not known.").arg(tzid);
        return Texts::tr("its %1 \"%2\" cannot be read.").arg(line.name, line.value);
    };
    const auto moveOne = [&](int index) {
        const Line &line = raw->line(index);
        QString moved;
        if (!shift.move(line.value, parameter(line.params, QStringLiteral("TZID")), &moved)) {
            *error = cannotMove(line);
            return false;
        }
        raw->set(index, line.params, moved);
        return true;
    };
    for (const QString &name : { QStringLiteral("DTSTART"), QStringLiteral("DTEND") }) {
        for (const int index : raw->find(block, name)) {
            if (!moveOne(index))
                return false;
        }
    }
    for (const QString &name : { QStringLiteral("EXDATE"), QStringLiteral("RDATE") }) {
        for (const int index : raw->find(block, name)) {
            if (!moveList(raw, index, shift)) {
                *error = cannotMove(raw->line(index));
                return false;
            }
        }
    }
    for (const int index : raw->find(block, QStringLiteral("RRULE"))) {
        if (!moveRule(raw, index, shift, error)) {
            if (error->isEmpty())
                *error = Texts::tr("its repetition rule \"%1\" cannot be read.").arg(raw->line(index).value);
            return false;
        }
    }
    // A moved occurrence names the occurrence it stands for by its original
    // time, which moves with the series; where the other program put it
    // stays as it is. Occurrences without their series (an invitation to
    // some of them) stand each for itself: moving the one shown moves only
    // that one, and the others still name the organizer's occurrences.
    if (!raw->find(block, QStringLiteral("RECURRENCE-ID")).isEmpty())
        return true;
    // The occurrence shown, where another program moved it: moved as much
    // as the rest, so that what the user moved is where the user put it.
    if (shown >= 0 && shown != block) {
        for (const QString &name : { QStringLiteral("DTSTART"), QStringLiteral("DTEND") }) {
            for (const int index : raw->find(shown, name)) {
                if (!moveOne(index))
                    return false;
            }
        }
    }
    for (int b = 0; b < raw->blocks().size(); ++b) {
        if (b == block || raw->blocks().at(b).kind != raw->blocks().at(block).kind)
            continue;
        const QList<int> ids = raw->find(b, QStringLiteral("UID"));
        if (!ids.isEmpty() && raw->line(ids.first()).value != uid)
            continue;
        for (const int index : raw->find(b, QStringLiteral("RECURRENCE-ID"))) {
            // An occurrence changed "for this and all that follow" moves the
            // rest of the series by its own offset, which moving its original
            // time would change for every occurrence after it.
            if (parameter(raw->line(index).params, QStringLiteral("RANGE"))
                    .compare(QLatin1String("THISANDFUTURE"), Qt::CaseInsensitive)
                == 0) {
                *error = Texts::tr("a part of its occurrences was changed from one occurrence onwards in another "
                                   "program, which this program cannot move with the rest; move it in a calendar "
                                   "program that edits repeating entries.");
                return false;
            }
            if (!moveOne(index))
                return false;
        }
    }
    return true;
}

// The changed occurrences of the series \a block: the components of its kind and UID with a RECURRENCE-ID.
QList<int> occurrencesOf(const RawCalendar &raw, int block)
{
    const QList<int> ids = raw.find(block, QStringLiteral("UID"));
    const QString uid = ids.isEmpty() ? QString() : raw.line(ids.first()).value;
    QList<int> result;
    for (int b = 0; b < raw.blocks().size(); ++b) {
        if (b == block || raw.blocks().at(b).kind != raw.blocks().at(block).kind || raw.blocks().at(b).end < 0
            || raw.find(b, QStringLiteral("RECURRENCE-ID")).isEmpty())
            continue;
        const QList<int> own = raw.find(b, QStringLiteral("UID"));
        if (own.isEmpty() || raw.line(own.first()).value == uid)
            result.append(b);
    }
    return result;
}

// The block of \a raw that holds \a component of \a root: the components come in the same order in both.
int blockOf(const RawCalendar &raw, icalcomponent *root, icalcomponent *component, Sync::Kind kind)
{
    int index = -1;
    int at = 0;
    for (icalcomponent *c = icalcomponent_get_first_component(root, icalKind(kind)); c;
         c = icalcomponent_get_next_component(root, icalKind(kind)), ++at) {
        if (c == component)
            index = at;
    }
    for (int b = 0, seen = 0; index >= 0 && b < raw.blocks().size(); ++b) {
        if (raw.blocks().at(b).kind != Sync::componentName(kind) || seen++ != index)
            continue;
        // The same component only if it is the same entry, and the same occurrence of it.
        const QList<int> uids = raw.find(b, QStringLiteral("UID"));
        const bool sameUid
            = !uids.isEmpty() && raw.line(uids.first()).value.trimmed() == text(icalcomponent_get_uid(component));
        const bool bothChanged = !raw.find(b, QStringLiteral("RECURRENCE-ID")).isEmpty()
            == (icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr);
        return sameUid && bothChanged ? b : -1;
    }
    return -1;
}

int mainBlock(const RawCalendar &raw, Sync::Kind kind)
{
    const QString name = Sync::componentName(kind);
    int first = -1;
    for (int b = 0; b < raw.blocks().size(); ++b) {
        if (raw.blocks().at(b).kind != name || raw.blocks().at(b).end < 0)
            continue;
        if (first < 0)
            first = b;
        if (raw.find(b, QStringLiteral("RECURRENCE-ID")).isEmpty())
            return b;
    }
    return first;
}
}

QString Sync::componentName(Kind kind)
{
    return kind == Kind::Events ? QStringLiteral("VEVENT") : QStringLiteral("VTODO");
}

QJsonObject Sync::itemFromIcs(Kind kind, const QString &ics)
{
    const Component root = parse(ics);
    icalcomponent *component = root ? mainComponent(root.get(), kind) : nullptr;
    const QString uid = component ? text(icalcomponent_get_uid(component)) : QString();
    if (uid.isEmpty())
        return {};
    QJsonObject item;
    item.insert(QStringLiteral("id"), uid);
    item.insert(QStringLiteral("title"), text(icalcomponent_get_summary(component)));
    if (kind == Kind::Events) {
        const Occurrence first = firstOccurrence(component);
        const Start start = startAt(first.start);
        item.insert(QStringLiteral("date"), start.date.toString(Qt::ISODate));
        item.insert(QStringLiteral("time"),
            start.time.isValid() ? start.time.toString(QStringLiteral("HH:mm")) : QStringLiteral(""));
        // Where the event is, independent of the computer's zone.
        const icaltimetype dtstart = first.start;
        QString zone, at;
        if (!icaltime_is_null_time(dtstart) && icaltime_is_valid_time(dtstart)) {
            if (dtstart.is_date) {
                at = QDate(dtstart.year, dtstart.month, dtstart.day).toString(Qt::ISODate);
            } else if (!dtstart.zone && !icaltime_is_utc(dtstart)) {
                at = QDateTime(QDate(dtstart.year, dtstart.month, dtstart.day),
                    QTime(dtstart.hour, dtstart.minute, dtstart.second))
                         .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            } else {
                zone = icaltime_is_utc(dtstart) ? QStringLiteral("UTC") : text(icaltime_get_tzid(dtstart));
                if (zone.isEmpty()) // a zone found by another name: the TZID as the entry has it
                    zone = tzidOf(icalcomponent_get_first_property(first.component, ICAL_DTSTART_PROPERTY));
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
    int block = shownComponent ? blockOf(raw, root.get(), shownComponent, kind) : -1;
    if (block < 0)
        block = mainBlock(raw, kind);
    const QString title = item.value(QStringLiteral("title")).toString();
    if (block < 0 || !root)
        return { {}, Texts::tr("\"%1\" was not sent: its copy on the server cannot be read.").arg(title) };
    const QJsonObject base = given.isEmpty() ? itemFromIcs(kind, previous) : given;
    const auto refused = [&title](const QString &why) {
        return Edit { {}, Texts::tr("\"%1\" was not sent: %2").arg(title, why) };
    };

    bool changed = false;
    QList<int> changedOccurrences;
    QString error;
    if (title != base.value(QStringLiteral("title")).toString()) {
        const QList<int> summaries = raw.find(block, QStringLiteral("SUMMARY"));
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
        if (!wanted.date.isValid())
            wanted.date = was.date.isValid() ? was.date : QDate::currentDate();
        // Only a start the user changed moves the event: compared with the
        // item as it was, not with the server's copy read in the local time
        // of today, which moves with the computer's zone.
        if (wanted.date != was.date || wanted.time != was.time) {
            icalcomponent *main = mainComponent(root.get(), kind);
            const Occurrence first = main ? firstOccurrence(main) : Occurrence();
            const int shown = first.component ? blockOf(raw, root.get(), first.component, kind) : -1;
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
            const QList<int> completed = raw.find(block, QStringLiteral("COMPLETED"));
            if (done)
                raw.put(block, QStringLiteral("COMPLETED"), QString(), utcStamp());
            else
                for (const int index : completed)
                    raw.remove(index);
            const QList<int> percent = raw.find(block, QStringLiteral("PERCENT-COMPLETE"));
            if (!percent.isEmpty())
                raw.set(percent.first(), raw.line(percent.first()).params,
                    done ? QStringLiteral("100") : QStringLiteral("0"));
            changed = true;
        }
    }
    if (!changed)
        return { raw.text(), {} };
    changedOccurrences.prepend(block);
    for (const int b : std::as_const(changedOccurrences)) {
        const QList<int> sequences = raw.find(b, QStringLiteral("SEQUENCE"));
        bool numeric = true;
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
        if (raw.blocks().at(b).end >= 0 && raw.blocks().at(b).kind != QLatin1String("VTIMEZONE"))
            raw.put(b, QStringLiteral("UID"), QString(), escaped(uid));
    }
    return raw.text();
}

namespace
{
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
        const QString key = id.isEmpty() ? QStringLiteral("\n%1").arg(b) : id;
        if (block.kind == QLatin1String("VTIMEZONE")) {
            if (!id.isEmpty() && !zones.contains(id))
                zones.insert(id, blockText(block));
        } else if (block.kind == wanted) {
            if (!components.contains(key))
                uids.append(key);
            components[key].append(b);
        } else if (block.kind == other) {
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
        for (const QString &zone : std::as_const(named))
            object += zones.value(zone);
        object += body + QStringLiteral("END:VCALENDAR\r\n");
        if (key.startsWith(QLatin1Char('\n'))) {
            const QByteArray hash = QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha1).toHex();
            object = withUid(object, QStringLiteral("vantrel-import-") + QString::fromLatin1(hash));
        }
        file.objects.append(object);
    }
    return file;
}
