// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_CALENDARIMPORT_H
#define VANTRELDEMO_CALENDARIMPORT_H

#include "icalendar.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace VantrelDemo
{
class ItemStore;

namespace Sync
{
    /*! The largest calendar file opened, in bytes: far above a calendar of years of events, far below the memory. */
    constexpr qint64 maxCalendarFileSize = qint64(10) * 1024 * 1024;

    /*! What opening one calendar file did. */
    struct Imported
    {
        /*! False when the file was refused, nothing of it could be stored, or some of its entries could not be read. */
        bool ok = false;
        /*! One sentence for the user on what was added, what was there already and what was left out or refused. */
        QString message;
        /*! The first entry added, as stored; empty when none was. */
        QJsonObject first;
    };

    /*!
     * Adds the events (to-dos) of the calendar file \a path to \a store. Each
     * one keeps its whole calendar object (see splitCalendarFile()) as a copy to
     * be sent when it is first synced, so that everything the component does not
     * show (an event's end, its recurrence, alarms, description, attendees,
     * lines no parser here reads) reaches the calendar server as the file has
     * it. An entry whose UID an item here has already (the same file opened
     * again, or an entry synced from the server) is not added again. The file is
     * read as readOpenedFile() does, up to maxCalendarFileSize.
     */
    Imported importCalendarFile(ItemStore *store, Kind kind, const QString &path);
}
}

#endif
