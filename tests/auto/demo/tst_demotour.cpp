// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the demo end to end under Xvfb on a private bus: the shell's scripted tour with every step observed and
// real screenshots, and the action the shell hides absent from its tool bar but present in the notes program's own.
// Under Wine the same steps and screenshots are checked; only the summary's drag is a synthesized drop there (the
// pointer is driven by the host's xdotool, an X client that a Windows program cannot run and wait for), and the
// tour's folder checks, which stop the tour's process group, run on Linux only.
#include "demoprocesses.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>

#ifdef Q_OS_WIN
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

#include <windows.h>
#else
#include <csignal>

#include <unistd.h>
#endif

using namespace DemoTest;

namespace
{
const QString shellService = service(QStringLiteral("vantrel_shell"));
const QString notesService = service(QStringLiteral("vantrel_notes"));

int colourCount(const QImage &image)
{
    const QImage small = image.scaled(80, 80);
    QSet<QRgb> colours;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x)
            colours.insert(small.pixel(x, y));
    }
    return int(colours.size());
}

#ifndef Q_OS_WIN
// What the folder given to --tour holds before the tour starts.
enum class Folder {
    New, // does not exist
    Empty, // exists, empty
    EarlierTour, // what an earlier tour left, with its marker
    EarlierTourLinkedData, // the same, with its data folder a link to a person's folder
    UsersFolder, // a person's files, some named as the tour names its own
    File, // a file, not a folder
};

void write(const QString &path, const QByteArray &content = "keep")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Every file below \a dir, relative to it, links as links.
QStringList filesBelow(const QString &dir)
{
    QStringList files;
    const QFileInfo info(dir);
    if (info.isFile())
        return { QStringLiteral(".") };
    const QDir root(dir);
    const QFileInfoList entries
        = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            const QStringList inner = filesBelow(entry.filePath());
            for (const QString &file : inner)
                files.append(entry.fileName() + QLatin1Char('/') + file);
        } else {
            files.append(entry.fileName());
        }
    }
    return files;
}
#endif
}

#ifndef Q_OS_WIN
Q_DECLARE_METATYPE(Folder)
#endif

class tst_DemoTour : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        // The tour's programs keep their data in the user's profile on
        // Windows: the tests run only in a scratch one, the Wine prefix of the
        // build.
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("On Windows these tests would work in the user's own data folder: they run under Wine only");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
#else
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
#endif
    }

    void init()
    {
        QTRY_VERIFY_WITH_TIMEOUT(owner(shellService) == 0 && owner(notesService) == 0, 10000);
#ifdef Q_OS_WIN
        // Each tour starts from nothing: the profile's data and settings
        // (the registry's there) are what earlier tests left.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vantrel-demo"))
            .removeRecursively();
        QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\vantrel-demo"), QSettings::NativeFormat).clear();
#endif
    }

    void tourObservesEveryStep()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Programs programs;
        QProcess *tour = programs.start(QStringLiteral("vantrel-shell"), { QStringLiteral("--tour"), dir.path() });
        QVERIFY(tour->waitForFinished(90000));
        const QString output = QString::fromLocal8Bit(tour->readAllStandardOutput());
        QFile reportFile(dir.filePath(QStringLiteral("report.txt")));
        QVERIFY2(reportFile.open(QIODevice::ReadOnly), qPrintable(output));
        const QString report = QString::fromUtf8(reportFile.readAll());
        QVERIFY2(tour->exitStatus() == QProcess::NormalExit && tour->exitCode() == 0, qPrintable(report + output));

        // Every step of the tour is there, and passed.
        QVERIFY2(!report.contains(QStringLiteral("[FAIL]")), qPrintable(report));
        const QStringList steps = {
            QStringLiteral("The notes program runs on its own"),
            QStringLiteral("The shell shows the overview"),
            QStringLiteral("Select Notes"),
            QStringLiteral("Select Agenda"),
            QStringLiteral("Select Tasks"),
            QStringLiteral("Drag a summary onto another"),
            QStringLiteral("The notes program quits while the shell runs"),
            QStringLiteral("Hand-over from vantrel-notes"),
            QStringLiteral("Hand-over from vantrel-agenda"),
            QStringLiteral("Close the shell"),
        };
        for (const QString &step : steps)
            QVERIFY2(report.contains(QStringLiteral("[PASS] ") + QString::number(steps.indexOf(step) + 1)
                         + QStringLiteral(". ") + step),
                qPrintable(step + QStringLiteral(" missing from:\n") + report));
#ifdef Q_OS_WIN
        QVERIFY2(report.contains(QStringLiteral("Summary drag: synthesized drop signal")), qPrintable(report));
#else
        // On an X server the summary is dragged with real pointer events.
        QVERIFY2(report.contains(QStringLiteral("Summary drag: real drag")), qPrintable(report));
#endif

        // The screenshots are real pictures of the size the report gives:
        // the shell's window, and the whole screen for the program's own.
        static const QRegularExpression shotLine(QStringLiteral("screenshot: (\\S+\\.png) \\((\\d+)x(\\d+)\\)"));
        QRegularExpressionMatchIterator shots = shotLine.globalMatch(report);
        int count = 0;
        while (shots.hasNext()) {
            const QRegularExpressionMatch shot = shots.next();
            const QImage image(dir.filePath(shot.captured(1)));
            QVERIFY2(!image.isNull(), qPrintable(shot.captured(1)));
            const QSize size(shot.captured(2).toInt(), shot.captured(3).toInt());
            QCOMPARE(image.size(), size);
            const QSize expected = shot.captured(1).contains(QStringLiteral("notes-program"))
                ? QGuiApplication::primaryScreen()->size()
                : QSize(1180, 760);
            QCOMPARE(image.size(), expected);
            QVERIFY2(colourCount(image) > 16, qPrintable(shot.captured(1) + QStringLiteral(" looks blank")));
            ++count;
        }
        QCOMPARE(count, 9);
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.png") }).size(), count);
    }

#ifndef Q_OS_WIN
    void tourFolder_data()
    {
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<bool>("shellRuns");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a new folder") << Folder::New << false << true;
        QTest::newRow("an empty folder") << Folder::Empty << false << true;
        QTest::newRow("an earlier tour's folder") << Folder::EarlierTour << false << true;
        QTest::newRow("an earlier tour's folder, its data a link") << Folder::EarlierTourLinkedData << false << true;
        QTest::newRow("a person's folder") << Folder::UsersFolder << false << false;
        QTest::newRow("a file") << Folder::File << false << false;
        QTest::newRow("an earlier tour's folder while a shell runs") << Folder::EarlierTour << true << false;
    }

    // --tour DIR deletes what it finds in DIR: it works only in a folder of
    // its own and says why it refuses any other, before it deletes anything.
    void tourFolder()
    {
        QFETCH(Folder, folder);
        QFETCH(bool, shellRuns);
        QFETCH(bool, accepted);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString dir = scratch.filePath(QStringLiteral("tour"));
        const QString elsewhere = scratch.filePath(QStringLiteral("mine"));
        write(elsewhere + QStringLiteral("/vantrel-demo/notes.sqlite"));
        switch (folder) {
        case Folder::New:
            break;
        case Folder::Empty:
            QVERIFY(QDir().mkpath(dir));
            break;
        case Folder::EarlierTour:
        case Folder::EarlierTourLinkedData:
            write(dir + QStringLiteral("/.vantrel-tour"));
            write(dir + QStringLiteral("/99-old.png"));
            write(dir + QStringLiteral("/report.txt"));
            write(dir + QStringLiteral("/config/old.conf"));
            if (folder == Folder::EarlierTourLinkedData)
                QVERIFY(QFile::link(elsewhere, dir + QStringLiteral("/data")));
            else
                write(dir + QStringLiteral("/data/vantrel-demo/old.sqlite"));
            break;
        case Folder::UsersFolder:
            write(dir + QStringLiteral("/01-holiday.png"));
            write(dir + QStringLiteral("/report.txt"));
            write(dir + QStringLiteral("/data/thesis.odt"));
            write(dir + QStringLiteral("/cache/x"));
            break;
        case Folder::File:
            write(dir);
            break;
        }
        const QStringList before = filesBelow(dir);

        QDBusConnection bus = QDBusConnection::sessionBus();
        if (shellRuns)
            QVERIFY(bus.registerService(shellService));
        auto release = qScopeGuard([&] { bus.unregisterService(shellService); });

        QProcess tour;
        // In a process group of its own, so that the programs it starts go with it.
        tour.setChildProcessModifier([] { ::setpgid(0, 0); });
        auto stop = qScopeGuard([&tour] {
            if (tour.state() != QProcess::NotRunning) {
                ::kill(-pid_t(tour.processId()), SIGKILL);
                tour.waitForFinished(5000);
            }
        });
        tour.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-shell"), { QStringLiteral("--tour"), dir });
        QVERIFY(tour.waitForStarted());

        if (!accepted) {
            QVERIFY(tour.waitForFinished(30000));
            const QString said = QString::fromLocal8Bit(tour.readAllStandardError());
            QCOMPARE(tour.exitStatus(), QProcess::NormalExit);
            QVERIFY2(tour.exitCode() != 0, qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("cannot run the tour")), qPrintable(said));
            QCOMPARE(filesBelow(dir), before);
            QVERIFY(QFile::exists(elsewhere + QStringLiteral("/vantrel-demo/notes.sqlite")));
            return;
        }

        // The folder becomes the tour's, and what an earlier tour left goes;
        // a linked folder goes as a link, what it points to stays.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir + QStringLiteral("/.vantrel-tour")).isFile(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(dir + QStringLiteral("/99-old.png"))
                && !QFile::exists(dir + QStringLiteral("/config/old.conf"))
                && !QFile::exists(dir + QStringLiteral("/data/vantrel-demo/old.sqlite"))
                && !QFileInfo(dir + QStringLiteral("/data")).isSymLink(),
            20000);
        QCOMPARE(filesBelow(elsewhere), QStringList { QStringLiteral("vantrel-demo/notes.sqlite") });
    }

#endif

    // The notes part's "Keep Window Above" is on the program's tool bar and
    // not on the shell's, with the same part plugin in both.
    void hiddenActionOnlyInTheProgram()
    {
        Programs programs;
        QProcess *notes = programs.start(QStringLiteral("vantrel-notes"));
        // Comparing process ids shows that the name belongs to the program started here and not to
        // some other instance.
        QTRY_COMPARE_WITH_TIMEOUT(owner(notesService), notes->processId(), 20000);
        // Owning the name does not prove that the tool bar is filled yet, so the list is polled
        // until it has entries and then fetched once more for the checks.
        QTRY_VERIFY_WITH_TIMEOUT(!ask<QStringList>(notesService, QStringLiteral("toolBarActions")).isEmpty(), 10000);
        const QStringList own = ask<QStringList>(notesService, QStringLiteral("toolBarActions"));
        // This is the counterpart of the shell's check below: the action's absence there means
        // something only because it is present here.
        QVERIFY2(own.contains(QStringLiteral("notes_keep_above")), qPrintable(own.join(QLatin1Char(' '))));
        QVERIFY2(own.contains(QStringLiteral("notes_new")), qPrintable(own.join(QLatin1Char(' '))));
        // The program has to be gone before the shell starts, so that the notes name is free
        // again.
        ask<QString>(notesService, QStringLiteral("close"));
        QVERIFY(notes->waitForFinished(20000));

        QProcess *shell = programs.start(QStringLiteral("vantrel-shell"));
        QTRY_COMPARE_WITH_TIMEOUT(owner(shellService), shell->processId(), 20000);
        // The call is repeated until it returns true, so it may reach the shell several times.
        QTRY_VERIFY_WITH_TIMEOUT(
            ask<bool>(shellService, QStringLiteral("selectComponent"), { QStringLiteral("notes") }), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            ask<QString>(shellService, QStringLiteral("currentComponent")), QStringLiteral("notes"), 10000);
        const QStringList shellBar = ask<QStringList>(shellService, QStringLiteral("toolBarActions"));
        // Finding notes_new proves that the part's actions have reached the shell's bar; otherwise
        // a bar without any notes actions would satisfy the last check too.
        QVERIFY2(shellBar.contains(QStringLiteral("notes_new")), qPrintable(shellBar.join(QLatin1Char(' '))));
        QVERIFY2(shellBar.contains(QStringLiteral("shell_new")), qPrintable(shellBar.join(QLatin1Char(' '))));
        QVERIFY2(!shellBar.contains(QStringLiteral("notes_keep_above")), qPrintable(shellBar.join(QLatin1Char(' '))));
        ask<QString>(shellService, QStringLiteral("close"));
        QVERIFY(shell->waitForFinished(20000));
        QCOMPARE(shell->exitCode(), 0);
    }
};

// Creates the GUI application object that the platform name and the primary screen are read from.
QTEST_MAIN(tst_DemoTour)
#include "tst_demotour.moc"
