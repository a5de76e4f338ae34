// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPARTS_PARTBASE_H
#define ZOPARTS_PARTBASE_H

#include "zoparts_export.h"

#include <QtCore/qglobal.h>

namespace ZoParts
{
/*!
 * \brief The base that parts and part-hosting windows share, so that either
 * can be handled as a part holder.
 */
class ZOPARTS_EXPORT PartBase
{
public:
    /*! A PartBase holds no data: it only gives parts and part-hosting windows one common type. */
    PartBase();
    /*! Virtual, so that a part holder is destroyed whole through a PartBase pointer. */
    virtual ~PartBase();
};
}

#endif
