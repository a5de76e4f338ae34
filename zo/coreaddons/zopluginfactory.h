// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPLUGINFACTORY_H
#define ZOPLUGINFACTORY_H

#include "zocoreaddons_export.h"
#include "zopluginmetadata.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariantList>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

/*! The interface id a plugin file's root object declares with Q_PLUGIN_METADATA. */
#define ZoPluginFactory_iid "org.vantrel.ZoPluginFactory"

/*!
 * The root object of a plugin file: creates the objects the plugin offers.
 *
 * A plugin file declares one subclass with
 * \code
 * class NotesFactory : public ZoPluginFactory
 * {
 *     Q_OBJECT
 *     Q_PLUGIN_METADATA(IID "org.vantrel.ZoPluginFactory" FILE "notes.json")
 * public:
 *     NotesFactory() { registerPlugin<NotesPart>(); }
 * };
 * \endcode
 * and instantiatePlugin<T>() loads the file and creates a T from it.
 */
class ZOCOREADDONS_EXPORT ZoPluginFactory : public QObject
{
    Q_OBJECT
public:
    /*! Why instantiatePlugin() or loadFactory() failed. */
    enum ResultErrorReason {
        NO_PLUGIN_ERROR = 0,
        INVALID_PLUGIN, //!< the file is missing or cannot be loaded
        INVALID_FACTORY, //!< the file loads but its root object is no ZoPluginFactory
        INVALID_ZOPLUGINFACTORY_INSTANTIATION, //!< the factory made no object of the asked type
    };

    /*! The outcome of loading or instantiating: the object, or why there is none. */
    template<typename T>
    class Result
    {
    public:
        T *plugin = nullptr; //!< the created object, or null
        QString errorString; //!< translated error text
        QString errorText; //!< untranslated error text
        ResultErrorReason errorReason = NO_PLUGIN_ERROR;
        explicit operator bool() const { return plugin != nullptr; }
    };

    explicit ZoPluginFactory(QObject *parent = nullptr);
    ~ZoPluginFactory() override;

    /*!
     * Loads the plugin file \a data describes and returns its factory. The
     * factory stays loaded for the life of the process.
     */
    static Result<ZoPluginFactory> loadFactory(const ZoPluginMetaData &data);

    /*!
     * Loads the factory of \a data and creates a T with it: the interface name
     * is T's class name, the parent widget is \a parent when it is a widget.
     * An object that is not a T is deleted and reported with reason
     * INVALID_ZOPLUGINFACTORY_INSTANTIATION.
     */
    template<typename T>
    static Result<T> instantiatePlugin(const ZoPluginMetaData &data, QObject *parent = nullptr,
                                       const QVariantList &args = {})
    {
        Result<T> result;
        const Result<ZoPluginFactory> factoryResult = loadFactory(data);
        if (!factoryResult.plugin) {
            result.errorString = factoryResult.errorString;
            result.errorText = factoryResult.errorText;
            result.errorReason = factoryResult.errorReason;
            return result;
        }
        const char *iface = T::staticMetaObject.className();
        QObject *obj = factoryResult.plugin->create(iface, widgetOf(parent), parent, args);
        if (QObject *cast = T::staticMetaObject.cast(obj)) {
            result.plugin = static_cast<T *>(cast);
            return result;
        }
        delete obj;
        const QString file = data.fileName();
        result.errorString = tr("ZoPluginFactory could not create a %1 instance from %2").arg(QLatin1String(iface), file);
        result.errorText = QStringLiteral("ZoPluginFactory could not create a %1 instance from %2").arg(QLatin1String(iface), file);
        result.errorReason = INVALID_ZOPLUGINFACTORY_INSTANTIATION;
        logFailedInstantiationMessage(iface, data);
        return result;
    }

    /*! Writes the framework's warning about a failed instantiation of \a className from \a data. */
    static void logFailedInstantiationMessage(const char *className, ZoPluginMetaData data);

    /*!
     * Creates an object for the interface \a iface: the first registered class
     * that is or inherits \a iface. Returns null when none is registered.
     */
    virtual QObject *create(const char *iface, QWidget *parentWidget, QObject *parent, const QVariantList &args);

protected:
    using CreateInstanceFunction = std::function<QObject *(QWidget *, QObject *, const QVariantList &)>;

    /*! Offers T. T has a constructor (QWidget *parentWidget, QObject *parent, const QVariantList &). */
    template<typename T>
    void registerPlugin()
    {
        registerPlugin(&T::staticMetaObject, [](QWidget *parentWidget, QObject *parent, const QVariantList &args) -> QObject * {
            return new T(parentWidget, parent, args);
        });
    }
    void registerPlugin(const QMetaObject *metaObject, const CreateInstanceFunction &create);

private:
    static QWidget *widgetOf(QObject *object);

    struct Registration {
        const QMetaObject *metaObject;
        CreateInstanceFunction create;
    };
    QList<Registration> m_registrations;
};

#endif
