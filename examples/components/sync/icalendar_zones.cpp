// SPDX-License-Identifier: LGPL-2.1-or-later
// The time zone a TZID names, also by the names other programs give it.
#include "icalendar_p.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

namespace
{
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
}

namespace VantrelDemo::Sync::IcalDetail
{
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
}
