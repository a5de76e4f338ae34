// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zopluginfactory.h"
#include "zocoreaddons_log_p.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPluginLoader>
#include <QtWidgets/QWidget>

// Turns a plugin file into objects. loadFactory() gets the file's root object through a
// QPluginLoader and accepts it only as a ZoPluginFactory; create() then picks a class from the
// list that registerPlugin() fills. That list keeps the order of registration, which decides
// between several classes that fit the same interface.
class ZoPluginFactoryPrivate
{
public:
    // The meta-object is not owned and must stay valid as long as the factory; a class's
    // staticMetaObject does.
    struct Registration
    {
        const QMetaObject *metaObject;
        ZoPluginFactory::CreateInstanceFunction create;
    };
    QList<Registration> registrations;
};

ZoPluginFactory::ZoPluginFactory(QObject *parent)
    : QObject(parent)
    , d(new ZoPluginFactoryPrivate)
{ }

ZoPluginFactory::~ZoPluginFactory() = default;

ZoPluginFactory::Result<ZoPluginFactory> ZoPluginFactory::loadFactory(const ZoPluginMetaData &data)
{
    Result<ZoPluginFactory> result;
    const QString file = data.fileName();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        result.setError(INVALID_PLUGIN, QT_TRANSLATE_NOOP("ZoPluginFactory", "Could not find plugin %1"),
            file.isEmpty() ? QStringLiteral("\"\"") : file);
        return result;
    }
    // The loader is not unloaded: objects made by the factory live on after
    // this call and need the library's code.
    QPluginLoader ownLoader;
    // A loader that comes with the metadata is used first; the local one serves only when there is
    // none.
    QPluginLoader *loader = data.loader();
    if (!loader) {
        ownLoader.setFileName(file);
        loader = &ownLoader;
    }
    // Loads the library if needed. Repeated calls give the same root object, so callers must not
    // delete the factory.
    QObject *instance = loader->instance();
    if (!instance) {
        result.setError(INVALID_PLUGIN, QT_TRANSLATE_NOOP("ZoPluginFactory", "Could not load plugin from %1: %2"), file,
            loader->errorString());
        return result;
    }
    auto *factory = qobject_cast<ZoPluginFactory *>(instance);
    if (!factory) {
        result.setError(INVALID_FACTORY,
            QT_TRANSLATE_NOOP("ZoPluginFactory", "The plugin %1 does not provide a ZoPluginFactory"), file);
        return result;
    }
    result.plugin = factory;
    return result;
}

void ZoPluginFactory::logFailedInstantiationMessage(const char *className, ZoPluginMetaData data)
{
    qCWarning(ZOCOREADDONS_LOG) << "Could not create a" << className << "instance from" << data.fileName();
}

QObject *ZoPluginFactory::create(const char *iface, QWidget *parentWidget, QObject *parent, const QVariantList &args)
{
    for (const ZoPluginFactoryPrivate::Registration &registration : std::as_const(d->registrations)) {
        for (const QMetaObject *mo = registration.metaObject; mo; mo = mo->superClass()) {
            // Matches by full class name, namespace included, from the registered class up through
            // its bases. The first match is final: if its creator returns null, later
            // registrations are not tried.
            if (qstrcmp(mo->className(), iface) == 0)
                return registration.create(parentWidget, parent, args);
        }
    }
    return nullptr;
}

void ZoPluginFactory::registerPlugin(const QMetaObject *metaObject, const CreateInstanceFunction &create)
{
    d->registrations.append({ metaObject, create });
}

// Gives null for a null object as well as for one that is no widget. Having the cast here lets the
// header's template work with QWidget only forward-declared.
QWidget *ZoPluginFactory::widgetOf(QObject *object)
{
    return qobject_cast<QWidget *>(object);
}
