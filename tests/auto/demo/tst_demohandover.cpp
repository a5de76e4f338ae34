// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the hand-over between the demo shell and the components' own programs, with real processes on a private
// bus: program first then shell, shell first then program, a program quitting while the shell runs; files opened
// by command line and by the desktop's Open, in the program and through the shell; the shell coming back on the
// component it showed when it was closed, and a second shell handing over to the first; and vantrel-agenda --sync
// against a real CalDAV server, alone or handed over to the program or the shell.
//
// Under Wine (Windows programs on a bus reached over TCP) the hand-overs run; what needs this machine's own
// programs (the sync's servers and password store, a second process locking the store, mounts, file size limits,
// signals, named pipes, /proc) is built for Linux only. The sync under Wine is tst_windowssync.
#include "demopart.h"
#include "demoprocesses.h"
#include "itemstore.h"
#include "syncaccount.h"
#include "syncfixture.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtDBus/QDBusServiceWatcher>
#include <QtNetwork/QTcpServer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/statvfs.h>
#endif

using namespace DemoTest;
using VantrelDemo::ItemStore;

namespace
{
const QString shellService = service(QStringLiteral("vantrel_shell"));
const QString notesService = service(QStringLiteral("vantrel_notes"));
const QString agendaService = service(QStringLiteral("vantrel_agenda"));
const QString tasksService = service(QStringLiteral("vantrel_tasks"));

// The values of \a field of the items in the data file of \a kind.
QStringList stored(const QString &kind, const QString &field)
{
    QStringList values;
    const QList<QJsonObject> items = ItemStore(kind).items();
    for (const QJsonObject &item : items)
        values.append(item.value(field).toString());
    return values;
}

#ifndef Q_OS_WIN
// The space left on the file system of \a path, as the path leads there
// (QStorageInfo goes by this process's own mounts).
qint64 bytesAvailable(const QString &path)
{
    struct statvfs info;
    return statvfs(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.f_bavail) * qint64(info.f_frsize)
                                                                    : -1;
}
#endif

// What the running notes program faces when a request reaches it.
enum class Receiver {
    StoreLocked, // another program holds the database's write lock
    StoreFull, // its files cannot grow: the entry is refused
    QuestionOpen, // it asks the user something (could not save on closing), the lock gone meanwhile
};

// How the request reaches it.
enum class Via {
    CommandLine, // vantrel-notes --new <text>, vantrel-agenda <file>
    DesktopAction, // org.freedesktop.Application.ActivateAction("new", [<text>])
    DesktopOpen, // org.freedesktop.Application.Open([<file's address>])
};

// Who receives a file to open.
enum class Opener {
    FirstStart, // nothing runs: the program starts with the file on its command line
    Program, // the program runs on its own
    Shell, // the shell runs and answers for the program
};

// A file that is not opened, and why.
enum class BadFile {
    Folder, // a folder named like a calendar file
    Pipe, // a named pipe with no writer: reading it would wait for ever
    TooLarge, // a calendar file past the size bound
    NotCalendar, // a letter saved as .ics
    NotText, // an image saved as .txt
    TooLargeForANote, // a text file past a note's size bound
};

#ifndef Q_OS_WIN
// Holds the write lock of the SQLite database \a path until the process
// ends; \a exclusive: its exclusive lock, so that no other program can even
// read it meanwhile.
bool lockDatabase(QProcess *locker, const QString &path, bool exclusive = false)
{
    locker->start(QStringLiteral("python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sqlite3, sys\n"
                           "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                           "if sys.argv[2] == 'EXCLUSIVE':\n"
                           "    db.execute('PRAGMA locking_mode=EXCLUSIVE')\n"
                           "db.execute('BEGIN ' + sys.argv[2])\n"
                           "db.execute('SELECT COUNT(*) FROM sqlite_master').fetchall()\n"
                           "print('locked', flush=True)\n"
                           "sys.stdin.read()\n"),
            path, exclusive ? QStringLiteral("EXCLUSIVE") : QStringLiteral("IMMEDIATE") });
    return locker->waitForStarted() && locker->waitForReadyRead(10000) && locker->readAll().startsWith("locked");
}
#endif

// Starts the one who is to receive a file for the component of \a program (bus name \a name): the
// program, the shell, or nobody yet. False when it did not come up.
bool startReceiver(Programs &programs, Opener opener, const QString &program, const QString &name)
{
    if (opener == Opener::FirstStart)
        return true;
    QProcess *process = programs.start(opener == Opener::Shell ? QStringLiteral("vantrel-shell") : program);
    return QTest::qWaitFor(
        [&] {
            return owner(service(name)) == process->processId()
                && !ask<QString>(service(name), QStringLiteral("windowTitle")).isEmpty();
        },
        20000);
}

#ifndef Q_OS_WIN
// The libraries of the sync (Qt Network, libical, QtKeychain, the sync
// module) that process \a pid has loaded.
QStringList syncLibrariesMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return { QStringLiteral("(no maps of process %1)").arg(pid) };
    const QByteArray mapped = maps.readAll();
    QStringList found;
    for (const char *library : { "libQt6Network", "libical", "libqt6keychain", "vantrel_demo_sync" }) {
        if (mapped.contains(library))
            found.append(QLatin1String(library));
    }
    return found;
}
#endif

// What opening a file told the one who asked.
struct Told
{
    bool ok = false;
    QString said;
};

// Opens \a file of \a directory with \a program (bus name \a name) as a user would: on its command line by its
// name, started in that folder, or through the desktop's Open with its address. A first start stays running.
Told openFile(Programs &programs, Opener opener, Via via, const QString &program, const QString &name,
    const QString &directory, const QString &file)
{
    if (via == Via::CommandLine && opener == Opener::FirstStart)
        return { programs.start(program, { file }, directory)->waitForStarted(), QString() };
    if (via == Via::CommandLine) {
        QProcess process;
        process.setWorkingDirectory(directory);
        process.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/") + program, { file });
        const bool ended = process.waitForFinished(30000);
        const QString said = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        return { ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, said };
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service(name),
        QLatin1Char('/') + service(name).replace(QLatin1Char('.'), QLatin1Char('/')),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    call << QStringList { QUrl::fromLocalFile(directory + QLatin1Char('/') + file).toString() } << QVariantMap();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
    return { reply.type() == QDBusMessage::ReplyMessage, reply.errorName() + QLatin1Char(' ') + reply.errorMessage() };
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

namespace
{
// Who runs the sync that vantrel-agenda --sync asks for.
enum class SyncedBy {
    Itself, // no instance runs: the start syncs without a window
    Program, // the agenda program runs on its own
    Shell, // the shell runs and answers for the agenda
};

// What the sync meets.
enum class SyncSetup {
    Account, // the account with its password in the password store
    NoAccount, // none set up
    NoPassword, // set up, no password kept
    WrongPassword, // a password the server refuses
    NoDisplay, // the account, and no display to connect to (a timer's sync)
    Unreachable, // nothing listens at the account's address
    TasksCalendarGone, // the tasks' calendar was removed on the server, another one is there
    AfterAnother, // synced once from the command line already, then changed on the server
    LongSync, // the agenda has many entries to send: the sync takes seconds
    StoppedReceiver, // the same, and the instance is stopped (SIGSTOP) while it syncs
    LargeStore, // the agenda's data file is large: the program checks it first, on a thread
};

// Entries made here for the syncs that take seconds.
constexpr int manyEntries = 400;

#ifndef Q_OS_WIN
// Keeps \a password for \a account in the password store, as the account dialog does.
bool keepPassword(const Account &account, const QString &password)
{
    QObject context;
    bool kept = false;
    bool answered = false;
    VantrelDemo::Sync::writePassword(account, password, &context, [&](const QString &error) {
        kept = error.isEmpty();
        answered = true;
    });
    return QTest::qWaitFor([&answered] { return answered; }, 20000) && kept;
}
#endif
}

Q_DECLARE_METATYPE(Receiver)
Q_DECLARE_METATYPE(Via)
Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(BadFile)
Q_DECLARE_METATYPE(SyncedBy)
Q_DECLARE_METATYPE(SyncSetup)

class tst_DemoHandOver : public QObject, public SyncFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The programs' window answers on the bus for the tests.
        qputenv("VANTREL_DEMO_SCRIPTING", "1");
#ifdef Q_OS_WIN
        // The programs' data folder is in the user's profile on Windows: the
        // tests run only in a scratch one, the Wine prefix of the build.
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("On Windows these tests would work in the user's own data folder: they run under Wine only");
#else
        // QtKeychain keeps passwords through the freedesktop secret service
        // when the environment names no desktop of its own: here the test's
        // own password store (passwordstore.py), for this process and the
        // programs.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        m_passwordStore.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_passwordStore.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral(VANTREL_PASSWORD_STORE) });
        QVERIFY2(m_passwordStore.waitForReadyRead(20000) && m_passwordStore.readLine().startsWith("ready"),
            "the password store did not start");
        startServer();
#endif
    }

    void cleanupTestCase()
    {
#ifndef Q_OS_WIN
        stopPeer();
        m_passwordStore.closeWriteChannel();
        if (!m_passwordStore.waitForFinished(10000))
            m_passwordStore.kill();
#endif
    }

    void init()
    {
        // Programs of the previous test are gone, and so are their names.
        QTRY_VERIFY_WITH_TIMEOUT(owner(shellService) == 0 && owner(notesService) == 0 && owner(agendaService) == 0
                && owner(tasksService) == 0,
            10000);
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

    void openCalendarFile_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<Via>("via");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("again");
        const QStringList events { QStringLiteral("dentist-2@example.org"), QStringLiteral("standup-1@example.org") };
        // What the copy of the stand-up keeps for a later sync: its own lines that the agenda does not show, the
        // alarm, the moved occurrence and the zone it names; not the calendar's METHOD nor a zone it does not use.
        const QStringList eventKept { QStringLiteral("X-OTHER-PROGRAM-COLOUR:teal\r\n"),
            QStringLiteral("DESCRIPTION:Every Monday\\, in the small room\r\n"), QStringLiteral("TRIGGER:-PT10M\r\n"),
            QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20260112T093000\r\n"),
            QStringLiteral("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"), QStringLiteral("X-WR-CALNAME:Work\r\n") };
        const QString eventsAdded = QStringLiteral("\u201cwork.ics\u201d: 2 events added, 1 to-do left for Tasks.");
        const QString eventsAgain
            = QStringLiteral("\u201cwork.ics\u201d: 2 already in Agenda, 1 to-do left for Tasks.");
        const QString agenda = QStringLiteral("vantrel-agenda");
        const QString agendaName = QStringLiteral("vantrel_agenda");
        QTest::newRow("agenda, first start") << agenda << agendaName << QStringLiteral("agenda") << Opener::FirstStart
                                             << Via::CommandLine << events << eventKept << eventsAdded << eventsAgain;
        QTest::newRow("agenda program, command line")
            << agenda << agendaName << QStringLiteral("agenda") << Opener::Program << Via::CommandLine << events
            << eventKept << eventsAdded << eventsAgain;
        QTest::newRow("agenda program, Open") << agenda << agendaName << QStringLiteral("agenda") << Opener::Program
                                              << Via::DesktopOpen << events << eventKept << eventsAdded << eventsAgain;
        QTest::newRow("agenda in the shell, command line")
            << agenda << agendaName << QStringLiteral("agenda") << Opener::Shell << Via::CommandLine << events
            << eventKept << eventsAdded << eventsAgain;
        QTest::newRow("agenda in the shell, Open")
            << agenda << agendaName << QStringLiteral("agenda") << Opener::Shell << Via::DesktopOpen << events
            << eventKept << eventsAdded << eventsAgain;

        const QStringList todos { QStringLiteral("todo-3@example.org") };
        const QStringList todoKept { QStringLiteral("X-OTHER-PROGRAM-LIST:Office\r\n") };
        const QString todosAdded = QStringLiteral("\u201cwork.ics\u201d: 1 to-do added, 2 events left for Agenda.");
        const QString todosAgain
            = QStringLiteral("\u201cwork.ics\u201d: 1 already in Tasks, 2 events left for Agenda.");
        const QString tasks = QStringLiteral("vantrel-tasks");
        const QString tasksName = QStringLiteral("vantrel_tasks");
        QTest::newRow("tasks, first start") << tasks << tasksName << QStringLiteral("tasks") << Opener::FirstStart
                                            << Via::CommandLine << todos << todoKept << todosAdded << todosAgain;
        QTest::newRow("tasks program, Open") << tasks << tasksName << QStringLiteral("tasks") << Opener::Program
                                             << Via::DesktopOpen << todos << todoKept << todosAdded << todosAgain;
        QTest::newRow("tasks in the shell, command line")
            << tasks << tasksName << QStringLiteral("tasks") << Opener::Shell << Via::CommandLine << todos << todoKept
            << todosAdded << todosAgain;
    }

    // A calendar file opened in the agenda or tasks program, or through the
    // shell answering for it, adds its events (to-dos), each keeping its
    // whole calendar object for a later sync; the user is told what was
    // added. Opened again, it adds nothing, and the user is told so.
    void openCalendarFile()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(Opener, opener);
        QFETCH(Via, via);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, kept);
        QFETCH(QString, added);
        QFETCH(QString, again);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(
            QStringLiteral(VANTREL_DEMO_FIXTURES "/work.ics"), folder.filePath(QStringLiteral("work.ics"))));
        Programs programs;
        QVERIFY(startReceiver(programs, opener, program, name));
#ifndef Q_OS_WIN
        // The window came up without the sync's libraries: reading the
        // calendar file loads them, through the sync module. (Which
        // libraries a program loaded is read from /proc.)
        const qint64 receiver = owner(service(name));
        if (opener != Opener::FirstStart)
            QVERIFY2(syncLibrariesMapped(receiver).isEmpty(),
                qPrintable(syncLibrariesMapped(receiver).join(QLatin1Char(' '))));
#endif

        Told told = openFile(programs, opener, via, program, name, folder.path(), QStringLiteral("work.ics"));
        QVERIFY2(told.ok, qPrintable(told.said));
        QTRY_COMPARE_WITH_TIMEOUT(ask<QString>(service(name), QStringLiteral("notice")), added, 20000);
#ifndef Q_OS_WIN
        if (opener != Opener::FirstStart)
            QVERIFY(syncLibrariesMapped(receiver).contains(QStringLiteral("vantrel_demo_sync")));
#endif
        QStringList storedIds = stored(kind, QStringLiteral("id"));
        storedIds.sort();
        QCOMPARE(storedIds, ids);
        const QString copy = ItemStore(kind)
                                 .item(ids.last())
                                 .value(QStringLiteral("copyOf"))
                                 .toObject()
                                 .value(QStringLiteral("ics"))
                                 .toString();
        for (const QString &line : std::as_const(kept))
            QVERIFY2(copy.contains(line), qPrintable(line + QStringLiteral(" is not kept in:\n") + copy));
        QVERIFY2(!copy.contains(QStringLiteral("METHOD:")), qPrintable(copy));
        QVERIFY2(!copy.contains(QStringLiteral("America/New_York")), qPrintable(copy));
        QCOMPARE(copy.count(QStringLiteral("BEGIN:VCALENDAR")), 1);

        told = openFile(programs, Opener::Program, via, program, name, folder.path(), QStringLiteral("work.ics"));
        QVERIFY2(told.ok, qPrintable(told.said));
        QTRY_COMPARE_WITH_TIMEOUT(ask<QString>(service(name), QStringLiteral("notice")), again, 10000);
        QCOMPARE(ItemStore(kind).count(), ids.size());
    }

    void openTextFileAsNote_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<Via>("via");
        QTest::newRow("first start") << Opener::FirstStart << Via::CommandLine;
        QTest::newRow("notes program, Open") << Opener::Program << Via::DesktopOpen;
        QTest::newRow("notes in the shell, command line") << Opener::Shell << Via::CommandLine;
    }

    // A text file opened in the notes program, or through the shell, becomes
    // a note holding its text; opened again, it adds nothing.
    void openTextFileAsNote()
    {
        QFETCH(Opener, opener);
        QFETCH(Via, via);
        QTemporaryDir folder;
        const QString text = QStringLiteral("Shopping\nmilk, bread\n\u00e4pfel\n");
        QFile file(folder.filePath(QStringLiteral("shopping.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0);
        file.close();
        const QString program = QStringLiteral("vantrel-notes");
        const QString name = QStringLiteral("vantrel_notes");
        Programs programs;
        QVERIFY(startReceiver(programs, opener, program, name));

        Told told = openFile(programs, opener, via, program, name, folder.path(), QStringLiteral("shopping.txt"));
        QVERIFY2(told.ok, qPrintable(told.said));
        QTRY_COMPARE_WITH_TIMEOUT(ask<QString>(notesService, QStringLiteral("notice")),
            QStringLiteral("\u201cshopping.txt\u201d added as a note."), 20000);
        QCOMPARE(stored(QStringLiteral("notes"), QStringLiteral("text")), QStringList { text });

        told = openFile(programs, Opener::Program, via, program, name, folder.path(), QStringLiteral("shopping.txt"));
        QVERIFY2(told.ok, qPrintable(told.said));
        QTRY_COMPARE_WITH_TIMEOUT(ask<QString>(notesService, QStringLiteral("notice")),
            QStringLiteral("\u201cshopping.txt\u201d is a note already."), 10000);
        QCOMPARE(stored(QStringLiteral("notes"), QStringLiteral("text")), QStringList { text });
    }

    void refusedFileIsNamed_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<Via>("via");
        QTest::addColumn<BadFile>("bad");
        QTest::addColumn<QString>("told");
        QTest::newRow("a folder, agenda program, command line")
            << QStringLiteral("agenda") << Opener::Program << Via::CommandLine << BadFile::Folder
            << QStringLiteral("\u201choliday.ics\u201d was not opened: it is a folder, not a file.");
#ifndef Q_OS_WIN
        // Windows has no named pipes in a folder.
        QTest::newRow("a pipe, agenda in the shell, Open")
            << QStringLiteral("agenda") << Opener::Shell << Via::DesktopOpen << BadFile::Pipe
            << QStringLiteral("\u201cfeed.ics\u201d was not opened: it is a pipe, not a file.");
#endif
        QTest::newRow("too large, tasks program, Open")
            << QStringLiteral("tasks") << Opener::Program << Via::DesktopOpen << BadFile::TooLarge
            << QStringLiteral("\u201chuge.ics\u201d was not opened: it is larger than 10 MB.");
        QTest::newRow("not a calendar, tasks in the shell, command line")
            << QStringLiteral("tasks") << Opener::Shell << Via::CommandLine << BadFile::NotCalendar
            << QStringLiteral("\u201cletter.ics\u201d was not opened: it is not a calendar file.");
        QTest::newRow("not text, notes program, command line")
            << QStringLiteral("notes") << Opener::Program << Via::CommandLine << BadFile::NotText
            << QStringLiteral("\u201cimage.txt\u201d was not opened: it is not text in UTF-8.");
        QTest::newRow("too large for a note, notes in the shell, Open")
            << QStringLiteral("notes") << Opener::Shell << Via::DesktopOpen << BadFile::TooLargeForANote
            << QStringLiteral("\u201clog.txt\u201d was not opened: it is larger than 1 MB.");
    }

    // A file that is no calendar (text) file, or too large, is not opened:
    // the window names it and says why, the one who asked is told it
    // failed, nothing is added, and the program goes on.
    void refusedFileIsNamed()
    {
        QFETCH(QString, component);
        QFETCH(Opener, opener);
        QFETCH(Via, via);
        QFETCH(BadFile, bad);
        QFETCH(QString, told);
        QTemporaryDir folder;
        const auto write = [&folder](const QString &name, const QByteArray &content, qint64 size) {
            QFile file(folder.filePath(name));
            const bool ok = file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
                && (size < 0 || file.resize(size));
            return ok ? name : QString();
        };
        QString file;
        switch (bad) {
        case BadFile::Folder:
            file = QDir(folder.path()).mkdir(QStringLiteral("holiday.ics")) ? QStringLiteral("holiday.ics") : QString();
            break;
        case BadFile::Pipe:
#ifndef Q_OS_WIN
            file = ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("feed.ics"))).constData(), 0600) == 0
                ? QStringLiteral("feed.ics")
                : QString();
#endif
            break;
        case BadFile::TooLarge:
            file = write(QStringLiteral("huge.ics"), "BEGIN:VCALENDAR\r\n", qint64(11) * 1024 * 1024);
            break;
        case BadFile::NotCalendar:
            file = write(QStringLiteral("letter.ics"), "Dear Sam,\nsee you on Monday.\n", -1);
            break;
        case BadFile::NotText:
            file = write(QStringLiteral("image.txt"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), -1);
            break;
        case BadFile::TooLargeForANote:
            file = write(QStringLiteral("log.txt"), QByteArray(2 * 1024 * 1024, 'a'), -1);
            break;
        }
        QVERIFY(!file.isEmpty());
        const QString executable = QStringLiteral("vantrel-") + component;
        const QString name = QStringLiteral("vantrel_") + component;
        Programs programs;
        QVERIFY(startReceiver(programs, opener, executable, name));
        const qint64 receiver = owner(service(name));

        const Told answer = openFile(programs, opener, via, executable, name, folder.path(), file);
        QVERIFY2(!answer.ok, qPrintable(answer.said));
        QVERIFY2(!answer.said.contains(QStringLiteral("handed over")), qPrintable(answer.said));
        QVERIFY2(answer.said.contains(via == Via::CommandLine ? QStringLiteral("could not do all that was asked")
                                                              : QStringLiteral("org.freedesktop.DBus.Error.Failed")),
            qPrintable(answer.said));
        QTRY_COMPARE_WITH_TIMEOUT(ask<QString>(service(name), QStringLiteral("notice")), told, 10000);
        QCOMPARE(ItemStore(component).count(), 0);
        QCOMPARE(owner(service(name)), receiver);
    }

    void refusalIsNotSaidToBeKept_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<QStringList>("arguments");
        const QStringList letter { QStringLiteral("letter.ics") };
        QTest::newRow("an image as a note, notes in the shell")
            << QStringLiteral("vantrel-notes") << QStringLiteral("vantrel_notes") << Opener::Shell
            << QStringList { QStringLiteral("picture.txt") };
        QTest::newRow("a letter as a calendar file, tasks in the shell")
            << QStringLiteral("vantrel-tasks") << QStringLiteral("vantrel_tasks") << Opener::Shell << letter;
        QTest::newRow("a letter and a good file, tasks program")
            << QStringLiteral("vantrel-tasks") << QStringLiteral("vantrel_tasks") << Opener::Program
            << QStringList { QStringLiteral("letter.ics"), QStringLiteral("work.ics") };
    }

    // What the receiver refuses (a file that is not what it opens) is kept
    // nowhere: the sender is told it failed, and not
    // that it is kept and saved later.
    void refusalIsNotSaidToBeKept()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(Opener, opener);
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        QFile letter(folder.filePath(QStringLiteral("letter.ics")));
        QVERIFY(letter.open(QIODevice::WriteOnly) && letter.write("Dear Sam,\nsee you on Monday.\n") > 0);
        letter.close();
        QFile picture(folder.filePath(QStringLiteral("picture.txt")));
        QVERIFY(
            picture.open(QIODevice::WriteOnly) && picture.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)) == 16);
        picture.close();
        QVERIFY(QFile::copy(
            QStringLiteral(VANTREL_DEMO_FIXTURES "/work.ics"), folder.filePath(QStringLiteral("work.ics"))));
        Programs programs;
        QVERIFY(startReceiver(programs, opener, program, name));
        QProcess request;
        request.setWorkingDirectory(folder.path());
        request.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/") + program, arguments);
        QVERIFY(request.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(request.readAllStandardOutput() + request.readAllStandardError());
        // Its exit status tells a refusal from what is kept to be saved later.
        QVERIFY2(request.exitStatus() == QProcess::NormalExit && request.exitCode() == VantrelDemo::handOverRefused,
            qPrintable(QString::number(request.exitCode()) + QLatin1Char(' ') + said));
        QVERIFY2(said.contains(QStringLiteral("could not do all that was asked"))
                && said.contains(QStringLiteral("what it refused is not kept")),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("handed over")), qPrintable(said));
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

#ifndef Q_OS_WIN
    // Windows has no small file system of a process's own, nor a limit of its
    // file sizes, to fill.
    void additionThatCannotBeSavedIsReported_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        const QString longText(30000, QLatin1Char('w'));
        QTest::newRow("notes") << QStringLiteral("vantrel-notes") << QStringList { QStringLiteral("--new"), longText }
                               << QStringLiteral("The running Notes could not do all that was asked");
        QTest::newRow("agenda") << QStringLiteral("vantrel-agenda") << QStringList { QStringLiteral("--add"), longText }
                                << QStringLiteral("The running Agenda could not do all that was asked");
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
                QVERIFY2(said.contains(QStringLiteral("The running Notes could not do all that was asked")),
                    qPrintable(said));
                QVERIFY2(said.contains(QStringLiteral("saved on its own once it can")), qPrintable(said));
                QVERIFY2(!said.contains(QStringLiteral("handed over")), qPrintable(said));
            }
        } else {
            // The desktop's object path: the bus name with its dots as slashes.
            const QString path = QLatin1Char('/') + QString(notesService).replace(QLatin1Char('.'), QLatin1Char('/'));
            QDBusMessage call = QDBusMessage::createMethodCall(
                notesService, path, QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
            call << QStringLiteral("new") << QVariantList { text } << QVariantMap();
            const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
            if (carriedOut) {
                QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
            } else {
                QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
                QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.Failed"));
            }
        }

        // Stored when the caller was told so. Told it failed, the note is
        // not stored at that moment (the store can be read under the lock);
        // it is kept, and saved on its own once the lock ends.
        QCOMPARE(stored(QStringLiteral("notes"), QStringLiteral("text")).contains(text), carriedOut);
        if (receiver == Receiver::StoreLocked) {
            locker.kill();
            QVERIFY(locker.waitForFinished(5000));
            QTRY_VERIFY_WITH_TIMEOUT(stored(QStringLiteral("notes"), QStringLiteral("text")).contains(text), 10000);
        }
        QCOMPARE(notes.state(), QProcess::Running);
    }

    void firstStartKeepsItsEntryWhileUnchecked_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("notes --new") << QStringLiteral("vantrel-notes") << QStringLiteral("vantrel_notes")
                                     << QStringLiteral("notes")
                                     << QStringList { QStringLiteral("--new"), QStringLiteral("milk") }
                                     << QStringLiteral("text") << QStringLiteral("milk");
        QTest::newRow("agenda --add") << QStringLiteral("vantrel-agenda") << QStringLiteral("vantrel_agenda")
                                      << QStringLiteral("agenda")
                                      << QStringList { QStringLiteral("--add"), QStringLiteral("Dentist") }
                                      << QStringLiteral("title") << QStringLiteral("Dentist");
    }

    // A program started with an entry while another program holds its store
    // so that it cannot even be checked: the program comes up read-only,
    // keeps the entry, and saves it on its own once the store is checked.
    void firstStartKeepsItsEntryWhileUnchecked()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QStringList, arguments);
        QFETCH(QString, field);
        QFETCH(QString, text);
        const QString database = ItemStore::dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".sqlite");
        // Made by another process: one this process has open would keep the
        // lock from being exclusive.
        QCOMPARE(QProcess::execute(QStringLiteral(VANTREL_TEST_BIN_DIR "/demo_store_writer"),
                     { QStringLiteral("add"), kind, QStringLiteral("1"), QStringLiteral("there") }),
            0);
        QProcess locker;
        auto unlock = qScopeGuard([&locker] {
            locker.kill();
            locker.waitForFinished(5000);
        });
        QVERIFY2(lockDatabase(&locker, database, true), locker.readAllStandardError().constData());
        Programs programs;
        QProcess *started = programs.start(program, arguments);
        QTRY_COMPARE_WITH_TIMEOUT(owner(service(name)), started->processId(), 20000);
        // Long enough for the program's first checks to meet the lock.
        QTest::qWait(3 * ItemStore::retryInterval);
        locker.kill();
        QVERIFY(locker.waitForFinished(5000));
        QTRY_VERIFY_WITH_TIMEOUT(stored(kind, field).contains(text), 20000);
        QCOMPARE(stored(kind, field).count(text), 1);
        QCOMPARE(started->state(), QProcess::Running);
    }

    // Two entries handed over to the running agenda while another program
    // holds the store's write lock: neither gives way to the other, and both
    // are stored on their own once the lock ends.
    void waitingEntriesAreAllKept()
    {
        const QString database = ItemStore::dataDirectory() + QStringLiteral("/agenda.sqlite");
        Programs programs;
        QProcess *agenda = programs.start(QStringLiteral("vantrel-agenda"));
        QTRY_COMPARE_WITH_TIMEOUT(owner(agendaService), agenda->processId(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(database), 10000);
        QProcess locker;
        auto unlock = qScopeGuard([&locker] {
            locker.kill();
            locker.waitForFinished(5000);
        });
        QVERIFY2(lockDatabase(&locker, database), locker.readAllStandardError().constData());
        const QStringList titles = { QStringLiteral("Dentist"), QStringLiteral("Plumber") };
        for (const QString &title : titles) {
            QProcess request;
            request.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-agenda"), { QStringLiteral("--add"), title });
            QVERIFY(request.waitForFinished(30000));
            const QString said
                = QString::fromLocal8Bit(request.readAllStandardOutput() + request.readAllStandardError());
            QVERIFY2(request.exitCode() != 0 && said.contains(QStringLiteral("could not do all that was asked"))
                    && said.contains(QStringLiteral("saved on its own")),
                qPrintable(said));
        }
        QVERIFY(stored(QStringLiteral("agenda"), QStringLiteral("title")).isEmpty());
        locker.kill();
        QVERIFY(locker.waitForFinished(5000));
        const auto storedTitles = [] {
            QStringList found = stored(QStringLiteral("agenda"), QStringLiteral("title"));
            found.sort();
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(storedTitles(), titles, 10000);
        QCOMPARE(agenda->state(), QProcess::Running);
    }

    void calendarFileIsKeptUntilItCanBeSaved_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<bool>("endsFirst");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("added");
        const QStringList events { QStringLiteral("dentist-2@example.org"), QStringLiteral("standup-1@example.org") };
        const QString eventsAdded = QStringLiteral("\u201cwork.ics\u201d: 2 events added, 1 to-do left for Tasks.");
        const QStringList todos { QStringLiteral("todo-3@example.org") };
        const QString todosAdded = QStringLiteral("\u201cwork.ics\u201d: 1 to-do added, 2 events left for Agenda.");
        QTest::newRow("agenda program, the lock ends")
            << QStringLiteral("vantrel-agenda") << QStringLiteral("vantrel_agenda") << QStringLiteral("agenda")
            << Opener::Program << false << events << eventsAdded;
        QTest::newRow("tasks in the shell, the lock ends")
            << QStringLiteral("vantrel-tasks") << QStringLiteral("vantrel_tasks") << QStringLiteral("tasks")
            << Opener::Shell << false << todos << todosAdded;
        QTest::newRow("agenda in the shell, ended before the lock ends")
            << QStringLiteral("vantrel-agenda") << QStringLiteral("vantrel_agenda") << QStringLiteral("agenda")
            << Opener::Shell << true << events << QString();
    }

    // A calendar file handed over while another program holds the store's
    // write lock, then removed (as a mail program removes an attachment it
    // opened): the sender is told it is not saved yet, and its entries are
    // added once the lock ends, by the receiver or, when that was asked to
    // end meanwhile, by the next start. Nothing of it is left behind.
    void calendarFileIsKeptUntilItCanBeSaved()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(Opener, opener);
        QFETCH(bool, endsFirst);
        QFETCH(QStringList, ids);
        QFETCH(QString, added);
        const QString database = ItemStore::dataDirectory() + QLatin1Char('/') + kind + QStringLiteral(".sqlite");
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("work.ics"));
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_DEMO_FIXTURES "/work.ics"), file));
        Programs programs;
        QVERIFY(startReceiver(programs, opener, program, name));
        const qint64 receiver = owner(service(name));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(database), 10000);
        QProcess locker;
        auto unlock = qScopeGuard([&locker] {
            locker.kill();
            locker.waitForFinished(5000);
        });
        QVERIFY2(lockDatabase(&locker, database), locker.readAllStandardError().constData());

        const Told told
            = openFile(programs, opener, Via::CommandLine, program, name, folder.path(), QStringLiteral("work.ics"));
        QVERIFY2(!told.ok, qPrintable(told.said));
        QVERIFY2(told.said.contains(QStringLiteral("could not do all that was asked"))
                && told.said.contains(QStringLiteral("saved on its own")),
            qPrintable(told.said));
        QTRY_VERIFY_WITH_TIMEOUT(ask<QString>(service(name), QStringLiteral("notice"))
                                     .contains(QStringLiteral("\u201cwork.ics\u201d is open, but not saved yet")),
            10000);
        QVERIFY(QFile::remove(file));
        const auto storedIds = [&kind] {
            QStringList found = stored(kind, QStringLiteral("id"));
            found.sort();
            return found;
        };
        QVERIFY(storedIds().isEmpty());

        if (endsFirst) {
            ::kill(pid_t(receiver), SIGTERM);
            QTRY_COMPARE_WITH_TIMEOUT(owner(service(name)), 0, 20000);
        }
        locker.kill();
        QVERIFY(locker.waitForFinished(5000));
        if (endsFirst) {
            QTest::qWait(ItemStore::retryInterval);
            QVERIFY(storedIds().isEmpty());
            QProcess *next = programs.start(program);
            QTRY_COMPARE_WITH_TIMEOUT(owner(service(name)), next->processId(), 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(), ids, 15000);
        if (!added.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(ask<QString>(service(name), QStringLiteral("notice")), added, 10000);
        QDirIterator left(
            ItemStore::dataDirectory() + QStringLiteral("/recovery"), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    }

#endif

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

#ifndef Q_OS_WIN
    // The sync's servers, the other device and the password store are this
    // machine's Python programs, and the stopped receiver is stopped by a
    // signal.
    void syncFromCommandLine_data()
    {
        QTest::addColumn<SyncedBy>("by");
        QTest::addColumn<SyncSetup>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("err");

        const QStringList none;
        const QString agendaSynced
            = QStringLiteral("Agenda: Synced: 1 received, 1 sent, 0 removed here, 0 removed on the server.");
        const QString tasksSynced
            = QStringLiteral("Tasks: Synced: 0 received, 1 sent, 0 removed here, 0 removed on the server.");
        const QStringList synced { agendaSynced, tasksSynced };
        const QStringList noAccount { QStringLiteral("Agenda was not synced: No sync account is set up."),
            QStringLiteral("Tasks was not synced: No sync account is set up.") };
        const QStringList refused { QStringLiteral(
                                        "Agenda: Sync failed: The server 127.0.0.1 refused the user name or password."),
            QStringLiteral("Tasks: Sync failed: The server 127.0.0.1 refused the user name or password.") };
        QTest::newRow("alone") << SyncedBy::Itself << SyncSetup::Account << 0 << synced << none;
        QTest::newRow("alone, no display") << SyncedBy::Itself << SyncSetup::NoDisplay << 0 << synced << none;
        QTest::newRow("alone, no account") << SyncedBy::Itself << SyncSetup::NoAccount << 1 << none << noAccount;
        QTest::newRow("alone, no password kept")
            << SyncedBy::Itself << SyncSetup::NoPassword << 1 << none
            << QStringList { QStringLiteral("Agenda was not synced: No password is kept for this account yet."),
                   QStringLiteral("Tasks was not synced: No password is kept for this account yet.") };
        QTest::newRow("alone, wrong password") << SyncedBy::Itself << SyncSetup::WrongPassword << 1 << none << refused;
        QTest::newRow("alone, server unreachable")
            << SyncedBy::Itself << SyncSetup::Unreachable << 1 << none
            << QStringList { QStringLiteral("Agenda: Sync failed: The server 127.0.0.1 is not answering"),
                   QStringLiteral("Tasks: Sync failed: The server 127.0.0.1 is not answering") };
        // One calendar synced and the other not is a failure, told calendar by calendar.
        QTest::newRow("alone, the tasks' calendar gone")
            << SyncedBy::Itself << SyncSetup::TasksCalendarGone << 1 << QStringList { agendaSynced }
            << QStringList { QStringLiteral("Tasks: Sync failed: The calendar") };
        // A data file the start checks first is synced once the check is done.
        QTest::newRow("alone, a large data file")
            << SyncedBy::Itself << SyncSetup::LargeStore << 0
            << QStringList { QStringLiteral("Agenda: Synced: 1 received, 2 sent"), tasksSynced } << none;
        QTest::newRow("handed over to the program") << SyncedBy::Program << SyncSetup::Account << 0 << synced << none;
        QTest::newRow("handed over to the program, wrong password")
            << SyncedBy::Program << SyncSetup::WrongPassword << 1 << none << refused;
        QTest::newRow("handed over to the shell") << SyncedBy::Shell << SyncSetup::Account << 0 << synced << none;
        QTest::newRow("handed over to the shell, no account")
            << SyncedBy::Shell << SyncSetup::NoAccount << 1 << none << noAccount;
        // A later start is told of a sync of its own, not of the one before.
        QTest::newRow("handed over to the program a second time")
            << SyncedBy::Program << SyncSetup::AfterAnother << 0
            << QStringList { QStringLiteral(
                                 "Agenda: Synced: 1 received, 0 sent, 0 removed here, 0 removed on the server."),
                   QStringLiteral("Tasks: Synced: 0 received, 0 sent, 0 removed here, 0 removed on the server.") }
            << none;
        // A sync that takes seconds is waited for, and the wait is told; an
        // instance that stops answering ends it, with a failure.
        const QString waiting = QStringLiteral("is syncing the agenda and the tasks; waiting for it to finish.");
        QTest::newRow("handed over to the program, a long sync")
            << SyncedBy::Program << SyncSetup::LongSync << 0
            << QStringList { QStringLiteral("Agenda: Synced: 1 received, %1 sent").arg(manyEntries + 1), tasksSynced }
            << QStringList { waiting };
        QTest::newRow("handed over to the shell, which stops while it syncs")
            << SyncedBy::Shell << SyncSetup::StoppedReceiver << 1 << none
            << QStringList { waiting, QStringLiteral("has told nothing of the sync for 10 seconds: it may be stuck.") };
    }

    // vantrel-agenda --sync syncs the agenda and the tasks with the saved
    // account, or has the running program or shell do it, and tells how it
    // went in the status bar's words: on standard output for a calendar
    // synced, on standard error for one that was not, and in its exit
    // status. The other device (python3-caldav) reads what was sent.
    void syncFromCommandLine()
    {
        QFETCH(SyncedBy, by);
        QFETCH(SyncSetup, setup);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);

        prepareUser();
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/vantrel/vantrel-demo-sync.ini"));
        ItemStore agenda(QStringLiteral("agenda"));
        QVERIFY(agenda.addItem(SyncTest::entry(QStringLiteral("Here"))));
        const bool many = setup == SyncSetup::LongSync || setup == SyncSetup::StoppedReceiver;
        if (many) {
            QList<QJsonObject> entries;
            for (int i = 0; i < manyEntries; ++i)
                entries.append(SyncTest::entry(QStringLiteral("Many %1").arg(i, 3, 10, QLatin1Char('0'))));
            QVERIFY(agenda.addItems(entries));
        }
        if (setup == SyncSetup::LargeStore) {
            // Padded past the size from which a program checks the file on a
            // thread of its own, with a field the sync does not send.
            QJsonObject padded = SyncTest::entry(QStringLiteral("Padded"));
            padded.insert(QStringLiteral("pad"), QString(int(ItemStore::backgroundCheckSize), QLatin1Char('p')));
            QVERIFY(agenda.addItem(padded));
        }
        ItemStore tasks(QStringLiteral("tasks"));
        QVERIFY(tasks.addItem(QJsonObject { { QStringLiteral("id"), ItemStore::newId() },
            { QStringLiteral("title"), QStringLiteral("Task here") },
            { QStringLiteral("done"),
                false } }));
        putOnServer(SyncTest::eventIcs(QStringLiteral("there-uid"), QStringLiteral("There")));

        QUrl url = m_server.url();
        if (setup == SyncSetup::Unreachable) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url.setPort(closed.serverPort());
        }
        if (setup != SyncSetup::NoAccount)
            VantrelDemo::Sync::saveAccount(url, m_user);
        if (setup != SyncSetup::NoAccount && setup != SyncSetup::NoPassword)
            QVERIFY(keepPassword(Account { url, m_user, QString() },
                setup == SyncSetup::WrongPassword ? QStringLiteral("wrong") : SyncTest::password));
        if (setup == SyncSetup::TasksCalendarGone) {
            // Synced with its calendar once; then the calendar is removed and another made.
            CalDavSync::Statistics statistics;
            QString summary;
            QVERIFY2(runSync(&tasks, Kind::Todos, &statistics, &summary), qPrintable(summary));
            bool ok = false;
            peer({ QStringLiteral("delete-calendar"), QStringLiteral("todos") }, {}, &ok);
            QVERIFY(ok);
            peer({ QStringLiteral("make-calendar"), QStringLiteral("other-todos"), QStringLiteral("VTODO") }, {}, &ok);
            QVERIFY(ok);
        }

        Programs programs;
        QProcess *receiver = nullptr;
        if (by != SyncedBy::Itself) {
            receiver = programs.start(
                by == SyncedBy::Program ? QStringLiteral("vantrel-agenda") : QStringLiteral("vantrel-shell"));
            QTRY_COMPARE_WITH_TIMEOUT(owner(agendaService), receiver->processId(), 20000);
        }
        // A start that syncs alone does not take the program's name: one
        // started meanwhile to open the window gets it.
        QDBusServiceWatcher watcher(
            agendaService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);

        if (setup == SyncSetup::AfterAnother) {
            QProcess first;
            first.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-agenda"), { QStringLiteral("--sync") });
            QVERIFY(first.waitForFinished(120000));
            QVERIFY2(first.exitCode() == 0, first.readAllStandardError().constData());
            putOnServer(SyncTest::eventIcs(QStringLiteral("again-uid"), QStringLiteral("Again")));
        }
        QProcess sync;
        if (setup == SyncSetup::NoDisplay) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
            sync.setProcessEnvironment(environment);
        }
        sync.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-agenda"), { QStringLiteral("--sync") });
        QString told;
        if (setup == SyncSetup::StoppedReceiver) {
            // Stopped once the start says it waits, so in the middle of the sync.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return (told += QString::fromLocal8Bit(sync.readAllStandardError()))
                        .contains(QStringLiteral("waiting"));
                },
                60000));
            QCOMPARE(::kill(pid_t(receiver->processId()), SIGSTOP), 0);
        }
        // The event loop runs meanwhile, for the watcher.
        const bool ended = QTest::qWaitFor([&sync] { return sync.state() == QProcess::NotRunning; }, 120000);
        if (setup == SyncSetup::StoppedReceiver)
            ::kill(pid_t(receiver->processId()), SIGCONT);
        QVERIFY(ended);
        const QString said = QString::fromLocal8Bit(sync.readAllStandardOutput());
        told += QString::fromLocal8Bit(sync.readAllStandardError());
        const QString all = said + told;
        QCOMPARE(sync.exitStatus(), QProcess::NormalExit);
        QVERIFY2(sync.exitCode() == status, qPrintable(all));
        for (const QString &line : std::as_const(out))
            QVERIFY2(said.contains(line), qPrintable(all));
        for (const QString &line : std::as_const(err))
            QVERIFY2(told.contains(line), qPrintable(all));
        QVERIFY2(!told.contains(QStringLiteral("Synced:")), qPrintable(all));
        // The bus daemon has sent any change of the name before it answers this.
        owner(agendaService);
        QCoreApplication::processEvents();
        QVERIFY(registered.isEmpty());
        if (receiver)
            QCOMPARE(receiver->state(), QProcess::Running);
        if (setup == SyncSetup::StoppedReceiver)
            return; // the sync goes on where it was stopped, and nothing is told of it

        // Each calendar is told once, on the stream that fits.
        const QStringList lines = all.split(QLatin1Char('\n'));
        for (const QString &calendar : { QStringLiteral("Agenda"), QStringLiteral("Tasks") }) {
            const auto times = std::count_if(lines.begin(), lines.end(), [&calendar](const QString &line) {
                return line.startsWith(calendar + QLatin1Char(':'))
                    || line.startsWith(calendar + QLatin1String(" was"));
            });
            QVERIFY2(times == 1, qPrintable(all));
        }

        // What was told is what happened: here and on the server.
        const bool agendaSynced = status == 0 || setup == SyncSetup::TasksCalendarGone;
        agenda.checkForChanges();
        QCOMPARE(SyncTest::titles(agenda.items()).contains(QStringLiteral("There")), agendaSynced);
        QStringList events = SyncTest::titles(agenda.items());
        if (!agendaSynced)
            events = QStringList { QStringLiteral("There") };
        QCOMPARE(serverTitles(QStringLiteral("events")), events);
        if (status == 0)
            QCOMPARE(serverTitles(QStringLiteral("todos")), QStringList { QStringLiteral("Task here") });
        if (setup == SyncSetup::TasksCalendarGone)
            QCOMPARE(serverTitles(QStringLiteral("other-todos")), QStringList());
    }

#endif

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

private:
    // The desktop's password store, the test's own, for the programs' sync account.
    QProcess m_passwordStore;
};

QTEST_GUILESS_MAIN(tst_DemoHandOver)
#include "tst_demohandover.moc"
