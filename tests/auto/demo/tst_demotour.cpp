// SPDX-License-Identifier: LGPL-2.1-or-later
// Covers the demo end to end under Xvfb on a private bus: the shell's scripted tour with every step observed and
// real screenshots, and the action the shell hides absent from its tool bar but present in the notes program's own.
#include "demoprocesses.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>

using namespace DemoTest;

namespace
{
const QString shellService = service(QStringLiteral("vantrel_shell"));
const QString notesService = service(QStringLiteral("vantrel_notes"));

// Counts the distinct colours in a sample of at most 6400 pixels. Scaling is Qt's default fast
// kind, which picks existing pixels rather than blending them, so a window painted in a single
// colour gives 1. A null image would give 0, but the caller has ruled that out.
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
}

// Both tests drive real programs in processes of their own and see them only through exit codes,
// files and bus calls.
class tst_DemoTour : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The tour's report must name a real drag, which it does on an X server. When this check
    // fails, Qt Test runs none of the tests.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // Runs before each test function. Programs of the previous test may take a moment to leave the
    // bus, and the next ones must find both names free.
    void init() { QTRY_VERIFY_WITH_TIMEOUT(owner(shellService) == 0 && owner(notesService) == 0, 10000); }

    void tourObservesEveryStep()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Programs programs;
        // The folder is the tour's only argument besides the switch; the report and the
        // screenshots are looked for there afterwards.
        QProcess *tour = programs.start(QStringLiteral("vantrel-shell"), { QStringLiteral("--tour"), dir.path() });
        QVERIFY(tour->waitForFinished(90000));
        // Read before the report is opened, so that a missing report fails with what the program
        // printed.
        const QString output = QString::fromLocal8Bit(tour->readAllStandardOutput());
        QFile reportFile(dir.filePath(QStringLiteral("report.txt")));
        QVERIFY2(reportFile.open(QIODevice::ReadOnly), qPrintable(output));
        const QString report = QString::fromUtf8(reportFile.readAll());
        // Checked only after the report has been read, so that a failure message can show which
        // step went wrong.
        QVERIFY2(tour->exitStatus() == QProcess::NormalExit && tour->exitCode() == 0, qPrintable(report + output));

        // Every step of the tour is there, and passed.
        QVERIFY2(!report.contains(QStringLiteral("[FAIL]")), qPrintable(report));
        // The order counts: a step's position gives its number in the report.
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
        // The index is zero-based and the report counts from one, so "Select Agenda" at index 3
        // must appear as "[PASS] 4. Select Agenda".
        for (const QString &step : steps)
            QVERIFY2(report.contains(QStringLiteral("[PASS] ") + QString::number(steps.indexOf(step) + 1)
                         + QStringLiteral(". ") + step),
                qPrintable(step + QStringLiteral(" missing from:\n") + report));
        // On an X server the summary is dragged with real pointer events.
        QVERIFY2(report.contains(QStringLiteral("Summary drag: real drag")), qPrintable(report));

        // The screenshots are real pictures of the size the report gives:
        // the shell's window, and the whole screen for the program's own.
        static const QRegularExpression shotLine(QStringLiteral("screenshot: (\\S+\\.png) \\((\\d+)x(\\d+)\\)"));
        // A report line such as "screenshot: a.png (1180x760)" yields the file name, 1180 and 760.
        // The name is relative to the tour's folder.
        QRegularExpressionMatchIterator shots = shotLine.globalMatch(report);
        int count = 0;
        while (shots.hasNext()) {
            const QRegularExpressionMatch shot = shots.next();
            const QImage image(dir.filePath(shot.captured(1)));
            QVERIFY2(!image.isNull(), qPrintable(shot.captured(1)));
            const QSize size(shot.captured(2).toInt(), shot.captured(3).toInt());
            QCOMPARE(image.size(), size);
            // The screen is the one this test sees, so the tour has to run on the same display.
            const QSize expected = shot.captured(1).contains(QStringLiteral("notes-program"))
                ? QGuiApplication::primaryScreen()->size()
                : QSize(1180, 760);
            QCOMPARE(image.size(), expected);
            // A blank picture would give one colour or very few.
            QVERIFY2(colourCount(image) > 16, qPrintable(shot.captured(1) + QStringLiteral(" looks blank")));
            ++count;
        }
        // Without a fixed count, a report with no matching line would skip the loop and pass
        // unnoticed. The next check then compares the number of files in the folder with the
        // number of lines.
        QCOMPARE(count, 9);
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.png") }).size(), count);
    }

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
