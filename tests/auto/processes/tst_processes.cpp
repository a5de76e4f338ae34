// Process lookup and activation on Linux with real processes: a helper started under a unique executable name is listed
// and started again by the activation.
#include "messagecapture.h"
#include "processes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

using namespace VantrelInterface;

// Checks the process lookup and the activation against live copies of the helper program.
// initTestCase() has to run first, since it makes the uniquely named copy behind m_name and
// m_path. Tests that need running processes get them from startHelper(), which keeps each one in
// m_helpers until cleanup() ends it, so that no test finds processes of the one before.
class tst_Processes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void listsProcessesOfTheName();
    void nameMatchingNothing_data();
    void nameMatchingNothing();
    void callingProcessIsListedButNotActivated();
    void activationStartsTheFirstOtherProcessAgain();

private:
    // Starts the helper, copied under a unique name, with "--wait".
    QProcess *startHelper();

    QTemporaryDir m_dir;
    QString m_name;
    QString m_path;
    std::vector<std::unique_ptr<QProcess>> m_helpers;
};

void tst_Processes::initTestCase()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    // The random part keeps helpers of other test runs from being found under this name.
    m_name = QStringLiteral("vantrel-helper-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_path = m_dir.filePath(m_name);
    QFile helper(QStringLiteral(VANTREL_TEST_BIN_DIR "/processes_helper"));
    QVERIFY2(helper.copy(m_path), qPrintable(helper.errorString()));
}

void tst_Processes::cleanup()
{
    for (auto &helper : m_helpers) {
        // End of input lets the waiting helper leave its read loop by itself; kill() is for one
        // that has not ended after five seconds.
        helper->closeWriteChannel();
        if (!helper->waitForFinished(5000))
            helper->kill();
        helper->waitForFinished(5000);
    }
    m_helpers.clear();
}

QProcess *tst_Processes::startHelper()
{
    auto helper = std::make_unique<QProcess>();
    helper->start(m_path, { QStringLiteral("--wait") });
    // Waiting for the "ready" line makes sure that the copy is running its own code before a test
    // looks it up.
    if (!helper->waitForStarted(10000) || !helper->waitForReadyRead(10000) || helper->readLine().trimmed() != "ready") {
        qWarning() << "helper did not start:" << helper->errorString();
        return nullptr;
    }
    m_helpers.push_back(std::move(helper));
    return m_helpers.back().get();
}

void tst_Processes::listsProcessesOfTheName()
{
    QProcess *first = startHelper();
    QProcess *second = startHelper();
    QVERIFY(first && second);
    QList<int> expected = { int(first->processId()), int(second->processId()) };
    // The lookup is expected to list pids in ascending order, whichever helper was started first.
    std::sort(expected.begin(), expected.end());

    MessageCapture messages;
    // Neither value may survive: the lookup replaces the list instead of appending to it.
    QList<int> pids = { -1, 0 };
    getProcessesIdForName(m_name, pids);
    QCOMPARE(pids, expected);
    QCOMPARE(messages.debugMessages(),
        QStringList({ QStringLiteral("found PID:  %1").arg(expected.at(0)),
            QStringLiteral("found PID:  %1").arg(expected.at(1)) }));
}

void tst_Processes::nameMatchingNothing_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("other name") << m_name + QStringLiteral("-gone");
    // Fails a lookup that accepts a mere prefix of the executable's name.
    QTest::newRow("name cut short") << m_name.chopped(1);
    QTest::newRow("name in another case") << m_name.toUpper();
    QTest::newRow("full path") << m_path;
}

void tst_Processes::nameMatchingNothing()
{
    QFETCH(QString, name);
    // With a helper running, an empty result means that the name was rejected, not that there was
    // nothing to find.
    QVERIFY(startHelper());

    QList<int> pids = { 42 };
    getProcessesIdForName(name, pids);
    QCOMPARE(pids, QList<int>());
}

void tst_Processes::callingProcessIsListedButNotActivated()
{
    const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QList<int> pids;
    getProcessesIdForName(ownName, pids);
    QVERIFY(pids.contains(int(QCoreApplication::applicationPid())));
    // A second process of this program would be a valid target, and the activation would then
    // start the test program again.
    if (pids.size() != 1)
        QSKIP("another process runs this test program");

    MessageCapture messages;
    activateWindowForProcess(ownName);
    // Only the lookup's message appears; a chosen process would add a "PID to activate" message.
    QCOMPARE(messages.debugMessages(), QStringList { QStringLiteral("found PID:  %1").arg(pids.first()) });
}

void tst_Processes::activationStartsTheFirstOtherProcessAgain()
{
    QProcess *first = startHelper();
    QProcess *second = startHelper();
    QVERIFY(first && second);
    // The list is ascending, so its first entry is the smaller pid.
    const int chosen = int(std::min(first->processId(), second->processId()));
    const QString marker = m_dir.filePath(m_name + QStringLiteral(".started"));
    // The program started by the activation inherits this variable and reads from it where to
    // write its pid.
    qputenv("VANTREL_PROCESSES_MARKER", QFile::encodeName(marker));
    const auto unset = qScopeGuard([] { qunsetenv("VANTREL_PROCESSES_MARKER"); });

    {
        MessageCapture messages;
        activateWindowForProcess(m_name);
        QCOMPARE(messages.debugMessages().filter(QStringLiteral("activateWindowForProcess")),
            QStringList { QStringLiteral("activateWindowForProcess(): PID to activate: %1").arg(chosen) });
    }
    // The new start runs the same executable and ends after leaving its mark.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    QFile file(marker);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    // Text that is no number gives 0 and fails the check below; a pid differing from both helpers
    // proves a new process.
    const qint64 started = file.readAll().toLongLong();
    QVERIFY(started > 0 && started != first->processId() && started != second->processId());

    // Once only the two waiting instances are left, nothing is started when
    // the name matches no other process.
    QFile::remove(marker);
    activateWindowForProcess(m_name + QStringLiteral("-gone"));
    QVERIFY(!QFile::exists(marker));
}

QTEST_GUILESS_MAIN(tst_Processes)
#include "tst_processes.moc"
