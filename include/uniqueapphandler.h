// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_UNIQUEAPPHANDLER_H
#define VANTRELINTERFACE_UNIQUEAPPHANDLER_H

#include "vantrelinterface_config.h"
#include "vantrelinterface_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusContext>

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
 * \brief A component's stand-in on the session bus while the component runs
 * inside the shell.
 *
 * The handler owns the bus name of the component's standalone program and
 * serves the single-instance interface at the same path, so that starting
 * that program hands its command line to the shell (newInstance()), which
 * brings its view of the component to the front (activate()). It also serves
 * org.freedesktop.Application at the path the desktop derives from the bus
 * name, so that a desktop launcher of the program reaches the shell the same
 * way (see PimUniqueApplication).
 *
 * A component derives its handler from this class, declares its program's
 * options in addCommandLineOptions() and may override activate(). It does not
 * make the handler itself: its plug-in gives a UniqueAppHandlerFactory to a
 * UniqueAppWatcher, which has the handler made when the program does not run.
 * The handler is a QObject child of its plug-in and is destroyed with it,
 * giving the bus name back.
 *
 * \sa UniqueAppWatcher, PimUniqueApplication, \ref md_docs_component "Writing a component"
 */
class VANTRELINTERFACE_EXPORT UniqueAppHandler : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", VANTRELINTERFACE_DBUS_INTERFACE)
public:
    /*!
     * Makes the handler of \a plugin (not null, and its parent) and takes the
     * bus name made of the prefix and the plug-in's object name, serving the
     * interface at "/" + object name + "_PimApplication". Whether the bus
     * granted the name is not checked.
     */
    explicit UniqueAppHandler(Plugin *plugin);
    /*! Gives the bus name up, so that the component's program can take it. */
    ~UniqueAppHandler() override;

    /*!
     * Adds the options of the component's standalone program to \a parser,
     * which newInstance() then parses a handed-over command line with. The
     * parser is not owned.
     */
    virtual void addCommandLineOptions(QCommandLineParser *parser) = 0;

    /*!
     * Acts on \a arguments (program name first) and \a workingDirectory
     * handed over by a start of the standalone program; called by
     * newInstance() once the arguments have parsed. Override it to act on the
     * program's options, calling the default first to bring the component to
     * the front. The result goes back to the starting program, which does not
     * look at it. Default: shows and activates mainWidget(), if set, asks the
     * shell to show the plug-in with Core::showPlugin() and returns 0.
     */
    virtual int activate(const QStringList &arguments, const QString &workingDirectory);

    /*! The plug-in given to the constructor; not owned (it owns the handler). */
    Plugin *plugin() const;

    /*!
     * The shell's main window that activate() raises, shared by every handler
     * of the process; null until set and once that widget is destroyed.
     */
    static QWidget *mainWidget();
    /*!
     * Sets the shared main window to \a widget (not owned; a guarded pointer
     * is kept). The shell calls it with its main window, before the first
     * hand-over can arrive.
     */
    static void setMainWidget(QWidget *widget);

public Q_SLOTS:
    /*!
     * A start of the standalone program, called over D-Bus by
     * PimUniqueApplication::start(): on Wayland sets \a startupId as the
     * activation token, parses \a args with the program's options and calls
     * activate() with \a args and \a workingDirectory. Returns activate()'s
     * result, or a non-zero value without calling activate() when the
     * arguments do not parse (a warning says why). --help, --version and
     * unknown options never end the shell.
     *
     * A call over the bus carrying more than any command line can (several
     * MiB) is answered with an error and a warning, and so is, without a
     * reply, one whose sender has left the bus: a start that gave up waiting
     * told its user the request was not delivered. Either way activate() is
     * not called and the result is non-zero.
     *
     * Over the bus, the call is carried out from the event loop right after
     * it was read, and the reply is sent when activate() returns: a modal
     * dialog opened by activate() delays it, and the waiting start tells its
     * user that the shell is busy (see PimUniqueApplication::start()).
     */
    int newInstance(const QByteArray &startupId, const QStringList &args, const QString &workingDirectory);
    /*! Makes the plug-in create its part (Plugin::part()), over D-Bus; returns true. */
    bool load();

    /*!
     * Whether this handler took the component's bus name when it was made:
     * false when another process owned the name then.
     */
    bool ownsName() const;

protected:
    /*!
     * While activate() runs for newInstance(): the parser that newInstance()
     * parsed the handed-over arguments with, holding the options
     * addCommandLineOptions() added, so that activate() reads the options
     * without parsing again. Null when activate() is called otherwise.
     */
    const QCommandLineParser *parsedArguments() const;

private:
    Q_DISABLE_COPY(UniqueAppHandler)
    std::unique_ptr<UniqueAppHandlerPrivate> d;
};

/*!
 * \brief Makes a component's handler; the watcher of the component's plug-in
 * owns its factory and asks it once, when the shell is to take the bus name.
 *
 * Components use the template UniqueAppHandlerFactory rather than deriving
 * from this class.
 */
class VANTRELINTERFACE_EXPORT UniqueAppHandlerFactoryBase
{
public:
    /*! A factory keeps no state: what a handler needs comes with the plug-in given to makeHandler(). */
    UniqueAppHandlerFactoryBase() = default;
    /*! Destroys the factory; the handlers it made stay with their plug-ins. */
    virtual ~UniqueAppHandlerFactoryBase();
    /*!
     * Makes the handler of \a plugin, which becomes its QObject parent and
     * owner. Called by UniqueAppWatcher.
     */
    virtual UniqueAppHandler *makeHandler(Plugin *plugin) = 0;

private:
    Q_DISABLE_COPY(UniqueAppHandlerFactoryBase)
};

/*!
 * \brief The factory of handler class \a T, which has a constructor taking
 * the plug-in:
 * \code
 * new UniqueAppWatcher(new UniqueAppHandlerFactory<JotterHandler>(), this);
 * \endcode
 */
template<class T> class UniqueAppHandlerFactory : public UniqueAppHandlerFactoryBase
{
public:
    /*! Returns new T(\a plugin). */
    UniqueAppHandler *makeHandler(Plugin *plugin) override { return new T(plugin); }
};
}

#endif
