// The Windows process lookup and window activation run against a scripted platform: listing rules, each failure of the
// system, the window chosen, every handle closed and every block freed.
#include "messagecapture.h"
#include "uniqueapp/winprocesses/processlookup_p.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtTest/QTest>

#include <cstdlib>
#include <cstring>

using namespace VantrelInterface;
using namespace VantrelInterface::WinProcesses;

namespace
{
// How far the system lets us look into a process's user.
enum class Access {
    // The default for each FakeProcess row and for ownAccess, so a scripted row names an access
    // only when something is to go wrong.
    Full,
    ProcessRefused, // OpenProcess fails
    NoToken, // OpenProcessToken fails
    TokenWithoutUser, // TOKEN_USER with a null SID
    // The error reported is not ErrorInsufficientBuffer, so the caller learns no size and has no
    // reason to ask again.
    SizeQueryFails, // first GetTokenInformation fails with another error
    ReadFails, // second GetTokenInformation fails
};

// One row of the process table. The order of the rows is the order the snapshot lists them in, and
// the user is a small number that sidOf() turns into a SID.
struct FakeProcess
{
    quint32 pid;
    QString exeFile;
    int user;
    Access access = Access::Full;
};

// One top-level window. The position in the list is its place in the enumeration, which decides
// between several windows that would do.
struct FakeWindow
{
    quintptr id;
    quint32 pid;
    bool visible;
};

// Fails gives no snapshot handle at all. FirstEntryFails gives an open handle without a readable
// entry, and that handle still has to be closed.
enum class Snapshot { Good, Fails, FirstEntryFails };

constexpr std::uint32_t ErrorAccessDenied = 5;
// Style bits that hidden windows carry too, so a check for a non-zero style instead of the visible
// bit would take a hidden window for a visible one.
constexpr std::int32_t OverlappedWindowStyle = 0x00CF0000;

// A process table, its users' SIDs and top-level windows, scripted per test,
// that keeps account of every handle and heap block the logic holds.
class FakePlatform final : public Platform
{
public:
    QList<FakeProcess> processes;
    QList<FakeWindow> windows;
    Snapshot snapshot = Snapshot::Good;
    // Processes scripted with user 1 belong to the caller; the rows use user 2 for somebody else.
    int ownUser = 1;
    Access ownAccess = Access::Full;
    int failingAllocation = 0; // the n-th allocation returns null; 0: none

    // Counts refused attempts as well, so 0 means that the logic did not even try to open a
    // process.
    int openProcessCalls = 0;
    int enumWindowsCalls = 0;
    QList<quintptr> processAskedOf; // windows whose process was asked for
    QList<quintptr> foreground;
    // Wrong uses of handles and blocks are noted here instead of failing on the spot; a test sees
    // them through leftOver().
    QStringList misuse;

    // Frees what a failed test left behind. Blocks already given back are no longer in the set, so
    // nothing is freed twice here.
    ~FakePlatform() override
    {
        for (void *block : std::as_const(m_blocks))
            std::free(block);
    }

    // Everything the logic opened and allocated and did not give back.
    QString leftOver() const
    {
        // Starting from the misuse makes an empty result mean both things: everything was given
        // back, and nothing was used or closed wrongly.
        QStringList problems = misuse;
        for (auto it = m_handles.cbegin(); it != m_handles.cend(); ++it)
            problems.append(QStringLiteral("open %1 handle").arg(it.value().kind));
        if (!m_blocks.isEmpty())
            problems.append(QStringLiteral("%1 block(s) not freed").arg(m_blocks.size()));
        return problems.join(QStringLiteral("; "));
    }

    bool holds(void *block) const { return m_blocks.contains(block); }

    // A SID for \a user shaped like the system's: revision, count of
    // sub-authorities, authority, then the sub-authorities; the length
    // differs between users.
    static QByteArray sidOf(int user)
    {
        // User 1 gets 2 sub-authorities, user 2 gets 3 and user 3 gets 1, which makes SIDs of 16,
        // 20 and 12 bytes.
        const int subAuthorities = 1 + user % 3;
        QByteArray sid(8 + 4 * subAuthorities, '\0');
        sid[0] = 1;
        // sidLength() reads this byte back, so it has to agree with the size of the array.
        sid[1] = char(subAuthorities);
        sid[7] = 5;
        // Low byte of the last sub-authority. It tells apart users whose SIDs are equally long,
        // such as 2 and 5 with 20 bytes each.
        sid[sid.size() - 4] = char(user);
        return sid;
    }

    Handle createProcessSnapshot() override
    {
        // A failed snapshot is the invalid handle, not null as for a refused process. It is not
        // entered in m_handles, so closing it would count as misuse.
        if (snapshot == Snapshot::Fails)
            return invalidHandle();
        return open({ QStringLiteral("snapshot"), 0, 0, Access::Full });
    }

    bool process32First(Handle snapshotHandle, ProcessEntry &entry) override
    {
        // The handle is checked before the scripted failure, so a wrong one is noted in either
        // case.
        HandleInfo *info = handle(snapshotHandle, "snapshot");
        if (!info || snapshot == Snapshot::FirstEntryFails)
            return false;
        info->cursor = 0;
        return fill(*info, entry);
    }

    bool process32Next(Handle snapshotHandle, ProcessEntry &entry) override
    {
        HandleInfo *info = handle(snapshotHandle, "snapshot");
        if (!info)
            return false;
        // Moves on before reading: after process32First() left the cursor at 0, the first call
        // here gives row 1. Past the last row fill() returns false.
        ++info->cursor;
        return fill(*info, entry);
    }

    void closeHandle(Handle h) override
    {
        // Closing a handle twice, closing null and closing the pseudo handle all end here, since
        // none of them is in the table.
        if (!m_handles.remove(h))
            misuse.append(QStringLiteral("closed a handle that is not open"));
    }

    Handle currentProcess() override { return pseudoHandle(); }

    Handle openProcess(std::uint32_t processId) override
    {
        ++openProcessCalls;
        for (const FakeProcess &process : std::as_const(processes)) {
            // The handle carries the user and access of its row, so the token step needs no
            // process id. A refused process gives null, just like an unknown id.
            if (process.pid == processId && process.access != Access::ProcessRefused)
                return open({ QStringLiteral("process"), process.user, 0, process.access });
        }
        return nullptr;
    }

    Handle openProcessToken(Handle process) override
    {
        int user = ownUser;
        Access access = ownAccess;
        // The pseudo handle stands for our own process and takes ownUser and ownAccess; any other
        // handle must be an open process handle.
        if (process != pseudoHandle()) {
            HandleInfo *info = handle(process, "process");
            if (!info)
                return nullptr;
            // Copied out because open() below inserts into the hash, which may move its entries
            // and leave info dangling.
            user = info->user;
            access = info->access;
        }
        if (access == Access::NoToken)
            return nullptr;
        // The token is a handle of its own, to be closed in addition to the process handle. It
        // passes the access on to tokenUserInformation().
        return open({ QStringLiteral("token"), user, 0, access });
    }

    // Follows the two-step use of GetTokenInformation: a call with no buffer or a short one fails
    // with the size needed, and a second call with enough room fills the buffer.
    bool tokenUserInformation(Handle token, void *buffer, std::uint32_t length, std::uint32_t &returnLength) override
    {
        HandleInfo *info = handle(token, "token");
        if (!info)
            return false;
        if (info->access == Access::SizeQueryFails) {
            m_lastError = ErrorAccessDenied;
            return false;
        }
        // Without a user the SID is empty, so the size needed is that of the record alone and the
        // call still succeeds.
        const QByteArray sid = info->access == Access::TokenWithoutUser ? QByteArray() : sidOf(info->user);
        const std::uint32_t needed = sizeof(TokenUserRecord) + sid.size();
        if (!buffer || length < needed) {
            returnLength = needed;
            m_lastError = ErrorInsufficientBuffer;
            return false;
        }
        // Comes after the size check, so the size query succeeds and the failure hits when the
        // caller already holds a buffer, which it then has to free.
        if (info->access == Access::ReadFails) {
            m_lastError = ErrorAccessDenied;
            return false;
        }
        auto *record = static_cast<TokenUserRecord *>(buffer);
        // The SID lies right behind the record in the caller's buffer and record->sid points into
        // it. It is valid only as long as that buffer, so a SID to be kept needs a copy.
        char *sidBytes = static_cast<char *>(buffer) + sizeof(TokenUserRecord);
        std::memcpy(sidBytes, sid.constData(), sid.size());
        record->sid = sid.isEmpty() ? nullptr : sidBytes;
        record->attributes = 0;
        returnLength = needed;
        return true;
    }

    // Set by failing token queries alone; a success or a refused OpenProcess leaves the old value,
    // so it means something only right after such a query fails.
    std::uint32_t lastError() override { return m_lastError; }

    // 8 bytes of header and 4 for each sub-authority: a count of 2 in byte 1 gives 16. The SID
    // must not be null.
    std::uint32_t sidLength(Sid sid) override { return 8 + 4 * static_cast<const unsigned char *>(sid)[1]; }

    bool copySid(std::uint32_t destinationLength, Sid destination, Sid source) override
    {
        // A destination that is too short is refused before anything is written.
        if (destinationLength < sidLength(source))
            return false;
        std::memcpy(destination, source, sidLength(source));
        return true;
    }

    bool equalSid(Sid first, Sid second) override
    {
        // Comparing the lengths first keeps memcmp() inside both SIDs.
        return sidLength(first) == sidLength(second) && std::memcmp(first, second, sidLength(first)) == 0;
    }

    void enumWindows(WindowSearch &search) override
    {
        ++enumWindowsCalls;
        for (const FakeWindow &window : std::as_const(windows)) {
            // The step returns false to end the enumeration, as an EnumWindows callback does, so
            // later windows are not looked at.
            if (!findWindowStep(*this, windowHandle(window.id), search))
                break;
        }
    }

    std::int32_t windowStyle(WindowHandle window) override
    {
        // A window that is not in the script counts as hidden, because findWindow() then returns
        // an invisible one.
        return OverlappedWindowStyle | (findWindow(window).visible ? WindowVisibleStyle : 0);
    }

    void windowProcessId(WindowHandle window, std::uint32_t &processId) override
    {
        // Noted at each call, so the test can check afterwards which windows were asked about.
        processAskedOf.append(reinterpret_cast<quintptr>(window));
        processId = findWindow(window).pid;
    }

    void setForegroundWindow(WindowHandle window) override { foreground.append(reinterpret_cast<quintptr>(window)); }

    void *allocate(std::size_t size) override
    {
        // Counted before comparing: 1 makes the first allocation fail, and 0 matches none because
        // the count starts at 1. A failed allocation counts too and leaves no block to free.
        if (++m_allocations == failingAllocation)
            return nullptr;
        void *block = std::malloc(size);
        m_blocks.insert(block);
        return block;
    }

    void release(void *block) override
    {
        // Null is accepted, as free() accepts it, so releasing the result of a failed allocation
        // is no misuse.
        if (block && !m_blocks.remove(block))
            misuse.append(QStringLiteral("freed a block that is not allocated"));
        std::free(block);
    }

    // The id itself becomes the handle value, so casting back gives the number the script used.
    static WindowHandle windowHandle(quintptr id) { return reinterpret_cast<WindowHandle>(id); }

private:
    // What stands behind an open handle. The cursor matters for snapshots; user and access matter
    // for processes and tokens.
    struct HandleInfo
    {
        QString kind;
        int user;
        int cursor;
        Access access;
    };

    // GetCurrentProcess() gives (HANDLE)-1, which is never to be closed.
    static Handle pseudoHandle() { return invalidHandle(); }

    Handle open(const HandleInfo &info)
    {
        // The count only grows, giving 0x1004, 0x1008 and so on. A closed handle's value is not
        // handed out again, so a late use of it is noticed.
        Handle h = reinterpret_cast<Handle>(quintptr(0x1000 + 4 * ++m_handleCount));
        m_handles.insert(h, info);
        return h;
    }

    // Looks up an open handle and checks its kind, so a token passed where a process belongs is
    // noted as misuse. The pointer returned is good until m_handles changes.
    HandleInfo *handle(Handle h, const char *kind)
    {
        auto it = m_handles.find(h);
        if (it == m_handles.end() || it->kind != QLatin1String(kind)) {
            misuse.append(QStringLiteral("used a handle that is not an open %1").arg(QLatin1String(kind)));
            return nullptr;
        }
        return &it.value();
    }

    bool fill(const HandleInfo &info, ProcessEntry &entry) const
    {
        if (info.cursor >= processes.size())
            return false;
        const FakeProcess &process = processes.at(info.cursor);
        // Needed for the end of the name, as the copy below brings no terminator: without a fresh,
        // zeroed entry, "app.exe" written over "other.exe" would read "app.exexe".
        entry = ProcessEntry();
        entry.processId = process.pid;
        // Two bytes for each UTF-16 unit. The length is not checked, so a scripted name must be
        // shorter than the exeFile array.
        std::memcpy(entry.exeFile, process.exeFile.utf16(), std::size_t(process.exeFile.size()) * 2);
        return true;
    }

    FakeWindow findWindow(WindowHandle window) const
    {
        for (const FakeWindow &w : windows) {
            if (windowHandle(w.id) == window)
                return w;
        }
        return { 0, 0, false };
    }

    // Holds what is open right now; whatever remains at the end is reported by leftOver().
    QHash<Handle, HandleInfo> m_handles;
    QSet<void *> m_blocks;
    int m_handleCount = 0;
    int m_allocations = 0;
    std::uint32_t m_lastError = 0;
};

// The debug lines expected for these pids, in the same order. The two spaces after the colon
// belong to the text compared.
QStringList foundMessages(const QList<int> &pids)
{
    QStringList messages;
    for (const int pid : pids)
        messages.append(QStringLiteral("found PID:  %1").arg(pid));
    return messages;
}
}

// These types travel through the meta-type system as test columns. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Access)
Q_DECLARE_METATYPE(Snapshot)
Q_DECLARE_METATYPE(QList<FakeProcess>)
Q_DECLARE_METATYPE(QList<FakeWindow>)

class tst_WinProcesses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a function ending in _data to get the rows for the test of the same name, not
    // as a test itself.
    void copySid_data();
    void copySid();
    void getProcessesIdForName_data();
    void getProcessesIdForName();
    void activateWindowForProcess_data();
    void activateWindowForProcess();
};

void tst_WinProcesses::copySid_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("failingAllocation");

    // User 3 has a SID of 12 bytes and user 5 one of 20, so a copy with a fixed length would not
    // pass both rows.
    QTest::newRow("short SID") << 3 << 0;
    QTest::newRow("long SID") << 5 << 0;
    QTest::newRow("no memory") << 3 << 1;
}

void tst_WinProcesses::copySid()
{
    QFETCH(int, user);
    QFETCH(int, failingAllocation);

    FakePlatform platform;
    platform.failingAllocation = failingAllocation;
    // A null SID gives null without allocating. In the "no memory" row an allocation here would
    // use up the scripted failure, and the real copy below would then succeed.
    QCOMPARE(WinProcesses::copySid(platform, nullptr), nullptr);

    QByteArray sid = FakePlatform::sidOf(user);
    Sid copy = WinProcesses::copySid(platform, sid.data());
    if (failingAllocation) {
        QCOMPARE(copy, nullptr);
    } else {
        // It has to be a block from the platform's allocator, not the pointer passed in.
        QVERIFY(copy && copy != sid.data());
        QVERIFY(platform.holds(copy));
        QCOMPARE(platform.sidLength(copy), std::uint32_t(sid.size()));
        QVERIFY(platform.equalSid(copy, sid.data()));
        // The copy belongs to the caller, so it is given back before the accounts are checked.
        platform.release(copy);
    }
    QVERIFY2(platform.leftOver().isEmpty(), qPrintable(platform.leftOver()));
}

void tst_WinProcesses::getProcessesIdForName_data()
{
    QTest::addColumn<QList<FakeProcess>>("processes");
    QTest::addColumn<Access>("ownAccess");
    QTest::addColumn<Snapshot>("snapshot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("expected");

    const QString app = QStringLiteral("app.exe");
    const QString other = QStringLiteral("other.exe");
    const QList<FakeProcess> simple = { { 4, app, 1 }, { 8, other, 1 } };
    // Pids that appear in no row, so the result shows whether the list passed in was replaced or
    // kept.
    const QList<int> old = { 7, 9 };

    QTest::newRow("file name with extension")
        << simple << Access::Full << Snapshot::Good << app << old << QList<int> { 4 };
    // The name has to match the exe file exactly. The expected list is empty, not old: a search
    // that finds nothing still clears the list.
    QTest::newRow("name without extension")
        << simple << Access::Full << Snapshot::Good << QStringLiteral("app") << old << QList<int> {};
    QTest::newRow("name in another case")
        << simple << Access::Full << Snapshot::Good << QStringLiteral("App.exe") << old << QList<int> {};
    QTest::newRow("name with a path") << simple << Access::Full << Snapshot::Good
                                      << QStringLiteral("C:\\Programs\\app.exe") << old << QList<int> {};
    // 12 is dropped for its user and 8 for its name; 40 stays before 24, so the result is not
    // sorted.
    QTest::newRow("two of the user, one of another, snapshot order")
        << QList<FakeProcess> { { 40, app, 1 }, { 12, app, 2 }, { 8, other, 1 }, { 24, app, 1 } } << Access::Full
        << Snapshot::Good << app << QList<int> {} << QList<int> { 40, 24 };
    QTest::newRow("snapshot fails: pids kept") << simple << Access::Full << Snapshot::Fails << app << old << old;
    // Unlike the row above, a snapshot handle is open here and has to be closed although nothing
    // could be read.
    QTest::newRow("first entry fails: pids kept")
        << simple << Access::Full << Snapshot::FirstEntryFails << app << old << old;
    // In this row and the next four, process 4 fails at one step of the owner check. It is left
    // out and the walk goes on to 8.
    QTest::newRow("process refused") << QList<FakeProcess> { { 4, app, 1, Access::ProcessRefused }, { 8, app, 1 } }
                                     << Access::Full << Snapshot::Good << app << old << QList<int> { 8 };
    QTest::newRow("process without token") << QList<FakeProcess> { { 4, app, 1, Access::NoToken }, { 8, app, 1 } }
                                           << Access::Full << Snapshot::Good << app << old << QList<int> { 8 };
    QTest::newRow("process token without user")
        << QList<FakeProcess> { { 4, app, 1, Access::TokenWithoutUser }, { 8, app, 1 } } << Access::Full
        << Snapshot::Good << app << old << QList<int> { 8 };
    QTest::newRow("process token size refused")
        << QList<FakeProcess> { { 4, app, 1, Access::SizeQueryFails }, { 8, app, 1 } } << Access::Full << Snapshot::Good
        << app << old << QList<int> { 8 };
    QTest::newRow("process token unreadable") << QList<FakeProcess> { { 4, app, 1, Access::ReadFails }, { 8, app, 1 } }
                                              << Access::Full << Snapshot::Good << app << old << QList<int> { 8 };
    // Without our own user there is nothing to compare with: every process
    // with the name counts, even one that cannot be opened.
    const QList<FakeProcess> mixed = { { 4, app, 2 }, { 8, app, 1, Access::ProcessRefused }, { 12, other, 2 } };
    // 4 belongs to another user and 8 cannot be opened, yet both are listed; 12 is still dropped,
    // because the name is compared in any case.
    QTest::newRow("own process without token: no owner filter")
        << mixed << Access::NoToken << Snapshot::Good << app << old << QList<int> { 4, 8 };
    QTest::newRow("own token without user: no owner filter")
        << mixed << Access::TokenWithoutUser << Snapshot::Good << app << old << QList<int> { 4, 8 };
    QTest::newRow("own token unreadable: no owner filter")
        << mixed << Access::ReadFails << Snapshot::Good << app << old << QList<int> { 4, 8 };
}

void tst_WinProcesses::getProcessesIdForName()
{
    QFETCH(QList<FakeProcess>, processes);
    QFETCH(Access, ownAccess);
    QFETCH(Snapshot, snapshot);
    QFETCH(QString, name);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, expected);

    FakePlatform platform;
    platform.processes = processes;
    platform.ownAccess = ownAccess;
    platform.snapshot = snapshot;
    MessageCapture messages;

    QList<int> pids = before;
    ProcessesPrivate::getProcessesIdForName(platform, name, pids);

    QCOMPARE(pids, expected);
    // One line for each pid found, in list order. After a failed snapshot there are none, even
    // though the list still holds the old pids.
    QCOMPARE(messages.debugMessages(), snapshot == Snapshot::Good ? foundMessages(expected) : QStringList());
    QVERIFY2(platform.leftOver().isEmpty(), qPrintable(platform.leftOver()));
    // With no user of our own to compare with, the logic must not open the other processes at all.
    if (ownAccess != Access::Full)
        QCOMPARE(platform.openProcessCalls, 0);
}

void tst_WinProcesses::activateWindowForProcess_data()
{
    QTest::addColumn<QList<FakeProcess>>("processes");
    QTest::addColumn<QList<FakeWindow>>("windows");
    // The pid announced in the debug message, which may be set even when no window comes to the
    // foreground.
    QTest::addColumn<int>("chosenPid"); // -1: none chosen
    QTest::addColumn<QList<quintptr>>("foreground");

    const QString app = QStringLiteral("app.exe");
    const QList<FakeProcess> one = { { 200, app, 1 } };

    QTest::newRow("visible window") << one << QList<FakeWindow> { { 0x10, 200, true } } << 200
                                    << QList<quintptr> { 0x10 };
    QTest::newRow("hidden window before a visible one")
        << one << QList<FakeWindow> { { 0x10, 200, false }, { 0x20, 200, true } } << 200 << QList<quintptr> { 0x20 };
    // The process is chosen before its windows are searched, so 200 is announced although nothing
    // can be activated.
    QTest::newRow("only hidden windows") << one << QList<FakeWindow> { { 0x10, 200, false } } << 200
                                         << QList<quintptr> {};
    // 0x30 is visible but belongs to process 300 and is passed over; 0x10 then ends the search
    // before 0x20.
    QTest::newRow("first visible window of the process wins")
        << one << QList<FakeWindow> { { 0x30, 300, true }, { 0x10, 200, true }, { 0x20, 200, true } } << 200
        << QList<quintptr> { 0x10 };
    // The test passes 100 as the calling process, which must not activate itself, so the next pid
    // is taken.
    QTest::newRow("calling process listed first")
        << QList<FakeProcess> { { 100, app, 1 }, { 200, app, 1 } }
        << QList<FakeWindow> { { 0x10, 100, true }, { 0x20, 200, true } } << 200 << QList<quintptr> { 0x20 };
    QTest::newRow("only the calling process") << QList<FakeProcess> { { 100, app, 1 } }
                                              << QList<FakeWindow> { { 0x10, 100, true } } << -1 << QList<quintptr> {};
    // 200 is chosen and has no window. There is no second try with 300, whose visible window stays
    // where it is.
    QTest::newRow("only the first other process is tried")
        << QList<FakeProcess> { { 200, app, 1 }, { 300, app, 1 } } << QList<FakeWindow> { { 0x30, 300, true } } << 200
        << QList<quintptr> {};
    QTest::newRow("process of another user") << QList<FakeProcess> { { 200, app, 2 } }
                                             << QList<FakeWindow> { { 0x10, 200, true } } << -1 << QList<quintptr> {};
    QTest::newRow("no process with the name") << QList<FakeProcess> { { 200, QStringLiteral("other.exe"), 1 } }
                                              << QList<FakeWindow> { { 0x10, 200, true } } << -1 << QList<quintptr> {};
    // Pid 0 is chosen and announced, but no window search follows, even though a visible window of
    // pid 0 exists.
    QTest::newRow("process id 0") << QList<FakeProcess> { { 0, app, 1 } } << QList<FakeWindow> { { 0x10, 0, true } }
                                  << 0 << QList<quintptr> {};
}

void tst_WinProcesses::activateWindowForProcess()
{
    QFETCH(QList<FakeProcess>, processes);
    QFETCH(QList<FakeWindow>, windows);
    QFETCH(int, chosenPid);
    QFETCH(QList<quintptr>, foreground);

    FakePlatform platform;
    platform.processes = processes;
    platform.windows = windows;
    MessageCapture messages;

    ProcessesPrivate::activateWindowForProcess(platform, QStringLiteral("app.exe"), 100);

    // The lookup writes its own "found PID" lines first; the filter leaves just those of the
    // activation.
    const QStringList activation = messages.debugMessages().filter(QStringLiteral("activateWindowForProcess"));
    QCOMPARE(activation,
        chosenPid < 0
            ? QStringList()
            : QStringList { QStringLiteral("activateWindowForProcess(): PID to activate: %1").arg(chosenPid) });
    QCOMPARE(platform.foreground, foreground);
    // One enumeration for a real pid, none when nothing was chosen (-1) or the pid is 0.
    QCOMPARE(platform.enumWindowsCalls, chosenPid > 0 ? 1 : 0);
    // Hidden windows are passed over without asking for their process.
    for (const quintptr asked : std::as_const(platform.processAskedOf)) {
        const auto window
            = std::find_if(windows.cbegin(), windows.cend(), [asked](const FakeWindow &w) { return w.id == asked; });
        QVERIFY(window != windows.cend() && window->visible);
    }
    QVERIFY2(platform.leftOver().isEmpty(), qPrintable(platform.leftOver()));
}

// No GUI application is created: the windows are just numbers in the script, so the test runs
// without a display.
QTEST_GUILESS_MAIN(tst_WinProcesses)
#include "tst_winprocesses.moc"
