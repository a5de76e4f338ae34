// SPDX-License-Identifier: LGPL-2.1-or-later
// The demo shell puts its window's scripting object on the session bus only when VANTREL_DEMO_SCRIPTING=1 asks for it.
#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtTest/QTest>

namespace
{
QString service(const char *program)
{
    return QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX) + QLatin1String(program);
}

qint64 owner(const QString &service)
{
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().interface()->servicePid(service);
    return reply.isValid() ? qint64(reply.value()) : 0;
}

// The object paths right below the root that \a service exports.
QString rootIntrospection(const QString &service)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call);
    return reply.isValid() ? reply.value() : QString();
}
}

class tst_DemoScripting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportedOnlyWhenAsked_data();
    void exportedOnlyWhenAsked();
    void germanSession();
    void noSyncLibrariesAtStart();
};

void tst_DemoScripting::exportedOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("value"); // null: the variable is not set
    QTest::addColumn<bool>("exported");

    QTest::newRow("not set") << QString() << false;
    QTest::newRow("set to 0") << QStringLiteral("0") << false;
    QTest::newRow("set to 1") << QStringLiteral("1") << true;
}

void tst_DemoScripting::exportedOnlyWhenAsked()
{
    QFETCH(QString, value);
    QFETCH(bool, exported);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VANTREL_DEMO_SCRIPTING"));
    if (!value.isNull())
        environment.insert(QStringLiteral("VANTREL_DEMO_SCRIPTING"), value);
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-shell"));
    auto stop = qScopeGuard([&shell] {
        shell.kill();
        shell.waitForFinished(5000);
    });
    QVERIFY2(shell.waitForStarted(), qPrintable(shell.errorString()));

    // The component's name is taken while the window is set up, in the same
    // turn of the shell's event loop that would export the window object: by
    // the time the shell answers a call, its bus objects are all there.
    const QString notes = service("vantrel_notes");
    QTRY_COMPARE_WITH_TIMEOUT(owner(notes), shell.processId(), 20000);
    const QString root = rootIntrospection(service("vantrel_shell"));
    QVERIFY2(!root.isEmpty(), "the shell does not answer on the bus");
    QCOMPARE(root.contains(QLatin1String("<node name=\"MainWindow\"/>")), exported);
}

// The shell started in a German session shows German menus and title: its
// catalogue is found beside the program and loaded from the environment.
void tst_DemoScripting::germanSession()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTREL_DEMO_SCRIPTING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-shell"), { QStringLiteral("--component=overview") });
    auto stop = qScopeGuard([&shell] {
        shell.kill();
        shell.waitForFinished(5000);
    });
    QVERIFY2(shell.waitForStarted(), qPrintable(shell.errorString()));

    const QString name = service("vantrel_shell");
    const auto call = [&name](const char *method) {
        return QDBusMessage::createMethodCall(
            name, QStringLiteral("/MainWindow"), QString(), QString::fromLatin1(method));
    };
    QDBusReply<QStringList> menus;
    QTRY_VERIFY_WITH_TIMEOUT((menus = QDBusConnection::sessionBus().call(call("menuTitles"))).isValid()
            && menus.value().contains(QStringLiteral("&Hilfe")),
        30000);
    for (const QString &title :
        { QStringLiteral("&Datei"), QStringLiteral("&Gehe zu"), QStringLiteral("&Einstellungen") })
        QVERIFY2(menus.value().contains(title), qPrintable(menus.value().join(QLatin1Char(' '))));
    const QDBusReply<QString> title = QDBusConnection::sessionBus().call(call("windowTitle"));
    QCOMPARE(title.value(), QStringLiteral("Übersicht — Vantrel"));
}

// The shell shows its window without the sync's libraries (Qt Network,
// libical and QtKeychain come with the sync module, when a sync or the
// account's settings are first asked for), without the image plug-ins (its
// icons are PNG files, which Qt reads itself, and those of its bars'
// extension buttons are read only when a button shows), without drawing or
// writing an icon, even with an empty cache, and without starting Qt's pool
// of painting threads (its threads are named "Thread (pooled)").
void tst_DemoScripting::noSyncLibrariesAtStart()
{
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTREL_DEMO_REPORT_SHOWN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-shell"));
    auto stop = qScopeGuard([&shell] {
        shell.kill();
        shell.waitForFinished(5000);
    });
    QVERIFY2(shell.waitForStarted(), qPrintable(shell.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(shell.canReadLine() || shell.waitForReadyRead(100), 30000);
    QVERIFY(shell.readLine().startsWith("shown "));
    // What it loads right after the first frame counts too.
    QTest::qWait(300);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(shell.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("vantrel_notes_plugin"));
    for (const char *library :
        { "libQt6Network", "libical", "libqt6keychain", "vantrel_demo_sync", "/imageformats/", "libjpeg" })
        QVERIFY2(!mapped.contains(library), library);
    QDir tasks(QStringLiteral("/proc/%1/task").arg(shell.processId()));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(!threads.isEmpty());
    for (const QString &thread : threads) {
        QFile comm(tasks.filePath(thread + QStringLiteral("/comm")));
        QVERIFY(!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)"));
    }
    QVERIFY2(QDir(cache.path()).isEmpty(),
        qPrintable(QDir(cache.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(QLatin1Char(' '))));
}

QTEST_MAIN(tst_DemoScripting)
#include "tst_demoscripting.moc"
