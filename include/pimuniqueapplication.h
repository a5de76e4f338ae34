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
 * The application object of a component's standalone program: the program
 * runs once per session bus, and later starts hand their command line,
 * working directory and activation token to the running instance.
 *
 * A program constructs it, calls setAboutData(), adds its options to
 * cmdArgs() and processes its command line, then calls start() and ends at
 * once when start() returns false. Later starts arrive as newInstance(),
 * which raises the first main window and calls activate().
 *
 * The owner of the program's bus name may also be the shell, whose
 * component handler serves the same interface under the same name.
 */
class VANTRELINTERFACE_EXPORT PimUniqueApplication : public QApplication
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", VANTRELINTERFACE_DBUS_INTERFACE)
public:
    /*! Constructs the application from \a argc and \a *argv, as QApplication does. */
    PimUniqueApplication(int &argc, char **argv[]);
    ~PimUniqueApplication() override;

    /*! The program's command-line parser; this class never processes it. */
    QCommandLineParser *cmdArgs() const;

    /*!
     * Makes \a aboutData the program's, adds its standard options to
     * cmdArgs() and serves the single-instance interface at
     * "/" + application name + "_PimApplication".
     */
    void setAboutData(ZoAboutData &aboutData);

    /*!
     * Hands \a arguments (program name first) to the running instance and
     * returns false when it accepted them. Otherwise takes the program's bus
     * name, calls activate() with \a arguments and the current directory, and
     * returns true: this process is then the single instance.
     */
    static bool start(const QStringList &arguments);

public Q_SLOTS:
    /*!
     * A later start of the program: sets the activation token on Wayland,
     * shows and activates the first main window and calls activate().
     * Returns 0.
     */
    Q_SCRIPTABLE virtual int newInstance(
        const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory);
    /*! The same with no token, the application name as the only argument and this process's directory. */
    Q_SCRIPTABLE int newInstance();

public:
    /*! Acts on an argument list and a working directory. Default: nothing, returns 0. */
    virtual int activate(const QStringList &arguments, const QString &workingDirectory);

private:
    Q_DISABLE_COPY(PimUniqueApplication)
    class PimUniqueApplicationPrivate;
    std::unique_ptr<PimUniqueApplicationPrivate> d;
};
}

#endif
