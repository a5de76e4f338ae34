// SPDX-License-Identifier: LGPL-2.1-or-later
// The standalone watcher on Windows: a registered name counts as a running
// program only while a process of the component's executable (the one the
// plug-in declares, or the one named after the component) runs beside this
// one.
#include "shellfixture.h"
#include "uniqueapptestsupport.h"

#include <VantrelInterface/uniqueappwatcher.h>

#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnectionInterface>
#include <QtTest/QTest>

using namespace UniqueAppTest;

namespace
{
// The watcher's constructor needs a handler factory. The test uses nothing of the handlers made
// here and asks the watcher just one question, whether the program runs standalone.
class Factory : public VantrelInterface::UniqueAppHandlerFactoryBase
{
public:
    VantrelInterface::UniqueAppHandler *makeHandler(VantrelInterface::Plugin *plugin) override
    {
        return new DefaultHandler(plugin);
    }
};
}

class tst_WindowsWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void processOfTheExecutable_data();
    void processOfTheExecutable();
};

void tst_WindowsWatcher::initTestCase()
{
    // The rows below register names and start helpers on the session bus. A failed check in
    // initTestCase makes QtTest skip them, so a missing bus shows up as one clear message.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
        qPrintable(QStringLiteral("no session bus: ") + QDBusConnection::sessionBus().lastError().message()));
}

void tst_WindowsWatcher::processOfTheExecutable_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("executable");
    // "program" starts the helper under the component's name; "self" lets this test process take
    // the bus name on its own connection.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("running");

    // The helper program's file is vantrel_unique_helper.exe; it runs under
    // the application name it is given.
    const QString helper = QStringLiteral("vantrel_unique_helper");
    QTest::newRow("no executable declared, the program is named after the component")
        << helper << QString() << QStringLiteral("program") << true;
    QTest::newRow("no executable declared, a program of another file owns the name")
        << uniqueAppName("other") << QString() << QStringLiteral("program") << false;
    // As vantrel-notes.exe runs the component vantrel_notes.
    QTest::newRow("the declared executable owns the name")
        << uniqueAppName("declared") << helper << QStringLiteral("program") << true;
    QTest::newRow("the declared executable, with its extension, owns the name")
        << uniqueAppName("extension") << helper + QStringLiteral(".exe") << QStringLiteral("program") << true;
    // The component is named after the helper's file, so the fallback to the component's name
    // would match. The expected false shows that a declared executable replaces that fallback
    // instead of adding to it.
    QTest::newRow("a program other than the declared one owns the name")
        << helper << QStringLiteral("vantrel-elsewhere") << QStringLiteral("program") << false;
    QTest::newRow("this process owns the name")
        << QStringLiteral("tst_windowswatcher") << QString() << QStringLiteral("self") << false;
    QTest::newRow("this process, the declared executable, owns the name")
        << uniqueAppName("self") << QStringLiteral("tst_windowswatcher") << QStringLiteral("self") << false;
}

void tst_WindowsWatcher::processOfTheExecutable()
{
    QFETCH(QString, component);
    QFETCH(QString, executable);
    QFETCH(QString, owner);
    QFETCH(bool, running);

    // Declared before the processes, the folder is destroyed after them; the helper's log lies in
    // it.
    QTemporaryDir dir;
    Processes processes;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (owner == QLatin1String("program")) {
        QString error;
        const QString said = handshake(processes.start(component, dir.filePath(QStringLiteral("log.jsonl"))), &error);
        QVERIFY2(said.startsWith(QLatin1String("instance ")), qPrintable(said + error));
    } else {
        QVERIFY(bus.registerService(serviceName(component)));
    }
    // The guard also runs when a later check returns early. In the "program" rows this connection
    // doesn't own the name, so the bus refuses the release and nothing changes.
    auto unregister = qScopeGuard([&] { bus.unregisterService(serviceName(component)); });
    // The name must be on the bus in both kinds of row. Otherwise an expected false could come
    // from a missing name instead of from the check of the process.
    QVERIFY(bus.interface()->isServiceRegistered(serviceName(component)).value());

    ShellCore core;
    ComponentPlugin plugin(&core, component);
    plugin.setExecutableName(executable);
    auto *watcher = new VantrelInterface::UniqueAppWatcher(new Factory, &plugin);
    QCOMPARE(watcher->isRunningStandalone(), running);
}

QTEST_MAIN(tst_WindowsWatcher)
#include "tst_windowswatcher.moc"
