// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoconfiggroup.h"

#include <QtCore/QSettings>

// Maps keys relative to a group onto slash-separated QSettings keys. Each handle has its own copy
// of the name and a borrowed settings pointer. Reads, writes and removals build the full key with
// path(); with a null store they return defaults or do nothing.
class ZoConfigGroupPrivate
{
public:
    QSettings *settings;
    QString name;
};

ZoConfigGroup::ZoConfigGroup(QSettings *settings, const QString &name)
    : d(new ZoConfigGroupPrivate { settings, name })
{ }

ZoConfigGroup::ZoConfigGroup(const ZoConfigGroup &other)
    : d(new ZoConfigGroupPrivate(*other.d))
{ }

ZoConfigGroup &ZoConfigGroup::operator=(const ZoConfigGroup &other)
{
    *d = *other.d;
    return *this;
}

ZoConfigGroup::~ZoConfigGroup() = default;

QString ZoConfigGroup::name() const
{
    return d->name;
}

QSettings *ZoConfigGroup::settings() const
{
    return d->settings;
}

ZoConfigGroup ZoConfigGroup::group(const QString &name) const
{
    // Group "b" of group "a" is named "a/b"; under the top level it is just "b", without a leading
    // slash.
    return ZoConfigGroup(d->settings, d->name.isEmpty() ? name : d->name + QLatin1Char('/') + name);
}

QString ZoConfigGroup::path(const QString &key) const
{
    return d->name.isEmpty() ? key : d->name + QLatin1Char('/') + key;
}

bool ZoConfigGroup::hasKey(const QString &key) const
{
    return d->settings && d->settings->contains(path(key));
}

QVariant ZoConfigGroup::readEntry(const QString &key, const QVariant &defaultValue) const
{
    return d->settings ? d->settings->value(path(key), defaultValue) : defaultValue;
}

void ZoConfigGroup::writeEntry(const QString &key, const QVariant &value)
{
    if (d->settings)
        d->settings->setValue(path(key), value);
}

void ZoConfigGroup::deleteEntry(const QString &key)
{
    // QSettings::remove() also drops entries nested below the key, such as "a/b/c" along with
    // "a/b".
    if (d->settings)
        d->settings->remove(path(key));
}
