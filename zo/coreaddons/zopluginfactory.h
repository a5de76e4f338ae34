// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ZOPLUGINFACTORY_H
#define ZOPLUGINFACTORY_H

#include "zocoreaddons_export.h"
#include "zopluginmetadata.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

/*! The interface id a plugin file's root object declares with Q_PLUGIN_METADATA. */
#define ZoPluginFactory_iid "org.vantrel.ZoPluginFactory"

class ZoPluginFactoryPrivate;

/*!
 * \brief The root object of a plugin file: creates the objects the plugin
 * offers.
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
 *
 * The same mechanism serves part plugin files (whose factory offers a
 * ZoParts::Part, loaded by Core::createPart()) and a shell's plug-in files
 * (whose factory offers a VantrelInterface::Plugin, loaded by the shell).
 * A loaded plugin file stays loaded for the life of the process.
 */

class ZOCOREADDONS_EXPORT ZoPluginFactory : public QObject
{
    Q_OBJECT
public:
    /*! Why instantiatePlugin() or loadFactory() failed. */
    enum ResultErrorReason {
        NO_PLUGIN_ERROR = 0, //!< no error: the object was made
        INVALID_PLUGIN, //!< the file is missing or cannot be loaded
        INVALID_FACTORY, //!< the file loads but its root object is no ZoPluginFactory
        INVALID_ZOPLUGINFACTORY_INSTANTIATION, //!< the factory made no object of the asked type
    };

    /*!
     * The outcome of loading or instantiating: the object, or why there is
     * none. Converts to true when it holds an object. The caller owns the
     * object made by instantiatePlugin(), unless it gave it a parent.
     */
    template<typename T> class Result
    {
    public:
        T *plugin = nullptr; //!< the created object, or null
        QString errorString; //!< translated error text
        QString errorText; //!< untranslated error text
        ResultErrorReason errorReason = NO_PLUGIN_ERROR; //!< why there is no object
        /*! True when the result holds an object. */
        explicit operator bool() const { return plugin != nullptr; }

        /*!
         * Records a failure: \a reason, and \a message (marked with
         * QT_TRANSLATE_NOOP("ZoPluginFactory", ...)) with its placeholders
         * replaced by \a args in one pass, translated in errorString and as
         * written in errorText.
         */
        template<typename... Args> void setError(ResultErrorReason reason, const char *message, const Args &...args)
        {
            errorReason = reason;
            errorString = ZoPluginFactory::tr(message).arg(args...);
            errorText = QString::fromUtf8(message).arg(args...);
        }
        /*! Takes over the failure recorded in \a other. */
        template<typename U> void setError(const Result<U> &other)
        {
            errorReason = other.errorReason;
            errorString = other.errorString;
            errorText = other.errorText;
        }
    };

    /*! Makes an empty factory; a subclass registers its classes with registerPlugin(). */
    explicit ZoPluginFactory(QObject *parent = nullptr);
    /*! Destroys the factory; the objects it made live on. */
    ~ZoPluginFactory() override;

    /*!
     * Loads the plugin file \a data describes and returns its factory. The
     * factory stays loaded for the life of the process. Fails, with an error
     * text and reason INVALID_PLUGIN or INVALID_FACTORY, when the file does
     * not exist, cannot be loaded or has no ZoPluginFactory as its root.
     */
    static Result<ZoPluginFactory> loadFactory(const ZoPluginMetaData &data);

    /*!
     * Loads the factory of \a data and creates a T with it: the interface name
     * is T's class name, the parent widget is \a parent when it is a widget.
     * \a args reaches the class's constructor unchanged. An object that is
     * not a T is deleted and reported with reason
     * INVALID_ZOPLUGINFACTORY_INSTANTIATION. The new object belongs to
     * \a parent, or to the caller when \a parent is null.
     */
    template<typename T>
    static Result<T> instantiatePlugin(
        const ZoPluginMetaData &data, QObject *parent = nullptr, const QVariantList &args = {})
    {
        Result<T> result;
        const Result<ZoPluginFactory> factoryResult = loadFactory(data);
        if (!factoryResult.plugin) {
            result.setError(factoryResult);
            return result;
        }
        const char *iface = T::staticMetaObject.className();
        QObject *obj = factoryResult.plugin->create(iface, widgetOf(parent), parent, args);
        if (QObject *cast = T::staticMetaObject.cast(obj)) {
            result.plugin = static_cast<T *>(cast);
            return result;
        }
        delete obj;
        result.setError(INVALID_ZOPLUGINFACTORY_INSTANTIATION,
            QT_TRANSLATE_NOOP("ZoPluginFactory", "ZoPluginFactory could not create a %1 instance from %2"),
            QString(QLatin1String(iface)), data.fileName());
        logFailedInstantiationMessage(iface, data);
        return result;
    }

    /*!
     * Writes the framework's warning about a failed instantiation of
     * \a className from \a data; instantiatePlugin() calls it on failure.
     */
    static void logFailedInstantiationMessage(const char *className, ZoPluginMetaData data);

    /*!
     * Creates an object for the interface \a iface: the first registered class
     * that is or inherits \a iface, made with \a parentWidget, \a parent and
     * \a args. Returns null when none is registered. instantiatePlugin()
     * calls it; a factory may override it to make objects its own way.
     */
    virtual QObject *create(const char *iface, QWidget *parentWidget, QObject *parent, const QVariantList &args);

protected:
    /*! Makes an object from the parent widget, the parent and the arguments given to create(). */
    using CreateInstanceFunction = std::function<QObject *(QWidget *, QObject *, const QVariantList &)>;

    /*!
     * Offers T. T has a constructor (QWidget *parentWidget, QObject *parent,
     * const QVariantList &args). Classes are tried in registration order.
     */
    template<typename T> void registerPlugin()
    {
        registerPlugin(
            &T::staticMetaObject, [](QWidget *parentWidget, QObject *parent, const QVariantList &args) -> QObject * {
                return new T(parentWidget, parent, args);
            });
    }
    /*! Offers the class of \a metaObject, made by \a create. */
    void registerPlugin(const QMetaObject *metaObject, const CreateInstanceFunction &create);

private:
    static QWidget *widgetOf(QObject *object);

    Q_DISABLE_COPY(ZoPluginFactory)
    friend class ZoPluginFactoryPrivate;
    std::unique_ptr<ZoPluginFactoryPrivate> d;
};

#endif
