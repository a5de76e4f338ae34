// SPDX-License-Identifier: LGPL-2.1-or-later
#include "pimuniqueapplication.h"
#include "core/names_p.h"
#include "vantrelinterface_log.h"

#include <Zo/zoaboutdata.h>
#include <Zo/zowindowsystem.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtWidgets/QMainWindow>

#ifdef Q_OS_WIN
#include <QtGui/QFont>

#include <cstdio>
#include <windows.h>
// The Windows headers define "interface" as a keyword stand-in, which breaks QDBusConnection::interface().
#undef interface
#endif

using namespace VantrelInterface;

class PimUniqueApplication::PimUniqueApplicationPrivate
{
public:
    PimUniqueApplicationPrivate()
        : parser(new QCommandLineParser)
    { }
    ~PimUniqueApplicationPrivate() { delete parser; }

    /*! Keeps a web engine in the program from installing its own crash handler. */
    static void disableChromiumCrashHandler();

    QCommandLineParser *parser;
};

void PimUniqueApplication::PimUniqueApplicationPrivate::disableChromiumCrashHandler()
{
    static const char flagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    static const char flag[] = "--disable-in-process-stack-traces";
    const QByteArray flags = qgetenv(flagsVariable);
    if (flags.contains(flag))
        return;
    qputenv(flagsVariable, flags + ' ' + flag);
}

namespace
{
// What the running instance answered to the last successful hand-over.
int s_handOverReply = 0;

/*!
 * Calls newInstance on the owner of \a service and returns true when it
 * answered with an integer, which is kept for handOverReply(). The call is made directly, without introspecting
 * the object first: a missing object, interface or method comes back as an
 * error reply, which counts as a failed hand-over just like any other error.
 */
bool handOver(QDBusConnection &bus, const QString &service, const QString &name, const QStringList &arguments)
{
    QByteArray startupId;
    if (!ZoWindowSystem::isPlatformX11() && ZoWindowSystem::isPlatformWayland())
        startupId = qgetenv("XDG_ACTIVATION_TOKEN");

    QDBusMessage call = QDBusMessage::createMethodCall(
        service, Names::objectPath(name), Names::interfaceName(), QStringLiteral("newInstance"));
    call << startupId << arguments << QDir::currentPath();
    const QDBusReply<int> reply = bus.call(call, QDBus::Block);
    if (!reply.isValid())
        return false;
    s_handOverReply = reply.value();
    return true;
}
}

PimUniqueApplication::PimUniqueApplication(int &argc, char **argv[])
    : QApplication(argc, *argv)
    , d(new PimUniqueApplicationPrivate)
{
#ifdef Q_OS_WIN
    // A program started from a console writes there; one started otherwise
    // has no parent console and keeps its streams as they are.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        freopen("CONOUT$", "w", stdout);
        freopen("CONOUT$", "w", stderr);
    }

    // The style and the emoji-capable font are the platform's own; elsewhere
    // they would override the desktop's choices with a font that is not there.
    QApplication::setStyle(QStringLiteral("tovenna"));
    QFont font(QStringLiteral("Segoe UI Emoji"), -1, -1, false);
    font.setPointSize(10);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
#endif
}

PimUniqueApplication::~PimUniqueApplication() = default;

QCommandLineParser *PimUniqueApplication::cmdArgs() const
{
    return d->parser;
}

void PimUniqueApplication::setAboutData(ZoAboutData &aboutData)
{
    ZoAboutData::setApplicationData(aboutData);
    aboutData.setupCommandLine(d->parser);
    // Scriptable properties stay unexported: the ones this object inherits
    // (applicationName, styleSheet, quitOnLastWindowClosed, ...) would
    // otherwise be writable by any peer on the session bus.
    QDBusConnection::sessionBus().registerObject(Names::objectPath(QCoreApplication::applicationName()), this,
        QDBusConnection::ExportAdaptors | QDBusConnection::ExportScriptableSlots);
}

bool PimUniqueApplication::start(const QStringList &arguments)
{
    const QString name = QCoreApplication::applicationName();
    const QString service = Names::serviceName(name);
    QDBusConnection bus = QDBusConnection::sessionBus();

    // Without a session bus there is no interface object and nobody to hand
    // over to: run as the single instance.
    bool registered = false;
    if (QDBusConnectionInterface *busInterface = bus.interface()) {
        const QDBusReply<bool> reply = busInterface->isServiceRegistered(service);
        registered = reply.isValid() && reply.value();
    }

    if (registered && handOver(bus, service, name, arguments))
        return false;

    // QDBusConnection::registerService neither queues nor replaces: when it
    // fails although the name had no owner a moment ago, another start took
    // it in between, and this start hands over to that one instead. Once: an
    // owner that does not serve the interface leaves this process running
    // without the name.
    if (!bus.registerService(service) && !registered && handOver(bus, service, name, arguments))
        return false;
    qCDebug(VANTRELINTERFACE_LOG) << "vantrel not running -- start standalone application";

    PimUniqueApplicationPrivate::disableChromiumCrashHandler();

    auto *app = qobject_cast<PimUniqueApplication *>(QCoreApplication::instance());
    Q_ASSERT_X(app, "PimUniqueApplication::start", "the application object is not a PimUniqueApplication");
    if (app)
        app->activate(arguments, QDir::currentPath());
    return true;
}

int PimUniqueApplication::handOverReply()
{
    return s_handOverReply;
}

int PimUniqueApplication::newInstance(
    const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory)
{
    if (!ZoWindowSystem::isPlatformX11() && ZoWindowSystem::isPlatformWayland())
        ZoWindowSystem::setCurrentXdgActivationToken(QString::fromUtf8(startupId));

    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (qobject_cast<QMainWindow *>(widget)) {
            widget->show();
            widget->setAttribute(Qt::WA_NativeWindow, true);
            ZoWindowSystem::activateWindow(widget->windowHandle(), 0);
            break;
        }
    }

    activate(arguments, workingDirectory);
    return 0;
}

int PimUniqueApplication::newInstance()
{
    return newInstance(QByteArray(), QStringList(QCoreApplication::applicationName()), QDir::currentPath());
}

int PimUniqueApplication::activate(const QStringList &arguments, const QString &workingDirectory)
{
    Q_UNUSED(arguments)
    Q_UNUSED(workingDirectory)
    return 0;
}
