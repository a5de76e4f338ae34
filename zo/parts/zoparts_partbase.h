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
 * \brief What parts and part-hosting windows have in common: the QObject that
 * stands for them.
 */
class ZOPARTS_EXPORT PartBase
{
public:
    /*! Makes the base with no part object. */
    PartBase();
    /*! Destroys the base; the part object is not deleted. */
    virtual ~PartBase();

    /*! Sets the QObject that stands for this part or window (not owned); Part and MainWindow set themselves. */
    void setPartObject(QObject *object);
    /*! The QObject set with setPartObject(), or null. */
    QObject *partObject() const;

private:
    QObject *m_partObject = nullptr;
};
}

#endif
