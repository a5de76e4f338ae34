// SPDX-License-Identifier: LGPL-2.1-or-later
#include "pimuniqueapplication.h"
#include "busprotocol_p.h"
#include "freedesktopapplication_p.h"
#include "plugin/componentplugins_p.h"
#include "vantrelinterface_log.h"

#include <Zo/zoaboutdata.h>
#include <Zo/zowindowsystem.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVirtualObject>
#include <QtWidgets/QMainWindow>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

#ifdef Q_OS_WIN
#include <QtGui/QFont>

#include <cstdio>
#include <windows.h>
// The Windows headers define "interface" as a keyword stand-in, which breaks QDBusConnection::interface().
#undef interface
#endif

using namespace VantrelInterface;

namespace
{
// What activate() returned for the latest request newInstance() carried out directly.
int s_directResult = 0;

/*!
 * Tells the starts that handed a request over how it ended; see
 * BusProtocol::outcomePath(). Requests are known by the caller's unique bus
 * name: each start is a process of its own and hands over once.
 */
class HandOverOutcomes : public QDBusVirtualObject
{
public:
    using QDBusVirtualObject::QDBusVirtualObject;

    /*! The request of \a caller is being carried out. */
    void begin(const QString &caller)
    {
        // Entries nobody asked for (a start that gave up, or one built
        // before the outcome was asked for) go after a while.
        for (auto it = m_requests.begin(); it != m_requests.end();) {
            if (it->age.hasExpired(forgetAfter))
                it = m_requests.erase(it);
            else
                ++it;
        }
        Request &request = m_requests[caller];
        request = Request();
        request.age.start();
    }

    /*! The request of \a caller ended with \a result: answers whoever asked. */
    void finish(const QString &caller, int result)
    {
        const auto it = m_requests.find(caller);
        if (it == m_requests.end())
            return;
        it->finished = true;
        it->result = result;
        if (it->waiting.isEmpty())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (const QDBusMessage &call : std::as_const(it->waiting))
            bus.send(call.createReply(result));
        m_requests.erase(it);
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != BusProtocol::outcomeMethod() || !message.arguments().isEmpty()
            || (!message.interface().isEmpty() && message.interface() != BusProtocol::interfaceName()))
            return false;
        QDBusConnection bus = connection;
        const auto it = m_requests.find(message.service());
        if (it == m_requests.end()) {
            bus.send(message.createErrorReply(QDBusError::Failed,
                QCoreApplication::translate("PimUniqueApplication", "No request of yours is known here.")));
        } else if (it->finished) {
            bus.send(message.createReply(it->result));
            m_requests.erase(it);
        } else if (it->waiting.size() < maxWaiting) {
            it->waiting.append(message);
        } else {
            bus.send(message.createErrorReply(QDBusError::LimitsExceeded,
                QCoreApplication::translate("PimUniqueApplication", "Too many questions about one request.")));
        }
        return true;
    }

private:
    struct Request
    {
        bool finished = false;
        int result = 0;
        QList<QDBusMessage> waiting;
        QElapsedTimer age;
    };

    // Long past the time any start waits for an outcome.
    static constexpr qint64 forgetAfter = 10 * BusProtocol::outcomeWait;
    // A start asks once; a peer asking more gets an error.
    static constexpr qsizetype maxWaiting = 4;
    QHash<QString, Request> m_requests;
};
}

class Q_DECL_HIDDEN PimUniqueApplication::PimUniqueApplicationPrivate
{
public:
    /*! Keeps a web engine in the program from installing its own crash handler. */
    static void disableChromiumCrashHandler();

    /*! Sets the token, raises the first main window (see showsWindowFor()) and calls activate(); returns its result. */
    static int carryOut(PimUniqueApplication *app, const QByteArray &startupId, const QStringList &arguments,
        const QString &workingDirectory);

    /*! Takes the instance lock if this process owns the name without it (it won a race for the name). */
    void holdLockForName();

    const std::unique_ptr<QCommandLineParser> parser = std::make_unique<QCommandLineParser>();
    HandOverOutcomes outcomes;
    /*! Held from before the name is registered for as long as this process is the instance. */
    BusProtocol::InstanceLock instanceLock;
    /*! Whether start() registered the program's name. */
    bool ownsName = false;
    /*! Whether start() handed the command line over to the running instance. */
    bool handedOver = false;
};

int VantrelInterface::takeDirectActivateResult()
{
    return std::exchange(s_directResult, 0);
}

void PimUniqueApplication::PimUniqueApplicationPrivate::disableChromiumCrashHandler()
{
    static const char flagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    static const char flag[] = "--disable-in-process-stack-traces";
    const QByteArray flags = qgetenv(flagsVariable);
    if (flags.contains(flag))
        return;
    qputenv(flagsVariable, flags + ' ' + flag);
}

void PimUniqueApplication::PimUniqueApplicationPrivate::holdLockForName()
{
    if (ownsName && !instanceLock.isHeld())
        instanceLock.take(BusProtocol::serviceName(QCoreApplication::applicationName()));
}

int PimUniqueApplication::PimUniqueApplicationPrivate::carryOut(PimUniqueApplication *app, const QByteArray &startupId,
    const QStringList &arguments, const QString &workingDirectory)
{
    if (BusProtocol::usesActivationToken())
        ZoWindowSystem::setCurrentXdgActivationToken(QString::fromUtf8(startupId));

    const QWidgetList topLevels = app->showsWindowFor(arguments) ? QApplication::topLevelWidgets() : QWidgetList();
    for (QWidget *widget : topLevels) {
        if (qobject_cast<QMainWindow *>(widget)) {
            widget->show();
            widget->setAttribute(Qt::WA_NativeWindow, true);
            ZoWindowSystem::activateWindow(widget->windowHandle(), 0);
            break;
        }
    }

    return app->activate(arguments, workingDirectory);
}

namespace
{
// What the running instance answered to the last successful hand-over.
int s_handOverReply = 0;

// How long a start waits for the running instance; see setHandOverTimeout().
int s_handOverTimeout = 60 * 1000;

using namespace BusProtocol;
namespace Text = HandOverProtocol::Text;

enum class HandOver {
    /*! The owner answered with an integer: it has the request. */
    Delivered,
    /*! The owner does not serve the interface, or there is no bus to use: run as the instance. */
    NotServed,
    /*! The name had no owner any more, or the owner left without answering. */
    NoOwner,
    /*! A live owner did not answer in time, or refused the request: end with a message. */
    Failed,
};

/*! Writes \a text and a line end on standard error, whatever the logging rules. */
void tellUser(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

/*!
 * Ends a start that could not hand over, with \a status. Not exit(): its
 * clean-up of static objects races with Qt's bus thread, which may still be
 * reading (and once printed warnings about unknown types into the user's
 * terminal), or wait for a bus that does not answer. A start that did not
 * become the instance has nothing of its own to save.
 */
[[noreturn]] void endStart(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

/*! "vantrel-notes (process 1234)", with the process id the bus daemon has for the owner of \a service. */
QString describeOwner(const QDBusConnection &bus, const QString &name, const QString &service)
{
    // The bus daemon answers this itself, also for a stopped owner.
    QDBusConnectionInterface *busInterface = bus.interface();
    const QDBusReply<uint> pid = busInterface ? busInterface->servicePid(service) : QDBusReply<uint>();
    if (!pid.isValid())
        return name;
    return text(Text::owner, { name, QString::number(pid.value()) });
}

HandOver classify(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QVariantList values = reply.arguments();
        if (values.size() == 1 && values.first().metaType() == QMetaType::fromType<int>())
            return HandOver::Delivered;
        return HandOver::NotServed; // an answer, but not this interface's
    }
    switch (HandOverProtocol::callError(reply.errorName().toUtf8().constData())) {
    case HandOverProtocol::CallError::NotServed:
        return HandOver::NotServed;
    case HandOverProtocol::CallError::NoOwner:
        return HandOver::NoOwner;
    case HandOverProtocol::CallError::Failed:
        break;
    }
    return HandOver::Failed;
}

/*!
 * Makes sure the session bus answers before this process relies on it. Qt
 * connects on first use and waits for the bus daemon without a time limit
 * (libdbus polls with no deadline while it greets the daemon), so a stopped
 * or hung daemon would keep the program waiting forever without a word. The
 * GUI thread makes the connection itself (Qt holds back calls that arrive
 * before the event loop runs only for a connection made in that thread)
 * while a watch thread tells the user after BusProtocol::busNoticeDelay and
 * gives up at handOverTimeout().
 *
 * A bus that does not answer by then ends the program with a message and
 * exit status 1, rather than letting it run without the bus: it could not
 * tell whether it already runs (two instances would edit the same data),
 * and Qt's attempt cannot be called off, so the window would freeze for good
 * the first time the bus is used. A bus that refuses the connection (no
 * daemon at the address) is no wait: the program runs without it, as
 * before. Checked once per process.
 */
void waitForSessionBus(const QString &name)
{
    static bool answered = false;
    if (answered)
        return;
    // A program that connected before (Qt names its session bus connection
    // so) has nothing to wait for, and no watch to pay for.
    if (QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected()) {
        answered = true;
        return;
    }
    const int timeout = s_handOverTimeout;
    const QString seconds = QString::number(HandOverProtocol::seconds(timeout));
    // Made here: the watch thread only writes them.
    const QByteArray notice = text(Text::busNotAnswering, { name, seconds }).toLocal8Bit() + '\n';
    const QByteArray failure = text(Text::busDidNotAnswer, { name, seconds }).toLocal8Bit() + '\n';

    std::mutex mutex;
    std::condition_variable changed;
    bool connected = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        const auto wait = [&](int msecs) {
            return changed.wait_for(lock, std::chrono::milliseconds(qMax(msecs, 0)), [&] { return connected; });
        };
        if (wait(qMin(busNoticeDelay, timeout)))
            return;
        if (timeout > busNoticeDelay) {
            std::fputs(notice.constData(), stderr);
            std::fflush(stderr);
        }
        if (wait(timeout - busNoticeDelay))
            return;
        std::fputs(failure.constData(), stderr);
        endStart(EXIT_FAILURE);
    });
    QDBusConnection::sessionBus();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        connected = true;
    }
    changed.notify_one();
    watch.join();
    answered = true;
}

/*!
 * Runs the event loop until \a pending has its answer or \a timeout
 * milliseconds have passed; calls \a notice once if it has not after
 * HandOverProtocol::busyNoticeDelay. Returns whether the answer came.
 */
bool waitFor(QDBusPendingCall &pending, int timeout, const std::function<void()> &notice)
{
    if (pending.isFinished())
        return true;
    bool timedOut = false;
    QEventLoop loop;
    QDBusPendingCallWatcher watcher(pending);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer noticeTimer;
    noticeTimer.setSingleShot(true);
    QObject::connect(&noticeTimer, &QTimer::timeout, &loop, notice);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    noticeTimer.start(HandOverProtocol::busyNoticeDelay);
    deadline.start(timeout);
    loop.exec();
    return pending.isFinished() || !timedOut;
}

/*!
 * Asks \a owner, the unique bus name that took the request, how it ended,
 * and keeps the answer for handOverReply(); see BusProtocol::outcomePath().
 * An owner that does not answer within BusProtocol::outcomeWait is still at
 * work: the user hears so, and the 0 it answered stands. An owner that left
 * without saying ends this process with a message and exit status 1.
 */
void learnOutcome(QDBusConnection &bus, const QString &owner, const QString &name)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        owner, BusProtocol::outcomePath(name), BusProtocol::interfaceName(), BusProtocol::outcomeMethod());
    QDBusPendingCall pending = bus.asyncCall(call, HandOverProtocol::busTimeout(outcomeWait));
    const bool answered = waitFor(pending, outcomeWait, [&] {
        tellUser(text(Text::carryingOut,
            { describeOwner(bus, name, owner), QString::number(HandOverProtocol::seconds(outcomeWait)) }));
    });
    if (!answered) {
        tellUser(text(Text::stillCarryingOut, { describeOwner(bus, name, owner) }));
        return;
    }

    const QDBusMessage reply = pending.reply();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QVariantList values = reply.arguments();
        if (values.size() == 1 && values.first().metaType() == QMetaType::fromType<int>())
            s_handOverReply = values.first().toInt();
        return;
    }
    switch (HandOverProtocol::outcomeError(reply.errorName().toUtf8().constData())) {
    case HandOverProtocol::OutcomeError::NotTold:
        return; // its answer to newInstance stands
    case HandOverProtocol::OutcomeError::OwnerLeft:
        tellUser(text(Text::endedBeforeFinished, { name }));
        break;
    case HandOverProtocol::OutcomeError::Failed:
        tellUser(text(Text::cannotTell, { name, reply.errorMessage() }));
        break;
    }
    endStart(EXIT_FAILURE);
}

/*!
 * Calls newInstance on the owner of \a service and waits for the answer,
 * keeping the integer it answered for handOverReply(). The call is made
 * directly, without asking whether the name has an owner or introspecting
 * the object first: a missing owner, object, interface or method comes back
 * as an error reply. The call is
 * asynchronous, so that the user hears why the start waits while it still
 * does. When a live owner does not answer in time or refuses the request,
 * this ends the process with a message and exit status 1. An owner that
 * answers 0 has the request; learnOutcome() then asks it how it ended.
 */
HandOver handOver(QDBusConnection &bus, const QString &service, const QString &name, const QStringList &arguments)
{
    QByteArray startupId;
    if (BusProtocol::usesActivationToken())
        startupId = qgetenv("XDG_ACTIVATION_TOKEN");

    QDBusMessage call = QDBusMessage::createMethodCall(
        service, objectPath(name), interfaceName(), QLatin1String(HandOverProtocol::newInstanceMethod));
    call << startupId << arguments << QDir::currentPath();
    // A name without an owner answers "no owner": the bus must not start a
    // program for it from a D-Bus service file (the desktop's activation
    // entry point), which would run a second start of its own.
    call.setAutoStartService(false);

    // The bus gets a longer timeout than the wait, so that a "no reply"
    // error before the deadline can only mean that the owner went away.
    const int timeout = s_handOverTimeout;
    const QString seconds = QString::number(HandOverProtocol::seconds(timeout));
    QDBusPendingCall pending = bus.asyncCall(call, HandOverProtocol::busTimeout(timeout));
    const bool answered = waitFor(pending, timeout, [&] {
        tellUser(text(Text::busy, { describeOwner(bus, name, service), seconds }));
    });

    if (!answered) {
        tellUser(text(Text::gaveUp, { describeOwner(bus, name, service), seconds, name }));
        // Nothing is registered or activated, and the environment is as it
        // was: end as QCommandLineParser::process() does for a bad command
        // line, since the program's "return 0" after a false start() would
        // report this failure as success.
        endStart(EXIT_FAILURE);
    }

    const QDBusMessage reply = pending.reply();
    const HandOver outcome = classify(reply);
    if (outcome == HandOver::Delivered) {
        s_handOverReply = reply.arguments().first().toInt();
        if (s_handOverReply == 0)
            learnOutcome(bus, reply.service(), name);
    } else if (outcome == HandOver::Failed) {
        tellUser(text(Text::refused, { describeOwner(bus, name, service), reply.errorMessage() }));
        endStart(EXIT_FAILURE);
    }
    return outcome;
}
}

namespace
{
/*!
 * Adds the component plug-in folders to the library paths and returns
 * \a argc, for the application's constructor to pass on. Done before
 * QApplication is constructed: Qt keeps such paths, and adding a path
 * rescans the folders of every plug-in loader made so far, which the
 * platform integration's loader then is not yet.
 */
int &withComponentPluginFolders(int &argc)
{
    // An installed component's program is in bin/ and its part in the
    // library's plug-in folder: make that folder one Qt looks in.
    addComponentPluginFoldersToLibraryPaths();
    return argc;
}
}

PimUniqueApplication::PimUniqueApplication(int &argc, char **argv[])
    : QApplication(withComponentPluginFolders(argc), *argv)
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

PimUniqueApplication::~PimUniqueApplication()
{
#ifdef Q_OS_LINUX
    // Qt's font database, destroyed with the application, asks fontconfig
    // for its configuration in order to free it, and fontconfig reads it
    // then if nobody has asked before: all its files and its font cache,
    // several milliseconds at the end of a start that only handed its command
    // line over and never drew a letter. An empty configuration made current
    // first (the one in use, if any, is freed, as Qt was about to) leaves
    // fontconfig nothing to read. Looked up at run time: Qt Gui loaded
    // fontconfig, if the platform uses it.
    if (d->handedOver) {
        using CreateConfig = void *(*)();
        using SetCurrentConfig = int (*)(void *);
        const auto create = reinterpret_cast<CreateConfig>(dlsym(RTLD_DEFAULT, "FcConfigCreate"));
        const auto setCurrent = reinterpret_cast<SetCurrentConfig>(dlsym(RTLD_DEFAULT, "FcConfigSetCurrent"));
        if (create && setCurrent) {
            if (void *empty = create())
                setCurrent(empty);
        }
    }
#endif
}

QCommandLineParser *PimUniqueApplication::cmdArgs() const
{
    return d->parser.get();
}

void PimUniqueApplication::setAboutData(ZoAboutData &aboutData)
{
    ZoAboutData::setApplicationData(aboutData);
    aboutData.setupCommandLine(d->parser.get());
    // The desktop file is named after the bus name: docks and compositors
    // pair the program's windows with its launcher entry by this id.
    if (QGuiApplication::desktopFileName().isEmpty())
        QGuiApplication::setDesktopFileName(BusProtocol::serviceName(QCoreApplication::applicationName()));
    waitForSessionBus(QCoreApplication::applicationName());
    // Scriptable properties stay unexported: the ones this object inherits
    // (applicationName, styleSheet, quitOnLastWindowClosed, ...) would
    // otherwise be writable by any peer on the session bus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    BusProtocol::keepReading(bus);
    bus.registerObject(BusProtocol::objectPath(QCoreApplication::applicationName()), this,
        QDBusConnection::ExportAdaptors | QDBusConnection::ExportScriptableSlots);
    bus.registerVirtualObject(BusProtocol::outcomePath(QCoreApplication::applicationName()), &d->outcomes);
    // Desktop launchers activate the program through their own interface.
    FreedesktopApplication::serve(this);
}

bool PimUniqueApplication::start(const QStringList &arguments)
{
    // A command line asking for the version is answered here, before any
    // hand-over, with the name people know the program by.
    if (auto *app = qobject_cast<PimUniqueApplication *>(QCoreApplication::instance()))
        ZoAboutData::applicationData().processCommandLine(app->cmdArgs());

    auto *app = qobject_cast<PimUniqueApplication *>(QCoreApplication::instance());
    Q_ASSERT_X(app, "PimUniqueApplication::start", "the application object is not a PimUniqueApplication");
    const QString name = QCoreApplication::applicationName();
    const QString service = BusProtocol::serviceName(name);
    waitForSessionBus(name);
    QDBusConnection bus = QDBusConnection::sessionBus();

    // The instance holds the instance lock: a start that can take it knows
    // that nobody runs, and registers the name without asking the bus first.
    const bool nobodyRuns = app && app->d->instanceLock.take(service);

    // Otherwise the call goes to the name at once, without asking first
    // whether it has an owner: a name without one answers with an error, and
    // that says as much. Without a session bus there is nobody to hand over
    // to: run as the single instance.
    HandOver outcome = HandOver::NoOwner;
    if (bus.isConnected() && !nobodyRuns) {
        outcome = handOver(bus, service, name, arguments);
        if (outcome == HandOver::Delivered) {
            if (app)
                app->d->handedOver = true;
            return false;
        }
    }

    // QDBusConnection::registerService neither queues nor replaces: when it
    // fails although the lock was free or the name had no owner a moment
    // ago, another process owns it (one that does not use the lock, or a
    // start that took the name in between), and this start hands over to
    // that one instead. Once: an owner that does not serve the interface
    // leaves this process running without the name.
    // Requests may arrive from here on; from starts that gave up, they are dropped.
    BusProtocol::followDepartures(bus);
    const bool registered = bus.registerService(service);
    if (app && registered) {
        app->d->ownsName = true;
        app->d->holdLockForName();
    } else if (app) {
        // Not the owner: the lock tells the others nothing about this process.
        app->d->instanceLock.release();
    }
    if (!registered && outcome == HandOver::NoOwner && handOver(bus, service, name, arguments) == HandOver::Delivered) {
        if (app)
            app->d->handedOver = true;
        return false;
    }
    qCDebug(VANTRELINTERFACE_LOG) << "vantrel not running -- start standalone application";

    PimUniqueApplicationPrivate::disableChromiumCrashHandler();

    if (app)
        app->activate(arguments, QDir::currentPath());
    return true;
}

int PimUniqueApplication::handOverReply()
{
    return s_handOverReply;
}

void PimUniqueApplication::setHandOverTimeout(int msecs)
{
    s_handOverTimeout = qMax(msecs, 1);
}

int PimUniqueApplication::handOverTimeout()
{
    return s_handOverTimeout;
}

int PimUniqueApplication::newInstance(
    const QByteArray &startupId, const QStringList &arguments, const QString &workingDirectory)
{
    if (!calledFromDBus()) {
        s_directResult = PimUniqueApplicationPrivate::carryOut(this, startupId, arguments, workingDirectory);
        return 0;
    }

    const QString name = QCoreApplication::applicationName();
    if (BusProtocol::handOverTooLarge(startupId, arguments, workingDirectory)) {
        setDelayedReply(true);
        BusProtocol::refuseTooLarge(message(), name);
        return 0;
    }
    // A process that won the name in a race with a start that held the lock
    // takes the lock once that start has given it up, which it has by the
    // time it hands over.
    d->holdLockForName();

    // Answer now, act right after: the start that called is waiting, and
    // activate() may ask the user something or work for a while. The start
    // then asks how it ended (BusProtocol::outcomePath()).
    const QString caller = message().service();
    d->outcomes.begin(caller);
    const auto watch = std::make_shared<const BusProtocol::CallerWatch>(caller);
    QMetaObject::invokeMethod(
        this,
        [this, caller, watch, startupId, arguments, workingDirectory] {
            if (watch->gone()) {
                qCWarning(VANTRELINTERFACE_LOG)
                    << "newInstance(): dropped a start of" << QCoreApplication::applicationName()
                    << "that stopped waiting for the answer";
                return;
            }
            const int result = PimUniqueApplicationPrivate::carryOut(this, startupId, arguments, workingDirectory);
            d->outcomes.finish(caller, result);
        },
        Qt::QueuedConnection);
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

bool PimUniqueApplication::showsWindowFor(const QStringList &arguments) const
{
    Q_UNUSED(arguments)
    return true;
}
