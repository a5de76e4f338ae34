// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_PIMUNIQUEAPPLICATION_H
#define VANTRELINTERFACE_PIMUNIQUEAPPLICATION_H

#include "vantrelinterface_config.h"
#include "vantrelinterface_export.h"

#include <QtCore/QByteArray>
// cmdArgs() hands out the parser: its users need the whole class.
#include <QtCore/QCommandLineParser>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusContext>
#include <QtWidgets/QApplication>

#include <memory>

QT_BEGIN_NAMESPACE
class QCommandLineParser;
QT_END_NAMESPACE

class ZoAboutData;

namespace VantrelInterface
{
/*!
 * \brief The application object of a component's standalone program: the
 * program runs once per session bus, and later starts hand their command
 * line, working directory and activation token to the running instance.
 *
 * A program constructs it, calls setAboutData(), adds its options to
 * cmdArgs() and processes its command line, then calls start() and ends at
 * once when start() returns false. Later starts arrive as newInstance(),
 * which raises the first main window and calls activate().
 *
 * On the session bus the program is the organisation prefix followed by its
 * application name ("org.vantrel.guide_jotter" for "guide_jotter" with the
 * default prefix), serving the interface VANTRELINTERFACE_DBUS_INTERFACE at
 * "/" + application name + "_PimApplication". The owner of that name may
 * also be the shell, whose component handler (UniqueAppHandler) serves the
 * same interface under the same name: a start then hands over to the shell.
 *
 * Desktop launchers reach the program as well: beside it, setAboutData()
 * serves the standard interface org.freedesktop.Application at the path the
 * desktop derives from the bus name ("/org/vantrel/guide_jotter"). Its
 * Activate, Open (local files, whose paths follow the application name) and
 * ActivateAction (an option the program declares, "--" + action name) calls
 * arrive as newInstance(), with the launcher's activation token as the
 * startup id.
 *
 * On Windows the constructor also attaches the program to the console it
 * was started from, if any, and sets the platform's style and font.
 *
 * \sa UniqueAppHandler, \ref md_docs_component "Writing a component"
 */
class VANTRELINTERFACE_EXPORT PimUniqueApplication : public QApplication, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", VANTRELINTERFACE_DBUS_INTERFACE)
public:
    /*!
     * Constructs the application from \a argc and \a *argv, as QApplication
     * does; both must stay valid for the application's life. Puts nothing on
     * the bus yet. Adds componentPluginFolders() to the library paths, so
     * that an installed program finds its part in the library's plug-in
     * folder by its name.
     */
    PimUniqueApplication(int &argc, char **argv[]);
    /*! Destroys the application and its command-line parser. */
    ~PimUniqueApplication() override;

    /*!
     * The program's command-line parser, owned by the application. The
     * program adds its options and processes it; this class never does.
     */
    QCommandLineParser *cmdArgs() const;

    /*!
     * Makes \a aboutData the program's (ZoAboutData::setApplicationData():
     * its component name becomes the application name), adds --help,
     * --version and the description to cmdArgs(), and serves the
     * single-instance interface on the session bus at
     * "/" + application name + "_PimApplication", and
     * org.freedesktop.Application at the path of the bus name. Unless the
     * program set one, it makes the bus name the desktop file name
     * (QGuiApplication::setDesktopFileName()), by which docks pair windows
     * with launchers. Call it once, before start(); the bus name itself is
     * taken by start(). It is the first to use the bus, and waits for it as
     * start() describes; call setHandOverTimeout() before it to bound that
     * wait too.
     */
    void setAboutData(ZoAboutData &aboutData);

    /*!
     * Decides whether this process is the program's single instance.
     *
     * When another process owns the program's bus name and accepts
     * \a arguments (program name first), the working directory and, on
     * Wayland, the activation token from XDG_ACTIVATION_TOKEN through its
     * newInstance(), returns false: the program should end at once. The
     * owner may be the running program or the shell's handler; what it
     * answered is kept for handOverReply().
     *
     * An owner that answers 0 has the request; start() then asks it how the
     * request ended (the running program answers once its activate() has
     * returned) and keeps that for handOverReply(), so that a request the
     * running program could not carry out is not reported as done. When no
     * answer comes within a few seconds (8; long enough for a store waiting out
     * another program's lock, short enough not to keep anyone waiting for a
     * question the running program is asking its user), start() writes on
     * standard error that the running instance is still carrying the request
     * out and returns false with handOverReply() 0. An owner that ends before
     * it tells ends the start with a message and exit status 1. An owner that
     * does not tell outcomes (the shell's handler, which answers with
     * activate()'s result in the first place) leaves its answer as it is.
     *
     * When no process owns the name, or its owner does not serve the
     * interface at the program's path (no such object, interface or method,
     * or an answer that is not an integer), takes the bus name, adds
     * --disable-in-process-stack-traces to QTWEBENGINE_CHROMIUM_FLAGS, calls
     * activate() with \a arguments and the current directory, and returns
     * true: this process is the single instance. Without a session bus it
     * returns true too.
     *
     * A live owner that is slow to answer (stopped, or busy with a dialog or
     * long work) never leads to a second instance. After about a second
     * without an answer, start() writes on standard error that the running
     * instance (named, with its process id) is busy and that the request
     * will be delivered when it answers, and goes on waiting, up to
     * handOverTimeout(). When that runs out, or when the owner answers the
     * request with an error, start() writes why on standard error and ends
     * the process with exit status 1, as QCommandLineParser::process() does
     * for a bad command line: it does not return, has not registered the
     * name, has not called activate() and has not touched the environment.
     * A running instance that gets the request only after the start gave
     * up drops it, so it is not carried out behind the user's back; one
     * that had already begun on it (a shell whose handler is asking a
     * question in activate()) finishes it.
     *
     * A session bus that does not answer at all (its daemon stopped or hung)
     * is waited for in the same way: after about a second start() writes that
     * the bus does not answer, and when handOverTimeout() runs out it ends
     * the process with a message and exit status 1 instead of running
     * without the bus, since it could not tell whether the program already
     * runs. setAboutData() waits in the same way, as it is the first to use
     * the bus.
     *
     * While it waits it runs a local event loop; call it before the
     * program's own event loop runs, on a PimUniqueApplication.
     *
     * A command line that asked for --version (parsed with cmdArgs()) is
     * answered first: start() prints the display name and version of the
     * about-data ("Jotter 1.0") and ends the program with status 0.
     */
    static bool start(const QStringList &arguments);

    /*!
     * The integer the running instance answered to the hand-over that made
     * the last start() return false; 0 before any hand-over. It is the
     * result of the running instance's activate() for the request: the shell's
     * handler answers with it, and a running program tells it once asked
     * (see start()). A non-zero value tells that the request could not be
     * carried out; 0 also stands for a program still carrying it out when
     * start() stopped waiting, which start() has then said.
     */
    static int handOverReply();

    /*!
     * Sets how long start() waits for a running instance's answer before it
     * gives up, in milliseconds (at least 1). The default, 60 seconds, leaves
     * a person time to answer a question the running instance is asking (the
     * usual reason it is slow) and a loaded machine time to catch up; past
     * that the instance is most likely hung, and a clear error is more use
     * than a process that waits unseen.
     */
    static void setHandOverTimeout(int msecs);
    /*! How long start() waits for an answer; see setHandOverTimeout(). */
    static int handOverTimeout();

public Q_SLOTS:
    /*!
     * A later start of the program, called over D-Bus by its start(). On
     * Wayland it sets \a startupId as the activation token; it shows and
     * activates the first top-level QMainWindow (unless showsWindowFor()
     * answers false for \a arguments) and calls activate() with
     * \a arguments and \a workingDirectory. Returns 0, which tells the later
     * start that it was accepted. Override to handle starts differently.
     *
     * Over the bus it answers at once and does the rest right after, from
     * the event loop, so that a dialog or long work in activate() never keeps
     * the waiting start (and its user) waiting; what activate() returned is
     * then told to that start when it asks (see start()). A call carrying more than any
     * command line can (several MiB) is answered with an error and a warning
     * instead, and one whose sender has left the bus (a start that gave up
     * waiting) is dropped with a warning. Called directly, it acts before it
     * returns. Either way it returns 0.
     */
    Q_SCRIPTABLE virtual int newInstance(
        const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory);
    /*!
     * The same with no token, the application name as the only argument and
     * this process's current directory. Callable over D-Bus without
     * arguments.
     */
    Q_SCRIPTABLE int newInstance();

public:
    /*!
     * Acts on a command line, \a arguments (program name first), run in
     * \a workingDirectory. Called by start() with this process's own
     * arguments when it becomes the single instance, and by newInstance() for
     * every later start handed over to it. Programs override it to open what
     * the arguments ask for. The result is not looked at by the library.
     * Default: nothing, returns 0.
     */
    virtual int activate(const QStringList &arguments, const QString &workingDirectory);

    /*!
     * Whether a later start with \a arguments (program name first) shows
     * and activates the program's first main window before activate() acts
     * on them. Programs answer false for a request carried out in the
     * background, such as a sync a timer asks for, which is not to take
     * the user's focus. Default: true.
     */
    virtual bool showsWindowFor(const QStringList &arguments) const;

private:
    Q_DISABLE_COPY(PimUniqueApplication)
    class PimUniqueApplicationPrivate;
    std::unique_ptr<PimUniqueApplicationPrivate> d;
};
}

#endif
