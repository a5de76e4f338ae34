// SPDX-License-Identifier: LGPL-2.1-or-later
// A new calendar object, written through libical from the item alone.
#include "icalendar_p.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

namespace
{
// Builds the text of a calendar object with a single event or to-do from an item's JSON fields.
// newIcs fills a libical component tree, writes it out as text and frees the tree on return.
// Events get a start and an end, either as UTC instants or as plain dates; to-dos get only a
// status and, when done, a completion time.
icaltimetype utcNow()
{
    return icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
}

icaltimetype dateOnly(QDate day)
{
    // The null date comes with is_date set, which makes libical write a date without a clock time.
    icaltimetype t = icaltime_null_date();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

icaltimetype utcTime(const QDateTime &local)
{
    // Goes through epoch seconds: 09:00 in a zone two hours ahead of UTC becomes 07:00 UTC.
    return icaltime_from_timet_with_zone(time_t(local.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
}
}

namespace VantrelDemo::Sync::IcalDetail
{
// A new calendar object made from the item alone.
QString newIcs(Sync::Kind kind, const QJsonObject &item)
{
    Component root(icalcomponent_new_vcalendar());
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Vantrel//Demo//EN"));
    icalcomponent *component = icalcomponent_new(icalKind(kind));
    // From here the root owns the component, so freeing the root frees both.
    icalcomponent_add_component(root.get(), component);
    icalcomponent_set_uid(component, item.value(QStringLiteral("id")).toString().toUtf8().constData());
    icalcomponent_set_dtstamp(component, utcNow());
    icalcomponent_add_property(
        component, icalproperty_new_summary(item.value(QStringLiteral("title")).toString().toUtf8().constData()));
    if (kind == Sync::Kind::Events) {
        Start start = startOfItem(item);
        // A missing or unreadable date becomes today; a valid time is still kept.
        if (!start.date.isValid())
            start.date = QDate::currentDate();
        if (start.time.isValid()) {
            // An instant: a later change of the computer's zone moves nothing.
            const QDateTime at(start.date, start.time);
            icalcomponent_add_property(component, icalproperty_new_dtstart(utcTime(at)));
            icalcomponent_add_property(component, icalproperty_new_dtend(utcTime(at.addSecs(3600))));
        } else {
            icalcomponent_add_property(component, icalproperty_new_dtstart(dateOnly(start.date)));
            // DTEND is exclusive: an all-day event on 10 May ends on 11 May.
            icalcomponent_add_property(component, icalproperty_new_dtend(dateOnly(start.date.addDays(1))));
        }
    } else {
        const bool done = item.value(QStringLiteral("done")).toBool();
        icalcomponent_set_status(component, done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION);
        if (done)
            icalcomponent_add_property(component, icalproperty_new_completed(utcNow()));
    }
    // The _r variant hands its buffer to the caller, so it is copied, then freed.
    char *written = icalcomponent_as_ical_string_r(root.get());
    const QString result = QString::fromUtf8(written);
    icalmemory_free_buffer(written);
    return result;
}
}
