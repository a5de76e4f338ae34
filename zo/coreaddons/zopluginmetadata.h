// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPLUGINMETADATA_H
#define ZOPLUGINMETADATA_H

#include "zocoreaddons_export.h"

#include <QtCore/QFlags>
#include <QtCore/QJsonObject>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>

class ZoPluginMetaDataPrivate;

/*!
 * Describes one plugin file: where it is and the metadata compiled into it.
 *
 * The file form of the constructor takes a file name. An absolute path is used
 * as it is; a relative name is looked up the way QPluginLoader looks it up
 * (the application's library paths, with and without the platform's library
 * prefix and suffix). When nothing is found, fileName() is the name as given
 * and isValid() is false; loading it then fails with a clear error text.
 */
class ZOCOREADDONS_EXPORT ZoPluginMetaData
{
public:
    enum Option {
        NoOptions = 0x0,
        AllowEmptyMetaData = 0x1, //!< also valid when the plugin carries no metadata object
    };
    Q_DECLARE_FLAGS(Options, Option)

    ZoPluginMetaData();
    explicit ZoPluginMetaData(const QString &pluginFile, Options options = {});
    ZoPluginMetaData(const ZoPluginMetaData &other);
    ZoPluginMetaData &operator=(const ZoPluginMetaData &other);
    ~ZoPluginMetaData();

    /*! The plugin file: the resolved absolute path when found, else the name as given. */
    QString fileName() const;
    /*! True when the file exists and is a plugin of this framework's kind. */
    bool isValid() const;
    /*! The plugin's own metadata (the object given with Q_PLUGIN_METADATA's FILE). */
    QJsonObject rawData() const;
    /*! The "Id" key of the plugin's metadata, else the file's base name. */
    QString pluginId() const;
    /*! The "Name" key of the plugin's metadata. */
    QString name() const;

private:
    QSharedDataPointer<ZoPluginMetaDataPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZoPluginMetaData::Options)

#endif
