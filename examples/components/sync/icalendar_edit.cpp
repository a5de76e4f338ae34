// SPDX-License-Identifier: LGPL-2.1-or-later
// Editing the server's copy line by line: only what the user changed is
// written, every other line stays byte for byte as the server sent it.
#include "icalendar_p.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

#include <algorithm>

using namespace VantrelDemo::Sync::IcalDetail;

namespace VantrelDemo::Sync::IcalDetail
{
RawCalendar::RawCalendar(const QString &given)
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

QString RawCalendar::text() const
{
    QString result;
    for (const Line &line : m_lines)
        result += line.before + line.raw;
    return result;
}

// The component's own lines called \a name.
QList<int> RawCalendar::find(int block, const QString &name) const
{
    QList<int> result;
    for (int i = m_blocks.at(block).begin; i < m_blocks.at(block).end; ++i) {
        if (m_lines.at(i).owner == block && m_lines.at(i).name == name && !m_lines.at(i).raw.isEmpty())
            result.append(i);
    }
    return result;
}

void RawCalendar::set(int index, const QString &params, const QString &value)
{
    Line &line = m_lines[index];
    line.params = params;
    line.value = value;
    line.raw = folded(line.name + params + QLatin1Char(':') + value);
}

// Sets the component's property \a name, written after its other properties when it has none.
void RawCalendar::put(int block, const QString &name, const QString &params, const QString &value)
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

void RawCalendar::split(const QString &unfolded, Line *line)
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
QString RawCalendar::folded(const QString &logical) const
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
}

namespace
{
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
}

namespace VantrelDemo::Sync::IcalDetail
{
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
