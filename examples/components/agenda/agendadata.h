// SPDX-License-Identifier: LGPL-2.1-or-later
// What the agenda part, the shell's agenda plug-in and the agenda program
// share: the layout of an entry in the data file, how an entry is written as
// one line of text, and the agenda program's options, which its CMake call
// describes (vantrel_agenda_program.h).
#ifndef VANTRELDEMO_AGENDADATA_H
#define VANTRELDEMO_AGENDADATA_H

#include "demolocale.h"
#include "vantrel_agenda_program.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace VantrelDemo::Agenda
{
// An entry is {"id", "date": "yyyy-MM-dd", "time": "HH:mm" or "" for all day, "title"}: machine
// formats, read back; what people read is written in their locale.
inline QDate date(const QJsonObject &entry)
{
    return QDate::fromString(entry.value(QStringLiteral("date")).toString(), Qt::ISODate);
}

inline QTime time(const QJsonObject &entry)
{
    return QTime::fromString(entry.value(QStringLiteral("time")).toString(), QStringLiteral("HH:mm"));
}

/*! "15:00 Team meeting" (the time as the user's locale writes it), or the title alone for an all-day entry. */
inline QString line(const QJsonObject &entry)
{
    const QString title = entry.value(QStringLiteral("title")).toString();
    const QTime at = time(entry);
    return at.isValid() ? clockTime(at) + QLatin1Char(' ') + title : title;
}

/*! The entries of \a day, all-day entries first, then by time. */
inline QList<QJsonObject> entriesOn(const QList<QJsonObject> &items, QDate day)
{
    QList<QJsonObject> entries;
    for (const QJsonObject &entry : items) {
        if (date(entry) == day)
            entries.append(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QTime ta = time(a), tb = time(b);
        if (ta.isValid() != tb.isValid())
            return !ta.isValid();
        return ta < tb;
    });
    return entries;
}

/*! Up to \a count entries from \a now on: today's all-day entries and those not yet begun, then later days. */
inline QList<QJsonObject> upcoming(const QList<QJsonObject> &items, const QDateTime &now, int count)
{
    QList<QJsonObject> entries;
    for (const QJsonObject &entry : items) {
        const QDate day = date(entry);
        if (!day.isValid() || day < now.date())
            continue;
        if (day == now.date() && time(entry).isValid() && time(entry) < now.time())
            continue;
        entries.append(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
        if (date(a) != date(b))
            return date(a) < date(b);
        const QTime ta = time(a), tb = time(b);
        if (ta.isValid() != tb.isValid())
            return !ta.isValid();
        return ta < tb;
    });
    return entries.mid(0, count);
}

/*!
 * Reads "[yyyy-MM-dd] [HH:mm] title" into an entry; the date defaults to
 * \a day. Returns an entry without title when there is none.
 */
inline QJsonObject parse(const QString &text, QDate day)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4}-\\d{2}-\\d{2}\\s+)?(\\d{1,2}:\\d{2}\\s+)?(.*)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    QJsonObject entry;
    const QDate given = QDate::fromString(match.captured(1).trimmed(), Qt::ISODate);
    entry.insert(QStringLiteral("date"), (given.isValid() ? given : day).toString(Qt::ISODate));
    const QTime at = QTime::fromString(match.captured(2).trimmed(), QStringLiteral("H:mm"));
    entry.insert(QStringLiteral("time"), at.isValid() ? at.toString(QStringLiteral("HH:mm")) : QString());
    entry.insert(
        QStringLiteral("title"), (at.isValid() ? match.captured(3) : match.captured(2) + match.captured(3)).trimmed());
    return entry;
}

/*!
 * Adds the agenda program's options, and the calendar files it opens; the
 * shell's hand-over parses with the same set.
 */
inline void addOptionsAndFiles(QCommandLineParser *parser)
{
    addOptions(parser);
    parser->addPositionalArgument(QStringLiteral("files"),
        QCoreApplication::translate("Agenda", "Calendar files (.ics) whose events are added."),
        QStringLiteral("[files...]"));
}

/*! Whether parsed options ask for a sync (--sync). */
inline bool syncRequested(const QCommandLineParser &parser)
{
    return parser.isSet(syncOption());
}

/*! The entry lines ("yyyy-MM-dd [HH:mm] title") that parsed options ask to add. */
inline QStringList requestedEntries(const QCommandLineParser &parser)
{
    QStringList texts;
    const QString day
        = parser.isSet(dateOption()) ? parser.value(dateOption()) : QDate::currentDate().toString(Qt::ISODate);
    const QString at = parser.value(atOption());
    const QStringList titles = parser.values(addOption());
    for (const QString &title : titles)
        texts.append((day + QLatin1Char(' ') + at + QLatin1Char(' ') + title).simplified());
    return texts;
}
}

#endif
