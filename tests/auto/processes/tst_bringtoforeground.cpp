// Plugin::bringToForeground() on Linux with a real standalone program: its running instance runs activate with its main
// window shown.
#include "recordinghost.h"

#include <VantrelInterface/plugin.h>
#include <VantrelInterface/processes.h>

#include <Zo/zopluginmetadata.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <csignal>

using namespace VantrelInterface;

namespace
{
class ComponentPlugin : public Plugin
{
public:
    explicit ComponentPlugin(Core *core)
        : Plugin(core, nullptr, ZoPluginMetaData(), "bringtoforegroundtest")
    { }

protected:
    ZoParts::Part *buildPart() override { return nullptr; }
};
}

class tst_BringToForeground : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runningProgramIsActivated();
};

void tst_BringToForeground::runningProgramIsActivated()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // The name becomes part of a bus name and an object path: no hyphens.
    const QString name = QStringLiteral("vantrel_standalone_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString path = dir.filePath(name);
    QFile program(QStringLiteral(VANTREL_TEST_BIN_DIR "/processes_standalone"));
    QVERIFY2(program.copy(path), qPrintable(program.errorString()));

    QProcess standalone;
    standalone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standalone.start(path, {});
    // A start that failed to hand over would run on as an instance of its
    // own, detached from us: end every process of the copy.
    const auto stop = qScopeGuard([&standalone, &name] {
        standalone.kill();
        standalone.waitForFinished(5000);
        QList<int> left;
        getProcessesIdForName(name, left);
        for (const int pid : std::as_const(left))
            ::kill(pid, SIGKILL);
    });
    QVERIFY2(standalone.waitForStarted(10000), qPrintable(standalone.errorString()));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += standalone.readAll()).contains("ready\n"), 15000);
    QVERIFY2(output.startsWith("activate hidden\n"), output.constData());

    RecordingHost shell;
    ComponentPlugin plugin(&shell);
    plugin.setExecutableName(name);
    plugin.bringToForeground();

    // The second start hands over to the running instance, which shows its
    // main window and then runs activate.
    output.clear();
    QTRY_VERIFY_WITH_TIMEOUT((output += standalone.readAll()).contains("\n"), 15000);
    QCOMPARE(output, QByteArray("activate visible\n"));
    QCOMPARE(standalone.state(), QProcess::Running);
}

QTEST_MAIN(tst_BringToForeground)
#include "tst_bringtoforeground.moc"
