// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPARTS_PARTBASE_H
#define ZOPARTS_PARTBASE_H

#include "zoparts_export.h"

#include <QtCore/qglobal.h>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace ZoParts
{
/*!
 * What parts and part-hosting windows have in common: the QObject that
 * stands for them.
 */
class ZOPARTS_EXPORT PartBase
{
public:
    PartBase();
    virtual ~PartBase();

    void setPartObject(QObject *object);
    QObject *partObject() const;

private:
    QObject *m_partObject = nullptr;
};
}

#endif
