// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers org.freedesktop.Application on standalone programs and shell handlers, called by gdbus, and bus activation.
#include "desktoptestsupport.h"
#include "uniqueapp/freedesktopapplication_p.h"
#include "uniqueapptestsupport.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace DesktopTest;
using UniqueAppTest::args;
using UniqueAppTest::events;
using UniqueAppTest::readLog;
using UniqueAppTest::serviceName;
using UniqueAppTest::uniqueAppName;

namespace
{
// Each test that sends requests starts the helper program as "app" or "handler", calls it over
// D-Bus with gdbusCall and judges the outcome twice: by the reply, and by the entries the helper
// writes to a log in the test's own directory. Tests note the log's length before calling, so that
// what the helper logged while starting is left out. The slots for requests, refusals, outcomes
// and Wayland tokens use the session bus. The two activation slots start a bus of their own, since
// they need a service file that its daemon reads.
QString desktopHelperPath()
{
    return QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel_desktop_helper");
}

// Reads the whole log again on each call, so a QTRY macro can poll it while the helper is still
// writing. When nothing was added since first was counted, mid() gives an empty list rather than
// an error.
QList<QJsonObject> entriesFrom(const QString &log, qsizetype first)
{
    return readLog(log).mid(first);
}
}

// QtTest uses one object for all slots and rows, so whatever one row must not pass on to the next
// belongs in the two members that init() makes afresh.
class tst_FreedesktopApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void objectPath_data();
    void objectPath();
    void requestReachesNewInstance_data();
    void requestReachesNewInstance();
    void refusedRequest_data();
    void refusedRequest();
    void outcomeReachesCaller_data();
    void outcomeReachesCaller();
    void waylandTokenReachesWindowSystem_data();
    void waylandTokenReachesWindowSystem();
    void activationStartsProgram();
    void activationReachesRunningShell();

private:
    /*! Starts the helper as \a mode ("app" or "handler") named \a name on the bus of \a env. */
    bool startHelper(const QString &mode, const QString &name, const QProcessEnvironment &env, QString *error);

    // Lies inside m_dir, so each row has a log of its own. Valid only between init() and
    // cleanup(), as m_dir is null outside them.
    QString logPath() const { return m_dir->filePath(QStringLiteral("log.jsonl")); }

    // The helper runs in this directory and logs to it. Declared before m_processes, so that even
    // without cleanup() it is destroyed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Gathers the processes of one row: helper, compositor and bus daemon. A process which the
    // daemon starts is not known here until its pid is appended to pids.
    std::unique_ptr<Started> m_processes;
};

// When this fails QtTest runs none of the tests, so a missing helper or bus is reported once, with
// its cause, and not as a failed start in every row.
void tst_FreedesktopApplication::initTestCase()
{
    QVERIFY2(QFileInfo::exists(desktopHelperPath()), qPrintable(desktopHelperPath()));
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
}

// QtTest calls this before every row, not just every slot, so each row begins without a log and
// without processes.
void tst_FreedesktopApplication::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_processes = std::make_unique<Started>();
}

// Runs after failed and skipped rows too, which is why the tests can return early from a QVERIFY
// without tidying up. The processes go first, because they work in the directory removed next.
void tst_FreedesktopApplication::cleanup()
{
    m_processes.reset();
    m_dir.reset();
}

// Reports failure through the return value and error, as a QVERIFY in here would only leave this
// function and let the calling test go on. The error pointer must not be null.
bool tst_FreedesktopApplication::startHelper(
    const QString &mode, const QString &name, const QProcessEnvironment &env, QString *error)
{
    // The last argument is the working directory; requestReachesNewInstance() later expects to
    // find it in the "cwd" of the logged request.
    QProcess *helper = m_processes->start(desktopHelperPath(), { mode, name, logPath() }, env, m_dir->path());
    // Callers count the log and send their request as soon as this returns, without a retry, so
    // the helper has to be reachable on the bus by the time it prints "ready".
    const QString line = firstLine(helper);
    if (!line.startsWith(QLatin1String("ready"))) {
        *error = QStringLiteral("the %1 helper did not start: %2").arg(mode, line);
        return false;
    }
    return true;
}

void tst_FreedesktopApplication::objectPath_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::newRow("dots become slashes") << QStringLiteral("org.vantrel.vantrel_notes")
                                         << QStringLiteral("/org/vantrel/vantrel_notes");
    // D-Bus allows hyphens in bus names but not in object paths. The mapping therefore cannot be
    // reversed: this service and the one in the row above share a path.
    QTest::newRow("hyphens become underscores")
        << QStringLiteral("org.vantrel.vantrel-notes") << QStringLiteral("/org/vantrel/vantrel_notes");
    QTest::newRow("digits and capitals stay")
        << QStringLiteral("org.example.App2") << QStringLiteral("/org/example/App2");
}

void tst_FreedesktopApplication::objectPath()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QCOMPARE(VantrelInterface::FreedesktopNames::objectPath(service), path);
}

// Eight rows for each of the two modes. Each item of callArguments is one argument in GVariant
// text, the way gdbus reads it. The expected arguments leave out the program name, which the test
// puts in front.
void tst_FreedesktopApplication::requestReachesNewInstance_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("callArguments");
    QTest::addColumn<QStringList>("expectedArguments");
    QTest::addColumn<QString>("startupId");

    // An empty dictionary shows no element type in GVariant text, so the annotation in front
    // states it. The "@as []" and "@av []" below are written that way for the same reason.
    const QString none = QStringLiteral("@a{sv} {}");
    for (const QString &mode : { QStringLiteral("app"), QStringLiteral("handler") }) {
        const QByteArray on = mode.toLatin1() + ": ";
        QTest::newRow(on + "Activate with an activation token")
            << mode << QStringLiteral("Activate") << QStringList { QStringLiteral("{'activation-token': <'tok'>}") }
            << QStringList() << QStringLiteral("tok");
        QTest::newRow(on + "Activate with a startup id")
            << mode << QStringLiteral("Activate")
            << QStringList { QStringLiteral("{'desktop-startup-id': <'x11-id_TIME7'>}") } << QStringList()
            << QStringLiteral("x11-id_TIME7");
        // With both keys present only the activation token may arrive. Its "ø" also checks that
        // text outside ASCII comes through unchanged.
        QTest::newRow(on + "the activation token wins over the startup id")
            << mode << QStringLiteral("Activate")
            << QStringList { QStringLiteral("{'desktop-startup-id': <'x11'>, 'activation-token': <'wl-tøken'>}") }
            << QStringList() << QStringLiteral("wl-tøken");
        QTest::newRow(on + "Activate without platform data")
            << mode << QStringLiteral("Activate") << QStringList { none } << QStringList() << QString();
        // The addresses must arrive as decoded paths: "%20" is a space, the two bytes "%C3%B8" are
        // one "ø", and the host "localhost" counts as this machine. "%23" and "%3F" belong to the
        // file name and become "#" and "?", whereas the bare characters are refused in
        // refusedRequest_data().
        QTest::newRow(on + "Open local files")
            << mode << QStringLiteral("Open")
            << QStringList { stringList({ QStringLiteral("file:///tmp/a%20b.txt"),
                                 QStringLiteral("file:///home/u/n%C3%B8tes"), QStringLiteral("file://localhost/srv/x"),
                                 QStringLiteral("file:///tmp/%23a%3Fb") }),
                   QStringLiteral("{'activation-token': <'open-tok'>}") }
            << QStringList { QStringLiteral("/tmp/a b.txt"), QStringLiteral("/home/u/nøtes"), QStringLiteral("/srv/x"),
                   QStringLiteral("/tmp/#a?b") }
            << QStringLiteral("open-tok");
        // An empty list is a valid request. It arrives with the program name alone, just as
        // Activate does.
        QTest::newRow(on + "Open nothing")
            << mode << QStringLiteral("Open") << QStringList { QStringLiteral("@as []"), none } << QStringList()
            << QString();
        QTest::newRow(on + "an action of a flag")
            << mode << QStringLiteral("ActivateAction")
            << QStringList { QStringLiteral("'new-note'"), QStringLiteral("@av []"),
                   QStringLiteral("{'activation-token': <'act'>}") }
            << QStringList { QStringLiteral("--new-note") } << QStringLiteral("act");
        // Name and text must arrive as one argument joined by "=". Passed as two, a text beginning
        // with "-", like this one, could be taken for another option.
        QTest::newRow(on + "an action with a text")
            << mode << QStringLiteral("ActivateAction")
            << QStringList { QStringLiteral("'new'"), QStringLiteral("[<'-Buy milk'>]"), none }
            << QStringList { QStringLiteral("--new=-Buy milk") } << QString();
    }
}

void tst_FreedesktopApplication::requestReachesNewInstance()
{
    QFETCH(QString, mode);
    QFETCH(QString, method);
    QFETCH(QStringList, callArguments);
    QFETCH(QStringList, expectedArguments);
    QFETCH(QString, startupId);

    // A '-' in the name: the desktop's path has '_' in its place, on both sides.
    const QString name = uniqueAppName("desk-top");
    QString error;
    QVERIFY2(startHelper(mode, name, QProcessEnvironment::systemEnvironment(), &error), qPrintable(error));
    // Taken after the helper is ready and before the call, so entriesFrom() returns what the
    // request caused.
    const qsizetype before = readLog(logPath()).size();

    const Reply reply = gdbusCall(sessionBus, serviceName(name), method, callArguments);
    QVERIFY2(reply.ok, qPrintable(reply.text));

    // The log is written by another process, so it is polled instead of being expected at the
    // moment gdbus returns.
    QTRY_VERIFY(!events(entriesFrom(logPath(), before), QStringLiteral("activate")).isEmpty());
    // One snapshot for all comparisons below, so that they speak about the same entries.
    const QList<QJsonObject> log = entriesFrom(logPath(), before);
    // The request looks like a command line, with the name in the program's place: the action
    // "new" with "-Buy milk" gives the name followed by "--new=-Buy milk".
    const QStringList arguments = QStringList(name) + expectedArguments;
    const QList<QJsonObject> activations = events(log, QStringLiteral("activate"));
    QCOMPARE(activations.size(), 1);
    QCOMPARE(args(activations.first()), arguments);
    // The desktop's calls carry no working directory, so the new instance gets the helper's own,
    // the one startHelper() chose.
    QCOMPARE(activations.first().value(QLatin1String("cwd")).toString(), m_dir->path());
    if (mode == QLatin1String("app")) {
        // The handler's newInstance cannot be overridden; its token shows only on Wayland (below).
        const QList<QJsonObject> newInstances = events(log, QStringLiteral("newInstance"));
        QCOMPARE(newInstances.size(), 1);
        QCOMPARE(args(newInstances.first()), arguments);
        QCOMPARE(newInstances.first().value(QLatin1String("startupId")).toString(), startupId);
    }
}

// Each row must be turned down with InvalidArgs. The file and token rows run in one mode each, the
// action rows in both: 11 + 2 × 9 = 29 rows.
void tst_FreedesktopApplication::refusedRequest_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("callArguments");

    const QString none = QStringLiteral("@a{sv} {}");
    QStringList tooMany;
    // The "<=" makes one address more than allowed: with a limit of 3, i would run from 0 to 3 and
    // give four.
    for (int i = 0; i <= VantrelInterface::FreedesktopNames::maxUris; ++i)
        tooMany.append(QStringLiteral("file:///tmp/%1").arg(i));
    // The prefix has 8 characters, so the address is 8 over the limit.
    const QString tooLong
        = QStringLiteral("file:///") + QString(VantrelInterface::FreedesktopNames::maxUriLength, QLatin1Char('a'));
    // One character over the limit. The letter is ASCII, so the length is the same whether counted
    // in characters or in UTF-8 bytes.
    const QString longToken = QString(VantrelInterface::FreedesktopNames::maxStartupIdLength + 1, QLatin1Char('t'));

    QTest::newRow("a web address") << QStringLiteral("app") << QStringLiteral("Open")
                                   << QStringList { stringList({ QStringLiteral("https://example.org/a.txt") }), none };
    // One bad address refuses the whole call. The test then checks that the good file was not
    // opened on its own.
    QTest::newRow("one web address among files")
        << QStringLiteral("handler") << QStringLiteral("Open")
        << QStringList { stringList({ QStringLiteral("file:///tmp/a"), QStringLiteral("https://example.org/b") }),
               none };
    QTest::newRow("a file with a query") << QStringLiteral("app") << QStringLiteral("Open")
                                         << QStringList { stringList({ QStringLiteral("file:///tmp/a?b") }), none };
    QTest::newRow("a file with a fragment") << QStringLiteral("handler") << QStringLiteral("Open")
                                            << QStringList { stringList({ QStringLiteral("file:///tmp/a#b") }), none };
    // The address ends in a bare "#". QUrl tells an empty fragment from none at all, and a check
    // of the fragment's text alone would not notice this one.
    QTest::newRow("an empty fragment") << QStringLiteral("app") << QStringLiteral("Open")
                                       << QStringList { stringList({ QStringLiteral("file:///tmp/a#") }), none };
    QTest::newRow("a file on another host")
        << QStringLiteral("app") << QStringLiteral("Open")
        << QStringList { stringList({ QStringLiteral("file://elsewhere/tmp/a") }), none };
    QTest::newRow("a relative path") << QStringLiteral("app") << QStringLiteral("Open")
                                     << QStringList { stringList({ QStringLiteral("notes.txt") }), none };
    QTest::newRow("too many files") << QStringLiteral("handler") << QStringLiteral("Open")
                                    << QStringList { stringList(tooMany), none };
    QTest::newRow("too long an address") << QStringLiteral("app") << QStringLiteral("Open")
                                         << QStringList { stringList({ tooLong }), none };
    // A token of the wrong type has to be refused, not ignored as if it were absent.
    QTest::newRow("a token that is no string") << QStringLiteral("handler") << QStringLiteral("Activate")
                                               << QStringList { QStringLiteral("{'activation-token': <42>}") };
    QTest::newRow("too long a token") << QStringLiteral("app") << QStringLiteral("Activate")
                                      << QStringList { QStringLiteral("{'activation-token': <'%1'>}").arg(longToken) };
    for (const QString &mode : { QStringLiteral("app"), QStringLiteral("handler") }) {
        const QByteArray on = mode.toLatin1() + ": ";
        // The parameter is the whole array argument: "[<'x'>]" holds one text, "@av []" none.
        // Capturing by reference is fine here, as the lambda is only called within the same turn
        // of the loop.
        const auto action = [&](const char *row, const QString &name, const QString &parameter) {
            // Quoted, so that gdbus reads a name beginning with "--" as a string, not as its own option.
            QTest::newRow(on + row) << mode << QStringLiteral("ActivateAction")
                                    << QStringList { QLatin1Char('\'') + name + QLatin1Char('\''), parameter, none };
        };
        action("an action no option stands for", QStringLiteral("frobnicate"), QStringLiteral("@av []"));
        action("help is no action", QStringLiteral("help"), QStringLiteral("@av []"));
        action("version is no action", QStringLiteral("version"), QStringLiteral("@av []"));
        // "new-note" is a plain flag, so a text for it is an error and must not be dropped
        // silently. The next three rows are the counterpart: "new" needs exactly one parameter,
        // and it must be a text.
        action("a flag given a text", QStringLiteral("new-note"), QStringLiteral("[<'x'>]"));
        action("an option without its text", QStringLiteral("new"), QStringLiteral("@av []"));
        action("two parameters", QStringLiteral("new"), QStringLiteral("[<'a'>, <'b'>]"));
        action("a parameter that is no text", QStringLiteral("new"), QStringLiteral("[<5>]"));
        // Action names come without dashes, which are put in front on the way to the command line,
        // so a name that already has them stands for no option.
        action("a name that is an option already", QStringLiteral("--new-note"), QStringLiteral("@av []"));
        // Put behind "--" this would read "--new=x" and bring in a value through the name. A value
        // may only come as the parameter.
        action("a name carrying a value", QStringLiteral("new=x"), QStringLiteral("@av []"));
    }
}

// A refusal has two halves: the caller gets the right error, and nothing reaches the helper. The
// second is shown by sending a valid request afterwards and finding only that one in the log.
void tst_FreedesktopApplication::refusedRequest()
{
    QFETCH(QString, mode);
    QFETCH(QString, method);
    QFETCH(QStringList, callArguments);

    const QString name = uniqueAppName("refused");
    QString error;
    QVERIFY2(startHelper(mode, name, QProcessEnvironment::systemEnvironment(), &error), qPrintable(error));
    const qsizetype before = readLog(logPath()).size();

    const Reply refused = gdbusCall(sessionBus, serviceName(name), method, callArguments);
    QVERIFY2(!refused.ok, qPrintable(refused.text));
    QVERIFY2(refused.text.contains(QLatin1String("org.freedesktop.DBus.Error.InvalidArgs")), qPrintable(refused.text));

    // Calls are served in order: once the next request has arrived, the refused one has certainly not.
    const Reply next = gdbusCall(sessionBus, serviceName(name), QStringLiteral("Open"),
        { stringList({ QStringLiteral("file:///marker") }), QStringLiteral("@a{sv} {}") });
    QVERIFY2(next.ok, qPrintable(next.text));
    QTRY_VERIFY(!events(entriesFrom(logPath(), before), QStringLiteral("activate")).isEmpty());
    const QList<QJsonObject> log = entriesFrom(logPath(), before);
    // Looks at every kind of entry, not just "activate", so a refused request that got no further
    // than newInstance would be noticed too. In the row with a web address among files, a leaked
    // request would log "/tmp/a" where "/marker" is expected.
    for (const QJsonObject &entry : log)
        QCOMPARE(args(entry), QStringList({ name, QStringLiteral("/marker") }));
}

// The calls of a mode differ only in the text, so it is the text that makes the helper succeed,
// fail or ask.
void tst_FreedesktopApplication::outcomeReachesCaller_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    for (const QString &mode : { QStringLiteral("app"), QStringLiteral("handler") }) {
        const QByteArray on = mode.toLatin1() + ": ";
        QTest::newRow(on + "carried out") << mode << QStringLiteral("milk") << true;
        QTest::newRow(on + "could not be carried out") << mode << QStringLiteral("fail") << false;
        // Counts as accepted, because the reply must not wait for an answer that never comes.
        QTest::newRow(on + "a question nobody answers") << mode << QStringLiteral("ask") << true;
    }
}

// The launcher hears whether the program or the shell carried the request
// out: an error when activate() could not, so that a failure is never
// reported as success; and a question asked in activate() does not hold it
// (gdbus would give up after 25 s), it is answered as accepted.
void tst_FreedesktopApplication::outcomeReachesCaller()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    const QString name = uniqueAppName("outcome");
    QString error;
    QVERIFY2(startHelper(mode, name, QProcessEnvironment::systemEnvironment(), &error), qPrintable(error));
    const qsizetype before = readLog(logPath()).size();
    // The action name has no quotes here: gdbus takes a bare word for a string, and this one does
    // not begin with dashes.
    const Reply reply = gdbusCall(sessionBus, serviceName(name), QStringLiteral("ActivateAction"),
        { QStringLiteral("new"), QStringLiteral("[<'%1'>]").arg(text), QStringLiteral("@a{sv} {}") });
    QCOMPARE(reply.ok, accepted);
    // Failed, not InvalidArgs: the request was well formed and was attempted, but could not be
    // carried out.
    if (!accepted)
        QVERIFY2(reply.text.contains(QLatin1String("org.freedesktop.DBus.Error.Failed")), qPrintable(reply.text));
    // Read once, without polling. The reply reports what became of activate(), so its entry has to
    // be in the log by the time gdbus returns.
    const QList<QJsonObject> activations = events(entriesFrom(logPath(), before), QStringLiteral("activate"));
    // Holds for the failing row as well: the request is tried once and not repeated.
    QCOMPARE(activations.size(), 1);
    QCOMPARE(args(activations.first()), QStringList({ name, QStringLiteral("--new=") + text }));
}

void tst_FreedesktopApplication::waylandTokenReachesWindowSystem_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("program") << QStringLiteral("app");
    QTest::newRow("shell") << QStringLiteral("handler");
}

// Runs a headless compositor in a private runtime directory, starts the helper as its client and
// compares the token that activate() logs. Unlike the "startupId" of newInstance, this entry
// exists in both modes, so it covers the shell handler too.
void tst_FreedesktopApplication::waylandTokenReachesWindowSystem()
{
    QFETCH(QString, mode);
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty())
        QSKIP("weston is not installed: the Wayland token needs a headless Wayland compositor");
    bool havePlugin = false;
    // Looks for any plug-in file of that family, as their names differ. Without one the helper
    // could not start under the wayland platform, and the test would fail where it ought to be
    // skipped.
    for (const QString &dir : QCoreApplication::libraryPaths()) {
        if (!QDir(dir + QLatin1String("/platforms")).entryList({ QStringLiteral("*qwayland*") }).isEmpty())
            havePlugin = true;
    }
    if (!havePlugin)
        QSKIP("Qt's wayland platform plugin is not installed");

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // The XDG base directory specification wants the runtime directory to be accessible to its
    // owner only.
    QVERIFY(QFile::setPermissions(
        runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString socket = QStringLiteral("vantrel-desktop-wl-%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Compositor and helper must share this value: the display name set below is looked up as a
    // socket in this directory.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess *compositor = m_processes->start(
        weston, { QStringLiteral("--backend=headless-backend.so"), QLatin1String("--socket=") + socket }, env);
    // Also stops waiting when the compositor has ended, so a failed start shows at once and not
    // after 20 seconds. The check that follows tells the two cases apart.
    QTRY_VERIFY2_WITH_TIMEOUT(
        QFileInfo::exists(runtime.filePath(socket)) || compositor->state() == QProcess::NotRunning,
        qPrintable(QString::fromUtf8(compositor->readAllStandardError())), 20000);
    QVERIFY2(compositor->state() == QProcess::Running, qPrintable(QString::fromUtf8(compositor->readAll())));

    // Added after the compositor was started, so these two settings go to the helper alone. The
    // platform is forced because Qt might otherwise pick another one from the surroundings.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    const QString name = uniqueAppName("wayland");
    QString error;
    QVERIFY2(startHelper(mode, name, env, &error), qPrintable(error));
    const qsizetype before = readLog(logPath()).size();

    const QString token = QStringLiteral("wl-tøken-%1").arg(QCoreApplication::applicationPid());
    const Reply reply = gdbusCall(sessionBus, serviceName(name), QStringLiteral("Activate"),
        { QStringLiteral("{'activation-token': <'%1'>}").arg(token) });
    QVERIFY2(reply.ok, qPrintable(reply.text));
    QTRY_VERIFY(!events(entriesFrom(logPath(), before), QStringLiteral("activate")).isEmpty());
    QCOMPARE(events(entriesFrom(logPath(), before), QStringLiteral("activate"))
                 .first()
                 .value(QLatin1String("token"))
                 .toString(),
        token);
}

// No helper is started by hand: the service file tells a private bus how to start it, and the
// first call makes the daemon do so.
void tst_FreedesktopApplication::activationStartsProgram()
{
    const QString name = uniqueAppName("activated");
    const QString service = serviceName(name);
    const QString services = m_dir->filePath(QStringLiteral("services"));
    QVERIFY(QDir().mkpath(services));
    QFile file(services + QLatin1Char('/') + service + QLatin1String(".service"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Exec repeats the arguments startHelper() passes: mode, name and log. The daemon splits the
    // line into words, so the paths must not contain spaces.
    file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 app %3 %4\n")
                   .arg(service, desktopHelperPath(), name, logPath())
                   .toUtf8());
    // Closing flushes the text to disk, which has to happen before the daemon reads the directory.
    file.close();
    const QString address = startBus(*m_processes, m_dir->path(), services);
    QVERIFY2(!address.isEmpty(), "the bus daemon did not start");
    const QStringList bus = { QStringLiteral("--address"), address };

    // Nothing owns the name: the daemon starts the program, which then gets the call.
    const Reply first
        = gdbusCall(bus, service, QStringLiteral("Activate"), { QStringLiteral("{'activation-token': <'first'>}") });
    QVERIFY2(first.ok, qPrintable(first.text));
    QTRY_VERIFY(!events(readLog(logPath()), QStringLiteral("newInstance")).isEmpty());
    const QList<QJsonObject> started = readLog(logPath());
    // The program writes its pid into its entries. It is the only way to learn it here, since the
    // daemon is the parent.
    const qint64 pid = started.first().value(QLatin1String("pid")).toInteger();
    m_processes->pids.append(pid);
    const QList<QJsonObject> starts = events(started, QStringLiteral("activate"));
    QVERIFY(!starts.isEmpty());
    // The first "activate" is the program's own start, so it shows the full command line from
    // Exec. Requests from the bus begin with the name instead, as in the last check below.
    QCOMPARE(args(starts.first()), QStringList({ desktopHelperPath(), QStringLiteral("app"), name, logPath() }));
    // The token of the call that caused the start must not be lost while the program comes up.
    QCOMPARE(events(started, QStringLiteral("newInstance")).first().value(QLatin1String("startupId")).toString(),
        QStringLiteral("first"));

    // The next call reaches the same instance.
    const Reply second = gdbusCall(bus, service, QStringLiteral("ActivateAction"),
        { QStringLiteral("'new-note'"), QStringLiteral("@av []"), QStringLiteral("@a{sv} {}") });
    QVERIFY2(second.ok, qPrintable(second.text));
    // The start and the call behind it count as one newInstance together, so the second call makes
    // two.
    QTRY_COMPARE(events(readLog(logPath()), QStringLiteral("newInstance")).size(), 2);
    // A second process started by mistake would write to the same log and show up here with a
    // different pid.
    for (const QJsonObject &entry : readLog(logPath()))
        QCOMPARE(entry.value(QLatin1String("pid")).toInteger(), pid);
    QCOMPARE(args(events(readLog(logPath()), QStringLiteral("newInstance")).last()),
        QStringList({ name, QStringLiteral("--new-note") }));
}

// The service file could start the program, but a shell that already holds the name must get the
// call, and the daemon must start nothing.
void tst_FreedesktopApplication::activationReachesRunningShell()
{
    const QString name = uniqueAppName("inshell");
    const QString service = serviceName(name);
    const QString services = m_dir->filePath(QStringLiteral("services"));
    QVERIFY(QDir().mkpath(services));
    // A log apart from the shell's, so that its mere existence would prove that the program was
    // started.
    const QString programLog = m_dir->filePath(QStringLiteral("program.jsonl"));
    QFile file(services + QLatin1Char('/') + service + QLatin1String(".service"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 app %3 %4\n")
                   .arg(service, desktopHelperPath(), name, programLog)
                   .toUtf8());
    file.close();
    const QString address = startBus(*m_processes, m_dir->path(), services);
    QVERIFY2(!address.isEmpty(), "the bus daemon did not start");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The helper joins whatever its environment names as the session bus, so this puts it on the
    // private one.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    QString error;
    // Has to come before the call: with the name still free, the daemon would start the program.
    QVERIFY2(startHelper(QStringLiteral("handler"), name, env, &error), qPrintable(error));

    const Reply reply = gdbusCall({ QStringLiteral("--address"), address }, service, QStringLiteral("Open"),
        { stringList({ QStringLiteral("file:///tmp/x") }), QStringLiteral("@a{sv} {}") });
    QVERIFY2(reply.ok, qPrintable(reply.text));
    QTRY_VERIFY(!readLog(logPath()).isEmpty());
    // No count was taken beforehand, so the request must be the very first thing the shell logs.
    const QJsonObject entry = readLog(logPath()).first();
    QCOMPARE(entry.value(QLatin1String("mode")).toString(), QStringLiteral("handler"));
    QCOMPARE(args(entry), QStringList({ name, QStringLiteral("/tmp/x") }));
    // The shell answered; the program was never started.
    QVERIFY(!QFileInfo::exists(programLog));
}

// The test opens no windows itself, the helper does, so it runs without a display of its own.
QTEST_GUILESS_MAIN(tst_FreedesktopApplication)
#include "tst_freedesktopapplication.moc"
