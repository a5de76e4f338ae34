// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers UniqueAppHandler and its factory over a private bus, and malformed calls to handler and application alike.
#include "bustestsupport.h"
#include "shellfixture.h"
#include "uniqueapp/handoverprotocol.h"
#include "uniqueapptestsupport.h"

#include <Zo/zowindowsystem.h>

#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusVariant>
#include <QtTest/QtTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>

#include <functional>

using namespace UniqueAppTest;
using VantrelInterface::UniqueAppHandler;

namespace
{
// Names the second connection in QtDBus. initTestCase() opens it, caller() looks it up and
// cleanupTestCase() closes it.
const QString callerName = QStringLiteral("tst_uniqueapphandler_caller");

/*! A separate connection, so that calls to the handler in this process travel through the bus. */
QDBusConnection caller()
{
    // Only looks up a connection by name and opens none, so it is connected only between
    // initTestCase() and cleanupTestCase().
    return QDBusConnection(callerName);
}

// Builds the message without sending it. The interface is fixed here; malformedCallsFromTheBus()
// builds its own messages where it wants a wrong one.
QDBusMessage handlerCall(const QString &app, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(app), objectPath(app), interfaceName(), method);
    message.setArguments(arguments);
    return message;
}

// The order and types matter, since QtDBus derives the call's signature from them: a byte array
// for the startup id, a string list for the arguments, a string for the working directory.
QDBusMessage newInstanceCall(const QString &app, const QStringList &args, const QByteArray &startupId = {},
    const QString &workingDirectory = QStringLiteral("/work/dir"))
{
    return handlerCall(app, QStringLiteral("newInstance"),
        { QVariant::fromValue(startupId), QVariant::fromValue(args), QVariant::fromValue(workingDirectory) });
}

// Compares with the unique name of a connection, so it also fails when another process holds the
// name. If nobody does, the bus replies with an error and the result is false.
bool nameOwnedBy(const QString &app, const QString &owner)
{
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().interface()->serviceOwner(serviceName(app));
    return reply.isValid() && reply.value() == owner;
}

/*! A handler whose activate() asks a modal question, answered once \c answered() holds. */
class AskingHandler : public ComponentHandler
{
public:
    using ComponentHandler::ComponentHandler;

    // Records the call before asking, so calls already counts it while the question is open.
    // exec() runs a nested event loop, in which the timer checks every 20 ms whether to close the
    // dialog. The fixed 3 is returned instead of the result field.
    int activate(const QStringList &arguments, const QString &workingDirectory) override
    {
        ComponentHandler::activate(arguments, workingDirectory);
        QDialog question;
        question.setModal(true);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &question, [&] {
            if (answered())
                question.done(0);
        });
        poll.start(20);
        question.exec();
        return 3;
    }

    // Must be set before the first call arrives: invoking an empty std::function throws.
    std::function<bool()> answered;
};

bool nameRegistered(const QString &app)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName(app)).value();
}

using VantrelInterface::HandOverProtocol::LockState;

/*! The state of the program's instance lock of \a app, where its starts look for it. */
LockState lockState(const QString &app)
{
    return VantrelInterface::HandOverProtocol::instanceLockState(
        qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR")), serviceName(app).toStdString());
}
}

class tst_UniqueAppHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this pair once for the whole class, and init() and cleanup() around every test
    // function and data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void constructionTakesNameAndLogs();
    void newInstanceReturnsActivateResult_data();
    void newInstanceReturnsActivateResult();
    void loadBuildsPartOnce();
    void defaultActivate_data();
    void defaultActivate();
    void nameFreedOnDestruction_data();
    void nameFreedOnDestruction();
    void instanceLockFollowsTheName_data();
    void instanceLockFollowsTheName();
    void rejectedArgumentsKeepShellRunning_data();
    void rejectedArgumentsKeepShellRunning();
    void factoryMakesHandlerOwnedByPlugin();
    void malformedCallsFromTheBus();
    void modalDialogOpenInShell();
    void modalDialogInActivateDelaysReply();
    void hugeCallKeepsShellOnBus();
    void abandonedStartIsDropped();
    void handOverAsksTheBusNothing();

private:
    // The returned handler belongs to the plug-in, so callers must not keep it past m_plugin. A
    // second call in the same test would replace the plug-in and destroy the first handler with
    // it.
    template<class Handler> Handler *makeHandler(const QString &app)
    {
        m_plugin = std::make_unique<ComponentPlugin>(m_core.get(), app);
        return new Handler(m_plugin.get());
    }

    // Declared before m_plugin, so that it is destroyed after the plug-in, which was constructed
    // with a pointer to it.
    std::unique_ptr<ShellCore> m_core;
    std::unique_ptr<ComponentPlugin> m_plugin;
};

void tst_UniqueAppHandler::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
    // A failure here ends the run early: when initTestCase() fails, Qt Test runs none of the test
    // functions.
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, callerName).isConnected());
}

void tst_UniqueAppHandler::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(callerName);
}

void tst_UniqueAppHandler::init()
{
    m_core = std::make_unique<ShellCore>();
}

void tst_UniqueAppHandler::cleanup()
{
    // Runs even if a check in the test failed. The main widget and the logging rules are shared by
    // the whole process and would otherwise carry over into the next test. The plug-in goes before
    // the core it points to.
    UniqueAppHandler::setMainWidget(nullptr);
    m_plugin.reset();
    m_core.reset();
    QLoggingCategory::setFilterRules(QString());
}

void tst_UniqueAppHandler::constructionTakesNameAndLogs()
{
    const QString app = uniqueAppName("handler");
    // Rule and expected message must both be in place before the handler is made, because the
    // message is logged during construction. ignoreMessage() also makes the test fail if the
    // message never comes.
    QLoggingCategory::setFilterRules(prefix() + QLatin1String("pim.vantrelinterface.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QLatin1String("plugin->objectName(): \"") + app + QLatin1Char('"')));
    auto *handler = makeHandler<ComponentHandler>(app);

    QCOMPARE(handler->parent(), m_plugin.get());
    QCOMPARE(handler->plugin(), m_plugin.get());
    // The name must belong to the shell's own session connection, not to the one caller() uses.
    QVERIFY(nameOwnedBy(app, QDBusConnection::sessionBus().baseService()));
    QCOMPARE(QDBusConnection::sessionBus().objectRegisteredAt(objectPath(app)), handler);
}

void tst_UniqueAppHandler::newInstanceReturnsActivateResult_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("zero") << 0;
    QTest::newRow("positive") << 7;
    // Shows that the result crosses the bus as a signed number.
    QTest::newRow("negative") << -3;
}

void tst_UniqueAppHandler::newInstanceReturnsActivateResult()
{
    QFETCH(int, result);
    const QString app = uniqueAppName("result");
    auto *handler = makeHandler<ComponentHandler>(app);
    handler->result = result;
    // Read before the call, to compare with afterwards: the call carries a startup id, which must
    // leave the token as it was.
    const QString tokenBefore = ZoWindowSystem::currentXdgActivationToken();

    const QStringList args
        = { QStringLiteral("prog"), QStringLiteral("--view"), QStringLiteral("mail"), QStringLiteral("item") };
    const QDBusMessage reply = callAndWait(caller(), newInstanceCall(app, args, "token"));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QCOMPARE(reply.arguments().value(0).toInt(), result);
    QCOMPARE(handler->calls.size(), 1);
    // activate() gets the list as it was sent, with the program name first and the options still
    // in it, although newInstance() has already parsed them.
    QCOMPARE(handler->calls.first().first, args);
    QCOMPARE(handler->calls.first().second, QStringLiteral("/work/dir"));
    QCOMPARE(handler->views, QStringList(QStringLiteral("mail")));
    // Called directly, activate() has no parsed command line to read.
    handler->activate(args, QString());
    QCOMPARE(handler->views.last(), QStringLiteral("(not parsed)"));
    // Neither X11 nor Wayland here: the token is not used.
    QCOMPARE(ZoWindowSystem::currentXdgActivationToken(), tokenBefore);
}

void tst_UniqueAppHandler::loadBuildsPartOnce()
{
    const QString app = uniqueAppName("load");
    makeHandler<ComponentHandler>(app);
    // Each load answers true, but only the first may build: afterwards the plug-in has built one
    // part and the core has heard of one.
    for (int i = 0; i < 3; ++i) {
        const QDBusMessage reply = callAndWait(caller(), handlerCall(app, QStringLiteral("load")));
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QCOMPARE(reply.arguments().value(0), QVariant(true));
    }
    QCOMPARE(m_plugin->buildCalls, 1);
    QCOMPARE(m_core->partsCreated, 1);
}

void tst_UniqueAppHandler::defaultActivate_data()
{
    // 0 sets no main widget, 1 sets a living one, and 2 sets one and destroys it before the call.
    QTest::addColumn<int>("mainWidget");
    QTest::newRow("no main widget") << 0;
    QTest::newRow("main widget set") << 1;
    QTest::newRow("main widget destroyed while set") << 2;
}

void tst_UniqueAppHandler::defaultActivate()
{
    QFETCH(int, mainWidget);
    const QString app = uniqueAppName("default");
    makeHandler<DefaultHandler>(app);
    auto window = std::make_unique<QMainWindow>();
    if (mainWidget > 0)
        UniqueAppHandler::setMainWidget(window.get());
    if (mainWidget == 2) {
        window.reset();
        // The handler must notice that the window is gone; a plain pointer would still hold the
        // old address and be used by activate().
        QCOMPARE(UniqueAppHandler::mainWidget(), nullptr);
    }

    const QDBusMessage reply = callAndWait(caller(), newInstanceCall(app, { QStringLiteral("prog") }));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QCOMPARE(reply.arguments().value(0), QVariant(0));
    // Exactly one entry: the plug-in is shown once, with or without a main widget.
    QCOMPARE(m_core->shown, QList<VantrelInterface::Plugin *> { m_plugin.get() });
    // In row 0 the window exists but was never set, so it must stay hidden. In row 2 there is no
    // window left to look at.
    if (window)
        QCOMPARE(window->isVisible(), mainWidget == 1);
}

void tst_UniqueAppHandler::nameFreedOnDestruction_data()
{
    QTest::addColumn<bool>("withPlugin");
    QTest::newRow("handler deleted") << false;
    QTest::newRow("plug-in deleted") << true;
}

void tst_UniqueAppHandler::nameFreedOnDestruction()
{
    QFETCH(bool, withPlugin);
    const QString app = uniqueAppName("free");
    auto *handler = makeHandler<ComponentHandler>(app);
    QVERIFY(nameRegistered(app));
    QCOMPARE(lockState(app), LockState::Held);
    if (withPlugin)
        m_plugin.reset();
    else
        delete handler;
    QVERIFY(!nameRegistered(app));
    QCOMPARE(lockState(app), LockState::Free);
    QCOMPARE(QDBusConnection::sessionBus().objectRegisteredAt(objectPath(app)), nullptr);
}

void tst_UniqueAppHandler::instanceLockFollowsTheName_data()
{
    QTest::addColumn<bool>("nameTaken");
    QTest::addColumn<bool>("lockTaken");
    QTest::newRow("name owned by another process") << true << false;
    QTest::newRow("lock still held by a program that ends") << false << true;
}

// The shell holds the program's instance lock only while it owns the
// program's name: never for a name another process owns, and, when the
// lock was still held as it took the name, from the next hand-over on.
void tst_UniqueAppHandler::instanceLockFollowsTheName()
{
    QFETCH(bool, nameTaken);
    QFETCH(bool, lockTaken);
    const QString app = uniqueAppName("lock");
    if (nameTaken)
        QVERIFY(caller().registerService(serviceName(app)));
    auto freeName = qScopeGuard([&] { caller().unregisterService(serviceName(app)); });
    int lock = lockTaken ? VantrelInterface::HandOverProtocol::takeInstanceLock(
                   qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR")), serviceName(app).toStdString())
                         : -1;
    QCOMPARE(lock >= 0, lockTaken);
    auto release = qScopeGuard([&lock] { VantrelInterface::HandOverProtocol::releaseInstanceLock(lock); });

    makeHandler<ComponentHandler>(app);
    QCOMPARE(nameOwnedBy(app, QDBusConnection::sessionBus().baseService()), !nameTaken);
    QCOMPARE(lockState(app), lockTaken ? LockState::Held : LockState::Free);
    VantrelInterface::HandOverProtocol::releaseInstanceLock(std::exchange(lock, -1));
    QCOMPARE(lockState(app), LockState::Free);

    // A hand-over reaches the shell only if it owns the name; one sent to its
    // own connection directly still shows whether it takes a lock it has no right to.
    QDBusMessage call = newInstanceCall(app, { QStringLiteral("prog") });
    if (nameTaken)
        call = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), objectPath(app),
                   interfaceName(), QStringLiteral("newInstance"))
            << QByteArray() << QStringList { QStringLiteral("prog") } << QStringLiteral("/");
    const QDBusMessage reply = callAndWait(caller(), call);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QCOMPARE(lockState(app), nameTaken ? LockState::Free : LockState::Held);
}

void tst_UniqueAppHandler::rejectedArgumentsKeepShellRunning_data()
{
    QTest::addColumn<QStringList>("args");
    // Whether activate() is to be called. Help and version requests count as accepted: they reach
    // activate() like other arguments.
    QTest::addColumn<bool>("accepted");
    QTest::newRow("unknown option") << QStringList { QStringLiteral("prog"), QStringLiteral("--bogus") } << false;
    QTest::newRow("option without its value")
        << QStringList { QStringLiteral("prog"), QStringLiteral("--view") } << false;
    QTest::newRow("--help") << QStringList { QStringLiteral("prog"), QStringLiteral("--help") } << true;
    QTest::newRow("--version") << QStringList { QStringLiteral("prog"), QStringLiteral("--version") } << true;
    QTest::newRow("-h and -v") << QStringList { QStringLiteral("prog"), QStringLiteral("-h"), QStringLiteral("-v") }
                               << true;
}

void tst_UniqueAppHandler::rejectedArgumentsKeepShellRunning()
{
    QFETCH(QStringList, args);
    QFETCH(bool, accepted);
    const QString app = uniqueAppName("reject");
    auto *handler = makeHandler<ComponentHandler>(app);
    // A value that tells activate()'s own answer apart both from 0 and from the answer to a
    // rejected call.
    handler->result = 5;

    // With process() the shell would print and exit here, ending this test.
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QLatin1String("^newInstance\\(\\): rejected the "
                                             "arguments handed over to \"")
                + app + QLatin1String("\" : \".+\"$")));
    QDBusMessage reply = callAndWait(caller(), newInstanceCall(app, args));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    // With --help the reply is 5 and one call is recorded. With --bogus the reply is neither 5 nor
    // 0 and no call is recorded, so the caller can tell a rejection from success.
    QCOMPARE(reply.arguments().value(0).toInt() == 5, accepted);
    QVERIFY(reply.arguments().value(0).toInt() != 0);
    QCOMPARE(handler->calls.size(), accepted ? 1 : 0);

    // The handler still answers.
    reply = callAndWait(caller(), newInstanceCall(app, { QStringLiteral("prog"), QStringLiteral("later") }));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QCOMPARE(reply.arguments().value(0).toInt(), 5);
    QCOMPARE(handler->calls.last().first, QStringList({ QStringLiteral("prog"), QStringLiteral("later") }));
}

void tst_UniqueAppHandler::factoryMakesHandlerOwnedByPlugin()
{
    const QString app = uniqueAppName("factory");
    // Made by hand, since makeHandler() of this class would add a handler too, and here the
    // factory has to do that.
    m_plugin = std::make_unique<ComponentPlugin>(m_core.get(), app);
    std::unique_ptr<VantrelInterface::UniqueAppHandlerFactoryBase> factory(
        new VantrelInterface::UniqueAppHandlerFactory<ComponentHandler>);
    // Called through the base class, which knows nothing of ComponentHandler; the cast below shows
    // that the right type was made.
    UniqueAppHandler *handler = factory->makeHandler(m_plugin.get());
    QVERIFY(dynamic_cast<ComponentHandler *>(handler));
    QCOMPARE(handler->parent(), m_plugin.get());
    QVERIFY(nameOwnedBy(app, QDBusConnection::sessionBus().baseService()));

    // The factory going away leaves the handler with its plug-in.
    QPointer<UniqueAppHandler> guard(handler);
    // The guard turns null by itself if the handler is deleted, so it can be checked without
    // touching freed memory.
    factory.reset();
    QVERIFY(guard);
}

void tst_UniqueAppHandler::malformedCallsFromTheBus()
{
    // A handler in this process and a standalone program next to it receive
    // a few hundred malformed calls with well-formed ones in between. Both
    // must answer every call, stay up, and get every well-formed call in order.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("app.jsonl"));
    Processes processes;
    const QString appName = uniqueAppName("fuzzapp");
    QProcess *program = processes.start(appName, log);
    QString error;
    // "instance" means that the program runs on its own under this name. Where a handler in the
    // shell holds the name, the tests below expect "handed-over" instead.
    QVERIFY2(handshake(program, &error).startsWith(QLatin1String("instance")), qPrintable(error));

    const QString handlerApp = uniqueAppName("fuzzhandler");
    auto *handler = makeHandler<ComponentHandler>(handlerApp);
    // The handler warns about every argument list it rejects; not wanted here.
    QLoggingCategory::setFilterRules(prefix() + QLatin1String("pim.vantrelinterface.warning=false"));

    // A fixed seed, so that a failing run can be repeated with the same calls.
    QRandomGenerator random(20261215);
    auto randomBytes = [&random](bool invalidUtf8) {
        // Gives 0 to 11 random bytes, or 4 to 15 with the tail. The tail can't be valid UTF-8:
        // 0xc3 needs a continuation byte, which 0x28 is not, and 0xff and 0xfe never occur in
        // UTF-8.
        QByteArray bytes(int(random.bounded(12)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        if (invalidUtf8)
            bytes += QByteArray("\xc3\x28\xff\xfe", 4);
        return bytes;
    };
    // Byte arrays, string lists and strings are among the choices because newInstance() takes
    // them, so some calls come close to the right signature.
    auto randomArgument = [&]() -> QVariant {
        switch (random.bounded(9)) {
        case 0:
            return QVariant::fromValue(randomBytes(true));
        case 1:
            return QVariant::fromValue(QStringList());
        case 2:
            return QVariant::fromValue(QStringList { QStringLiteral("prog"), QStringLiteral("--bogus") });
        case 3:
            return QVariant::fromValue(QString::fromLatin1(randomBytes(false).toHex()));
        case 4:
            return QVariant::fromValue(int(random.generate()));
        case 5:
            return QVariant::fromValue(bool(random.bounded(2)));
        case 6:
            return QVariant::fromValue(random.generateDouble());
        case 7:
            return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QStringList { QStringLiteral("x") })));
        default:
            return QVariant::fromValue(QVariantMap { { QStringLiteral("k"), 1 } });
        }
    };
    // Real methods mixed with a wrong spelling and with names that must not work from the bus:
    // deleteLater() is a slot of every QObject and quit() one of the application, and either would
    // take the receiver down.
    const QStringList methods = { QStringLiteral("newInstance"), QStringLiteral("load"), QStringLiteral("NewInstance"),
        QStringLiteral("activate"), QStringLiteral("deleteLater"), QStringLiteral("quit") };
    const QStringList interfaces = { interfaceName(), QString(), QStringLiteral("org.example.Nope"),
        QStringLiteral("org.freedesktop.DBus.Properties") };

    // The program name and arg1 to arg9999 make 10000 entries; the marker added later makes 10001.
    QStringList manyArgs { QStringLiteral("prog") };
    for (int i = 1; i < 10000; ++i)
        manyArgs.append(QStringLiteral("arg%1").arg(i));

    // Keeps each pending call together with what its reply has to be, since the replies are looked
    // at only after everything has been sent.
    struct Sent
    {
        QDBusPendingCall call;
        bool wellFormed;
    };
    std::vector<Sent> sent;
    QStringList expectedMarkers;
    for (const QString &app : { appName, handlerApp }) {
        // Every tenth of the 200 calls is well formed, so each receiver gets 20 markers, from
        // marker-0 to marker-190.
        for (int i = 0; i < 200; ++i) {
            QDBusMessage message;
            // False only means that no success is required. A random call may still be valid, for
            // example load on the right interface without arguments.
            bool wellFormed = false;
            if (i % 10 == 0) {
                // Well formed: the startup id may carry invalid UTF-8, the list may be long.
                const QString marker = QStringLiteral("marker-%1").arg(i);
                QStringList args = i == 100 ? manyArgs : QStringList { QStringLiteral("prog") };
                args.append(marker);
                message = newInstanceCall(app, args, randomBytes(true));
                wellFormed = true;
                // Both receivers get the same markers in the same order, so one list serves for
                // both.
                if (app == appName)
                    expectedMarkers.append(marker);
            } else {
                message = QDBusMessage::createMethodCall(serviceName(app), objectPath(app),
                    interfaces.at(random.bounded(interfaces.size())), methods.at(random.bounded(methods.size())));
                // Sends some calls to an object path that doesn't exist. Calls 7 and 14 go there,
                // but 70 does not, as the branch for multiples of ten takes it first.
                if (i % 7 == 0)
                    message = QDBusMessage::createMethodCall(serviceName(app), objectPath(app) + QLatin1String("/x"),
                        interfaceName(), QStringLiteral("newInstance"));
                QVariantList arguments;
                // Between none and four arguments, where newInstance() takes three.
                const int count = random.bounded(5);
                for (int n = 0; n < count; ++n)
                    arguments.append(randomArgument());
                message.setArguments(arguments);
            }
            // Sent without waiting, so that calls pile up at the receiver. The bus keeps the order
            // of messages from one connection to another, which the comparison of markers relies
            // on.
            sent.push_back({ caller().asyncCall(message, 30000), wellFormed });
        }
    }
    // Waiting has to run the event loop, because the handler answers from this very thread.
    QVERIFY(QTest::qWaitFor(
        [&sent] { return std::all_of(sent.begin(), sent.end(), [](Sent &s) { return s.call.isFinished(); }); }, 60000));

    for (Sent &s : sent) {
        const QDBusMessage reply = s.call.reply();
        // Every call is answered, none runs into the timeout.
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage || reply.type() == QDBusMessage::ErrorMessage,
            qPrintable(reply.errorMessage()));
        // QtDBus reports a timeout as an error message too, so the check above alone would let an
        // unanswered call pass.
        QVERIFY2(
            reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply"), qPrintable(reply.errorMessage()));
        if (s.wellFormed)
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    QCOMPARE(program->state(), QProcess::Running);

    // The program received every well-formed call, in order, the long list
    // whole. It acts on each just after answering it: wait for the last.
    QStringList received;
    QList<QJsonObject> activations;
    (void)QTest::qWaitFor(
        [&] {
            // The log is read afresh on every poll, as the program may still be writing to it. If
            // the last marker never comes, the wait just ends and the comparison of the lists
            // fails.
            activations = events(readLog(log), QStringLiteral("activate"));
            return std::any_of(activations.cbegin(), activations.cend(),
                [&](const QJsonObject &entry) { return args(entry).endsWith(expectedMarkers.last()); });
        },
        15000);
    for (const QJsonObject &entry : std::as_const(activations)) {
        // The namespace is needed: the variable being declared has the same name and already hides
        // the function in its own initializer.
        const QStringList args = UniqueAppTest::args(entry);
        if (args.value(args.size() - 1).startsWith(QLatin1String("marker-")))
            received.append(args.last());
        if (args.last() == QLatin1String("marker-100"))
            QCOMPARE(args.size(), 10001);
    }
    QCOMPARE(received, expectedMarkers);

    QStringList handled;
    for (const auto &call : std::as_const(handler->calls)) {
        // value() gives an empty string for an empty list, where last() would not be allowed.
        // Calls that don't end in a marker are skipped, since random ones may have got through as
        // well.
        if (call.first.value(call.first.size() - 1).startsWith(QLatin1String("marker-")))
            handled.append(call.first.last());
    }
    QCOMPARE(handled, expectedMarkers);

    // Both still answer.
    QDBusMessage reply
        = callAndWait(caller(), newInstanceCall(appName, { QStringLiteral("prog"), QStringLiteral("end") }));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    reply = callAndWait(caller(), newInstanceCall(handlerApp, { QStringLiteral("prog"), QStringLiteral("end") }));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

// Bus calls reach the shell while a modal dialog of its own is open.
void tst_UniqueAppHandler::modalDialogOpenInShell()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString app = uniqueAppName("shellmodal");
    auto *handler = makeHandler<ComponentHandler>(app);
    handler->result = 7;
    Processes processes;
    QString line;
    QString error;
    bool shownDuringDialog = false; // delivered while the dialog was still open

    QDialog dialog;
    dialog.setModal(true);
    // Fires once exec() runs its event loop, so the start happens with the dialog open. The checks
    // wait until after exec(): a failing QVERIFY in here would leave only the lambda, skip done(0)
    // and keep the dialog open.
    QTimer::singleShot(0, &dialog, [&] {
        QProcess *start = processes.start(app, dir.filePath(QStringLiteral("log.jsonl")), { QStringLiteral("item") });
        line = handshake(start, &error);
        // Has to be taken before done(0), which hides the dialog.
        shownDuringDialog = dialog.isVisible() && handler->calls.size() == 1;
        dialog.done(0);
    });
    dialog.exec();

    QVERIFY2(line.startsWith(QLatin1String("handed-over")), qPrintable(error));
    // The start learns activate()'s result.
    QCOMPARE(line.section(QLatin1Char(' '), 2), QStringLiteral("7"));
    QVERIFY(shownDuringDialog);
    QCOMPARE(handler->calls.size(), 1);
    // Entry 0 is the program name, so the first real argument is at 1.
    QCOMPARE(handler->calls.first().first.value(1), QStringLiteral("item"));
}

// The reply carries activate()'s result, so a question asked inside it holds
// the reply back: the start says the shell is busy and hands over once the
// question is answered.
void tst_UniqueAppHandler::modalDialogInActivateDelaysReply()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString app = uniqueAppName("asking");
    auto *handler = makeHandler<AskingHandler>(app);
    Processes processes;
    QProcess *start = processes.start(app, dir.filePath(QStringLiteral("log.jsonl")), { QStringLiteral("item") }, {},
        { { QStringLiteral("VANTREL_HELPER_WAIT_MS"), QStringLiteral("30000") } });
    QByteArray told;
    // Closes the question as soon as the start has printed its message, so the test depends on no
    // fixed delay. Each read empties the process's buffer and the text may come in pieces, hence
    // the collecting in told.
    handler->answered = [&] { return (told += start->readAllStandardError()).contains("is already running but busy"); };

    QString error;
    const QString line = handshake(start, &error);
    QVERIFY2(told.contains("is already running but busy"), told.constData());
    QVERIFY2(line.startsWith(QLatin1String("handed-over")), qPrintable(error));
    // The 3 that AskingHandler returns after the question, so the reply was indeed held back until
    // then.
    QCOMPARE(line.section(QLatin1Char(' '), 2), QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(start->state(), QProcess::NotRunning, 10000);
    // The shell's result is only reported in the line; it does not become the exit code of the
    // start.
    QCOMPARE(start->exitCode(), 0);
    QCOMPARE(handler->calls.size(), 1);
}

// A call of 63 MiB that arrives while the shell's GUI thread is busy used to
// stop its connection from being read for good: it is refused, and a later
// start of the program still lands in the shell.
void tst_UniqueAppHandler::hugeCallKeepsShellOnBus()
{
    const QString app = uniqueAppName("hugeshell");
    auto *handler = makeHandler<ComponentHandler>(app);

    // Each x is one byte in UTF-8, so 63 of these strings make 66060288 bytes, just under the
    // limit of 67108864 for an array.
    const QString mebibyte(1024 * 1024, QLatin1Char('x')); // shared, not copied, by the list
    // An array may hold at most 64 MiB; this one comes close.
    QDBusPendingCall huge = caller().asyncCall(newInstanceCall(app, QStringList(63, mebibyte)), 60000);
    // Long work in the shell: the call arrives and waits, unread by the GUI thread.
    QThread::msleep(3000);
    // Has to be set up before the wait below, during which the refusal is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String("refused a hand-over to \"") + app));
    QVERIFY(QTest::qWaitFor([&huge] { return huge.isFinished(); }, 60000));
    QCOMPARE(huge.reply().errorName(), QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
    // Refused before activate(), so the call of the later start is the first one recorded.
    QVERIFY(handler->calls.isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Processes processes;
    QProcess *start = processes.start(app, dir.filePath(QStringLiteral("log.jsonl")), { QStringLiteral("next") }, {},
        { { QStringLiteral("VANTREL_HELPER_WAIT_MS"), QStringLiteral("15000") } });
    QString error;
    // Shows that the connection is still read: if the shell no longer answered, this start could
    // not hand over.
    QVERIFY2(handshake(start, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QCOMPARE(handler->calls.size(), 1);
    QCOMPARE(handler->calls.first().first.value(1), QStringLiteral("next"));
}

// A start that the busy shell did not answer in time has told its user so
// and ended: its request, read once the shell is free again, is dropped,
// never carried out behind the user's back.
void tst_UniqueAppHandler::abandonedStartIsDropped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString app = uniqueAppName("abandoned");
    auto *handler = makeHandler<ComponentHandler>(app);
    Processes processes;
    QProcess *start = processes.start(app, dir.filePath(QStringLiteral("log.jsonl")), { QStringLiteral("given-up") },
        {}, { { QStringLiteral("VANTREL_HELPER_WAIT_MS"), QStringLiteral("2500") } });
    // The shell is busy until the start has given up: its call waits unread.
    QVERIFY(start->waitForFinished(30000));
    QCOMPARE(start->exitCode(), 1);
    const QByteArray told = start->readAllStandardError();
    QVERIFY2(told.contains("did not answer within"), told.constData());

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QLatin1String("dropped a start of \"") + app + QLatin1String("\" that stopped waiting")));
    // A later start is a fixed point in the shell's queue: once it has landed,
    // the abandoned request has been acted on or dropped.
    QProcess *later = processes.start(app, dir.filePath(QStringLiteral("log.jsonl")), { QStringLiteral("later") });
    QString error;
    QVERIFY2(handshake(later, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QCOMPARE(handler->calls.size(), 1);
    QCOMPARE(handler->calls.constFirst().first.value(1), QStringLiteral("later"));
}

// Neither side of a hand-over into the shell asks the bus daemon anything:
// the start calls the name at once, and the shell does not ask whether the
// start is still there before it acts.
void tst_UniqueAppHandler::handOverAsksTheBusNothing()
{
    BusTest::Monitor monitor;
    QVERIFY(monitor.isWatching());
    const QString app = uniqueAppName("asks");
    auto *handler = makeHandler<ComponentHandler>(app);
    const QString shell = QDBusConnection::sessionBus().baseService();
    const QStringList askedBefore = monitor.askedOfTheBus(shell);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Processes processes;
    QProcess *start = processes.start(app, dir.filePath(QStringLiteral("log.jsonl")), { QStringLiteral("item") });
    QString error;
    QVERIFY2(handshake(start, &error).startsWith(QLatin1String("handed-over")), qPrintable(error));
    QCOMPARE(handler->calls.size(), 1);

    QString starter;
    for (const BusTest::Call &call : monitor.calls()) {
        if (call.destination == serviceName(app) && call.member == QLatin1String("newInstance"))
            starter = call.sender;
    }
    QVERIFY(!starter.isEmpty());
    QCOMPARE(monitor.askedOfTheBus(starter), QStringList { QStringLiteral("Hello") });
    QCOMPARE(monitor.askedOfTheBus(shell), askedBefore);
}

// Creates a QApplication, which the dialogs and the main window in these tests need.
QTEST_MAIN(tst_UniqueAppHandler)

#include "tst_uniqueapphandler.moc"
