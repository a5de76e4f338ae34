// SPDX-License-Identifier: LGPL-2.1-or-later
// Every case runs twice: through the launcher and through the same program
// built the old way, as one plain executable. Standard output, standard
// error, the exit status and what reached the running instance must be the
// same. The running instance is played by this test: it owns the program's
// bus name, holds its instance lock, and answers newInstance as each case asks.
#include "bustestsupport.h"
#include "uniqueapp/handoverprotocol.h"

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVirtualObject>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>

#include <csignal>

namespace
{
const QString interfaceName = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "PIMUniqueApplication");

enum class Owner {
    None, // nobody owns the name
    NotServing, // the name is owned, but nothing serves the interface
    Answers, // answers newInstance with the case's integer at once
    AnswersLate, // answers after a second and a half: the start says it waits
    NeverAnswers, // keeps the call unanswered: the start gives up
    Refuses, // answers with an error the program cannot handle itself
    // Answer newInstance with 0 at once, as a program that has the request,
    // and then, asked how it ended:
    Tells, // answers with the case's integer at once
    TellsLate, // answers after a second and a half: the start says it is carried out
    NeverTells, // never answers: the start stops waiting and says it is still at work
    LeavesUntold, // as when it ended meanwhile
    CannotTell, // answers with another error
};

/*! The running instance as the test plays it. */
class FakeInstance : public QDBusVirtualObject
{
public:
    Owner owner = Owner::Answers;
    int answer = 0;
    QList<QVariantList> calls;
    QStringList senders;
    // Whether the process that called had Qt loaded, call by call.
    QList<bool> callerHadQt;

    int asked = 0;

    QString introspect(const QString &) const override { return QString(); }

    bool tellsOutcome() const
    {
        return owner == Owner::Tells || owner == Owner::TellsLate || owner == Owner::NeverTells
            || owner == Owner::LeavesUntold || owner == Owner::CannotTell;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == interfaceName && message.member() == QLatin1String("outcome"))
            return tell(message, connection);
        if (message.interface() != interfaceName || message.member() != QLatin1String("newInstance"))
            return false;
        calls.append(message.arguments());
        senders.append(message.service());
        QDBusConnection bus = connection;
        // The caller waits for the answer, so its process is there to look at.
        const QDBusReply<uint> pid = bus.interface()->servicePid(message.service());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid.value()));
        callerHadQt.append(pid.isValid() && maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Core"));
        switch (owner) {
        case Owner::Answers:
            bus.send(message.createReply(answer));
            break;
        case Owner::AnswersLate:
            QTimer::singleShot(1500, [bus, reply = message.createReply(answer)]() mutable { bus.send(reply); });
            break;
        case Owner::Refuses:
            // Placeholders in a reason are the reason's own, printed as they are.
            bus.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Not from you (%1 of %2).")));
            break;
        case Owner::Tells:
        case Owner::TellsLate:
        case Owner::NeverTells:
        case Owner::LeavesUntold:
        case Owner::CannotTell:
            bus.send(message.createReply(0));
            break;
        default:
            break;
        }
        return true;
    }

private:
    bool tell(const QDBusMessage &message, const QDBusConnection &connection)
    {
        ++asked;
        QDBusConnection bus = connection;
        switch (owner) {
        case Owner::Tells:
            bus.send(message.createReply(answer));
            break;
        case Owner::TellsLate:
            QTimer::singleShot(1500, [bus, reply = message.createReply(answer)]() mutable { bus.send(reply); });
            break;
        case Owner::LeavesUntold:
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QString()));
            break;
        case Owner::CannotTell:
            bus.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("No request of yours.")));
            break;
        default:
            break;
        }
        return true;
    }
};

/*! Who holds the program's instance lock while a case runs. */
enum class Lock {
    WithName, // the owner of the name, if any, as every instance does
    NotHeld, // nobody: an owner built before the lock existed
    WithoutName, // the test, while nobody owns the name (a start that has not registered it yet)
};

struct Outcome
{
    QString out;
    QString err;
    int status = -1;
    QList<QVariantList> calls;
    QList<bool> callerHadQt;
    // The unique bus names of the processes that called.
    QStringList senders;
    // How often the start asked how its request ended.
    int asked = 0;
};

/*! The object path the program serves: its application name with '-' written as '_'. */
QString objectPath(const QString &application)
{
    // For example, "my-app" gives "/my_app_PimApplication"; D-Bus allows only letters, digits and
    // underscores between the slashes of a path.
    QString path = QLatin1Char('/') + application + QLatin1String("_PimApplication");
    return path.replace(QLatin1Char('-'), QLatin1Char('_'));
}
}

Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(Lock)

class tst_Launcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameAsFullProgram_data();
    void sameAsFullProgram();
    void handOverAsksTheBusNothing();
    void firstStartLeavesTheBusToTheProgram_data();
    void firstStartLeavesTheBusToTheProgram();

private:
    QString startedByTheBus() const { return m_dir.filePath(QStringLiteral("started-by-the-bus")); }
    static bool startCompositor(QProcess *compositor, const QTemporaryDir &runtime, QString *socketOrError);
    Outcome run(const QString &program, const QString &application, const QStringList &arguments, Owner owner,
        int answer, const QStringList &environment, const QString &directory, Lock lock = Lock::WithName);

    // Working directory of the runs; it also holds the subfolder for the row with unusualFolder
    // set.
    QTemporaryDir m_dir;
};

void tst_Launcher::initTestCase()
{
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Ordner für Grüße")));
    // As the desktop's service files make it: a start that calls the name
    // while nobody owns it must not have the bus start a program for it.
    const QString made = BusTest::makeActivatable(
        QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "vantrel_launcher_probe"), startedByTheBus());
    QVERIFY2(made.isEmpty(), qPrintable(made));
}

/*! Starts a headless Wayland compositor with its socket in \a runtime. */
bool tst_Launcher::startCompositor(QProcess *compositor, const QTemporaryDir &runtime, QString *socketOrError)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    // Only the owner may have access, as is required of an XDG runtime directory.
    if (!runtime.isValid()
        || !QFile::setPermissions(
            runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *socketOrError = QStringLiteral("no private runtime folder");
        return false;
    }
    const QString socket = QStringLiteral("vantrel-launcher-%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    compositor->setProcessEnvironment(env);
    compositor->start(weston, { QStringLiteral("--backend=headless-backend.so"), QLatin1String("--socket=") + socket });
    // Waiting also ends when the process stops, so a compositor that fails to start does not use
    // up the 20 seconds.
    const bool up = QTest::qWaitFor(
        [&] { return QFileInfo::exists(runtime.filePath(socket)) || compositor->state() == QProcess::NotRunning; },
        20000);
    // An existing socket is not enough: the compositor may have created it and then ended.
    if (!up || compositor->state() != QProcess::Running) {
        *socketOrError = QString::fromUtf8(compositor->readAll());
        return false;
    }
    *socketOrError = socket;
    return true;
}

Outcome tst_Launcher::run(const QString &program, const QString &application, const QStringList &arguments, Owner owner,
    int answer, const QStringList &environment, const QString &directory, Lock lock)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    for (const QString &change : environment) {
        if (change.startsWith(QLatin1Char('-')))
            env.remove(change.mid(1));
        else
            env.insert(change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX) + application;
    // The lock in the runtime folder the program sees.
    const bool holdsLock = lock == Lock::WithoutName || (lock == Lock::WithName && owner != Owner::None);
    const int instanceLock = holdsLock ? VantrelInterface::HandOverProtocol::takeInstanceLock(
                                 qPrintable(env.value(QStringLiteral("XDG_RUNTIME_DIR"))), service.toStdString())
                                       : -1;
    auto releaseLock
        = qScopeGuard([instanceLock] { VantrelInterface::HandOverProtocol::releaseInstanceLock(instanceLock); });
    if (holdsLock && instanceLock < 0)
        qFatal("cannot hold the program's instance lock");
    FakeInstance instance;
    instance.owner = owner;
    instance.answer = answer;
    if (owner != Owner::None && !bus.registerService(service))
        qFatal("cannot own the program's bus name");
    if (owner != Owner::None && owner != Owner::NotServing
        && !bus.registerVirtualObject(objectPath(application), &instance))
        qFatal("cannot serve the program's object");
    if (instance.tellsOutcome()
        && !bus.registerVirtualObject(objectPath(application) + QLatin1String("/HandOver"), &instance))
        qFatal("cannot serve the outcome object");

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    // The event loop runs meanwhile: this process answers the program's call.
    const bool ended = process.waitForStarted(10000)
        && QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 20000);
    if (!ended)
        process.kill();
    process.waitForFinished(5000);

    bus.unregisterObject(objectPath(application) + QLatin1String("/HandOver"));
    bus.unregisterObject(objectPath(application));
    if (owner != Owner::None)
        bus.unregisterService(service);
    releaseLock.dismiss();
    VantrelInterface::HandOverProtocol::releaseInstanceLock(instanceLock);

    Outcome outcome;
    // The program's own path is in --help and in its first argument; the two builds differ there.
    const auto normal = [&program](const QByteArray &text) {
        return QString::fromUtf8(text).replace(program, QStringLiteral("<program>"));
    };
    outcome.out = normal(process.readAllStandardOutput());
    outcome.err = normal(process.readAllStandardError());
    outcome.status = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (QVariantList call : std::as_const(instance.calls)) {
        QStringList sent = call.value(1).toStringList();
        if (!sent.isEmpty() && sent.first() == program)
            sent.first() = QStringLiteral("<program>");
        call[1] = sent;
        outcome.calls.append(call);
    }
    outcome.callerHadQt = instance.callerHadQt;
    outcome.senders = instance.senders;
    outcome.asked = instance.asked;
    return outcome;
}

void tst_Launcher::sameAsFullProgram_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QString>("direct");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("unusualFolder");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("handOvers");
    // Whether the launcher hands over itself, without loading the program.
    QTest::addColumn<bool>("byLauncher");
    // The startup id the instance must receive.
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<Lock>("lock");

    const QString launcher = QStringLiteral(PROBE_LAUNCHER);
    const QString direct = QStringLiteral(PROBE_DIRECT);
    const QString probe = QStringLiteral("vantrel_launcher_probe");
    const auto row
        = [&](const char *name, const QStringList &arguments, Owner owner, int answer, const QStringList &environment,
              bool unusual, int status, int handOvers, bool byLauncher = false, Lock lock = Lock::WithName) {
              QTest::newRow(name) << launcher << direct << probe << arguments << owner << answer << environment
                                  << unusual << status << handOvers << byLauncher << QByteArray() << lock;
          };
    const QStringList none;
    row("second start with arguments",
        { QStringLiteral("--add"), QStringLiteral("milk"), QStringLiteral("-f"), QStringLiteral("plain"),
            QStringLiteral("--"), QStringLiteral("--flag") },
        Owner::Answers, 0, none, false, 0, 1, true);
    row("second start, the instance answers non-zero", { QStringLiteral("--flag") }, Owner::Answers, 3, none, false, 3,
        1, true);
    // A negative answer is a failure too, never "handed over"; the status is its low byte.
    row("second start, the instance answers -1", { QStringLiteral("--flag") }, Owner::Answers, -1, none, false, 255, 1,
        true);
    row("--help", { QStringLiteral("--help") }, Owner::Answers, 0, none, false, 0, 0);
    row("-h", { QStringLiteral("-h") }, Owner::Answers, 0, none, false, 0, 0);
    row("--version", { QStringLiteral("--version") }, Owner::Answers, 0, none, false, 0, 0);
    row("unknown option", { QStringLiteral("--bogus") }, Owner::Answers, 0, none, false, 1, 0);
    row("missing value", { QStringLiteral("--add") }, Owner::Answers, 0, none, false, 1, 0);
    row("value after '='", { QStringLiteral("--add=milk") }, Owner::Answers, 0, none, false, 0, 1);
    row("compacted short option", { QStringLiteral("-ff") }, Owner::Answers, 0, none, false, 0, 1);
    row("an option Qt takes for itself", { QStringLiteral("-reverse"), QStringLiteral("--add"), QStringLiteral("x") },
        Owner::Answers, 0, none, false, 0, 1);
    row("no instance running", none, Owner::None, 0, none, false, 10, 0);
    // The lock saves questions, the bus decides: an instance without the
    // lock still gets the request (from the program, which asks the bus),
    // and a lock without an instance keeps nobody from becoming one.
    row("an instance that does not hold the lock", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::Answers, 0,
        none, false, 0, 1, false, Lock::NotHeld);
    row("the lock held, no instance", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::None, 0, none, false, 10,
        0, false, Lock::WithoutName);
    row("no private runtime folder", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::Answers, 0,
        { QStringLiteral("-XDG_RUNTIME_DIR") }, false, 0, 1, false, Lock::NotHeld);
    row("no session bus", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::Answers, 0,
        { QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus") }, false, 10, 0);
    row("no session bus address", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::Answers, 0,
        { QStringLiteral("-DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("-DISPLAY") }, false, 10, 0);
    row("owner does not serve the interface", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::NotServing, 0,
        none, false, 10, 0);
    row("owner answers late", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::AnswersLate, 0, none, false, 0,
        1, true);
    row("owner never answers", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::NeverAnswers, 0, none, false, 1,
        1, true);
    row("owner refuses", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::Refuses, 0, none, false, 1, 1, true);
    // A program takes the request at once and tells afterwards how it ended.
    row("the instance tells the request failed", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::Tells, 3,
        none, false, 3, 1, true);
    row("the instance tells it was carried out", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::Tells, 0,
        none, false, 0, 1, true);
    row("the instance tells late", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::TellsLate, 2, none, false,
        2, 1, true);
    row("the instance never tells", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::NeverTells, 0, none, false,
        0, 1, true);
    row("the instance leaves without telling", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::LeavesUntold, 0,
        none, false, 1, 1, true);
    row("the instance cannot tell", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::CannotTell, 0, none, false,
        1, 1, true);
    row("non-ASCII arguments and folder",
        { QStringLiteral("--add"), QStringLiteral("Grüße 🎉"), QStringLiteral("ünïcode"), QStringLiteral("日本") },
        Owner::Answers, 0, none, true, 0, 1, true);
    row("activation token, not on Wayland", { QStringLiteral("-f") }, Owner::Answers, 0,
        { QStringLiteral("XDG_ACTIVATION_TOKEN=token-tøken") }, false, 0, 1, true);
    row("activation token, a platform list", { QStringLiteral("-f") }, Owner::Answers, 0,
        { QStringLiteral("XDG_ACTIVATION_TOKEN=token-1"), QStringLiteral("QT_QPA_PLATFORM=offscreen;minimal") }, false,
        0, 1);
    // On Wayland (a headless compositor, started by the test) the token is sent.
    QTest::newRow("activation token on Wayland")
        << launcher << direct << probe << QStringList { QStringLiteral("-f") } << Owner::Answers << 0
        << QStringList { QStringLiteral("WAYLAND"), QStringLiteral("XDG_ACTIVATION_TOKEN=wl-tøken") } << false << 0 << 1
        << true << QStringLiteral("wl-tøken").toUtf8() << Lock::WithName;
    row("the library's debug messages on", { QStringLiteral("-f") }, Owner::Answers, 0,
        { QStringLiteral("QT_LOGGING_RULES=" VANTRELINTERFACE_ORGANISATION_PREFIX "pim.vantrelinterface.debug=true") },
        false, 0, 1);
    row("messages in another language", { QStringLiteral("-f") }, Owner::Answers, 0,
        { QStringLiteral("LANG=de_DE.UTF-8") }, false, 0, 1);
    // A session bus daemon of its own, stopped (SIGSTOP) by the test: the
    // start says after a second that the bus does not answer, and ends at
    // the hand-over timeout with status 1.
    row("the session bus does not answer", { QStringLiteral("--add"), QStringLiteral("x") }, Owner::None, 0,
        { QStringLiteral("STOPPED_BUS") }, false, 1, 0);

#ifdef NOTES_LAUNCHER
    const QString notes = QStringLiteral("vantrel_notes");
    const auto notesRow = [&](const char *name, const QStringList &arguments, int answer, int status, int handOvers) {
        QTest::newRow(name) << QStringLiteral(NOTES_LAUNCHER) << QStringLiteral(NOTES_DIRECT) << notes << arguments
                            << Owner::Answers << answer << none << false << status << handOvers << (handOvers > 0)
                            << QByteArray() << Lock::WithName;
    };
    notesRow("notes: second start", { QStringLiteral("--new"), QStringLiteral("Buy milk") }, 0, 0, 1);
    notesRow("notes: the instance could not save", { QStringLiteral("--new-note") }, 1, 1, 1);
    // The shell's handler answers -1 for a request it cannot take.
    notesRow("notes: the instance answers -1", { QStringLiteral("--new-note") }, -1, 255, 1);
    notesRow("notes: --help", { QStringLiteral("--help") }, 0, 0, 0);
    notesRow("notes: --version", { QStringLiteral("--version") }, 0, 0, 0);
    notesRow("notes: unknown option", { QStringLiteral("--nope") }, 0, 1, 0);
    notesRow("notes: missing value", { QStringLiteral("--new") }, 0, 1, 0);
#endif
#ifdef AGENDA_LAUNCHER
    // The agenda's texts and options are its own: each program's are checked.
    const QString agenda = QStringLiteral("vantrel_agenda");
    const auto agendaRow = [&](const char *name, const QStringList &arguments, int answer, int status, int handOvers) {
        QTest::newRow(name) << QStringLiteral(AGENDA_LAUNCHER) << QStringLiteral(AGENDA_DIRECT) << agenda << arguments
                            << Owner::Answers << answer << none << false << status << handOvers << (handOvers > 0)
                            << QByteArray() << Lock::WithName;
    };
    agendaRow("agenda: second start",
        { QStringLiteral("--add"), QStringLiteral("Dentist"), QStringLiteral("--at"), QStringLiteral("9:30"),
            QStringLiteral("--date"), QStringLiteral("2031-03-04") },
        0, 0, 1);
    agendaRow("agenda: the instance could not save", { QStringLiteral("--add"), QStringLiteral("Dentist") }, 2, 2, 1);
    agendaRow("agenda: missing value", { QStringLiteral("--at") }, 0, 1, 0);
    // --sync is the program's to carry out: the launcher runs it. Alone, no
    // account is set up here; handed over, the instance played here cannot
    // tell how a sync went; with an entry to add, it is refused.
    QTest::newRow("agenda: --sync, no instance")
        << QStringLiteral(AGENDA_LAUNCHER) << QStringLiteral(AGENDA_DIRECT) << agenda
        << QStringList { QStringLiteral("--sync") } << Owner::None << 0 << none << false << 1 << 0 << false
        << QByteArray() << Lock::NotHeld;
    QTest::newRow("agenda: --sync, handed over")
        << QStringLiteral(AGENDA_LAUNCHER) << QStringLiteral(AGENDA_DIRECT) << agenda
        << QStringList { QStringLiteral("--sync") } << Owner::Tells << 0 << none << false << 1 << 1 << false
        << QByteArray() << Lock::WithName;
    agendaRow("agenda: --sync with an entry",
        { QStringLiteral("--sync"), QStringLiteral("--add"), QStringLiteral("x") }, 0, 1, 0);
#endif
}

void tst_Launcher::sameAsFullProgram()
{
    QFETCH(QString, launcher);
    QFETCH(QString, direct);
    QFETCH(QString, application);
    QFETCH(QStringList, arguments);
    QFETCH(Owner, owner);
    QFETCH(int, answer);
    QFETCH(QStringList, environment);
    QFETCH(bool, unusualFolder);
    QFETCH(int, status);
    QFETCH(int, handOvers);
    QFETCH(bool, byLauncher);
    QFETCH(QByteArray, startupId);
    QFETCH(Lock, lock);

    QProcess compositor;
    QTemporaryDir runtime;
    auto stopCompositor = qScopeGuard([&compositor] {
        if (compositor.state() == QProcess::NotRunning)
            return;
        compositor.terminate();
        if (!compositor.waitForFinished(5000))
            compositor.kill();
        compositor.waitForFinished(5000);
    });
    if (environment.removeAll(QStringLiteral("WAYLAND"))) {
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
            QSKIP("weston is not installed: the Wayland case needs a headless Wayland compositor");
        QString socket;
        QVERIFY2(startCompositor(&compositor, runtime, &socket), qPrintable(socket));
        environment << QStringLiteral("QT_QPA_PLATFORM=wayland") << QLatin1String("WAYLAND_DISPLAY=") + socket
                    << QLatin1String("XDG_RUNTIME_DIR=") + runtime.path();
    }

    QProcess daemon;
    auto stopDaemon = qScopeGuard([&daemon] {
        if (daemon.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(daemon.processId()), SIGCONT);
        daemon.kill();
        daemon.waitForFinished(5000);
    });
    const bool stoppedBus = environment.removeAll(QStringLiteral("STOPPED_BUS"));
    if (stoppedBus) {
        daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        QVERIFY2(daemon.waitForReadyRead(10000), qPrintable(daemon.errorString()));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        QCOMPARE(::kill(pid_t(daemon.processId()), SIGSTOP), 0);
        environment << QLatin1String("DBUS_SESSION_BUS_ADDRESS=") + address;
    }

    const QString directory = unusualFolder ? m_dir.filePath(QStringLiteral("Ordner für Grüße")) : m_dir.path();
    const Outcome expected = run(direct, application, arguments, owner, answer, environment, directory, lock);
    const Outcome actual = run(launcher, application, arguments, owner, answer, environment, directory, lock);

    // The case is the one it claims to be. Qt takes its own options off the
    // command line before the program reads it.
    QVERIFY2(expected.status == status,
        qPrintable(QStringLiteral("status %1, output: %2%3").arg(expected.status).arg(expected.out, expected.err)));
    QCOMPARE(expected.calls.size(), handOvers);
    QStringList sent = arguments;
    sent.removeAll(QStringLiteral("-reverse"));
    for (const QVariantList &call : expected.calls) {
        QCOMPARE(call.value(1).toStringList().mid(1), sent);
        QCOMPARE(call.value(2).toString(), QDir(directory).canonicalPath());
        QCOMPARE(call.value(0).toByteArray(), startupId);
    }

    if (stoppedBus) {
        QVERIFY2(
            expected.err.contains(QLatin1String("The session bus (D-Bus) is not answering")), qPrintable(expected.err));
        QVERIFY2(expected.err.contains(QLatin1String("did not answer within 3 seconds")), qPrintable(expected.err));
    }
    if (owner == Owner::Refuses)
        QVERIFY2(expected.err.endsWith(QLatin1String(" could not take your request: Not from you (%1 of %2).\n")),
            qPrintable(expected.err));
    // A program that has the request is never called busy: it answered.
    if (owner != Owner::AnswersLate && owner != Owner::NeverAnswers)
        QVERIFY2(!expected.err.contains(QLatin1String("busy")), qPrintable(expected.err));
    // Only an answer of 0 leads to the question how the request ended.
    if (owner >= Owner::Tells)
        QCOMPARE(expected.asked, 1);

    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, expected.err);
    QCOMPARE(actual.status, expected.status);
    QCOMPARE(actual.calls, expected.calls);
    QCOMPARE(actual.asked, expected.asked);
    QCOMPARE(expected.callerHadQt, QList<bool>(handOvers, true));
    QCOMPARE(actual.callerHadQt, QList<bool>(handOvers, !byLauncher));
    QVERIFY(!QFile::exists(startedByTheBus()));
}

// The launcher's hand-over asks the bus daemon nothing beyond its greeting:
// it calls the name at once, as the program does.
void tst_Launcher::handOverAsksTheBusNothing()
{
    BusTest::Monitor monitor;
    QVERIFY(monitor.isWatching());
    const Outcome outcome = run(QStringLiteral(PROBE_LAUNCHER), QStringLiteral("vantrel_launcher_probe"),
        { QStringLiteral("-f") }, Owner::Tells, 0, {}, m_dir.path());
    QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
    QCOMPARE(outcome.callerHadQt, QList<bool> { false });
    QCOMPARE(outcome.asked, 1);
    QCOMPARE(monitor.askedOfTheBus(outcome.senders.value(0)), QStringList { QStringLiteral("Hello") });
}

void tst_Launcher::firstStartLeavesTheBusToTheProgram_data()
{
    QTest::addColumn<Lock>("lock");
    // Connections the launcher makes beside those of the program it loads.
    QTest::addColumn<int>("ownConnections");
    QTest::newRow("nobody holds the lock: the launcher does not connect") << Lock::NotHeld << 0;
    // The launcher tries the bus and, when it drops the connection, loads the program.
    QTest::newRow("the lock held: the launcher asks the bus first") << Lock::WithoutName << 1;
}

// A first start through the launcher connects to the bus as often as the
// program started alone, plus the launcher's own try when the lock tells it
// somebody may run. The bus here is a socket of the test that counts the
// connections and closes each at once, so that the program runs without one.
void tst_Launcher::firstStartLeavesTheBusToTheProgram()
{
    QFETCH(Lock, lock);
    QFETCH(int, ownConnections);
    QLocalServer fakeBus;
    QVERIFY2(fakeBus.listen(m_dir.filePath(QStringLiteral("fake-bus"))), qPrintable(fakeBus.errorString()));
    int connections = 0;
    const auto take = [&] {
        while (QLocalSocket *socket = fakeBus.nextPendingConnection()) {
            ++connections;
            socket->abort();
            socket->deleteLater();
        }
    };
    connect(&fakeBus, &QLocalServer::newConnection, this, take);
    const QStringList environment { QLatin1String("DBUS_SESSION_BUS_ADDRESS=unix:path=") + fakeBus.fullServerName() };
    const QStringList arguments { QStringLiteral("--add"), QStringLiteral("x") };

    QList<int> counted;
    QList<Outcome> outcomes;
    for (const QString &program : { QStringLiteral(PROBE_DIRECT), QStringLiteral(PROBE_LAUNCHER) }) {
        connections = 0;
        outcomes.append(run(program, QStringLiteral("vantrel_launcher_probe"), arguments, Owner::None, 0, environment,
            m_dir.path(), lock));
        // Connections still waiting to be taken count too.
        while (fakeBus.waitForNewConnection(0) || fakeBus.hasPendingConnections())
            take();
        counted.append(connections);
    }
    QVERIFY2(outcomes.first().status == 10, qPrintable(outcomes.first().err));
    QCOMPARE(outcomes.last().status, outcomes.first().status);
    QCOMPARE(outcomes.last().out, outcomes.first().out);
    QCOMPARE(outcomes.last().err, outcomes.first().err);
    QVERIFY(counted.first() > 0);
    QCOMPARE(counted.last(), counted.first() + ownConnections);
}

// Runs on a QCoreApplication, so the test process itself needs no display.
QTEST_GUILESS_MAIN(tst_Launcher)
#include "tst_launcher.moc"
