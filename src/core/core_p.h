// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_CORE_P_H
#define VANTRELINTERFACE_CORE_P_H

#include "vantrelinterface_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace ZoParts
{
class Part;
}

namespace VantrelInterface
{
class Core;

/*!
 * Private data of Core: the part registry, the last error text and the day
 * the window takes to be today. Exported so that tests and shells can drive
 * the clock checks directly.
 */
class VANTRELINTERFACE_EXPORT CorePrivate
{
public:
    explicit CorePrivate(Core *owner);

    /*! Emits dayChanged when the local date differs from currentDay; always updates currentDay. */
    void checkNewDay();
    /*! Emits minuteChanged with the current date and time. */
    void checkNewMinute();
    /*! Forgets the registry entry of the destroyed part \a obj, if it has one. */
    void slotPartDestroyed(QObject *obj);

    Core *const owner;
    QString errorMessage;
    QDate currentDay;
    QMap<QByteArray, ZoParts::Part *> partsByLibrary;
};
}

#endif
