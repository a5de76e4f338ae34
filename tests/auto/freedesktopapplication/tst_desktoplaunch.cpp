// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers launching the demo as a desktop does: a bus daemon with the build tree's service files starts the program
// a launcher (or a file manager's "Open with") asks for, and the running shell answers for its components instead;
// the component guide's call works.
#include "desktoptestsupport.h"
#include "itemstore.h"

#include <VantrelInterface/vantrelinterface_config.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>
#include <QtTest/QtTest>

using namespace DesktopTest;
using VantrelDemo::ItemStore;

namespace
{
// Joins the two parts with nothing between them, so the organisation prefix has to bring its own
// trailing separator.
QString service(const char *name)
{
    return QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX) + QLatin1String(name);
}

QString program(const char *name)
{
    return QStringLiteral(VANTREL_TEST_BIN_DIR "/") + QLatin1String(name);
}

// The values of \a field of the items of \a kind.
QStringList stored(const QString &kind, const QString &field)
{
    // A new ItemStore is made for each call, so the polling comparisons below ask again each time
    // instead of looking at items fetched earlier. An item without the field gives an empty
    // string, the same as an item whose field is empty.
    QStringList texts;
    const QList<QJsonObject> items = ItemStore(kind).items();
    for (const QJsonObject &item : items)
        texts.append(item.value(field).toString());
    return texts;
}

QStringList notes()
{
    return stored(QStringLiteral("notes"), QStringLiteral("text"));
}
}

// Each test row gets a bus daemon, a temporary directory and an emptied store of its own from
// init(). The tests call into that bus with gdbusCall(), ask owner() which process holds a name,
// and read what the programs stored through notes() and stored(). Whatever runs must be in
// m_started, either as a process it started or as an entry in its pids, or it outlives the test.
class tst_DesktopLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void launchStartsProgram_data();
    void launchStartsProgram();
    void runningShellAnswers();
    void guideJotterTakesAJot();
    void installedServiceFileStartsInstalledProgram();

private:
    /*! The process id owning \a name on the test's bus, 0 when none. */
    qint64 owner(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Started> m_started;
    QString m_address;
};

void tst_DesktopLaunch::init()
{
    // The programs write to the same store the test reads, so items left by an earlier row would
    // break the comparisons of whole lists.
    QDir(ItemStore::dataDirectory()).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vantrel-demo"))
        .removeRecursively();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // This has to exist before startBus(), which hands the daemon over to it.
    m_started = std::make_unique<Started>();
    m_address = startBus(*m_started, m_dir->path(), QStringLiteral(VANTREL_TEST_SERVICE_DIR));
    QVERIFY2(!m_address.isEmpty(), "the bus daemon did not start");
}

void tst_DesktopLaunch::cleanup()
{
    // Qt keeps connections by name, and connectToBus() returns an existing one whatever address it
    // is given. Without this, owner() would go on asking the previous test's daemon.
    QDBusConnection::disconnectFromBus(QStringLiteral("launch"));
    // The processes are killed before the directory goes, because the bus configuration and the
    // installed prefix lie in it.
    m_started.reset();
    m_dir.reset();
}

qint64 tst_DesktopLaunch::owner(const QString &name) const
{
    // The first call in a test opens the connection and later ones reuse it. Asking the bus for a
    // process id does not start a service, and a name without an owner gives an error reply, which
    // becomes 0.
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("launch"));
    const QDBusReply<uint> reply = bus.interface()->servicePid(name);
    return reply.isValid() ? qint64(reply.value()) : 0;
}

void tst_DesktopLaunch::launchStartsProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("callArguments");
    QTest::addColumn<QString>("expectedProgram");
    QTest::addColumn<QStringList>("expectedNotes");
    QTest::addColumn<QStringList>("expectedTasks");

    // An empty dictionary in GVariant text does not show its type, so the type is spelled out in
    // front.
    const QString none = QStringLiteral("@a{sv} {}");
    QTest::newRow("the shell") << service("vantrel_shell") << QStringLiteral("Activate") << QStringList { none }
                               << program("vantrel-shell") << QStringList() << QStringList();
    QTest::newRow("agenda") << service("vantrel_agenda") << QStringLiteral("Activate")
                            << QStringList { QStringLiteral("{'activation-token': <'dock'>}") }
                            << program("vantrel-agenda") << QStringList() << QStringList();
    // One empty string in the expected notes means one note without text, which is different from
    // the empty list of the rows that add no note.
    QTest::newRow("notes' New Note action")
        << service("vantrel_notes") << QStringLiteral("ActivateAction")
        << QStringList { QStringLiteral("'new-note'"), QStringLiteral("@av []"), none } << program("vantrel-notes")
        << QStringList { QString() } << QStringList();
    // A file manager's "Open with" while nothing runs.
    const QString file = QUrl::fromLocalFile(QStringLiteral(VANTREL_DEMO_FIXTURES "/work.ics")).toString();
    QTest::newRow("tasks' Open of a calendar file")
        << service("vantrel_tasks") << QStringLiteral("Open")
        << QStringList { QStringLiteral("['%1']").arg(file), none } << program("vantrel-tasks") << QStringList()
        << QStringList { QStringLiteral("Send the report") };
}

void tst_DesktopLaunch::launchStartsProgram()
{
    QFETCH(QString, name);
    QFETCH(QString, method);
    QFETCH(QStringList, callArguments);
    QFETCH(QString, expectedProgram);
    QFETCH(QStringList, expectedNotes);
    QFETCH(QStringList, expectedTasks);

    // A program that already owned the name would answer the call itself, and nothing would be
    // shown about starting one.
    QCOMPARE(owner(name), 0);
    const Reply reply = gdbusCall({ QStringLiteral("--address"), m_address }, name, method, callArguments);
    // Recorded before the first check that can return: the program was started by the daemon, so
    // the test has no QProcess for it and only this entry gets it killed.
    const qint64 pid = owner(name);
    if (pid)
        m_started->pids.append(pid);
    QVERIFY2(reply.ok, qPrintable(reply.text));
    QVERIFY(pid != 0);
    // The exe link leads to the binary the process really runs. Both sides are made canonical so
    // that symbolic links in the build path do not matter.
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath(),
        QFileInfo(expectedProgram).canonicalFilePath());
    // Polled, since the item may be stored after the call has returned. An expected empty list
    // already matches at the first look, so those rows do not wait for a late item.
    QTRY_COMPARE_WITH_TIMEOUT(notes(), expectedNotes, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("tasks"), QStringLiteral("title")), expectedTasks, 10000);
}

void tst_DesktopLaunch::runningShellAnswers()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The daemon does not start this process, so it has to be told which bus to use.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    QProcess *shell = m_started->start(program("vantrel-shell"), {}, env);
    // Needed before the comparison below: a process that did not start has the id 0, and owner()
    // gives 0 for a name nobody holds, so the two would be equal.
    QVERIFY(shell->waitForStarted());
    // The shell takes the names of the components whose programs do not run.
    QTRY_COMPARE_WITH_TIMEOUT(owner(service("vantrel_notes")), shell->processId(), 20000);

    // The action's parameter is a list holding one variant, here the text of the new note.
    const Reply reply = gdbusCall({ QStringLiteral("--address"), m_address }, service("vantrel_notes"),
        QStringLiteral("ActivateAction"),
        { QStringLiteral("'new'"), QStringLiteral("[<'From the dock'>]"), QStringLiteral("@a{sv} {}") });
    QVERIFY2(reply.ok, qPrintable(reply.text));
    QTRY_COMPARE_WITH_TIMEOUT(notes(), QStringList { QStringLiteral("From the dock") }, 10000);

    // The shell shows the component, and no program took its name on the way.
    QDBusInterface window(service("vantrel_shell"), QStringLiteral("/MainWindow"),
        QStringLiteral(VANTRELINTERFACE_ORGANISATION_PREFIX "demo.MainWindow"),
        QDBusConnection::connectToBus(m_address, QStringLiteral("launch")));
    // A failed call gives an empty string here, which counts as not yet and is tried again until
    // the time is up.
    QTRY_COMPARE_WITH_TIMEOUT(
        QDBusReply<QString>(window.call(QStringLiteral("currentComponent"))).value(), QStringLiteral("notes"), 10000);
    QCOMPARE(owner(service("vantrel_notes")), shell->processId());
    QCOMPARE(shell->state(), QProcess::Running);
}

void tst_DesktopLaunch::guideJotterTakesAJot()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    QProcess *jotter = m_started->start(QStringLiteral(VANTREL_TEST_GUIDE_JOTTER), {}, env);
    // Waiting for this line also keeps the call below from being sent before the program has
    // reported that it runs.
    QCOMPARE(firstLine(jotter), QStringLiteral("Jotter runs as guide_jotter"));

    // The call the guide shows.
    const Reply reply = gdbusCall({ QStringLiteral("--address"), m_address }, service("guide_jotter"),
        QStringLiteral("ActivateAction"),
        { QStringLiteral("'jot'"), QStringLiteral("[<'Call Ann'>]"), QStringLiteral("{}") });
    QVERIFY2(reply.ok, qPrintable(reply.text));
    // firstLine() takes the next unread line, so after the greeting it returns what the action
    // printed.
    QCOMPARE(firstLine(jotter), QStringLiteral("Jotted: Call Ann"));
}

void tst_DesktopLaunch::installedServiceFileStartsInstalledProgram()
{
    // Installed into a prefix given only at install time, as packagers do.
    const QString prefix = m_dir->filePath(QStringLiteral("prefix"));
    QProcess install;
    install.start(QStringLiteral(VANTREL_TEST_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(VANTREL_TEST_BUILD_DIR), QStringLiteral("--prefix"), prefix });
    // False also when cmake could not be started. The exit code is looked at separately, so that a
    // failed install shows cmake's own message.
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    // A second bus daemon: this one knows the installed service files only.
    // Nothing points at the prefix: the programs find its libraries by their
    // run paths.
    const QString address = startBus(*m_started, m_dir->path(), prefix + QStringLiteral("/share/dbus-1/services"));
    QVERIFY2(!address.isEmpty(), "the bus daemon did not start");
    const Reply reply = gdbusCall({ QStringLiteral("--address"), address }, service("vantrel_notes"),
        QStringLiteral("ActivateAction"),
        { QStringLiteral("'new'"), QStringLiteral("[<'Installed'>]"), QStringLiteral("{}") });
    // The connection needs a name of its own, because "launch" belongs to the daemon from init()
    // and owner() would ask that one.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("installed"));
    // An error reply has the value 0, so a program that did not start adds nothing to the list of
    // processes to kill.
    const qint64 pid = bus.interface()->servicePid(service("vantrel_notes")).value();
    // Closed before the checks, since a failing one returns at once and cleanup() only closes
    // "launch".
    QDBusConnection::disconnectFromBus(QStringLiteral("installed"));
    if (pid)
        m_started->pids.append(pid);
    QVERIFY2(reply.ok, qPrintable(reply.text));
    // The build tree holds a program of the same name, so the path is what tells that the
    // installed one was started.
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath(),
        QFileInfo(prefix + QStringLiteral("/bin/vantrel-notes")).canonicalFilePath());
    QTRY_COMPARE_WITH_TIMEOUT(notes(), QStringList { QStringLiteral("Installed") }, 10000);
}

QTEST_GUILESS_MAIN(tst_DesktopLaunch)
#include "tst_desktoplaunch.moc"
