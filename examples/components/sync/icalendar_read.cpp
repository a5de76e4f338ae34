// SPDX-License-Identifier: LGPL-2.1-or-later
// Reading a calendar object through libical: its main component, and an
// event's first occurrence and start as the demo shows them.
#include "icalendar_p.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <algorithm>

using namespace VantrelDemo::Sync::IcalDetail;

namespace VantrelDemo::Sync::IcalDetail
{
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
}

namespace
{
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
}

namespace VantrelDemo::Sync::IcalDetail
{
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
}
