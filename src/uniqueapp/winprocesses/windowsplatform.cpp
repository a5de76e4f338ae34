// SPDX-License-Identifier: LGPL-2.1-or-later
#include "windowsplatform.h"

#include <tlhelp32.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

using namespace VantrelInterface::WinProcesses;

// The logic reads these system records through its own mirrors of them.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "szExeFile is UTF-16");
// take() copies the name array as raw bytes, which needs equal sizes on both sides.
static_assert(sizeof(PROCESSENTRY32W::szExeFile) == sizeof(ProcessEntry::exeFile), "szExeFile has MAX_PATH characters");
// processUserSid() casts the buffer filled by Windows to TokenUserRecord, so the size and the
// position of the SID pointer must agree.
static_assert(sizeof(TOKEN_USER) == sizeof(TokenUserRecord), "TokenUserRecord mirrors TOKEN_USER");
static_assert(offsetof(TOKEN_USER, User.Sid) == offsetof(TokenUserRecord, sid), "TokenUserRecord mirrors TOKEN_USER");
static_assert(sizeof(DWORD) == sizeof(std::uint32_t), "process ids are 32-bit");
static_assert(sizeof(LONG) == sizeof(std::int32_t), "window styles are 32-bit");
static_assert(WS_VISIBLE == WindowVisibleStyle, "the visible-window style bit");
static_assert(ERROR_INSUFFICIENT_BUFFER == ErrorInsufficientBuffer, "the error of a too short buffer");

namespace
{
class Win32Platform final : public Platform
{
public:
    // Failure is reported as INVALID_HANDLE_VALUE rather than null, hence the comparison with
    // invalidHandle() in findProcesses().
    Handle createProcessSnapshot() override { return CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0); }

    bool process32First(Handle snapshot, ProcessEntry &entry) override
    {
        PROCESSENTRY32W system;
        // Process32FirstW fails unless dwSize holds the size of the record beforehand.
        system.dwSize = sizeof(system);
        if (!Process32FirstW(snapshot, &system))
            return false;
        take(system, entry);
        return true;
    }

    bool process32Next(Handle snapshot, ProcessEntry &entry) override
    {
        // The record is new on each call, so its size is set again; the caller's entry changes
        // only on success.
        PROCESSENTRY32W system;
        system.dwSize = sizeof(system);
        if (!Process32NextW(snapshot, &system))
            return false;
        take(system, entry);
        return true;
    }

    void closeHandle(Handle handle) override { CloseHandle(handle); }

    Handle currentProcess() override { return GetCurrentProcess(); }

    Handle openProcess(std::uint32_t processId) override
    {
        // The rights are granted together or not at all: refusing one of them yields null.
        return OpenProcess(
            SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE, FALSE, processId);
    }

    Handle openProcessToken(Handle process) override
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(process, TOKEN_READ, &token))
            return nullptr;
        return token;
    }

    bool tokenUserInformation(Handle token, void *buffer, std::uint32_t length, std::uint32_t &returnLength) override
    {
        DWORD needed = 0;
        const BOOL ok = GetTokenInformation(token, TokenUser, buffer, length, &needed);
        // Written on failure too, because the size query in processUserSid() relies on the length
        // from a call that fails.
        returnLength = needed;
        return ok;
    }

    std::uint32_t lastError() override { return GetLastError(); }

    std::uint32_t sidLength(Sid sid) override { return GetLengthSid(sid); }

    bool copySid(std::uint32_t destinationLength, Sid destination, Sid source) override
    {
        return CopySid(destinationLength, destination, source);
    }

    bool equalSid(Sid first, Sid second) override { return EqualSid(first, second); }

    // EnumWindows returns only after its last callback, so passing the address of the caller's
    // search is enough.
    void enumWindows(WindowSearch &search) override { EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(&search)); }

    std::int32_t windowStyle(WindowHandle window) override
    {
        // A failed call returns 0, which has no visible bit, so findWindowStep() passes over that
        // window.
        return GetWindowLongW(static_cast<HWND>(window), GWL_STYLE);
    }

    void windowProcessId(WindowHandle window, std::uint32_t &processId) override
    {
        // Seeded with the caller's value, so that value survives if the call writes no id.
        DWORD id = processId;
        GetWindowThreadProcessId(static_cast<HWND>(window), &id);
        processId = id;
    }

    // Windows may refuse the change of foreground window; the result is dropped, so callers do not
    // learn of it.
    void setForegroundWindow(WindowHandle window) override { SetForegroundWindow(static_cast<HWND>(window)); }

    void *allocate(std::size_t size) override { return std::malloc(size); }

    // Accepts null, which the cleanup paths in processUserSid() and findProcesses() depend on.
    void release(void *block) override { std::free(block); }

private:
    static void take(const PROCESSENTRY32W &system, ProcessEntry &entry)
    {
        entry.processId = system.th32ProcessID;
        // Copies the full array, including whatever follows the terminator; exeFileName() finds
        // the end later.
        std::memcpy(entry.exeFile, system.szExeFile, sizeof(entry.exeFile));
    }
};
}

Platform &VantrelInterface::WinProcesses::windowsPlatform()
{
    // Created on first use and shared by every caller; it holds no data of its own.
    static Win32Platform platform;
    return platform;
}

BOOL CALLBACK EnumWindowsProc(HWND window, LPARAM lParam)
{
    // The callback receives nothing but the window and one parameter, so it fetches the platform
    // itself and takes the search from lParam. TRUE makes EnumWindows go on, FALSE ends it.
    return findWindowStep(windowsPlatform(), window, *reinterpret_cast<WindowSearch *>(lParam)) ? TRUE : FALSE;
}

void *copySid(void *sid)
{
    // Calls the two-argument version with the Win32 platform, whose allocate() is malloc(), which
    // is why free() fits the result.
    return VantrelInterface::WinProcesses::copySid(windowsPlatform(), sid);
}
