// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers PimUniqueApplication: the hand-over between separate processes, its fallbacks, races, and newInstance.
#include "bustestsupport.h"
#include "uniqueapp/handoverprotocol.h"
#include "uniqueappproxy.h"
#include "uniqueapptestsupport.h"

#include <VantrelInterface/pimuniqueapplication.h>
#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QDir>
#include <QtCore/QLibraryInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVirtualObject>
#include <QtTest/QtTest>
#include <QtWidgets/QMainWindow>

#include <csignal>
#include <sys/types.h>

using namespace UniqueAppTest;

namespace
{
/*! The application object of this test: records what activate receives. */
class RecordingApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    // Returns 42 so that a caller can tell this result from newInstance's own, which must be 0.
    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        calls.append({ arguments, workingDirectory });
        return 42;
    }

    // A request that works in the background leaves the windows as they are.
    bool showsWindowFor(const QStringList &arguments) const override
    {
        return !arguments.contains(QStringLiteral("--in-background"));
    }

    // One pair per call: the arguments, then the working directory. It keeps growing until a test
    // clears it.
    QList<QPair<QStringList, QString>> calls;
};

// The cast is unchecked; it holds because main creates the application object as a
// RecordingApplication.
RecordingApplication *recordingApp()
{
    return static_cast<RecordingApplication *>(QCoreApplication::instance());
}

/*! What owns the program's bus name in a test of a start that finds no instance to hand over to. */
enum class ForeignOwner {
    NoObject, // nothing at the object path
    OtherInterface, // OtherInterfaceObject
    WrongReply, // WrongReplyObject
};

/*! Serves the interface's name at the path but answers newInstance with a string. */
class WrongReplyObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", VANTRELINTERFACE_ORGANISATION_PREFIX "PIMUniqueApplication")
public Q_SLOTS:
    // Takes the right arguments under the right interface name, so only the type of the reply
    // gives this object away.
    QString newInstance(const QByteArray &, const QStringList &, const QString &) { return QStringLiteral("no"); }
};

/*! Serves some other interface at the path. */
class OtherInterfaceObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.Other")
public Q_SLOTS:
    // Method name, arguments and integer reply all match the real interface. Only the interface
    // name differs, so a start that did not name the interface in its call would wrongly hand over
    // here.
    int newInstance(const QByteArray &, const QStringList &, const QString &) { return 0; }
};

/*! A foreign owner of the interface that records every message it gets, and every introspection. */
class RecordingOwner : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override
    {
        ++introspections;
        return QString();
    }

    // Accepts messages of every interface and answers each with 7, so anything a start sends
    // besides newInstance shows up in received.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        received.append(message);
        // Counts introspection that arrives as an ordinary message, in addition to requests that
        // QtDBus passes to introspect().
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable"))
            ++introspections;
        return connection.send(message.createReply(QVariant(7)));
    }

    QList<QDBusMessage> received;
    // Mutable because introspect() is const.
    mutable int introspections = 0;
};

/*! An owner of the interface that answers every call with an error of its own. */
class RefusingOwner : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }

    // Does not look at the member or the arguments: whatever is asked, the answer is the same
    // error, whose text ownerRefusesRequest looks for in the start's output.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        return connection.send(
            message.createErrorReply(QStringLiteral("org.example.Error.Full"), QStringLiteral("the disk is full")));
    }
};

// Asks the bus which process holds the program's name, which also works while that process is
// stopped and cannot answer for itself.
qint64 ownerPid(const QString &app)
{
    return qint64(QDBusConnection::sessionBus().interface()->servicePid(serviceName(app)).value());
}

/*! Whether any entry of \a log was written by process \a pid. */
bool loggedBy(const QList<QJsonObject> &log, qint64 pid)
{
    // An empty log gives false.
    return std::any_of(log.cbegin(), log.cend(),
        [pid](const QJsonObject &entry) { return entry.value(QLatin1String("pid")).toInteger() == pid; });
}

QString canonical(const QString &path)
{
    // Resolves symbolic links, so the result can be compared with the directory a process reports
    // as its own. QDir returns an empty string for a path that does not exist, so folders must be
    // created first.
    return QDir(path).canonicalPath();
}

const QString chromiumFlag = QStringLiteral("--disable-in-process-stack-traces");

using VantrelInterface::HandOverProtocol::LockState;

/*! The state of the instance lock of \a app in the runtime folder \a runtime. */
LockState lockState(const QString &runtime, const QString &app)
{
    return VantrelInterface::HandOverProtocol::instanceLockState(qPrintable(runtime), serviceName(app).toStdString());
}
}

class tst_PimUniqueApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void secondStartHandsOver();
    void argumentlessNewInstanceOverBus();
    void handedOverStartReadsNoFonts();
    void handOverIsOneDirectCall();
    void handOverAsksTheBusNothing();
    void serviceFileStartsNothing();
    void ownerWithoutInterface_data();
    void ownerWithoutInterface();
    void applicationPropertiesNotOnBus_data();
    void applicationPropertiesNotOnBus();
    void componentFoldersAreLibraryPaths();
    void chromiumFlags_data();
    void chromiumFlags();
    void newInstanceRaisesFirstMainWindow_data();
    void newInstanceRaisesFirstMainWindow();
    void simultaneousStarts();
    void killedInstanceFreesName();
    void instanceHoldsTheLock_data();
    void instanceHoldsTheLock();
    void lockWithoutNameBlocksNobody();
    void applicationNameWithHyphen();
    void waylandTokenReachesWindowSystem();
    void stoppedInstance_data();
    void stoppedInstance();
    void modalDialogInActivate();
    void ownerRefusesRequest();
    void hugeCallKeepsBusRead();

private:
    // Usable only between init and cleanup, since m_dir is null outside them.
    QString logPath() const { return m_dir->filePath(QStringLiteral("log.jsonl")); }

    // Declared before m_processes, so that it is also destroyed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Processes> m_processes;
};

// Without the helper program or a session bus the tests could only fail one by one, so both are
// checked up front.
void tst_PimUniqueApplication::initTestCase()
{
    QVERIFY2(QFileInfo::exists(helperPath()), qPrintable(helperPath()));
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
}

// Runs before every test and every data row, so log entries are not carried over from one to the
// next.
void tst_PimUniqueApplication::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_processes = std::make_unique<Processes>();
}

// The processes go first because they write their log into the folder removed after them.
void tst_PimUniqueApplication::cleanup()
{
    m_processes.reset();
    m_dir.reset();
}

// Follows one hand-over from end to end: the first start stays as the instance, the second passes
// on its arguments and folder and ends with status 0.
void tst_PimUniqueApplication::secondStartHandsOver()
{
    const QString app = uniqueAppName("handover");
    // Two folders, so that the log shows whose working directory reached activate. They must exist
    // before canonical() can resolve them.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("first")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("second")));
    const QString firstDir = canonical(m_dir->filePath(QStringLiteral("first")));
    const QString secondDir = canonical(m_dir->filePath(QStringLiteral("second")));

    const QPair<QString, QString> debugOn
        = { QStringLiteral("QT_LOGGING_RULES"), prefix() + QLatin1String("pim.vantrelinterface.debug=true") };
    QString error;
    QProcess *first = m_processes->start(app, logPath(), { QStringLiteral("one") }, firstDir, { debugOn });
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    // Reading drains the pipe, so the pieces are collected over the retries; the message may
    // arrive split.
    QByteArray firstStderr;
    QTRY_VERIFY2(
        (firstStderr += first->readAllStandardError()).contains("vantrel not running -- start standalone application"),
        firstStderr.constData());

    // The first start acted on its own arguments.
    QList<QJsonObject> log = readLog(logPath());
    // A start that becomes the instance activates itself once, with its own path as the first
    // argument.
    QCOMPARE(events(log, QStringLiteral("activate")).size(), 1);
    QCOMPARE(args(log.first()), QStringList({ helperPath(), QStringLiteral("one") }));
    QCOMPARE(log.first().value(QLatin1String("cwd")).toString(), firstDir);

    // The second start runs with a token and debug messages on; on the
    // offscreen platform the token must not travel.
    const QStringList secondArgs
        = { QStringLiteral("--flag"), QStringLiteral("two words"), QStringLiteral("ünïcödé"), QString() };
    QProcess *second = m_processes->start(app, logPath(), secondArgs, secondDir,
        { { QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-123") }, debugOn });
    // The second start's arguments cover an option, a space, non-ASCII letters and an empty
    // string; each must arrive as an element of its own.
    QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    const QString secondStderr = QString::fromUtf8(second->readAllStandardError());
    // The debug category is on here too, so the message seen from the first start would also show
    // if the second had taken itself for the instance.
    QVERIFY2(!secondStderr.contains(QLatin1String("not running")), qPrintable(secondStderr));

    // Two activations: the first start's own and the one handed over.
    waitForActivations(logPath(), 2);
    log = readLog(logPath());
    // All entries must carry the first process's id, which proves that the second start did not
    // act on its request itself.
    const qint64 firstPid = first->processId();
    for (const QJsonObject &entry : log)
        QCOMPARE(entry.value(QLatin1String("pid")).toInteger(), firstPid);
    const QList<QJsonObject> newInstances = events(log, QStringLiteral("newInstance"));
    // Only the hand-over goes through newInstance; the first start's own activation leaves no such
    // entry.
    QCOMPARE(newInstances.size(), 1);
    // The token was set in the second start's environment, but off Wayland both the startup id and
    // the token seen in activate stay empty.
    QCOMPARE(newInstances.first().value(QLatin1String("startupId")).toString(), QString());
    const QList<QJsonObject> activations = events(log, QStringLiteral("activate"));
    QCOMPARE(activations.size(), 2);
    QCOMPARE(args(activations.last()), QStringList(QStringList { helperPath() } + secondArgs));
    QCOMPARE(activations.last().value(QLatin1String("cwd")).toString(), secondDir);
    QCOMPARE(activations.last().value(QLatin1String("token")).toString(), QString());
}

// Checks what a bare call means to the instance: it acts as if started with its application name
// alone, in its own working directory.
void tst_PimUniqueApplication::argumentlessNewInstanceOverBus()
{
    const QString app = uniqueAppName("noargs");
    const QString dir = canonical(m_dir->path());
    QString error;
    QProcess *instance = m_processes->start(app, logPath(), {}, dir);
    QVERIFY2(handshake(instance, &error).startsWith(QLatin1String("instance")), qPrintable(error));

    // Through a proxy generated from the installed interface description.
    UniqueAppProxy proxy(serviceName(app), objectPath(app), QDBusConnection::sessionBus());
    // No arguments are sent. The instance has to fill in the command line { app } and its current
    // folder by itself.
    QDBusPendingReply<int> reply = proxy.newInstance();
    reply.waitForFinished();
    QVERIFY2(reply.isValid(), qPrintable(reply.error().message()));
    QCOMPARE(reply.value(), 0);

    const QList<QJsonObject> activations = waitForActivations(logPath(), 2);
    QCOMPARE(activations.size(), 2);
    QCOMPARE(args(activations.last()), QStringList { app });
    QCOMPARE(activations.last().value(QLatin1String("cwd")).toString(), dir);

    // The three-argument form through the same proxy returns 0, not activate's value.
    reply = proxy.newInstance(QByteArray("id"), { QStringLiteral("prog"), QStringLiteral("x") }, QStringLiteral("/"));
    reply.waitForFinished();
    QVERIFY2(reply.isValid(), qPrintable(reply.error().message()));
    QCOMPARE(reply.value(), 0);
    // This is the third activation: the instance's own start, the bare call, and this one with the
    // caller's arguments.
    QCOMPARE(
        args(waitForActivations(logPath(), 3).last()), QStringList({ QStringLiteral("prog"), QStringLiteral("x") }));
}

// A start that handed its command line over ends without reading the font
// configuration, having drawn nothing: fontconfig, pointed at a file that is
// not there, would say so on standard error as it read it.
void tst_PimUniqueApplication::handedOverStartReadsNoFonts()
{
    const QString app = uniqueAppName("fonts");
    QString error;
    QProcess *first = m_processes->start(app, logPath());
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));

    const QList<QPair<QString, QString>> env
        = { { QStringLiteral("FONTCONFIG_FILE"), m_dir->filePath(QStringLiteral("missing-fonts.conf")) } };
    QProcess *second = m_processes->start(app, logPath(), { QStringLiteral("second") }, {}, env);
    QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    const QByteArray said = second->readAllStandardError();
    QVERIFY2(!said.contains("Fontconfig"), said.constData());
    QCOMPARE(waitForActivations(logPath(), 2).size(), 2);
}

void tst_PimUniqueApplication::handOverIsOneDirectCall()
{
    // A second start costs one call on the owner: no introspection first.
    const QString app = uniqueAppName("direct");
    QDBusConnection bus = QDBusConnection::sessionBus();
    RecordingOwner owner;
    QVERIFY(bus.registerService(serviceName(app)));
    // A virtual object receives the messages for its path unfiltered, so the owner sees exactly
    // what the start sends.
    QVERIFY(bus.registerVirtualObject(objectPath(app), &owner));
    // owner is a local object, so its path must be released before it is destroyed. The guard is
    // declared later and therefore runs first, also when a check returns early.
    auto release = qScopeGuard([&] {
        bus.unregisterObject(objectPath(app));
        bus.unregisterService(serviceName(app));
    });

    QString error;
    QProcess *start = m_processes->start(app, logPath(), { QStringLiteral("x") }, canonical(m_dir->path()));
    // The owner's reply is 7, yet the start reports a hand-over: any integer shows that an
    // instance took the request.
    QVERIFY2(handshake(start, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QCOMPARE(owner.introspections, 0);
    QCOMPARE(owner.received.size(), 1);
    const QDBusMessage call = owner.received.first();
    QCOMPARE(call.interface(), interfaceName());
    QCOMPARE(call.member(), QStringLiteral("newInstance"));
    // The signature reads as a byte array (ay), an array of strings (as) and a string (s): startup
    // id, command line and working directory.
    QCOMPARE(call.signature(), QStringLiteral("ayass"));
    QCOMPARE(call.arguments().value(1).toStringList(), QStringList({ helperPath(), QStringLiteral("x") }));
    QCOMPARE(call.arguments().value(2).toString(), canonical(m_dir->path()));
    // Having handed over, the start must not also act on the request itself.
    QVERIFY(events(readLog(logPath()), QStringLiteral("activate")).isEmpty());
}

// A hand-over makes only the round trips it needs: the start asks the bus
// daemon nothing beyond its greeting (it calls the name at once), and the
// instance asks it nothing between the call and activate(), not even
// whether the caller is still there.
void tst_PimUniqueApplication::handOverAsksTheBusNothing()
{
    BusTest::Monitor monitor;
    QVERIFY(monitor.isWatching());
    const QString app = uniqueAppName("asks");
    QString error;
    QProcess *first = m_processes->start(app, logPath());
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    const QString instance = QDBusConnection::sessionBus().interface()->serviceOwner(serviceName(app)).value();
    QVERIFY(!instance.isEmpty());
    const QStringList askedBefore = monitor.askedOfTheBus(instance);

    QProcess *second = m_processes->start(app, logPath(), { QStringLiteral("second") });
    QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QCOMPARE(waitForActivations(logPath(), 2).size(), 2);

    QString start;
    for (const BusTest::Call &call : monitor.calls()) {
        if (call.destination == serviceName(app) && call.member == QLatin1String("newInstance"))
            start = call.sender;
    }
    QVERIFY(!start.isEmpty());
    QCOMPARE(monitor.askedOfTheBus(start), QStringList { QStringLiteral("Hello") });
    QCOMPARE(monitor.askedOfTheBus(instance), askedBefore);
}

// A name the bus could start a program for (a desktop's D-Bus service file
// names it) is called without letting the bus start anything: finding no
// owner, the start becomes the instance itself, as it would without the file.
void tst_PimUniqueApplication::serviceFileStartsNothing()
{
    const QString app = uniqueAppName("activatable");
    const QString marker = m_dir->filePath(QStringLiteral("started-by-the-bus"));
    const QString made = BusTest::makeActivatable(serviceName(app), marker);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // Held, so that the start asks the name rather than registering it at once.
    int lock = VantrelInterface::HandOverProtocol::takeInstanceLock(
        qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR")), serviceName(app).toStdString());
    QVERIFY(lock >= 0);
    auto release = qScopeGuard([lock] { VantrelInterface::HandOverProtocol::releaseInstanceLock(lock); });

    QString error;
    QProcess *start = m_processes->start(app, logPath(), { QStringLiteral("mine") });
    QVERIFY2(handshake(start, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    QCOMPARE(ownerPid(app), start->processId());
    QVERIFY(!QFile::exists(marker));
}

void tst_PimUniqueApplication::ownerWithoutInterface_data()
{
    QTest::addColumn<ForeignOwner>("owner");
    QTest::newRow("no object at the path") << ForeignOwner::NoObject;
    QTest::newRow("another interface at the path") << ForeignOwner::OtherInterface;
    QTest::newRow("reply is not an integer") << ForeignOwner::WrongReply;
}

// The name is taken, but its owner does not behave like an instance. In all three rows the start
// must run on by itself rather than fail or report a hand-over.
void tst_PimUniqueApplication::ownerWithoutInterface()
{
    QFETCH(ForeignOwner, owner);
    const QString app = uniqueAppName("foreign");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerService(serviceName(app)));
    // Stays null in the NoObject row, so the name is owned but nothing is registered at the path.
    std::unique_ptr<QObject> object;
    if (owner == ForeignOwner::OtherInterface)
        object = std::make_unique<OtherInterfaceObject>();
    else if (owner == ForeignOwner::WrongReply)
        object = std::make_unique<WrongReplyObject>();
    if (object)
        QVERIFY(bus.registerObject(objectPath(app), object.get(), QDBusConnection::ExportAllSlots));
    // Declared after object, so the path is unregistered before the object it points to is
    // destroyed.
    auto release = qScopeGuard([&] {
        bus.unregisterObject(objectPath(app));
        bus.unregisterService(serviceName(app));
    });

    QString error;
    QProcess *start = m_processes->start(app, logPath(), { QStringLiteral("mine") });
    QVERIFY2(handshake(start, &error).startsWith(QLatin1String("instance")), qPrintable(error));

    // It runs on, acted on its own arguments, and the name stays with its owner.
    const QList<QJsonObject> activations = events(readLog(logPath()), QStringLiteral("activate"));
    QCOMPARE(activations.size(), 1);
    QCOMPARE(args(activations.first()), QStringList({ helperPath(), QStringLiteral("mine") }));
    QCOMPARE(start->state(), QProcess::Running);
    // baseService() is this test's own unique name on the bus: the start ran without taking the
    // name away from its owner.
    QCOMPARE(bus.interface()->serviceOwner(serviceName(app)).value(), bus.baseService());
}

// These are properties that QApplication and its base classes let callers write, each with a value
// that differs from the running program's.
void tst_PimUniqueApplication::applicationPropertiesNotOnBus_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("applicationName") << QStringLiteral("applicationName") << QVariant(QStringLiteral("renamed"));
    QTest::newRow("styleSheet") << QStringLiteral("styleSheet") << QVariant(QStringLiteral("* { color: red }"));
    QTest::newRow("quitOnLastWindowClosed") << QStringLiteral("quitOnLastWindowClosed") << QVariant(false);
}

void tst_PimUniqueApplication::applicationPropertiesNotOnBus()
{
    // The application object inherits writable properties; no peer on the bus may set them.
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    const QString app = uniqueAppName("properties");
    QString error;
    QProcess *instance = m_processes->start(app, logPath());
    QVERIFY2(handshake(instance, &error).startsWith(QLatin1String("instance")), qPrintable(error));

    // Tried with the program's interface name and with an empty one, because a Set call may leave
    // the interface open and the property would then be looked up by name alone.
    for (const QString &interface : { interfaceName(), QString() }) {
        QDBusMessage set = QDBusMessage::createMethodCall(serviceName(app), objectPath(app),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        // Set expects its value as a D-Bus variant. Without the QDBusVariant wrapper the bare
        // string or boolean would be sent, and the call could fail for its signature instead of
        // for the property.
        set << interface << property << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(set);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    }

    // Still the same program, reachable under its name.
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName(app), objectPath(app), interfaceName(), QStringLiteral("newInstance"));
    const QDBusReply<int> reply = QDBusConnection::sessionBus().call(call);
    QVERIFY2(reply.isValid(), qPrintable(reply.error().message()));
    // The activation caused by the call above logs the application's current name and style sheet,
    // so a change that got through despite an error reply would show. For quitOnLastWindowClosed
    // the error reply is the only check.
    const QJsonObject last = waitForActivations(logPath(), 2).last();
    QCOMPARE(last.value(QLatin1String("applicationName")).toString(), app);
    QCOMPARE(last.value(QLatin1String("styleSheet")).toString(), QString());
    QCOMPARE(args(last), QStringList { app });
}

// The component plug-in folders are library paths of the program, searched
// first, and Qt's own folders stay beside them: its plug-in folder and the
// program's own.
void tst_PimUniqueApplication::componentFoldersAreLibraryPaths()
{
    const QString app = uniqueAppName("paths");
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("parts")));
    const QString parts = canonical(m_dir->filePath(QStringLiteral("parts")));
    QString error;
    QProcess *instance = m_processes->start(app, logPath(), {}, {},
        { { QStringLiteral("VANTRELINTERFACE_PLUGIN_PATH"), parts },
            { QStringLiteral("VANTRELINTERFACE_PLUGIN_PATH_ONLY"), QStringLiteral("1") } });
    QVERIFY2(handshake(instance, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    const QList<QJsonObject> activations = waitForActivations(logPath(), 1);
    QCOMPARE(activations.size(), 1);
    QStringList paths;
    for (const QJsonValue &path : activations.first().value(QLatin1String("libraryPaths")).toArray())
        paths.append(canonical(path.toString()));
    QCOMPARE(paths.value(0), parts);
    QVERIFY2(paths.contains(canonical(QLibraryInfo::path(QLibraryInfo::PluginsPath))), qPrintable(paths.join(u' ')));
    QVERIFY2(paths.contains(canonical(QFileInfo(helperPath()).absolutePath())), qPrintable(paths.join(u' ')));
}

void tst_PimUniqueApplication::chromiumFlags_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // A null and an empty value lead to the same text: a space followed by the option. With "a"
    // the result is "a", a space and the option.
    QTest::newRow("unset") << QString() << QString(QLatin1Char(' ') + chromiumFlag);
    QTest::newRow("empty") << QStringLiteral("") << QString(QLatin1Char(' ') + chromiumFlag);
    QTest::newRow("one option") << QStringLiteral("a") << QString(QLatin1String("a ") + chromiumFlag);
    // The value already contains the option's text, though only as part of a longer option, and is
    // expected to come back unchanged.
    const QString inside = QLatin1String("--x=") + chromiumFlag + QLatin1String("-more");
    QTest::newRow("flag inside a longer option") << inside << inside;
}

void tst_PimUniqueApplication::chromiumFlags()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString app = uniqueAppName("chromium");
    QString error;
    // The variable is set in the helper's environment; the log then shows what the running
    // application turned it into.
    QProcess *instance
        = m_processes->start(app, logPath(), {}, {}, { { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), value } });
    QVERIFY2(handshake(instance, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    const QList<QJsonObject> activations = events(readLog(logPath()), QStringLiteral("activate"));
    QCOMPARE(activations.size(), 1);
    QCOMPARE(activations.first().value(QLatin1String("chromiumFlags")).toString(), expected);
}

void tst_PimUniqueApplication::newInstanceRaisesFirstMainWindow_data()
{
    QTest::addColumn<int>("mainWindows");
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("no main window") << 0 << false;
    QTest::newRow("one main window") << 1 << false;
    QTest::newRow("two main windows") << 2 << false;
    QTest::newRow("a request the program does in the background") << 2 << true;
}

void tst_PimUniqueApplication::newInstanceRaisesFirstMainWindow()
{
    QFETCH(int, mainWindows);
    QFETCH(bool, inBackground);
    RecordingApplication *app = recordingApp();
    app->calls.clear();

    QWidget plain;
    std::vector<std::unique_ptr<QMainWindow>> windows;
    for (int i = 0; i < mainWindows; ++i)
        windows.push_back(std::make_unique<QMainWindow>());

    QMainWindow *first = nullptr;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (auto *window = qobject_cast<QMainWindow *>(widget)) {
            first = window;
            break;
        }
    }

    const QStringList arguments
        = { QStringLiteral("prog"), inBackground ? QStringLiteral("--in-background") : QStringLiteral("--opt") };
    QCOMPARE(app->newInstance(QByteArray("ignored"), arguments, QStringLiteral("/tmp")), 0);

    QCOMPARE(app->calls.size(), 1);
    QCOMPARE(app->calls.first().first, arguments);
    QCOMPARE(app->calls.first().second, QStringLiteral("/tmp"));
    QVERIFY(!plain.isVisible());
    for (const auto &window : windows) {
        QCOMPARE(window->isVisible(), window.get() == first && !inBackground);
        QCOMPARE(window->testAttribute(Qt::WA_NativeWindow), window.get() == first && !inBackground);
    }
}

void tst_PimUniqueApplication::simultaneousStarts()
{
    // Each start carries a marker; exactly one instance must receive all of them.
    const int rounds = 3;
    const int starts = 8;
    for (int round = 0; round < rounds; ++round) {
        // A new name and a log of its own keep the rounds apart.
        const QString app = uniqueAppName("race");
        const QString log = m_dir->filePath(QStringLiteral("race-%1.jsonl").arg(round));
        QList<QProcess *> processes;
        // All eight are started before any of them is waited for, so that they compete for the
        // name.
        for (int i = 0; i < starts; ++i)
            processes.append(m_processes->start(app, log, { QStringLiteral("marker-%1").arg(i) }));

        int instances = 0;
        for (QProcess *process : std::as_const(processes)) {
            QString error;
            const QString line = handshake(process, &error);
            QVERIFY2(!line.isEmpty(), qPrintable(error));
            if (line.startsWith(QLatin1String("instance")))
                ++instances;
        }
        QCOMPARE(instances, 1);

        QStringList received;
        // The marker is at index 1, behind the program's path. Eight activations are expected: the
        // instance's own and seven handed over.
        for (const QJsonObject &entry : waitForActivations(log, starts))
            received.append(args(entry).value(1));
        // The order in which the starts arrive is open, so both lists are sorted. Comparing them
        // whole finds lost markers as well as doubled ones.
        received.sort();
        QStringList expected;
        for (int i = 0; i < starts; ++i)
            expected.append(QStringLiteral("marker-%1").arg(i));
        expected.sort();
        QCOMPARE(received, expected);
        // Ends this round's processes, above all the instance, which would otherwise keep running
        // during the next round.
        m_processes->killAll();
    }
}

void tst_PimUniqueApplication::killedInstanceFreesName()
{
    const QString app = uniqueAppName("killed");
    QString error;
    QProcess *first = m_processes->start(app, logPath());
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    // The process gets no chance to release its name. The bus does that when the connection
    // closes, and the next start must then become the instance.
    first->kill();
    QVERIFY(first->waitForFinished(10000));

    QProcess *next = m_processes->start(app, logPath(), { QStringLiteral("after") });
    QVERIFY2(handshake(next, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Being told "instance" is not enough: the name must really belong to the new process, or
    // later starts could not find it.
    QCOMPARE(qint64(bus->servicePid(serviceName(app)).value()), next->processId());
}

void tst_PimUniqueApplication::instanceHoldsTheLock_data()
{
    QTest::addColumn<QString>("mode");
    // Whether the instance holds the lock where a start looks for it.
    QTest::addColumn<bool>("locks");
    QTest::newRow("private runtime folder") << QStringLiteral("private") << true;
    QTest::newRow("runtime folder others may enter") << QStringLiteral("open") << false;
    QTest::newRow("no runtime folder") << QString() << false;
}

// The instance holds the lock for as long as it runs, a start that hands
// over takes nothing, and the kernel frees the lock of an instance that is
// killed. Where the lock cannot be kept, starts go by the bus alone.
void tst_PimUniqueApplication::instanceHoldsTheLock()
{
    QFETCH(QString, mode);
    QFETCH(bool, locks);
    const QString runtime = m_dir->filePath(QStringLiteral("runtime-%1").arg(mode));
    if (!mode.isEmpty()) {
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | (mode == QLatin1String("open") ? QFileDevice::ReadOther | QFileDevice::ExeOther
                                                 : QFileDevice::Permissions())));
    }
    const QList<QPair<QString, QString>> env
        = { { QStringLiteral("XDG_RUNTIME_DIR"), mode.isEmpty() ? QString() : runtime } };
    const QString app = uniqueAppName("lock");
    const LockState notHeld = locks ? LockState::Free : LockState::Unknown;
    QCOMPARE(lockState(runtime, app), mode.isEmpty() ? LockState::Unknown : notHeld);

    QString error;
    QProcess *first = m_processes->start(app, logPath(), {}, {}, env);
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    QCOMPARE(lockState(runtime, app), locks ? LockState::Held : notHeld);

    QProcess *second = m_processes->start(app, logPath(), { QStringLiteral("second") }, {}, env);
    QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(waitForActivations(logPath(), 2).size(), 2);
    QCOMPARE(lockState(runtime, app), locks ? LockState::Held : notHeld);

    first->kill();
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(lockState(runtime, app), mode.isEmpty() ? LockState::Unknown : notHeld);
    QProcess *next = m_processes->start(app, logPath(), { QStringLiteral("after") }, {}, env);
    QVERIFY2(handshake(next, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    QCOMPARE(lockState(runtime, app), locks ? LockState::Held : notHeld);
}

// A lock held by a process that owns no name (a start that has not
// registered yet, or one that hangs) never keeps a start from becoming the
// instance; once the lock is free, the instance takes it at its next
// hand-over, so that later starts know again that it runs.
void tst_PimUniqueApplication::lockWithoutNameBlocksNobody()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString app = uniqueAppName("stale");
    int lock
        = VantrelInterface::HandOverProtocol::takeInstanceLock(qPrintable(runtime), serviceName(app).toStdString());
    QVERIFY(lock >= 0);
    auto release = qScopeGuard([&lock] { VantrelInterface::HandOverProtocol::releaseInstanceLock(lock); });

    QString error;
    QProcess *first = m_processes->start(app, logPath());
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    QCOMPARE(ownerPid(app), first->processId());

    VantrelInterface::HandOverProtocol::releaseInstanceLock(std::exchange(lock, -1));
    QCOMPARE(lockState(runtime, app), LockState::Free);
    QProcess *second = m_processes->start(app, logPath(), { QStringLiteral("second") });
    QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QCOMPARE(waitForActivations(logPath(), 2).size(), 2);
    QCOMPARE(lockState(runtime, app), LockState::Held);
    first->kill();
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(lockState(runtime, app), LockState::Free);
}

// A hyphen is fine in a bus name but not in an object path: the hand-over
// still reaches the instance of a program named like "vantrel-notes".
void tst_PimUniqueApplication::applicationNameWithHyphen()
{
    // The prefix puts hyphens into the name whatever uniqueAppName returns.
    const QString app = QStringLiteral("with-hyphen-") + uniqueAppName("app");
    QString error;
    QProcess *first = m_processes->start(app, logPath());
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    // If the two processes derived different object paths from the name, this start would find
    // nothing there and run as an instance of its own.
    QProcess *second = m_processes->start(app, logPath(), { QStringLiteral("handed") });
    QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);

    const QList<QJsonObject> activations = waitForActivations(logPath(), 2);
    QCOMPARE(activations.size(), 2);
    QCOMPARE(args(activations.last()), QStringList({ helperPath(), QStringLiteral("handed") }));
}

// The counterpart to secondStartHandsOver, where the token must not travel: here both helpers run
// on Wayland, and the token has to get from the second start's environment to the window that the
// first one shows.
void tst_PimUniqueApplication::waylandTokenReachesWindowSystem()
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty())
        QSKIP("weston is not installed: the Wayland hand-over needs a headless Wayland compositor");
    // The helpers need Qt's Wayland platform plugin, so each of Qt's plugin folders is searched
    // for its file.
    bool havePlugin = false;
    for (const QString &dir : QCoreApplication::libraryPaths()) {
        if (!QDir(dir + QLatin1String("/platforms")).entryList({ QStringLiteral("*qwayland*") }).isEmpty())
            havePlugin = true;
    }
    if (!havePlugin)
        QSKIP("Qt's wayland platform plugin is not installed");

    // A private runtime directory for the compositor's socket.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(
        runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString socket = QStringLiteral("vantrel-wl-%1").arg(QCoreApplication::applicationPid());
    QProcess compositor;
    QProcessEnvironment compositorEnv = QProcessEnvironment::systemEnvironment();
    compositorEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    compositor.setProcessEnvironment(compositorEnv);
    compositor.start(weston, { QStringLiteral("--backend=headless-backend.so"), QLatin1String("--socket=") + socket });
    // The helpers are clients of the compositor, so they are ended before it. The guard also
    // covers the skipped or failed paths below it.
    auto stopCompositor = qScopeGuard([&] {
        m_processes->killAll();
        compositor.terminate();
        if (!compositor.waitForFinished(5000))
            compositor.kill();
        compositor.waitForFinished(5000);
    });
    // Also ends when the compositor stops early; the next check then fails with its output.
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(runtime.filePath(socket)) || compositor.state() == QProcess::NotRunning,
        qPrintable(QString::fromUtf8(compositor.readAllStandardError())), 20000);
    QVERIFY2(compositor.state() == QProcess::Running, qPrintable(QString::fromUtf8(compositor.readAll())));

    // Shared by both helpers. The token is given as a null string, so that the first start does
    // not bring one of its own.
    const QList<QPair<QString, QString>> wayland = { { QStringLiteral("XDG_RUNTIME_DIR"), runtime.path() },
        { QStringLiteral("WAYLAND_DISPLAY"), socket }, { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland") },
        { QStringLiteral("XDG_ACTIVATION_TOKEN"), QString() },
        { QStringLiteral("VANTREL_HELPER_WINDOWS"), QStringLiteral("1") } };
    const QString app = uniqueAppName("wayland");
    QString error;
    QProcess *instance = m_processes->start(app, logPath(), {}, {}, wayland);
    QVERIFY2(handshake(instance, &error).startsWith(QLatin1String("instance")), qPrintable(error));

    // The token is a string of any bytes the compositor chose; send one with
    // characters outside ASCII to see it arrive unchanged.
    const QString token = QStringLiteral("wl-tøken-%1").arg(QCoreApplication::applicationPid());
    // The list now names the token variable twice, and the later entry has to win for the token to
    // arrive.
    QList<QPair<QString, QString>> withToken = wayland;
    withToken.append({ QStringLiteral("XDG_ACTIVATION_TOKEN"), token });
    QProcess *second = m_processes->start(app, logPath(), { QStringLiteral("again") }, {}, withToken);
    QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));

    waitForActivations(logPath(), 2);
    const QList<QJsonObject> log = readLog(logPath());
    const QList<QJsonObject> newInstances = events(log, QStringLiteral("newInstance"));
    QCOMPARE(newInstances.size(), 1);
    // The log holds the startup id as hex digits of its UTF-8 bytes, which shows it byte for byte:
    // "tø" would read 74c3b8.
    QCOMPARE(
        newInstances.first().value(QLatin1String("startupId")).toString(), QString::fromLatin1(token.toUtf8().toHex()));
    const QList<QJsonObject> activations = events(log, QStringLiteral("activate"));
    QCOMPARE(activations.size(), 2);
    // Makes sure the instance really runs on Wayland and did not fall back to another platform,
    // where the token checks would mean little.
    QCOMPARE(activations.last().value(QLatin1String("platform")).toString(), QStringLiteral("wayland"));
    // The window system held the token when the window was shown, before it was activated.
    QCOMPARE(activations.last().value(QLatin1String("tokenAtShow")).toString(), token);
    QCOMPARE(activations.last().value(QLatin1String("token")).toString(), token);
}

void tst_PimUniqueApplication::stoppedInstance_data()
{
    QTest::addColumn<bool>("resume");
    QTest::newRow("resumed while the start waits") << true;
    QTest::newRow("still stopped when the wait runs out") << false;
}

// A stopped (or busy) instance never leads to a second one: the start tells
// the user why it waits, and either hands over once the instance wakes or
// ends with an error that is not reported as success.
void tst_PimUniqueApplication::stoppedInstance()
{
    // Chooses between the two endings. Everything up to the branch below is the same for both
    // rows.
    QFETCH(bool, resume);
    const QString app = uniqueAppName("stopped");
    QString error;
    QProcess *first = m_processes->start(app, logPath());
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    const qint64 firstPid = first->processId();
    // SIGSTOP freezes the process but leaves its bus connection open, so it still owns the name
    // and does not answer.
    QCOMPARE(::kill(pid_t(firstPid), SIGSTOP), 0);
    // Wakes the process however the test ends, so that it is not left frozen. SIGCONT has no
    // effect on a process that is already running.
    auto wake = qScopeGuard([firstPid] { ::kill(pid_t(firstPid), SIGCONT); });

    // 60000 ms is longer than the checks before the wake-up can take, so the start is still
    // waiting then. 2500 ms runs out while the instance is stopped.
    const QString wait = resume ? QStringLiteral("60000") : QStringLiteral("2500");
    QProcess *second = m_processes->start(
        app, logPath(), { QStringLiteral("second") }, {}, { { QStringLiteral("VANTREL_HELPER_WAIT_MS"), wait } });
    // Taken now because QProcess no longer gives the id once the process has ended.
    const qint64 secondPid = second->processId();

    QByteArray told;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (told += second->readAllStandardError()).contains("is already running but busy"), told.constData(), 15000);
    // The notice must name the program and the process that is in the way, so that the user can
    // deal with it.
    const QByteArray owner = QStringLiteral("%1 (process %2)").arg(app).arg(firstPid).toUtf8();
    QVERIFY2(told.contains(owner), told.constData());
    QVERIFY2(told.contains("will be delivered when it answers"), told.constData());
    // Still waiting: no second instance, the name stays with the stopped one.
    QCOMPARE(second->state(), QProcess::Running);
    // No line on standard output means the start has not yet reported either outcome.
    QVERIFY(!second->canReadLine());
    QCOMPARE(ownerPid(app), firstPid);

    if (resume) {
        QCOMPARE(::kill(pid_t(firstPid), SIGCONT), 0);
        QVERIFY2(handshake(second, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
        QCOMPARE(second->exitCode(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 20000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 1);
        told += second->readAllStandardError();
        // The wait of 2500 ms is reported as 3 seconds.
        QVERIFY2(told.contains(owner + " is running but did not answer within 3 seconds; giving up"), told.constData());
        QVERIFY(!second->canReadLine());
        // Giving up must not take the name from the stopped instance.
        QCOMPARE(ownerPid(app), firstPid);
        // The third start below needs an instance that answers again.
        QCOMPARE(::kill(pid_t(firstPid), SIGCONT), 0);
    }

    // A later start is a fixed point in the instance's queue: once it has
    // landed, the request of the second start has been acted on or dropped.
    QProcess *third = m_processes->start(app, logPath(), { QStringLiteral("third") });
    QVERIFY2(handshake(third, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    // Counts the first start, the second only if it was delivered, and the third.
    const QList<QJsonObject> activations = waitForActivations(logPath(), resume ? 3 : 2);
    // The first start had no arguments of its own, so value(1) gives an empty string for it; that
    // is the first element in both expected lists.
    QStringList delivered;
    for (const QJsonObject &entry : activations)
        delivered.append(args(entry).value(1));
    if (resume)
        QCOMPARE(delivered, QStringList({ QString(), QStringLiteral("second"), QStringLiteral("third") }));
    else // told it failed, so it is not carried out behind the user's back
        QCOMPARE(delivered, QStringList({ QString(), QStringLiteral("third") }));
    // The second start must not have acted on its request itself, whether it waited successfully
    // or gave up.
    QVERIFY(!loggedBy(readLog(logPath()), secondPid));
    QCOMPARE(first->state(), QProcess::Running);
}

// A question asked in activate() does not keep the start that brought it waiting.
void tst_PimUniqueApplication::modalDialogInActivate()
{
    const QString app = uniqueAppName("modal");
    QString error;
    QProcess *first = m_processes->start(
        app, logPath(), {}, {}, { { QStringLiteral("VANTREL_HELPER_MODAL"), QStringLiteral("1") } });
    QVERIFY2(handshake(first, &error).startsWith(QLatin1String("instance")), qPrintable(error));

    // The second opens a dialog that stays open; the third arrives while it is.
    for (const QString &marker : { QStringLiteral("second"), QStringLiteral("third") }) {
        QProcess *start = m_processes->start(
            app, logPath(), { marker }, {}, { { QStringLiteral("VANTREL_HELPER_WAIT_MS"), QStringLiteral("30000") } });
        QCOMPARE(handshake(start, &error).section(QLatin1Char(' '), 2), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(start->state(), QProcess::NotRunning, 10000);
        QCOMPARE(start->exitCode(), 0);
        const QByteArray told = start->readAllStandardError();
        QVERIFY2(!told.contains("busy"), told.constData());
        // The question keeps the outcome open: the start says so and ends.
        if (marker == QLatin1String("second"))
            QVERIFY2(told.contains("is still carrying out your request"), told.constData());
    }
    const QList<QJsonObject> activations = waitForActivations(logPath(), 3);
    QCOMPARE(activations.size(), 3);
    QCOMPARE(args(activations.at(1)).value(1), QStringLiteral("second"));
    QCOMPARE(args(activations.at(2)).value(1), QStringLiteral("third"));
}

// An owner that serves the interface but refuses the request is alive: the
// start tells why and fails, it does not run as a second instance.
void tst_PimUniqueApplication::ownerRefusesRequest()
{
    const QString app = uniqueAppName("refuses");
    QDBusConnection bus = QDBusConnection::sessionBus();
    RefusingOwner owner;
    QVERIFY(bus.registerService(serviceName(app)));
    QVERIFY(bus.registerVirtualObject(objectPath(app), &owner));
    // owner is a local object, so it has to leave the bus before it is destroyed.
    auto release = qScopeGuard([&] {
        bus.unregisterObject(objectPath(app));
        bus.unregisterService(serviceName(app));
    });

    QProcess *start = m_processes->start(app, logPath(), { QStringLiteral("x") });
    // Retrying keeps the event loop running, which lets this process send the refusal the start is
    // waiting for.
    QTRY_COMPARE_WITH_TIMEOUT(start->state(), QProcess::NotRunning, 15000);
    QCOMPARE(start->exitStatus(), QProcess::NormalExit);
    QCOMPARE(start->exitCode(), 1);
    const QByteArray told = start->readAllStandardError();
    QVERIFY2(told.contains("could not take your request: the disk is full"), told.constData());
    // Neither "instance" nor "handed-over" may be printed, and the empty log shows that the
    // request was not acted on.
    QVERIFY(!start->canReadLine());
    QVERIFY(readLog(logPath()).isEmpty());
}

// A call of 63 MiB that arrives while the GUI thread is busy used to stop
// the instance's connection from being read for good (every later start then
// waited for nothing): it is refused, and the next start still lands.
void tst_PimUniqueApplication::hugeCallKeepsBusRead()
{
    const QString app = uniqueAppName("huge");
    QString error;
    // Makes the instance's activate() occupy its GUI thread for 3000 ms.
    QProcess *instance = m_processes->start(
        app, logPath(), {}, {}, { { QStringLiteral("VANTREL_HELPER_BUSY_MS"), QStringLiteral("3000") } });
    QVERIFY2(handshake(instance, &error).startsWith(QLatin1String("instance")), qPrintable(error));
    // This start keeps the instance's GUI thread busy for a while.
    QProcess *busy = m_processes->start(app, logPath(), { QStringLiteral("busy") });
    QVERIFY2(handshake(busy, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    // Once the second activation is in the log, the instance has taken the request that keeps it
    // busy, so the huge call can follow.
    QCOMPARE(waitForActivations(logPath(), 2).size(), 2);

    // 63 strings of 1048576 characters make 66060288 bytes. Lengths, terminators and padding add
    // only about 500, which stays below the array limit of 67108864, so the call can be sent at
    // all.
    const QString mebibyte(1024 * 1024, QLatin1Char('x')); // shared, not copied, by the list
    // An array may hold at most 64 MiB; this one comes close.
    const QStringList huge(63, mebibyte);
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName(app), objectPath(app), interfaceName(), QStringLiteral("newInstance"));
    call << QByteArray() << huge << QStringLiteral("/");
    // The instance has to answer with an error of its own; a call that merely ran out of time
    // would carry another error name.
    const QDBusMessage reply = callAndWait(QDBusConnection::sessionBus(), call);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
    QByteArray warned;
    QTRY_VERIFY2((warned += instance->readAllStandardError()).contains("refused a hand-over"), warned.constData());

    // The real check: the connection must still be read after the refusal. The wait of 15 seconds
    // leaves room for the rest of the busy period.
    QProcess *next = m_processes->start(app, logPath(), { QStringLiteral("next") }, {},
        { { QStringLiteral("VANTREL_HELPER_WAIT_MS"), QStringLiteral("15000") } });
    QVERIFY2(handshake(next, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    // Only the first start, "busy" and "next" may appear; the refused call must not have reached
    // activate().
    const QList<QJsonObject> activations = waitForActivations(logPath(), 3);
    QCOMPARE(activations.size(), 3);
    QCOMPARE(args(activations.last()).value(1), QStringLiteral("next"));
}

// The test object lives beside a real PimUniqueApplication because one test calls newInstance on
// it and creates widgets. start() is not called here, so this process does not go through a
// hand-over itself.
int main(int argc, char **argv)
{
    RecordingApplication app(argc, &argv);
    tst_PimUniqueApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pimuniqueapplication.moc"
