// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_FREEDESKTOPAPPLICATION_P_H
#define VANTRELINTERFACE_FREEDESKTOPAPPLICATION_P_H

#include "busprotocol_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusError>

#include <functional>

namespace VantrelInterface
{
class PimUniqueApplication;
class UniqueAppHandler;

/*!
 * What activate() returned for the latest request that
 * PimUniqueApplication::newInstance() carried out when called directly
 * (newInstance() itself answers 0); 0 again once taken.
 */
int takeDirectActivateResult();

/*!
 * Serves org.freedesktop.Application for a standalone program or for the
 * shell's handler of a component, so that a desktop launcher (a .desktop
 * file with DBusActivatable=true, a dock, a file manager's "open with")
 * reaches the running instance the way a second start of the program does.
 *
 * Each call becomes one newInstance(startupId, arguments, workingDirectory)
 * on the object it serves for, so that the object's overrides apply:
 * - Activate: the application name alone.
 * - Open: the application name followed by the local paths of the URIs. Only
 *   "file" URIs on this host without query or fragment are accepted; any
 *   other URI rejects the whole call with an error, so that nothing is opened
 *   in part while the caller believes all was.
 * - ActivateAction(name, parameter): the application name and "--name", or
 *   "--name=value" for a single string parameter, when the program declares
 *   that option (its --help, --help-all and --version excepted); any other
 *   action gets an error reply.
 * The "activation-token" (or else "desktop-startup-id") platform data entry
 * is the startup id. The working directory is the receiving process's, as
 * for the argument-less newInstance().
 *
 * A call over the bus is carried out from the event loop right after it
 * arrives and answered when the request is done: with an error when the
 * program or the shell could not carry it out (activate() returned
 * non-zero), so that the launcher does not report a failure as success.
 * A request still running after BusProtocol::outcomeWait (a question asked
 * in activate()) is answered as accepted then, so that no caller is held
 * by a person's answer.
 */
class FreedesktopApplication : public QObject, protected QDBusContext
{
    Q_OBJECT
    // FreedesktopNames::interfaceName(), written out: class info takes a literal.
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    /*! Hands a request to the served object's newInstance() and returns its result. */
    using NewInstance = std::function<int(
        const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory)>;
    /*! Returns why the program's options reject \a arguments, or an empty string when they parse. */
    using CheckArguments = std::function<QString(const QStringList &arguments)>;

    FreedesktopApplication(
        const QString &applicationName, NewInstance newInstance, CheckArguments checkArguments, QObject *parent);

    /*!
     * Serves the interface for \a application, a child of it, at the path of
     * its bus name. Actions are checked against the application's cmdArgs().
     */
    static void serve(PimUniqueApplication *application);
    /*!
     * Serves the interface for \a handler of the component \a name, a child
     * of the handler, at the path of the component's bus name. Actions are
     * checked against the handler's addCommandLineOptions().
     */
    static void serve(UniqueAppHandler *handler, const QString &name);

    /*!
     * The startup id in \a platformData; empty when it has none. Returns
     * false, with \a error set, when the entry is not a string or too long.
     */
    static bool startupId(const QVariantMap &platformData, QByteArray *id, QString *error);
    /*! The local paths of \a uris; returns false, with \a error set, when one cannot be opened as a file. */
    static bool localPaths(const QStringList &uris, QStringList *paths, QString *error);
    /*!
     * The options that stand for the action \a name with \a parameter;
     * returns false, with \a error set, when they cannot.
     */
    static bool actionArguments(
        const QString &name, const QVariantList &parameter, QStringList *arguments, QString *error);

public Q_SLOTS:
    // The method and argument names are those of the interface.
    Q_SCRIPTABLE void Activate(const QVariantMap &platform_data);
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &platform_data);
    Q_SCRIPTABLE void ActivateAction(
        const QString &action_name, const QVariantList &parameter, const QVariantMap &platform_data);

private:
    /*! Passes arguments after the application name to newInstance(); replies with an error when that fails. */
    void hand(const QVariantMap &platformData, const QStringList &arguments);
    /*! The error text of a request that activate() answered with \a result. */
    QString failure(int result) const;
    /*! Warns and, for a call over the bus, sends \a error back as an error reply of \a type. */
    void reject(const QString &error, QDBusError::ErrorType type = QDBusError::InvalidArgs);

    QString m_applicationName;
    NewInstance m_newInstance;
    CheckArguments m_checkArguments;
};
}

#endif
