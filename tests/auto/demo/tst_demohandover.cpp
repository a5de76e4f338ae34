// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the hand-over between the demo shell and the components' own programs, with real processes on a private
// bus: program first then shell, shell first then program, a program quitting while the shell runs; and the shell
// coming back on the component it showed when it was closed, and a second shell handing over to the first.
#include "demoprocesses.h"
#include "demostore.h"

#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace DemoTest;
using VantrelDemo::ItemStore;

namespace
{
const QString shellService = service(QStringLiteral("vantrel_shell"));
const QString notesService = service(QStringLiteral("vantrel_notes"));
const QString agendaService = service(QStringLiteral("vantrel_agenda"));

// The values of \a field of the items in the data file of \a kind.
QStringList stored(const QString &kind, const QString &field)
{
    QStringList values;
    const QList<QJsonObject> items = ItemStore(kind).items();
    for (const QJsonObject &item : items)
        values.append(item.value(field).toString());
    return values;
}

// The space left on the file system of \a path, as the path leads there
// (QStorageInfo goes by this process's own mounts).
qint64 bytesAvailable(const QString &path)
{
#ifdef Q_OS_UNIX
    struct statvfs info;
    return statvfs(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.f_bavail) * qint64(info.f_frsize)
                                                                    : -1;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

// What the running notes program faces when a request reaches it.
enum class Receiver {
    StoreLocked, // another program holds the database's write lock
    StoreFull, // its files cannot grow: the entry is refused
    QuestionOpen, // it asks the user something (could not save on closing), the lock gone meanwhile
};

// How the request reaches it.
enum class Via {
    CommandLine, // vantrel-notes --new <text>
    DesktopAction, // org.freedesktop.Application.ActivateAction("new", [<text>])
};

// Holds the write lock of the SQLite database \a path until the process ends.
bool lockDatabase(QProcess *locker, const QString &path)
{
    locker->start(QStringLiteral("python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sqlite3, sys\n"
                           "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                           "db.execute('BEGIN IMMEDIATE')\n"
                           "print('locked', flush=True)\n"
                           "sys.stdin.read()\n"),
            path });
    return locker->waitForStarted() && locker->waitForReadyRead(10000) && locker->readAll().startsWith("locked");
}

// Runs a program that must hand its arguments over and end at once.
QString handOver(Programs &programs, const QString &program, const QStringList &arguments, bool *ended)
{
    QProcess *process = programs.start(program, arguments);
    *ended
        = process->waitForFinished(30000) && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    return QString::fromLocal8Bit(process->readAllStandardOutput());
}
}

Q_DECLARE_METATYPE(Receiver)
Q_DECLARE_METATYPE(Via)

class tst_DemoHandOver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        // The programs' data folder is in the user's profile on Windows: the
        // tests run only in a scratch one, the Wine prefix of the build.
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("On Windows these tests would work in the user's own data folder: they run under Wine only");
#endif
        // The programs' window answers on the bus for the tests.
        qputenv("VANTREL_DEMO_SCRIPTING", "1");
    }

    void init()
    {
        // Programs of the previous test are gone, and so are their names.
        QTRY_VERIFY_WITH_TIMEOUT(
            owner(shellService) == 0 && owner(notesService) == 0 && owner(agendaService) == 0, 10000);
        QDir(ItemStore::dataDirectory()).removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vantrel-demo"))
            .removeRecursively();
#ifdef Q_OS_WIN
        // Windows keeps the programs' settings in the registry.
        QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\vantrel-demo"), QSettings::NativeFormat).clear();
#endif
    }

    void programFirstThenShell()
    {
        Programs programs;
        QProcess *notes = programs.start(QStringLiteral("vantrel-notes"));
        QTRY_COMPARE_WITH_TIMEOUT(owner(notesService), notes->processId(), 20000);
        QProcess *shell = programs.start(QStringLiteral("vantrel-shell"));
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("overview"), 20000);
        QCOMPARE(owner(shellService), shell->processId());
        // The shell leaves the running program its name, and takes the others.
        QCOMPARE(owner(notesService), notes->processId());
        QCOMPARE(owner(agendaService), shell->processId());

        // A second start goes to the program, not to the shell.
        bool ended = false;
        handOver(programs, QStringLiteral("vantrel-notes"),
            { QStringLiteral("--new"), QStringLiteral("to the program") }, &ended);
        QVERIFY(ended);
        QTRY_VERIFY_WITH_TIMEOUT(
            stored(QStringLiteral("notes"), QStringLiteral("text")).contains(QStringLiteral("to the program")), 10000);
        QCOMPARE(notes->state(), QProcess::Running);
        QCOMPARE(ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("overview"));

        // The program quits: the shell's watcher takes the name over.
        ask<QString>(notesService, QStringLiteral("close"));
        QVERIFY(notes->waitForFinished(20000));
        QCOMPARE(notes->exitCode(), 0);
#ifdef Q_OS_WIN
        // The shell's watcher looks for the running program in the process
        // list as its application name with ".exe" (vantrel_notes.exe), not
        // as the program it is (vantrel-notes.exe): it takes it for absent
        // and never takes the name over.
        QEXPECT_FAIL("", "The watcher looks for vantrel_notes.exe, the program is vantrel-notes.exe", Abort);
#endif
        QTRY_COMPARE_WITH_TIMEOUT(owner(notesService), shell->processId(), 10000);

        // From now on a start is handed to the shell, which shows the note.
        const QString said = handOver(programs, QStringLiteral("vantrel-notes"),
            { QStringLiteral("--new"), QStringLiteral("to the shell") }, &ended);
        QVERIFY2(ended, qPrintable(said));
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("notes"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            stored(QStringLiteral("notes"), QStringLiteral("text")).contains(QStringLiteral("to the shell")), 10000);
        QVERIFY(stored(QStringLiteral("notes"), QStringLiteral("text")).contains(QStringLiteral("to the program")));
        QCOMPARE(shell->state(), QProcess::Running);
    }

    void shellFirstThenProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("notes") << QStringLiteral("vantrel-notes")
                               << QStringList { QStringLiteral("--new"), QStringLiteral("Buy milk") }
                               << QStringLiteral("notes") << QStringLiteral("text") << QStringLiteral("Buy milk");
        QTest::newRow("agenda") << QStringLiteral("vantrel-agenda")
                                << QStringList { QStringLiteral("--add"), QStringLiteral("Team meeting"),
                                       QStringLiteral("--at"), QStringLiteral("9:30") }
                                << QStringLiteral("agenda") << QStringLiteral("title")
                                << QStringLiteral("Team meeting");
    }

    void shellFirstThenProgram()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, component);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        Programs programs;
        QProcess *shell = programs.start(QStringLiteral("vantrel-shell"));
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("overview"), 20000);
        QCOMPARE(owner(notesService), shell->processId());
        QCOMPARE(owner(agendaService), shell->processId());

        bool ended = false;
        const QString said = handOver(programs, program, arguments, &ended);
        QVERIFY2(ended, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("handed over")), qPrintable(said));
        QTRY_COMPARE_WITH_TIMEOUT(ask<QString>(shellService, QStringLiteral("currentComponent")), component, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(stored(component, field).contains(expected), 10000);
        QCOMPARE(shell->state(), QProcess::Running);
        // The name stays with the shell: no program took it on the way.
        QCOMPARE(owner(service(QStringLiteral("vantrel_") + component)), shell->processId());
    }

    void programAloneTakesItsSecondStart()
    {
        Programs programs;
        QProcess *agenda = programs.start(QStringLiteral("vantrel-agenda"));
        QTRY_COMPARE_WITH_TIMEOUT(owner(agendaService), agenda->processId(), 20000);
        bool ended = false;
        const QString said = handOver(
            programs, QStringLiteral("vantrel-agenda"), { QStringLiteral("--add"), QStringLiteral("Dentist") }, &ended);
        QVERIFY2(ended, qPrintable(said));
        QTRY_VERIFY_WITH_TIMEOUT(
            stored(QStringLiteral("agenda"), QStringLiteral("title")).contains(QStringLiteral("Dentist")), 10000);
        QCOMPARE(agenda->state(), QProcess::Running);
        QCOMPARE(owner(agendaService), agenda->processId());
        QCOMPARE(owner(shellService), 0);
    }

    void additionThatCannotBeSavedIsReported_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        const QString longText(30000, QLatin1Char('w'));
        QTest::newRow("notes") << QStringLiteral("vantrel-notes") << QStringList { QStringLiteral("--new"), longText }
                               << QStringLiteral("The note could not be saved by the running Notes");
        QTest::newRow("agenda") << QStringLiteral("vantrel-agenda") << QStringList { QStringLiteral("--add"), longText }
                                << QStringLiteral("The entry could not be saved by the running Agenda");
    }

    // The shell's data folder is a small file system of its own that fills
    // up: a program handing an addition over to it says it was not saved and
    // ends with a non-zero status, and the shell goes on. Where mounting is
    // not allowed, the shell's files cannot grow past a size instead.
    void additionThatCannotBeSavedIsReported()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
#ifdef Q_OS_WIN
        QSKIP("Windows has no small file system of a process's own, nor a limit of its file sizes, to fill");
#endif
        const QString dir = ItemStore::dataDirectory();
        QVERIFY(QDir().mkpath(dir));
        const QString shellPath = QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-shell");
        QProcess shell;
        shell.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
            { QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\""), dir });
        const bool canMount
            = probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        if (canMount) {
            shell.start(QStringLiteral("unshare"),
                { QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$1\""), dir, shellPath });
        } else {
            // Room for the databases and the index beside each, not for the
            // entry; a write past it fails instead of ending the shell.
            shell.start(QStringLiteral("sh"),
                { QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 72 && exec \"$0\""), shellPath });
        }
        QVERIFY(shell.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(owner(shellService), shell.processId(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("overview"), 20000);
        if (canMount) {
            // The shell's own view of its data folder, through its root.
            const QString inside = QStringLiteral("/proc/%1/root%2").arg(shell.processId()).arg(dir);
            QFile filler(inside + QStringLiteral("/filler"));
            QVERIFY2(filler.open(QIODevice::WriteOnly), qPrintable(filler.errorString()));
            const QByteArray block(4096, 'f');
            while (bytesAvailable(inside) > 16384 + block.size())
                QVERIFY(filler.write(block) == block.size() && filler.flush());
        }

        QProcess request;
        request.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/") + program, arguments);
        QVERIFY(request.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(request.readAllStandardOutput() + request.readAllStandardError());
        QVERIFY2(request.exitStatus() == QProcess::NormalExit && request.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains(said), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("handed over")), qPrintable(output));
        QCOMPARE(shell.state(), QProcess::Running);

        ask<QString>(shellService, QStringLiteral("close"));
        if (!shell.waitForFinished(20000)) {
            shell.kill();
            shell.waitForFinished(5000);
        }
    }

    void standaloneReceiverTellsTheOutcome_data()
    {
        QTest::addColumn<Receiver>("receiver");
        QTest::addColumn<Via>("via");
        QTest::addColumn<bool>("carriedOut");
        QTest::newRow("store locked, command line") << Receiver::StoreLocked << Via::CommandLine << false;
        QTest::newRow("store locked, desktop action") << Receiver::StoreLocked << Via::DesktopAction << false;
        QTest::newRow("entry refused, command line") << Receiver::StoreFull << Via::CommandLine << false;
        QTest::newRow("entry refused, desktop action") << Receiver::StoreFull << Via::DesktopAction << false;
        QTest::newRow("question open, command line") << Receiver::QuestionOpen << Via::CommandLine << true;
        QTest::newRow("question open, desktop action") << Receiver::QuestionOpen << Via::DesktopAction << true;
    }

    // The notes program running on its own tells a later start, or a desktop
    // launcher, whether it could carry out the request, as the shell does: a
    // note it could not store is never reported as done. A question open in
    // it does not hold the caller, nor is the caller told it is busy.
    void standaloneReceiverTellsTheOutcome()
    {
        QFETCH(Receiver, receiver);
        QFETCH(Via, via);
        QFETCH(bool, carriedOut);
#ifdef Q_OS_WIN
        // Its lock is held by the host's Python, which Windows programs
        // under Wine do not run; and Windows has no limit of a process's file
        // sizes to make the store refuse an entry.
        Q_UNUSED(receiver);
        Q_UNUSED(via);
        Q_UNUSED(carriedOut);
        QSKIP("Needs the host's Python to lock the store, or a file size limit");
#endif
        const QString database = ItemStore::dataDirectory() + QStringLiteral("/notes.sqlite");
        const QString notesPath = QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-notes");
        QProcess notes;
        notes.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        auto stopNotes = qScopeGuard([&notes] {
            notes.kill();
            notes.waitForFinished(5000);
        });
        if (receiver == Receiver::StoreFull) {
            // Room for the database, not for the entry; a write past it fails.
            notes.start(QStringLiteral("sh"),
                { QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 72 && exec \"$0\""), notesPath });
        } else {
            notes.start(notesPath);
        }
        QTRY_COMPARE_WITH_TIMEOUT(owner(notesService), notes.processId(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(database), 10000);

        QProcess locker;
        auto unlock = qScopeGuard([&locker] {
            locker.kill();
            locker.waitForFinished(5000);
        });
        if (receiver != Receiver::StoreFull)
            QVERIFY2(lockDatabase(&locker, database), locker.readAllStandardError().constData());
        if (receiver == Receiver::QuestionOpen) {
            // A note that cannot be saved yet, then the window closed as a
            // user would: it asks whether to close anyway, and waits.
            QProcess first;
            first.start(notesPath, { QStringLiteral("--new"), QStringLiteral("first") });
            QVERIFY(first.waitForFinished(30000));
            QCOMPARE(first.exitCode(), 1);
            ask<QString>(notesService, QStringLiteral("close"));
            // The window tries to save before it asks; once that failed it
            // asks, and answers calls only from within the question.
            QByteArray told;
            QTRY_VERIFY_WITH_TIMEOUT(
                (told += notes.readAllStandardError()).contains("Your change could not be saved"), 20000);
            QVERIFY(!ask<QString>(notesService, QStringLiteral("windowTitle")).isEmpty());
            unlock.dismiss();
            locker.kill();
            QVERIFY(locker.waitForFinished(5000));
        }

        const QString text
            = receiver == Receiver::StoreFull ? QString(30000, QLatin1Char('w')) : QStringLiteral("milk");
        if (via == Via::CommandLine) {
            QProcess request;
            request.start(notesPath, { QStringLiteral("--new"), text });
            QVERIFY(request.waitForFinished(30000));
            const QString said
                = QString::fromLocal8Bit(request.readAllStandardOutput() + request.readAllStandardError());
            QCOMPARE(request.exitStatus(), QProcess::NormalExit);
            QVERIFY2(!said.contains(QStringLiteral("busy")), qPrintable(said));
            if (carriedOut) {
                QVERIFY2(request.exitCode() == 0, qPrintable(said));
                QVERIFY2(said.contains(QStringLiteral("handed over")), qPrintable(said));
            } else {
                QVERIFY2(request.exitCode() != 0, qPrintable(said));
                QVERIFY2(said.contains(QStringLiteral("The note could not be saved by the running Notes")),
                    qPrintable(said));
                QVERIFY2(!said.contains(QStringLiteral("handed over")), qPrintable(said));
            }
        } else {
            QDBusMessage call
                = QDBusMessage::createMethodCall(notesService, QStringLiteral("/org/vantrel/vantrel_notes"),
                    QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
            call << QStringLiteral("new") << QVariantList { text } << QVariantMap();
            const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
            if (carriedOut) {
                QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
            } else {
                QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
                QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.Failed"));
            }
        }

        // Stored exactly when the caller was told so: looked at while the
        // lock lasts, as the program stores a refused note on its own once
        // the lock ends.
        QCOMPARE(stored(QStringLiteral("notes"), QStringLiteral("text")).contains(text), carriedOut);
        if (receiver != Receiver::StoreFull) {
            locker.kill();
            locker.waitForFinished(5000);
        }
        QCOMPARE(notes.state(), QProcess::Running);
    }

    // A notes store of a hundred thousand notes: the program is up and
    // answering on the bus, and takes a hand-over, as with an empty one.
    void largeStoreOpens()
    {
        {
            ItemStore store(QStringLiteral("notes"), ItemStore::Order::NewestFirst);
            QList<QJsonObject> notes;
            notes.reserve(100000);
            for (int n = 0; n < 100000; ++n) {
                QJsonObject note;
                note.insert(QStringLiteral("id"), ItemStore::newId());
                note.insert(QStringLiteral("text"),
                    QStringLiteral("Note %1\nSome lines of text to make the note a usual size.").arg(n));
                notes.append(note);
            }
            QVERIFY(store.addItems(notes));
        }
        Programs programs;
        QProcess *notes = programs.start(QStringLiteral("vantrel-notes"));
        QTRY_COMPARE_WITH_TIMEOUT(owner(notesService), notes->processId(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!ask<QString>(notesService, QStringLiteral("windowTitle")).isEmpty(), 20000);
        bool ended = false;
        const QString said = handOver(
            programs, QStringLiteral("vantrel-notes"), { QStringLiteral("--new"), QStringLiteral("one more") }, &ended);
        QVERIFY2(ended, qPrintable(said));
        QTRY_COMPARE_WITH_TIMEOUT(ItemStore(QStringLiteral("notes")).count(), 100001, 10000);
        QCOMPARE(notes->state(), QProcess::Running);
    }

    void shellComesBackOnItsLastComponent()
    {
        Programs programs;
        QProcess *shell = programs.start(QStringLiteral("vantrel-shell"));
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("overview"), 20000);
        QVERIFY(ask<bool>(shellService, QStringLiteral("selectComponent"), { QStringLiteral("tasks") }));
        QVERIFY(!ask<bool>(shellService, QStringLiteral("selectComponent"), { QStringLiteral("no-such-component") }));
        QCOMPARE(ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("tasks"));
        ask<QString>(shellService, QStringLiteral("close"));
        QVERIFY(shell->waitForFinished(20000));
        QCOMPARE(shell->exitCode(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(owner(notesService), 0, 10000);
        QProcess *again = programs.start(QStringLiteral("vantrel-shell"));
        QTRY_COMPARE_WITH_TIMEOUT(owner(shellService), again->processId(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("tasks"), 10000);

        // The shell runs once too: a second start shows the running one.
        bool ended = false;
        const QString said = handOver(programs, QStringLiteral("vantrel-shell"),
            { QStringLiteral("--component"), QStringLiteral("agenda") }, &ended);
        QVERIFY2(ended, qPrintable(said));
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("agenda"), 10000);
        QCOMPARE(owner(shellService), again->processId());
    }
};

QTEST_GUILESS_MAIN(tst_DemoHandOver)
#include "tst_demohandover.moc"
