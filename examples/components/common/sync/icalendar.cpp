// SPDX-License-Identifier: LGPL-2.1-or-later
#include "icalendar.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <libical/ical.h>

#include <memory>

using namespace VantrelDemo;

namespace
{
// Turns iCalendar text into small JSON items and back by way of libical. Both directions parse the
// text into a tree that a Component owns and pick the main event or to-do in it; the raw
// icalcomponent pointers passed around point into that tree and are good only while it lives.
// Reading copies a few fields out. Writing compares the item with those same fields, edits the
// component in place where they differ and writes out the whole tree, so startOf() and isDone()
// must mean the same to both directions.
struct ComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

icalcomponent_kind icalKind(Sync::Kind kind)
{
    return kind == Sync::Kind::Events ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT;
}

// Gives a tree with a VCALENDAR at its root, or null when the text is empty or libical yields no
// component. mainComponent() searches only the root's direct children, so a bare component could
// not be found without the wrapping.
Component parse(const QString &ics)
{
    if (ics.isEmpty())
        return nullptr;
    const QByteArray text = ics.toUtf8();
    Component root(icalparser_parse_string(text.constData()));
    if (root && icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        // A bare event or to-do is wrapped, so that it is written back as a calendar object.
        Component calendar(icalcomponent_new_vcalendar());
        // The calendar takes over the old root, so release() must give up ownership here;
        // otherwise both would free it.
        icalcomponent_add_component(calendar.get(), root.release());
        return calendar;
    }
    return root;
}

// The main component: the one that is not a changed occurrence of a recurring one.
icalcomponent *mainComponent(icalcomponent *root, Sync::Kind kind)
{
    icalcomponent *first = nullptr;
    for (icalcomponent *c = icalcomponent_get_first_component(root, icalKind(kind)); c;
         c = icalcomponent_get_next_component(root, icalKind(kind))) {
        // Kept as a fallback for text that holds nothing but changed occurrences: the first of
        // them then stands for the item.
        if (!first)
            first = c;
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return c;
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

// The result has three forms: no valid date when the start is missing or invalid, a date with an
// invalid time for an all-day event, and both for a timed one. Callers tell all-day events by
// time.isValid().
Start startOf(icalcomponent *event)
{
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
        return {};
    if (start.is_date)
        return { QDate(start.year, start.month, start.day), QTime() };
    if (!start.zone && !icaltime_is_utc(start)) // floating: the same clock time everywhere
        return { QDate(start.year, start.month, start.day), QTime(start.hour, start.minute) };
    // Date and time must both come from the converted value, as the day can change: 23:30 UTC on 1
    // May is 01:30 on 2 May at UTC+2. Seconds are dropped, so 09:30:45 gives 09:30 and compares
    // equal to an item's "HH:mm" time instead of looking like an edit.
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
    // The null date already carries the is_date flag, which makes libical write a plain DATE value
    // without a time.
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

void setProperty(icalcomponent *component, icalproperty_kind kind, icalproperty *value)
{
    // Removes every property of this kind, duplicates included, before the new one is added.
    // Removing only detaches a property, so it is freed separately, and the search starts afresh
    // each time because the list has changed. A null value just deletes.
    while (icalproperty *old = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, old);
        icalproperty_free(old);
    }
    if (value)
        icalcomponent_add_property(component, value);
}

// The component's end moves with its start, keeping its length.
void moveEvent(icalcomponent *event, Start from, Start to)
{
    icalproperty *end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    qint64 length = 0; // seconds, or days for an all-day event
    if (end) {
        // The old start is needed to work out the length, so this must happen before DTSTART is
        // replaced below.
        const icaltimetype oldStart = icalcomponent_get_dtstart(event);
        const icaltimetype oldEnd = icalcomponent_get_dtend(event);
        if (oldStart.is_date && oldEnd.is_date)
            length = QDate(oldStart.year, oldStart.month, oldStart.day)
                         .daysTo(QDate(oldEnd.year, oldEnd.month, oldEnd.day));
        else if (!oldStart.is_date && !oldEnd.is_date)
            length = qint64(icaltime_as_timet_with_zone(
                         oldEnd, oldEnd.zone ? oldEnd.zone : icaltimezone_get_utc_timezone()))
                - qint64(icaltime_as_timet_with_zone(
                    oldStart, oldStart.zone ? oldStart.zone : icaltimezone_get_utc_timezone()));
        // Days and seconds cannot be carried over into each other: an event that turns from timed
        // to all-day, or back, falls to the default length, as does one whose end is not after its
        // start.
        if ((from.time.isValid()) != (to.time.isValid()) || length <= 0)
            length = 0;
    }
    if (!to.time.isValid()) {
        setProperty(event, ICAL_DTSTART_PROPERTY, icalproperty_new_dtstart(dateOnly(to.date)));
        // DTEND is the first day after the event, hence at least one day on: 1 to 3 May is a
        // length of 2, and moved to 10 May it ends on 12 May. An event that gives its length as
        // DURATION gets no DTEND, since iCalendar allows only one of them. From here on "end" is
        // merely a flag, as setProperty() frees what it points to.
        if (end || !icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
            setProperty(
                event, ICAL_DTEND_PROPERTY, icalproperty_new_dtend(dateOnly(to.date.addDays(length > 0 ? length : 1))));
        return;
    }
    const QDateTime start(to.date, to.time);
    setProperty(event, ICAL_DTSTART_PROPERTY, icalproperty_new_dtstart(utcTime(start)));
    // An event from 09:00 to 10:30 has a length of 5400 seconds, so moved to 14:00 it ends at
    // 15:30. With no usable length it lasts an hour.
    if (end || !icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
        setProperty(
            event, ICAL_DTEND_PROPERTY, icalproperty_new_dtend(utcTime(start.addSecs(length > 0 ? length : 3600))));
}

// Either sign is enough, so a to-do with a COMPLETED time but no matching status counts as done.
// Reopening one must therefore clear both.
bool isDone(icalcomponent *todo)
{
    return icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED
        || icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY);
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
    // The UID becomes the item's id, so a component without one gives an empty object, just like
    // text that holds no component of this kind.
    if (uid.isEmpty())
        return {};
    QJsonObject item;
    item.insert(QStringLiteral("id"), uid);
    item.insert(QStringLiteral("title"), text(icalcomponent_get_summary(component)));
    if (kind == Kind::Events) {
        const Start start = startOf(component);
        item.insert(QStringLiteral("date"), start.date.toString(Qt::ISODate));
        item.insert(QStringLiteral("time"),
            start.time.isValid() ? start.time.toString(QStringLiteral("HH:mm")) : QStringLiteral(""));
    } else {
        item.insert(QStringLiteral("done"), isDone(component));
    }
    return item;
}

QString Sync::icsFromItem(Kind kind, const QJsonObject &item, const QString &previous)
{
    Component root = parse(previous);
    icalcomponent *component = root ? mainComponent(root.get(), kind) : nullptr;
    const QByteArray uid = item.value(QStringLiteral("id")).toString().toUtf8();
    // Also reached when the previous text cannot be parsed or has no component of this kind;
    // reset() then frees whatever tree was parsed.
    if (!component) {
        root.reset(icalcomponent_new_vcalendar());
        icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Vantrel//Demo//EN"));
        component = icalcomponent_new(icalKind(kind));
        icalcomponent_add_component(root.get(), component);
        icalcomponent_set_uid(component, uid.constData());
        icalcomponent_set_dtstamp(component, utcNow());
        if (kind == Kind::Todos)
            icalcomponent_set_status(component, ICAL_STATUS_NEEDSACTION);
    }

    // Only what differs is written, so that a copy the item does not change
    // stays byte for byte what the server gave.
    bool changed = false;
    const QByteArray title = item.value(QStringLiteral("title")).toString().toUtf8();
    // text() turns a missing SUMMARY into an empty string, so an untitled item does not count as
    // changed.
    if (text(icalcomponent_get_summary(component)).toUtf8() != title) {
        setProperty(component, ICAL_SUMMARY_PROPERTY, icalproperty_new_summary(title.constData()));
        changed = true;
    }
    if (kind == Kind::Events) {
        // A new event has no DTSTART yet, so this date is invalid and the comparison below always
        // differs; that is how moveEvent() comes to write its first start and end.
        const Start now = startOf(component);
        // A time that does not parse as "HH:mm" gives an invalid QTime, which means all-day here.
        // Two invalid times compare equal, so an unchanged all-day event is left alone.
        Start wanted { QDate::fromString(item.value(QStringLiteral("date")).toString(), Qt::ISODate),
            QTime::fromString(item.value(QStringLiteral("time")).toString(), QStringLiteral("HH:mm")) };
        // An unreadable date keeps the event on its present day, or puts it on today when it has
        // none.
        if (!wanted.date.isValid())
            wanted.date = now.date.isValid() ? now.date : QDate::currentDate();
        if (wanted.date != now.date || wanted.time != now.time) {
            moveEvent(component, now, wanted);
            changed = true;
        }
    } else {
        const bool done = item.value(QStringLiteral("done")).toBool();
        if (done != isDone(component)) {
            icalcomponent_set_status(component, done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION);
            // Reopening passes null, which removes COMPLETED; left in place, it would make
            // isDone() report the to-do as done again.
            setProperty(component, ICAL_COMPLETED_PROPERTY, done ? icalproperty_new_completed(utcNow()) : nullptr);
            if (icalcomponent_get_first_property(component, ICAL_PERCENTCOMPLETE_PROPERTY))
                setProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, icalproperty_new_percentcomplete(done ? 100 : 0));
            changed = true;
        }
    }
    // Marks a new revision of an existing object: a SEQUENCE of 3 becomes 4, a missing one becomes
    // 1. This has to come after all the edits, since it depends on whether any was made.
    if (changed && !previous.isEmpty()) {
        icalproperty *sequence = icalcomponent_get_first_property(component, ICAL_SEQUENCE_PROPERTY);
        const int next = sequence ? icalproperty_get_sequence(sequence) + 1 : 1;
        setProperty(component, ICAL_SEQUENCE_PROPERTY, icalproperty_new_sequence(next));
        setProperty(component, ICAL_DTSTAMP_PROPERTY, icalproperty_new_dtstamp(utcNow()));
        setProperty(component, ICAL_LASTMODIFIED_PROPERTY, icalproperty_new_lastmodified(utcNow()));
    }
    // Returns the text itself, not the parsed tree written out again, because libical may fold
    // lines or order things differently.
    if (!changed && !previous.isEmpty())
        return previous;
    char *written = icalcomponent_as_ical_string_r(root.get());
    const QString result = QString::fromUtf8(written);
    // The _r variant hands its buffer to the caller, so it is freed here once QString has its own
    // copy.
    icalmemory_free_buffer(written);
    return result;
}
