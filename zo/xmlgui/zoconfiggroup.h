// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOCONFIGGROUP_H
#define ZOCONFIGGROUP_H

#include "zoxmlgui_export.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

/*!
 * A named group of entries in a QSettings store, handed to the save and
 * restore hooks of windows and plug-ins. The settings object is not owned and
 * must outlive the group.
 */
class ZOXMLGUI_EXPORT ZoConfigGroup
{
public:
    ZoConfigGroup(QSettings *settings, const QString &name);

    QString name() const;
    QSettings *settings() const;
    /*! A group nested in this one. */
    ZoConfigGroup group(const QString &name) const;

    bool hasKey(const QString &key) const;
    QStringList keyList() const;
    QVariant readEntry(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void writeEntry(const QString &key, const QVariant &value);
    void deleteEntry(const QString &key);

private:
    QString path(const QString &key) const;

    QSettings *m_settings;
    QString m_name;
};

#endif
