// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPLUGINMETADATA_H
#define ZOPLUGINMETADATA_H

#include "zocoreaddons_export.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QPluginLoader;
QT_END_NAMESPACE

class ZoPluginMetaDataPrivate;

/*!
 * \brief Describes one plugin file: where it is and the metadata compiled into it.
 *
 * The file form of the constructor takes a file name. An absolute path is used
 * as it is; a relative name is looked up the way QPluginLoader looks it up
 * (the application's library paths, with and without the platform's library
 * prefix and suffix). When nothing is found, fileName() is the name as given
 * and isValid() is false; loading it then fails with a clear error text.
 *
 * Only the metadata is read: the plugin file is not loaded until
 * ZoPluginFactory::loadFactory() needs it. Core::createPart() builds one from
 * a part library's name; a shell builds one per plugin file it finds.
 *
 * A value type with implicit sharing: copies are cheap.
 */
class ZOCOREADDONS_EXPORT ZoPluginMetaData
{
public:
    /*! Describes no file: fileName() is empty and isValid() false. */
    ZoPluginMetaData();
    /*!
     * Describes the plugin file \a pluginFile, an absolute path or a name
     * looked up in the application's library paths, and reads its metadata.
     * A file whose root object is not a ZoPluginFactory (its interface id is
     * not ZoPluginFactory_iid), or that carries no metadata object, is not
     * valid.
     */
    explicit ZoPluginMetaData(const QString &pluginFile);
    /*! Copies \a other without reading the plugin file again; both share one loader of it. */
    ZoPluginMetaData(const ZoPluginMetaData &other);
    /*! Takes the description and the loader of \a other, without reading the plugin file again. */
    ZoPluginMetaData &operator=(const ZoPluginMetaData &other);
    /*! Destroys the description; the plugin file is not touched. */
    ~ZoPluginMetaData();

    /*! The plugin file: the resolved absolute path when found, else the name as given. */
    QString fileName() const;
    /*! True when the file exists and is a plugin of this framework's kind. */
    bool isValid() const;
    /*! The plugin's own metadata (the object given with Q_PLUGIN_METADATA's FILE). */
    QJsonObject rawData() const;
    /*! The "Id" key of the plugin's metadata, else the file's base name. */
    QString pluginId() const;
    /*! The "Name" key of the plugin's metadata, or empty. */
    QString name() const;

private:
    friend class ZoPluginFactory;
    QPluginLoader *loader() const;

    QSharedDataPointer<ZoPluginMetaDataPrivate> d;
};

#endif
