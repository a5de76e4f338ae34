// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoconfiggroup.h"

#include <QtCore/QSettings>

ZoConfigGroup::ZoConfigGroup(QSettings *settings, const QString &name)
    : m_settings(settings)
    , m_name(name)
{ }

QString ZoConfigGroup::name() const
{
    return m_name;
}

QSettings *ZoConfigGroup::settings() const
{
    return m_settings;
}

ZoConfigGroup ZoConfigGroup::group(const QString &name) const
{
    return ZoConfigGroup(m_settings, m_name.isEmpty() ? name : m_name + QLatin1Char('/') + name);
}

QString ZoConfigGroup::path(const QString &key) const
{
    return m_name.isEmpty() ? key : m_name + QLatin1Char('/') + key;
}

bool ZoConfigGroup::hasKey(const QString &key) const
{
    return m_settings && m_settings->contains(path(key));
}

QVariant ZoConfigGroup::readEntry(const QString &key, const QVariant &defaultValue) const
{
    return m_settings ? m_settings->value(path(key), defaultValue) : defaultValue;
}

void ZoConfigGroup::writeEntry(const QString &key, const QVariant &value)
{
    if (m_settings)
        m_settings->setValue(path(key), value);
}

void ZoConfigGroup::deleteEntry(const QString &key)
{
    if (m_settings)
        m_settings->remove(path(key));
}
