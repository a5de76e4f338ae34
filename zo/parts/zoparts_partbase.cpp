// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoparts_partbase.h"

ZoParts::PartBase::PartBase() = default;
ZoParts::PartBase::~PartBase() = default;

void ZoParts::PartBase::setPartObject(QObject *object)
{
    m_partObject = object;
}

QObject *ZoParts::PartBase::partObject() const
{
    return m_partObject;
}
