// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_PIMUNIQUEAPPLICATION_H
#define VANTRELINTERFACE_PIMUNIQUEAPPLICATION_H

#include "vantrelinterface_config.h"
#include "vantrelinterface_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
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
 * On Windows the constructor also attaches the program to the console it
 * was started from, if any, and sets the platform's style and font.
 *
 * \sa UniqueAppHandler, \ref md_docs_component "Writing a component"
 */
class VANTRELINTERFACE_EXPORT PimUniqueApplication : public QApplication
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", VANTRELINTERFACE_DBUS_INTERFACE)
public:
    /*!
     * Constructs the application from \a argc and \a *argv, as QApplication
     * does; both must stay valid for the application's life. Puts nothing on
     * the bus yet.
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
     * "/" + application name + "_PimApplication". Call it once, before
     * start(); the bus name itself is taken by start().
     */
    void setAboutData(ZoAboutData &aboutData);

    /*!
     * Decides whether this process is the program's single instance.
     *
     * When another process owns the program's bus name and accepts
     * \a arguments (program name first), the working directory and, on
     * Wayland, the activation token from XDG_ACTIVATION_TOKEN through its
     * newInstance(), returns false: the program should end at once. The
     * owner may be the running program or the shell's handler.
     *
     * Otherwise takes the bus name, adds --disable-in-process-stack-traces to
     * QTWEBENGINE_CHROMIUM_FLAGS, calls activate() with \a arguments and the
     * current directory, and returns true: this process is the single
     * instance. Without a session bus it returns true too.
     *
     * Blocks the calling thread for one D-Bus call; call it before the event
     * loop runs, on a PimUniqueApplication.
     */
    static bool start(const QStringList &arguments);

    /*!
     * The integer the running instance answered to the hand-over that made
     * the last start() return false; 0 before any hand-over. The program's
     * own newInstance() always answers 0; the shell's handler answers with
     * the result of its activate(), so a non-zero value tells that the shell
     * could not carry out the request.
     */
    static int handOverReply();

public Q_SLOTS:
    /*!
     * A later start of the program, called over D-Bus by its start(). On
     * Wayland it sets \a startupId as the activation token; it shows and
     * activates the first top-level QMainWindow and calls activate() with
     * \a arguments and \a workingDirectory. Returns 0, which tells the later
     * start that it was accepted. Override to handle starts differently.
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

private:
    Q_DISABLE_COPY(PimUniqueApplication)
    class PimUniqueApplicationPrivate;
    std::unique_ptr<PimUniqueApplicationPrivate> d;
};
}

#endif
