// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zopluginmetadata.h"
#include "zopluginfactory.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPluginLoader>

#include <memory>

class ZoPluginMetaDataPrivate : public QSharedData
{
public:
    QString fileName;
    QJsonObject metaData;
    bool valid = false;
    // The loader that read the metadata; loading the factory reuses it
    // instead of reading the plugin file a second time.
    std::shared_ptr<QPluginLoader> loader;
};

ZoPluginMetaData::ZoPluginMetaData()
    : d(new ZoPluginMetaDataPrivate)
{ }

ZoPluginMetaData::ZoPluginMetaData(const QString &pluginFile)
    : d(new ZoPluginMetaDataPrivate)
{
    d->fileName = pluginFile;
    if (pluginFile.isEmpty())
        return;
    // QPluginLoader resolves relative names against the library paths and
    // reads the metadata without loading the library.
    auto loader = std::make_shared<QPluginLoader>(pluginFile);
    QString resolved = loader->fileName();
#ifdef Q_OS_WIN
    // A bare name finds "lib<name>.so" on Unix; MinGW builds name module
    // files "lib<name>.dll" the same way, which Qt does not look for on
    // Windows.
    if ((resolved.isEmpty() || !QFileInfo::exists(resolved)) && !pluginFile.contains(QLatin1Char('/'))
        && !pluginFile.contains(QLatin1Char('\\'))) {
        loader = std::make_shared<QPluginLoader>(QLatin1String("lib") + pluginFile);
        resolved = loader->fileName();
    }
#endif
    if (resolved.isEmpty() || !QFileInfo::exists(resolved))
        return;
    d->fileName = resolved;
    d->loader = loader;
    const QJsonObject all = loader->metaData();
    if (all.value(QLatin1String("IID")).toString() != QLatin1String(ZoPluginFactory_iid))
        return;
    d->metaData = all.value(QLatin1String("MetaData")).toObject();
    d->valid = all.contains(QLatin1String("MetaData"));
}

ZoPluginMetaData::ZoPluginMetaData(const ZoPluginMetaData &other) = default;
ZoPluginMetaData &ZoPluginMetaData::operator=(const ZoPluginMetaData &other) = default;
ZoPluginMetaData::~ZoPluginMetaData() = default;

QString ZoPluginMetaData::fileName() const
{
    return d->fileName;
}

bool ZoPluginMetaData::isValid() const
{
    return d->valid;
}

QJsonObject ZoPluginMetaData::rawData() const
{
    return d->metaData;
}

QString ZoPluginMetaData::pluginId() const
{
    const QString id = d->metaData.value(QLatin1String("Id")).toString();
    return id.isEmpty() ? QFileInfo(d->fileName).completeBaseName() : id;
}

QString ZoPluginMetaData::name() const
{
    return d->metaData.value(QLatin1String("Name")).toString();
}

QPluginLoader *ZoPluginMetaData::loader() const
{
    return d->loader.get();
}
