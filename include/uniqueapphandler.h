// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_UNIQUEAPPHANDLER_H
#define VANTRELINTERFACE_UNIQUEAPPHANDLER_H

#include "vantrelinterface_config.h"
#include "vantrelinterface_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

QT_BEGIN_NAMESPACE
class QCommandLineParser;
class QWidget;
QT_END_NAMESPACE

namespace VantrelInterface
{
class Plugin;
class UniqueAppHandlerPrivate;

/*!
 * A component's stand-in on the session bus while the component runs inside
 * the shell: it owns the bus name of the component's standalone program and
 * serves the single-instance interface at the same path, so that starting
 * that program brings the shell's view of the component to the front.
 *
 * A component derives its handler from this class and declares its program's
 * options in addCommandLineOptions(). The handler belongs to its plug-in.
 */
class VANTRELINTERFACE_EXPORT UniqueAppHandler : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", VANTRELINTERFACE_DBUS_INTERFACE)
public:
    /*!
     * Makes the handler of \a plugin (not null, and its parent) and takes the
     * bus name made of the prefix and the plug-in's object name, serving the
     * interface at "/" + object name + "_PimApplication".
     */
    explicit UniqueAppHandler(Plugin *plugin);
    /*! Gives the bus name up. */
    ~UniqueAppHandler() override;

    /*! Adds the options of the component's standalone program to \a parser. */
    virtual void addCommandLineOptions(QCommandLineParser *parser) = 0;

    /*!
     * Acts on an argument list and a working directory handed over by a start
     * of the standalone program. Default: shows and activates mainWidget(),
     * if set, asks the shell to show the plug-in and returns 0.
     */
    virtual int activate(const QStringList &arguments, const QString &workingDirectory);

    /*! The plug-in given to the constructor. */
    Plugin *plugin() const;

    /*! The shell's main window that activate() raises; null once that widget is destroyed. */
    static QWidget *mainWidget();
    /*! Sets the shared main window; the shell sets it to its main window. */
    static void setMainWidget(QWidget *widget);

public Q_SLOTS:
    /*!
     * A start of the standalone program: parses \a args with the program's
     * options and calls activate(). Returns activate()'s result, or a non-zero
     * value without calling activate() when the arguments do not parse.
     */
    int newInstance(const QByteArray &startupId, const QStringList &args, const QString &workingDirectory);
    /*! Makes the plug-in create its part; returns true. */
    bool load();

private:
    Q_DISABLE_COPY(UniqueAppHandler)
    std::unique_ptr<UniqueAppHandlerPrivate> d;
};

/*!
 * Makes a component's handler; the watcher of the component's plug-in owns
 * its factory and asks it once, when the shell is to take the bus name.
 */
class VANTRELINTERFACE_EXPORT UniqueAppHandlerFactoryBase
{
public:
    UniqueAppHandlerFactoryBase() = default;
    virtual ~UniqueAppHandlerFactoryBase();
    /*! Makes the handler of \a plugin; the plug-in owns it. */
    virtual UniqueAppHandler *makeHandler(Plugin *plugin) = 0;

private:
    Q_DISABLE_COPY(UniqueAppHandlerFactoryBase)
};

/*! The factory of handler class \a T, which has a constructor taking the plug-in. */
template<class T> class UniqueAppHandlerFactory : public UniqueAppHandlerFactoryBase
{
public:
    UniqueAppHandler *makeHandler(Plugin *plugin) override { return new T(plugin); }
};
}

#endif
