// SPDX-License-Identifier: LGPL-2.1-or-later
// Process lookup and window activation on Windows through the library's
// exported functions, against real processes and windows: a helper program
// started twice, windows visible and hidden, the security identifier copy.
#include <VantrelInterface/processes.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Checks the library's process lookup, window activation, enumeration callback and SID copy
// against the real system. startHelper launches the helper program in a given window mode and
// reads its process id and window handles from its ready line; the tests then compare the
// library's results with those values. Started helpers stay in m_helpers until cleanup ends them,
// because a leftover one would show up in the next lookup by file name.
const QString helperFile = QStringLiteral("vantrel_window_helper.exe");

/*! What a started helper said of itself. */
struct Helper
{
    std::unique_ptr<QProcess> process;
    DWORD pid = 0;
    // Null when the chosen mode has no such window; the tests branch on this.
    HWND visible = nullptr;
    HWND hidden = nullptr;
    HWND firstListed = nullptr;
};

// Parses to 64 bits and then narrows to pointer size. The text 1a2b gives handle 0x1a2b; 0 or text
// that isn't hexadecimal gives a null handle.
HWND windowFromHex(const QString &text)
{
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(text.toULongLong(nullptr, 16)));
}

/*! The record EnumWindowsProc reads and fills, laid out as the library's. */
struct WindowSearch
{
    DWORD processId;
    // Has to start as null, since the callback leaves it alone when no window matches.
    HWND window;
};
}

class tst_WindowsProcesses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void lookupByFileName_data();
    void lookupByFileName();
    void activation_data();
    void activation();
    void windowCallback_data();
    void windowCallback();
    void copySidCopies();

private:
    /*! Starts the helper with \a windows and waits for its "ready" line. */
    Helper *startHelper(const QString &windows, QString *error)
    {
        auto helper = std::make_unique<Helper>();
        helper->process = std::make_unique<QProcess>();
        helper->process->start(QStringLiteral(VANTREL_TEST_BIN_DIR "/") + helperFile, { windows });
        if (!helper->process->waitForStarted(30000)) {
            *error = helper->process->errorString();
            return nullptr;
        }
        // Waits for a complete line, so that readLine below can't return half of one.
        if (!QTest::qWaitFor([&] { return helper->process->canReadLine(); }, 30000)) {
            *error = QStringLiteral("no ready line; exit code %1").arg(helper->process->exitCode());
            return nullptr;
        }
        // The line holds five words: ready, process id, visible, hidden and first listed window.
        // "ready 4120 0 5a0 5a0" means process 4120 with no visible window and the hidden one
        // listed first.
        const QStringList words = QString::fromLatin1(helper->process->readLine()).trimmed().split(QLatin1Char(' '));
        if (words.size() != 5 || words.at(0) != QLatin1String("ready")) {
            *error = QStringLiteral("unexpected ready line: ") + words.join(QLatin1Char(' '));
            return nullptr;
        }
        helper->pid = words.at(1).toULong();
        helper->visible = windowFromHex(words.at(2));
        helper->hidden = windowFromHex(words.at(3));
        helper->firstListed = windowFromHex(words.at(4));
        // Until here an early return destroys the QProcess, which kills the helper. The vector
        // holds pointers, so a Helper handed out earlier stays valid when a second one is added.
        m_helpers.push_back(std::move(helper));
        return m_helpers.back().get();
    }

    std::vector<std::unique_ptr<Helper>> m_helpers;
};

void tst_WindowsProcesses::cleanup()
{
    for (const auto &helper : m_helpers) {
        helper->process->kill();
        // Waits for the end, so that the process is gone before the next test starts.
        helper->process->waitForFinished(10000);
    }
    m_helpers.clear();
}

// The process list names executables by file name with extension, compared
// exactly.
void tst_WindowsProcesses::lookupByFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");

    QTest::newRow("file name with extension") << helperFile << true;
    QTest::newRow("without the extension") << QStringLiteral("vantrel_window_helper") << false;
    QTest::newRow("in another case") << helperFile.toUpper() << false;
    QTest::newRow("with its folder") << QStringLiteral(VANTREL_TEST_BIN_DIR "/") + helperFile << false;
}

void tst_WindowsProcesses::lookupByFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, found);

    QString error;
    const Helper *first = startHelper(QStringLiteral("none"), &error);
    QVERIFY2(first, qPrintable(error));
    // A second process of the same name shows that the lookup goes on after its first match.
    const Helper *second = startHelper(QStringLiteral("none"), &error);
    QVERIFY2(second, qPrintable(error));

    // The list is cleared before it is filled.
    QList<int> pids { -7 };
    VantrelInterface::getProcessesIdForName(name, pids);
    QVERIFY(!pids.contains(-7));
    QCOMPARE(pids.contains(int(first->pid)), found);
    QCOMPARE(pids.contains(int(second->pid)), found);
    if (!found)
        QVERIFY2(pids.isEmpty(), "no other process runs the helper");
}

// Activation puts the helper's first visible window in the foreground,
// passing over hidden ones; with only hidden windows nothing changes.
void tst_WindowsProcesses::activation_data()
{
    QTest::addColumn<QString>("windows");

    QTest::newRow("one visible window") << QStringLiteral("visible");
    QTest::newRow("a hidden window listed first") << QStringLiteral("hidden-first");
    QTest::newRow("only a hidden window") << QStringLiteral("hidden");
}

void tst_WindowsProcesses::activation()
{
    QFETCH(QString, windows);

    QString error;
    const Helper *helper = startHelper(windows, &error);
    QVERIFY2(helper, qPrintable(error));
    if (windows == QLatin1String("hidden-first"))
        QVERIFY2(helper->firstListed == helper->hidden, "the system lists the hidden window first");

    // This test's own window holds the foreground before.
    QWidget own;
    own.setWindowTitle(QStringLiteral("test window"));
    own.resize(200, 100);
    own.show();
    own.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&own));
    const HWND ownWindow = reinterpret_cast<HWND>(own.winId());
    // A newly shown helper window might already be in front. Taking the foreground first makes
    // sure that a later change comes from the activation call.
    QTRY_COMPARE(GetForegroundWindow(), ownWindow);

    VantrelInterface::activateWindowForProcess(helperFile);

    if (helper->visible) {
        QTRY_COMPARE_WITH_TIMEOUT(GetForegroundWindow(), helper->visible, 10000);
    } else {
        // Give a wrong activation the time to show.
        QTest::qWait(1000);
        QCOMPARE(GetForegroundWindow(), ownWindow);
    }
}

// The exported callback, driven by the system's own enumeration.
void tst_WindowsProcesses::windowCallback_data()
{
    activation_data();
    QTest::newRow("no window") << QStringLiteral("none");
}

void tst_WindowsProcesses::windowCallback()
{
    QFETCH(QString, windows);

    QString error;
    const Helper *helper = startHelper(windows, &error);
    QVERIFY2(helper, qPrintable(error));

    WindowSearch search { helper->pid, nullptr };
    // The return value isn't checked: EnumWindows also returns FALSE when the callback stops it
    // early, which is what a match does.
    EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(&search));
    QCOMPARE(search.window, helper->visible);
    if (helper->visible) {
        // FALSE ends the enumeration, so the first visible window is the one kept.
        QCOMPARE(EnumWindowsProc(helper->visible, reinterpret_cast<LPARAM>(&search)), FALSE);
    }
    if (helper->hidden) {
        // A fresh record is needed, because the one above may already hold the visible window.
        WindowSearch direct { helper->pid, nullptr };
        QCOMPARE(EnumWindowsProc(helper->hidden, reinterpret_cast<LPARAM>(&direct)), TRUE);
        QCOMPARE(direct.window, HWND(nullptr));
    }
}

void tst_WindowsProcesses::copySidCopies()
{
    QCOMPARE(copySid(nullptr), nullptr);

    HANDLE token = nullptr;
    QVERIFY(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    // Called without a buffer to learn the size. This call is expected to fail, so its result
    // isn't checked.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QVERIFY(size > 0);
    std::vector<unsigned char> buffer(size);
    QVERIFY(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
    CloseHandle(token);
    // Points into buffer, which therefore has to live until the comparisons are done.
    PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;

    void *copy = copySid(sid);
    QVERIFY(copy);
    QVERIFY(copy != sid);
    QVERIFY(EqualSid(copy, sid));
    QCOMPARE(GetLengthSid(copy), GetLengthSid(sid));
    // The copy belongs to the caller and is released with free, so copySid has to allocate it with
    // malloc or its kin.
    std::free(copy);
}

QTEST_MAIN(tst_WindowsProcesses)
#include "tst_windowsprocesses.moc"
