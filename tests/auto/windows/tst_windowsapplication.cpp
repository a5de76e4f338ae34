// SPDX-License-Identifier: LGPL-2.1-or-later
// PimUniqueApplication on Windows: the console of the parent process, the
// style and font steps, a start where no session bus can be had, and the
// hand-over of a later start on the session bus.
#include "uniqueapptestsupport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace UniqueAppTest;

namespace
{
struct ProbeRun
{
    QJsonObject report;
    QByteArray out;
    QByteArray err;
    QString error;
};

/*! Runs the application probe with \a arguments and \a extra in its environment. */
ProbeRun runProbe(const QStringList &arguments, const QList<QPair<QString, QString>> &extra = {})
{
    ProbeRun run;
    QTemporaryDir dir;
    const QString reportFile = dir.filePath(QStringLiteral("report.json"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_PROBE_REPORT"), reportFile);
    for (const auto &pair : extra)
        env.insert(pair.first, pair.second);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel_application_probe.exe"), arguments);
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        run.error = QStringLiteral("probe failed: exit code %1, %2").arg(probe.exitCode()).arg(probe.errorString());
        return run;
    }
    run.out = probe.readAllStandardOutput();
    run.err = probe.readAllStandardError();
    QFile file(reportFile);
    if (!file.open(QIODevice::ReadOnly)) {
        run.error = QStringLiteral("the probe wrote no report");
        return run;
    }
    run.report = QJsonDocument::fromJson(file.readAll()).object();
    return run;
}
}

class tst_WindowsApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void consoleOfParent_data();
    void consoleOfParent();
    void styleAndFont_data();
    void styleAndFont();
    void startWithoutSessionBus();
    void laterStartHandsOver();
};

// A GUI program started from a console writes to that console; started by a
// parent without one, its streams stay the ones it was given.
void tst_WindowsApplication::consoleOfParent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("attached");

    // The probe is started without a console by a parent with or without one.
    QTest::newRow("parent with a console") << QStringList { QStringLiteral("--relay-with-console") } << true;
    QTest::newRow("parent without one") << QStringList { QStringLiteral("--relay-without-console") } << false;
}

void tst_WindowsApplication::consoleOfParent()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, attached);

    const ProbeRun run = runProbe(arguments);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QCOMPARE(run.report.value(QLatin1String("console")).toBool(), attached);
    // Attached, both streams were reopened onto the console and left the
    // pipes this test reads.
    QCOMPARE(run.out.contains("probe-stdout"), !attached);
    QCOMPARE(run.err.contains("probe-stderr"), !attached);
}

// The style is chosen by name; a name no style has keeps the platform's.
// The default font is the emoji-capable one at 10 points, unhinted.
void tst_WindowsApplication::styleAndFont_data()
{
    QTest::addColumn<bool>("installed");

    QTest::newRow("a style of that name is installed") << true;
    QTest::newRow("no style of that name") << false;
}

void tst_WindowsApplication::styleAndFont()
{
    QFETCH(bool, installed);

    QString expectedStyle = QStringLiteral("tovenna");
    QList<QPair<QString, QString>> extra;
    if (installed) {
        extra.append(
            { QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(VANTREL_TEST_PLUGIN_DIR "/windows-test-plugins") });
    } else {
        const ProbeRun plain = runProbe({ QStringLiteral("--plain") });
        QVERIFY2(plain.error.isEmpty(), qPrintable(plain.error));
        expectedStyle = plain.report.value(QLatin1String("style")).toString();
        QVERIFY(!expectedStyle.isEmpty());
        QVERIFY(expectedStyle.compare(QLatin1String("tovenna"), Qt::CaseInsensitive) != 0);
    }

    const ProbeRun run = runProbe({}, extra);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QCOMPARE(run.report.value(QLatin1String("style")).toString(), expectedStyle);
    QCOMPARE(run.report.value(QLatin1String("family")).toString(), QStringLiteral("Segoe UI Emoji"));
    QCOMPARE(run.report.value(QLatin1String("pointSize")).toInt(), 10);
    QVERIFY(run.report.value(QLatin1String("noHinting")).toBool());
}

// With no session bus there is nobody to hand over to: every start runs as
// the single instance.
void tst_WindowsApplication::startWithoutSessionBus()
{
    QTemporaryDir dir;
    const QString app = uniqueAppName("nobus");
    // An address where no bus listens.
    const QList<QPair<QString, QString>> noBus { { QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("tcp:host=127.0.0.1,port=1") } };
    Processes processes;
    for (int start = 0; start < 2; ++start) {
        QProcess *process = processes.start(app, dir.filePath(QStringLiteral("log.jsonl")), {}, {}, noBus);
        QString error;
        const QString said = handshake(process, &error);
        QVERIFY2(said.startsWith(QLatin1String("instance ")), qPrintable(said + error));
    }
}

// On the session bus a later start hands its command line to the running
// instance and ends.
void tst_WindowsApplication::laterStartHandsOver()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
        qPrintable(QStringLiteral("no session bus: ") + QDBusConnection::sessionBus().lastError().message()));
    QTemporaryDir dir;
    const QString app = uniqueAppName("handover");
    const QString log = dir.filePath(QStringLiteral("log.jsonl"));
    Processes processes;
    QString error;
    const QString first = handshake(processes.start(app, log), &error);
    QVERIFY2(first.startsWith(QLatin1String("instance ")), qPrintable(first + error));

    QProcess *later = processes.start(app, log, { QStringLiteral("from-later-start") });
    const QString said = handshake(later, &error);
    QVERIFY2(said.startsWith(QLatin1String("handed-over ")), qPrintable(said + error));
    QVERIFY(later->state() == QProcess::NotRunning || later->waitForFinished(30000));
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    const QList<QJsonObject> activations = waitForActivations(log, 2);
    QCOMPARE(activations.size(), 2);
    QVERIFY(args(activations.last()).contains(QStringLiteral("from-later-start")));
}

QTEST_MAIN(tst_WindowsApplication)
#include "tst_windowsapplication.moc"
