// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_NAMES_P_H
#define VANTRELINTERFACE_NAMES_P_H

#include "vantrelinterface_config.h"

#include <QtCore/QString>

namespace VantrelInterface::Names
{
/*! The organisation prefix, ending in a dot. */
inline QString organisationPrefix()
{
    return QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX);
}

/*! The bus name of a program or a component: the prefix and the application name. */
inline QString serviceName(const QString &applicationName)
{
    return organisationPrefix() + applicationName;
}

/*!
 * The object path at which the single-instance interface is served: "/", the
 * application name and "_PimApplication". An object path element may hold only
 * ASCII letters, digits and underscores, so any other character of the name
 * (a hyphen in "vantrel-notes", say) is written as an underscore; without this
 * the path would be refused by the bus and the hand-over could never happen.
 * Both sides build the path here, so they always agree.
 */
inline QString objectPath(const QString &applicationName)
{
    QString path = QLatin1Char('/') + applicationName + QLatin1String("_PimApplication");
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QChar c = path.at(i);
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        if (!allowed)
            path[i] = QLatin1Char('_');
    }
    return path;
}

/*! The single-instance D-Bus interface. */
inline QString interfaceName()
{
    return QStringLiteral(VANTRELINTERFACE_DBUS_INTERFACE);
}
}

#endif
