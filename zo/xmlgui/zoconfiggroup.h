// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOCONFIGGROUP_H
#define ZOCONFIGGROUP_H

#include "zoxmlgui_export.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

class ZoConfigGroupPrivate;

/*!
 * \brief A named group of entries in a QSettings store, handed to the save and
 * restore hooks of windows and plug-ins. The settings object is not owned and
 * must outlive the group.
 */
class ZOXMLGUI_EXPORT ZoConfigGroup
{
public:
    /*!
     * The group \a name of \a settings; an empty name is the top level.
     * With a null \a settings the group reads only defaults and writes
     * nothing.
     */
    ZoConfigGroup(QSettings *settings, const QString &name);
    /*! A copy naming the same group of the same settings. */
    ZoConfigGroup(const ZoConfigGroup &other);
    /*! Makes this group name the group of \a other. */
    ZoConfigGroup &operator=(const ZoConfigGroup &other);
    /*! Destroys the handle; the settings are untouched. */
    ~ZoConfigGroup();

    /*! The group's path in the settings, groups separated by '/'. */
    QString name() const;
    /*! The settings store; not owned. */
    QSettings *settings() const;
    /*! The group \a name nested in this one. */
    ZoConfigGroup group(const QString &name) const;

    /*! True when the group has an entry \a key; a nested group of that name is no entry. */
    bool hasKey(const QString &key) const;
    /*! The value of \a key, or \a defaultValue when there is none. */
    QVariant readEntry(const QString &key, const QVariant &defaultValue = QVariant()) const;
    /*!
     * Stores \a value under \a key in this group. The settings store
     * writes it to its file later, at the latest when it is destroyed;
     * without a store nothing happens.
     */
    void writeEntry(const QString &key, const QVariant &value);
    /*! Removes \a key, and the nested group of that name with all its entries; a missing key changes nothing. */
    void deleteEntry(const QString &key);

private:
    QString path(const QString &key) const;

    std::unique_ptr<ZoConfigGroupPrivate> d;
};

#endif
