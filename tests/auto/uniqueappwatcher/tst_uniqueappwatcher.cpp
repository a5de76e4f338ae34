// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers UniqueAppWatcher on a private bus: the decision at construction and the take-over when the program goes.
#include "bustestsupport.h"
#include "shellfixture.h"
#include "uniqueapp/handoverprotocol.h"
#include "uniqueapptestsupport.h"

#include <VantrelInterface/uniqueappwatcher.h>

#include <QtCore/QLoggingCategory>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusServiceWatcher>
#include <QtTest/QtTest>

using namespace UniqueAppTest;
using VantrelInterface::UniqueAppWatcher;

namespace
{
// Kept outside the factory so that it can still be read after the factory is gone. The test object
// holds the one instance, and each RecordingFactory writes to it through a raw pointer.
struct FactoryRecord
{
    // Borrowed pointers in the order of creation. An entry stays here after its handler is
    // deleted, so the size counts handlers ever made, not handlers alive.
    QList<VantrelInterface::UniqueAppHandler *> made;
    bool deleted = false;
};

/*! Makes real handlers and records what it made and when it goes. */
class RecordingFactory : public VantrelInterface::UniqueAppHandlerFactoryBase
{
public:
    // The record is not owned and must outlive the factory, whose destructor still writes to it.
    explicit RecordingFactory(FactoryRecord *record)
        : record(record)
    { }
    ~RecordingFactory() override { record->deleted = true; }

    VantrelInterface::UniqueAppHandler *makeHandler(VantrelInterface::Plugin *plugin) override
    {
        auto *handler = new DefaultHandler(plugin);
        record->made.append(handler);
        return handler;
    }

    FactoryRecord *record;
};

// Asks the bus for the unique connection name that owns the app's service name. When nobody owns
// it the reply is an error, and value() then gives an empty string.
QString owner(const QString &app)
{
    return QDBusConnection::sessionBus().interface()->serviceOwner(serviceName(app)).value();
}

QString ownConnection()
{
    return QDBusConnection::sessionBus().baseService();
}

// ignoreMessage() compares this text as a whole, so the leading space and the double space before
// "running" matter. For app "x" and false it is: plugin->objectName()= "x"  running standalone:
// false, with one space in front.
QByteArray watcherMessage(const QString &app, bool running)
{
    return QByteArray(" plugin->objectName()= \"") + app.toUtf8()
        + "\"  running standalone: " + (running ? "true" : "false");
}
}

// Each test function, and each data row, gets a fresh directory, process set, core and record from
// init(). makeWatcher() then builds the plugin and watcher on top of them, and cleanup() takes
// everything down in dependency order. Where a standalone program is needed, startProgram() has to
// come before makeWatcher(), because the watcher decides at construction.
class tst_UniqueAppWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nameFreeMakesHandlerAtOnce_data();
    void nameFreeMakesHandlerAtOnce();
    void freeLockAsksTheBusNothing();
    void nameOwnedWithoutTheLock();
    void programRunningThenExiting();
    void ownerChangesThatDoNotCount_data();
    void ownerChangesThatDoNotCount();
    void otherNameVanishingOnTheBus();
    void destructionDeletesFactoryOnly();

private:
    /*! Starts the standalone helper as \a app and waits until it runs as the instance. */
    bool startProgram(const QString &app, QString *error)
    {
        QProcess *process = m_processes->start(app, m_dir->filePath(QStringLiteral("log.jsonl")));
        // Stored before the handshake, so m_program is set even when the handshake fails. The
        // pointer is borrowed from m_processes.
        m_program = process;
        return handshake(process, error).startsWith(QLatin1String("instance"));
    }

    // Replaces m_plugin and returns a watcher that is a child of the new plugin. Callers need not
    // delete it: resetting m_plugin does so, and the watcher in turn deletes its factory.
    UniqueAppWatcher *makeWatcher(const QString &app)
    {
        m_plugin = std::make_unique<ComponentPlugin>(m_core.get(), app);
        return new UniqueAppWatcher(new RecordingFactory(&m_record), m_plugin.get());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Processes> m_processes;
    QProcess *m_program = nullptr;
    std::unique_ptr<ShellCore> m_core;
    std::unique_ptr<ComponentPlugin> m_plugin;
    FactoryRecord m_record;
};

void tst_UniqueAppWatcher::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
    // The expected debug messages must really be emitted: QtTest fails a test whose
    // ignoreMessage() text never arrives.
    QLoggingCategory::setFilterRules(prefix() + QLatin1String("pim.vantrelinterface.debug=true"));
}

void tst_UniqueAppWatcher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_processes = std::make_unique<Processes>();
    m_core = std::make_unique<ShellCore>();
    m_record = FactoryRecord();
}

void tst_UniqueAppWatcher::cleanup()
{
    // The plugin goes first, since it was built on m_core and its watcher's factory still writes
    // to m_record. The processes go before the directory that holds their log file.
    m_plugin.reset();
    m_core.reset();
    m_processes.reset();
    m_program = nullptr;
    m_dir.reset();
}

void tst_UniqueAppWatcher::nameFreeMakesHandlerAtOnce_data()
{
    QTest::addColumn<bool>("ownedByThisProcess");
    QTest::newRow("name without owner") << false;
    QTest::newRow("name owned by this process") << true;
}

void tst_UniqueAppWatcher::nameFreeMakesHandlerAtOnce()
{
    QFETCH(bool, ownedByThisProcess);
    const QString app = uniqueAppName("free");
    // In this row the name has an owner, but it is the test's own connection, so it must not count
    // as a program running standalone.
    if (ownedByThisProcess)
        QVERIFY(QDBusConnection::sessionBus().registerService(serviceName(app)));

    // Both expectations must be in place before makeWatcher(), as the messages come during
    // construction. This one is a pattern that fixes only the start of the text.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^plugin->objectName\\(\\): ")));
    QTest::ignoreMessage(QtDebugMsg, watcherMessage(app, false).constData());
    UniqueAppWatcher *watcher = makeWatcher(app);

    QCOMPARE(watcher->parent(), m_plugin.get());
    QVERIFY(!watcher->isRunningStandalone());
    QCOMPARE(m_record.made.size(), 1);
    QCOMPARE(m_record.made.first()->parent(), m_plugin.get());
    QCOMPARE(owner(app), ownConnection());
}

// With the program's instance lock free, nobody runs it: the handler takes
// the name at once, and the watcher asks the bus nothing about the name.
void tst_UniqueAppWatcher::freeLockAsksTheBusNothing()
{
    BusTest::Monitor monitor;
    QVERIFY(monitor.isWatching());
    const QString app = uniqueAppName("unlocked");
    // A snapshot of the calls made so far on this connection. Cutting that many entries off the
    // later list leaves the watcher's own: with 3 before and 4 after, mid(3) keeps just the last
    // one.
    const QStringList before = monitor.askedOfTheBus(ownConnection());
    UniqueAppWatcher *watcher = makeWatcher(app);
    QVERIFY(!watcher->isRunningStandalone());
    QCOMPARE(m_record.made.size(), 1);
    const QStringList asked = monitor.askedOfTheBus(ownConnection()).mid(before.size());
    QCOMPARE(asked.count(QStringLiteral("RequestName")), 1);
    for (const char *question : { "NameHasOwner", "GetNameOwner" })
        QVERIFY2(!asked.contains(QLatin1String(question)), qPrintable(asked.join(QLatin1Char(' '))));
    // This has to stay after the list was taken, because owner() itself asks the bus for the
    // name's owner and would show up as GetNameOwner.
    QCOMPARE(owner(app), ownConnection());
}

// A program that keeps no instance lock but owns the name counts as running:
// the handler made on the lock's word is dropped, and the shell takes the
// name, with one handler, once the program gives it up.
void tst_UniqueAppWatcher::nameOwnedWithoutTheLock()
{
    const QString app = uniqueAppName("lockless");
    // A second connection of the same process has its own unique name, so to the bus and the
    // watcher it looks like another program.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, app);
    auto disconnect = qScopeGuard([&app] { QDBusConnection::disconnectFromBus(app); });
    QVERIFY(other.registerService(serviceName(app)));
    // Checks the precondition: with the lock held, the test would exercise the ordinary case of a
    // running program instead.
    QCOMPARE(VantrelInterface::HandOverProtocol::instanceLockState(
                 qgetenv("XDG_RUNTIME_DIR").constData(), serviceName(app).toStdString()),
        VantrelInterface::HandOverProtocol::LockState::Free);

    UniqueAppWatcher *watcher = makeWatcher(app);
    QVERIFY(watcher->isRunningStandalone());
    // Looks at the plugin's living children rather than m_record.made, which would still list a
    // handler that was made and then dropped.
    QVERIFY(m_plugin->findChildren<VantrelInterface::UniqueAppHandler *>().isEmpty());
    QCOMPARE(owner(app), other.baseService());

    QVERIFY(other.unregisterService(serviceName(app)));
    // The owner change arrives through the event loop, so the test has to poll, here for up to 10
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(owner(app), ownConnection(), 10000);
    QVERIFY(!watcher->isRunningStandalone());
    QCOMPARE(m_plugin->findChildren<VantrelInterface::UniqueAppHandler *>().size(), 1);
}

void tst_UniqueAppWatcher::programRunningThenExiting()
{
    const QString app = uniqueAppName("standalone");
    QString error;
    QVERIFY2(startProgram(app, &error), qPrintable(error));
    // Noted while the program still lives, since it serves later as the old owner in the repeated
    // notification.
    const QString programConnection = owner(app);

    QTest::ignoreMessage(QtDebugMsg, watcherMessage(app, true).constData());
    UniqueAppWatcher *watcher = makeWatcher(app);
    QVERIFY(watcher->isRunningStandalone());
    QVERIFY(m_record.made.isEmpty());
    QCOMPARE(owner(app), programConnection);

    // The program goes away: the shell takes the name, with one handler.
    m_program->kill();
    // kill() does not wait for the process to end, and the bus reports the loss later still.
    QTRY_COMPARE_WITH_TIMEOUT(m_record.made.size(), 1, 10000);
    QVERIFY(!watcher->isRunningStandalone());
    QTRY_COMPARE(owner(app), ownConnection());

    // A later disappearance of the same name changes nothing.
    QVERIFY(QMetaObject::invokeMethod(watcher, "slotApplicationRemoved", Q_ARG(QString, serviceName(app)),
        Q_ARG(QString, programConnection), Q_ARG(QString, QString())));
    QCOMPARE(m_record.made.size(), 1);
    QVERIFY(!watcher->isRunningStandalone());
}

// A removal counts when the prefixed name had an owner and now has none. Each row breaks one part
// of that: no old owner, a new owner present, a different name, or a missing prefix.
void tst_UniqueAppWatcher::ownerChangesThatDoNotCount_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("oldOwner");
    QTest::addColumn<QString>("newOwner");
    QTest::addColumn<bool>("withPrefix");
    QTest::newRow("name acquired") << QString() << QString() << QStringLiteral(":1.900") << true;
    QTest::newRow("name handed over") << QString() << QStringLiteral(":1.901") << QStringLiteral(":1.900") << true;
    QTest::newRow("another name vanishing") << QStringLiteral("x") << QStringLiteral(":1.901") << QString() << true;
    QTest::newRow("name without the prefix") << QString() << QStringLiteral(":1.901") << QString() << false;
}

void tst_UniqueAppWatcher::ownerChangesThatDoNotCount()
{
    QFETCH(QString, suffix);
    QFETCH(QString, oldOwner);
    QFETCH(QString, newOwner);
    QFETCH(bool, withPrefix);
    const QString app = uniqueAppName("filters");
    QString error;
    QVERIFY2(startProgram(app, &error), qPrintable(error));
    UniqueAppWatcher *watcher = makeWatcher(app);
    QVERIFY(watcher->isRunningStandalone());

    // With suffix "x" this is the watched service name plus one letter; in the last row it is the
    // bare app name.
    const QString name = (withPrefix ? serviceName(app) : app) + suffix;
    // Watcher and test share a thread, so the slot runs before invokeMethod() returns and the
    // checks below need no waiting. A false result means no slot matches this name and signature.
    QVERIFY(QMetaObject::invokeMethod(
        watcher, "slotApplicationRemoved", Q_ARG(QString, name), Q_ARG(QString, oldOwner), Q_ARG(QString, newOwner)));
    QVERIFY(m_record.made.isEmpty());
    QVERIFY(watcher->isRunningStandalone());
}

void tst_UniqueAppWatcher::otherNameVanishingOnTheBus()
{
    const QString app = uniqueAppName("othername");
    QString error;
    QVERIFY2(startProgram(app, &error), qPrintable(error));
    UniqueAppWatcher *watcher = makeWatcher(app);
    QVERIFY(watcher->isRunningStandalone());

    // A name that only begins like the watched one comes and goes; a watcher
    // made after the one under test sees it go after that one would have.
    const QString other = serviceName(app) + QLatin1String("x");
    QStringList vanished;
    QDBusServiceWatcher sentinel(other, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration);
    connect(&sentinel, &QDBusServiceWatcher::serviceUnregistered, this,
        [&vanished](const QString &name) { vanished.append(name); });

    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, app);
    auto disconnect = qScopeGuard([&app] { QDBusConnection::disconnectFromBus(app); });
    QVERIFY(connection.registerService(other));
    QVERIFY(connection.unregisterService(other));
    QTRY_VERIFY_WITH_TIMEOUT(vanished.contains(other), 10000);
    QVERIFY(m_record.made.isEmpty());
    QVERIFY(watcher->isRunningStandalone());

    // The watched name going still counts.
    m_program->kill();
    QTRY_COMPARE_WITH_TIMEOUT(m_record.made.size(), 1, 10000);
    QTRY_COMPARE(owner(app), ownConnection());
}

void tst_UniqueAppWatcher::destructionDeletesFactoryOnly()
{
    const QString app = uniqueAppName("lifetime");
    // The guarded pointers turn null when their object dies, which is how the check on the handler
    // below shows that it survived the watcher.
    QPointer<UniqueAppWatcher> watcher = makeWatcher(app);
    QCOMPARE(m_record.made.size(), 1);
    QPointer<VantrelInterface::UniqueAppHandler> handler = m_record.made.first();
    delete watcher;
    QVERIFY(m_record.deleted);
    QVERIFY(handler);
    // The name is still held after the watcher is gone, so the claim on it does not depend on the
    // watcher's lifetime.
    QCOMPARE(owner(app), ownConnection());
}

// Supplies main() with an application object, which the polling checks need for event delivery.
// The moc file is included below because the Q_OBJECT class is defined in this source file, not in
// a header.
QTEST_MAIN(tst_UniqueAppWatcher)

#include "tst_uniqueappwatcher.moc"
