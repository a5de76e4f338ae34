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

/*! The object path at which the single-instance interface is served. */
inline QString objectPath(const QString &applicationName)
{
    return QLatin1Char('/') + applicationName + QLatin1String("_PimApplication");
}

/*! The single-instance D-Bus interface. */
inline QString interfaceName()
{
    return QStringLiteral(VANTRELINTERFACE_DBUS_INTERFACE);
}
}

#endif
