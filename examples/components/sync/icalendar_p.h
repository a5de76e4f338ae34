// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_ICALENDAR_P_H
#define VANTRELDEMO_ICALENDAR_P_H

// What the files of the iCalendar code share: the parsed calendar object,
// its zones, the start of an event as the demo shows it, and the server's
// copy as its lines.
#include "icalendar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTime>

#include <libical/ical.h>

#include <memory>

namespace VantrelDemo::Sync::IcalDetail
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

// A start in local time: a date alone for an all-day event.
struct Start
{
    QDate date;
    QTime time;
};

// The first occurrence of an event as other programs show it: its start,
// or when another program excluded or cancelled that, the first one it did
// not; or the changed occurrence that stands for it, where that program
// moved it.
struct Occurrence
{
    icalcomponent *component = nullptr;
    icaltimetype start = icaltime_null_time();
};

// Reading a calendar object (icalendar_read.cpp).
icalcomponent_kind icalKind(Sync::Kind kind);
Component parse(const QString &ics);
icalcomponent *mainComponent(icalcomponent *root, Sync::Kind kind);
QString text(const char *value);
Occurrence firstOccurrence(icalcomponent *event);
Start startAt(const icaltimetype &start);
bool isDone(icalcomponent *todo);
Start startOfItem(const QJsonObject &item);

// Time zones (icalendar_zones.cpp).
icaltimezone *zoneNamed(icalcomponent *root, const QString &tzid);
QString tzidOf(icalproperty *property);

// A new calendar object (icalendar_new.cpp).
QString newIcs(Sync::Kind kind, const QJsonObject &item);

// ---------------------------------------------------------------------------
// The server's copy as its lines: a changed property is written as a new
// line in place of the old one, every other line is kept as it came
// (icalendar_edit.cpp).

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
    explicit RawCalendar(const QString &given);

    QString text() const;

    const QList<Block> &blocks() const { return m_blocks; }
    int lineCount() const { return int(m_lines.size()); }

    QList<int> find(int block, const QString &name) const;

    const Line &line(int index) const { return m_lines.at(index); }

    void set(int index, const QString &params, const QString &value);

    void remove(int index) { m_lines[index].raw.clear(); }

    void put(int block, const QString &name, const QString &params, const QString &value);

private:
    static void split(const QString &unfolded, Line *line);

    QString folded(const QString &logical) const;

    QList<Line> m_lines;
    QList<Block> m_blocks;
    QString m_eol;
};

QString escaped(QString text);
QString parameter(const QString &params, const QString &name);
bool isRepeating(const RawCalendar &raw, int block);
QString utcStamp();
bool moveEvent(RawCalendar *raw, icalcomponent *root, int block, int shown, const icaltimetype &shownAt, Start from,
    Start to, QString *error);
QList<int> occurrencesOf(const RawCalendar &raw, int block);
int blockOf(const RawCalendar &raw, icalcomponent *root, icalcomponent *component, Sync::Kind kind);
int mainBlock(const RawCalendar &raw, Sync::Kind kind);
}

#endif
