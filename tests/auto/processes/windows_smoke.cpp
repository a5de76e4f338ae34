// Smoke test of the Windows process lookup against the real system (or Wine):
// lookup of the own process by file name, SID copies, the window callback and
// activation of a second instance's window.
// Built with mingw-w64 straight from the Qt-free sources; prints one line per
// check and exits non-zero when one fails.

#include "winprocesses/windowsplatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tlhelp32.h>
#include <vector>

using namespace VantrelInterface::WinProcesses;

namespace
{
// Running total kept by check(); main() turns it into the exit status, so a failed check does not
// end the run.
int failures = 0;

// Since the run goes on after a failure, a step that needs the checked result has to be guarded by
// its caller, as main() does with tokenOpened.
void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    if (!ok)
        ++failures;
}

// Keeps what follows the last slash or backslash, so C:\dir\smoke.exe gives smoke.exe. A path with
// neither comes back whole.
std::u16string ownFileName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The cast relies on wchar_t being a 16-bit UTF-16 unit, as it is on Windows.
    std::u16string full(reinterpret_cast<const char16_t *>(path), length);
    const auto slash = full.find_last_of(u"\\/");
    return slash == std::u16string::npos ? full : full.substr(slash + 1);
}

// The result tells only whether pid is among the ids found. Whether the lookup itself succeeded
// goes to started, which lets a caller tell a failed lookup from one without a match.
bool listed(const std::u16string &name, DWORD pid, bool *started = nullptr)
{
    std::vector<std::uint32_t> ids;
    const bool ok = findProcesses(windowsPlatform(), name, ids);
    if (started)
        *started = ok;
    return std::find(ids.begin(), ids.end(), pid) != ids.end();
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The window starts hidden because WS_OVERLAPPEDWINDOW does not include WS_VISIBLE. Call this once
// per process: a second RegisterClassW with the same class name fails, and the result would be
// null.
HWND makeWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ProcessesSmokeWindow";
    if (!RegisterClassW(&windowClass))
        return nullptr;
    return CreateWindowExW(0, L"ProcessesSmokeWindow", L"smoke", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
}

// The Win32 table, noting the window that activation hands to
// SetForegroundWindow.
class RecordingPlatform final : public Platform
{
public:
    // Stays null until setForegroundWindow() is called, so null after an activation means that no
    // window was chosen.
    HWND foreground = nullptr;

    Handle createProcessSnapshot() override { return real.createProcessSnapshot(); }
    bool process32First(Handle s, ProcessEntry &e) override { return real.process32First(s, e); }
    bool process32Next(Handle s, ProcessEntry &e) override { return real.process32Next(s, e); }
    void closeHandle(Handle h) override { real.closeHandle(h); }
    Handle currentProcess() override { return real.currentProcess(); }
    Handle openProcess(std::uint32_t pid) override { return real.openProcess(pid); }
    Handle openProcessToken(Handle p) override { return real.openProcessToken(p); }
    bool tokenUserInformation(Handle t, void *b, std::uint32_t l, std::uint32_t &r) override
    {
        return real.tokenUserInformation(t, b, l, r);
    }
    std::uint32_t lastError() override { return real.lastError(); }
    std::uint32_t sidLength(Sid s) override { return real.sidLength(s); }
    bool copySid(std::uint32_t l, Sid d, Sid s) override { return real.copySid(l, d, s); }
    bool equalSid(Sid a, Sid b) override { return real.equalSid(a, b); }
    void enumWindows(WindowSearch &search) override { real.enumWindows(search); }
    std::int32_t windowStyle(WindowHandle w) override { return real.windowStyle(w); }
    void windowProcessId(WindowHandle w, std::uint32_t &pid) override { real.windowProcessId(w, pid); }
    // The handle is noted before the real call, so the choice of window can be checked apart from
    // whether the system grants the foreground.
    void setForegroundWindow(WindowHandle w) override
    {
        foreground = static_cast<HWND>(w);
        real.setForegroundWindow(w);
    }
    void *allocate(std::size_t size) override { return real.allocate(size); }
    void release(void *block) override { real.release(block); }

private:
    Platform &real = windowsPlatform();
};

// The second instance: shows a window, says so through the ready event and
// runs until the parent ends it.
int runChild()
{
    // Exit codes 2 and 3 keep a missing window apart from a missing event.
    HWND window = makeWindow();
    if (!window)
        return 2;
    // Shown without activation, so that the window does not take the foreground by itself before
    // the parent activates it.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Opened, not created: the parent makes the event before it starts this process.
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"ProcessesSmokeReady");
    if (!ready)
        return 3;
    // Signalled only after ShowWindow, because the parent looks for a visible window as soon as
    // its wait returns.
    SetEvent(ready);
    CloseHandle(ready);
    MSG message;
    // The window's thread has to keep handling messages while the parent activates it. Both
    // WM_QUIT (0) and an error (-1) end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

void checkActivation(const std::u16string &name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The quotes keep a path with spaces in one argument. The string is not const because
    // CreateProcessW may write to the command line buffer.
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" --child";
    // Manual reset and initially unsignalled; it has to exist before the child starts, since the
    // child opens it by name.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, L"ProcessesSmokeReady");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    if (!ready
        || !CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        check(false, "second instance started");
        return;
    }
    // A child that fails early never signals, so this wait then runs its full 30 seconds and the
    // activation checks are left out.
    const bool childReady = WaitForSingleObject(ready, 30000) == WAIT_OBJECT_0;
    check(childReady, "second instance shows its window");
    if (childReady) {
        // Both processes run the same executable, so one name has to yield both ids.
        check(listed(name, child.dwProcessId) && listed(name, GetCurrentProcessId()),
            "both instances found by file name");
        RecordingPlatform platform;
        activateProcessWindow(platform, child.dwProcessId);
        DWORD windowPid = 0;
        GetWindowThreadProcessId(platform.foreground, &windowPid);
        check(platform.foreground && IsWindowVisible(platform.foreground) && windowPid == child.dwProcessId,
            "second instance's visible window chosen for the foreground");
        // The system switches the foreground asynchronously: wait up to 10 s.
        DWORD foregroundPid = 0;
        for (int i = 0; i < 100 && foregroundPid != child.dwProcessId; ++i) {
            Sleep(100);
            GetWindowThreadProcessId(GetForegroundWindow(), &foregroundPid);
        }
        check(foregroundPid == child.dwProcessId, "second instance's window is in the foreground");
    }
    // Reached whether or not the child became ready, as its message loop would otherwise keep it
    // running. Termination is asynchronous, hence the wait that follows.
    TerminateProcess(child.hProcess, 0);
    WaitForSingleObject(child.hProcess, 10000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(ready);
}

// Passes the callback straight to EnumWindows, without the platform table. The search travels
// through LPARAM, and its window stays null unless the callback accepts one.
HWND searchOwnWindow()
{
    WindowSearch search { GetCurrentProcessId(), nullptr };
    EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(&search));
    return static_cast<HWND>(search.window);
}
}

int main(int argc, char **argv)
{
    // Has to come before the checks: a child that ran them would start a child of its own.
    if (argc > 1 && std::string(argv[1]) == "--child")
        return runChild();

    std::printf("PROCESSENTRY32W is %u bytes\n", unsigned(sizeof(PROCESSENTRY32W)));

    const std::u16string name = ownFileName();
    const DWORD pid = GetCurrentProcessId();
    bool started = false;
    // The size test comes first because size() - 4 would wrap around for a shorter name.
    check(name.size() > 4 && name.compare(name.size() - 4, 4, u".exe") == 0, "own file name ends in .exe");
    check(listed(name, pid, &started) && started, "own process found by its file name with extension");
    // The name has to match in full: for smoke.exe, a search for smoke must not return this
    // process.
    check(!listed(name.substr(0, name.size() - 4), pid), "own process not found without the extension");
    std::u16string upper = name;
    // Only a to z are changed, so smoke.exe becomes SMOKE.EXE. A name without such letters stays
    // equal to the original, and the check below then passes without a lookup.
    std::transform(upper.begin(), upper.end(), upper.begin(),
        [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; });
    check(upper == name || !listed(upper, pid), "own process not found by its name in another case");

    check(copySid(nullptr) == nullptr, "copySid(nullptr) is null");

    HANDLE token = nullptr;
    const bool tokenOpened = OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &token);
    check(tokenOpened, "own process token opened");
    if (tokenOpened) {
        DWORD size = 0;
        // With no buffer the call is meant to fail and store the needed size. The error is read
        // before check() prints, as later calls could overwrite it.
        const BOOL firstCall = GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        check(!firstCall && GetLastError() == ERROR_INSUFFICIENT_BUFFER && size > 0,
            "first GetTokenInformation call asks for a buffer");
        std::vector<unsigned char> buffer(size);
        if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            // The SID lies inside buffer, so it is valid only as long as buffer is.
            PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
            void *copy = copySid(sid);
            check(copy && EqualSid(copy, sid), "copied SID of own token is EqualSid to it");
            check(copy && GetLengthSid(copy) == GetLengthSid(sid), "copied SID has the same length");
            // The copy belongs to the caller and is released with free(), as is the SID from
            // processUserSid() below.
            std::free(copy);

            void *user = processUserSid(windowsPlatform(), GetCurrentProcess());
            check(user && EqualSid(user, sid), "own process user SID read through the platform table");
            std::free(user);
        } else {
            check(false, "own token user read");
        }
        CloseHandle(token);
    }

    // The window callback: a hidden window of ours is passed over, a visible
    // one is found. Needs a window station; say so when there is none.
    if (HWND window = makeWindow()) {
        // Has to run before ShowWindow, while the window is still hidden.
        check(searchOwnWindow() == nullptr, "hidden own window passed over");
        ShowWindow(window, SW_SHOWNOACTIVATE);
        check(searchOwnWindow() == window, "visible own window found");
        DestroyWindow(window);
        checkActivation(name);
    } else {
        std::printf(
            "SKIP: no window could be created (error %lu): window callback and activation not run\n", GetLastError());
    }

    std::printf("%d check(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}
