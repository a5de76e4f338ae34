// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_WINPROCESSES_SNAPSHOTWALK_H
#define VANTRELINTERFACE_WINPROCESSES_SNAPSHOTWALK_H

// Process lookup and window activation as the Windows build runs it, free of
// Qt and of <windows.h>: everything it asks of the system goes through
// Platform, so the same code runs against Win32 and against a scripted
// platform in the unit tests.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace VantrelInterface
{
namespace WinProcesses
{
    using Handle = void *; // HANDLE
    using WindowHandle = void *; // HWND
    using Sid = void *; // PSID

    // INVALID_HANDLE_VALUE, what a failed snapshot returns.
    inline Handle invalidHandle()
    {
        return reinterpret_cast<Handle>(static_cast<std::intptr_t>(-1));
    }

    constexpr std::uint32_t ErrorInsufficientBuffer = 122; // ERROR_INSUFFICIENT_BUFFER
    constexpr std::int32_t WindowVisibleStyle = 0x10000000; // WS_VISIBLE
    constexpr std::size_t ExeFileCapacity = 260; // MAX_PATH, the size of szExeFile

    // The part of a PROCESSENTRY32W that the lookup reads.
    struct ProcessEntry
    {
        std::uint32_t processId = 0; // th32ProcessID
        char16_t exeFile[ExeFileCapacity] = {}; // szExeFile, null-terminated
    };

    // Same layout as TOKEN_USER (the buffer GetTokenInformation fills): the SID of the token's user and its attributes.
    struct TokenUserRecord
    {
        Sid sid;
        std::uint32_t attributes;
    };

    // Handed to the window-enumeration callback: the process whose window is
    // sought, and the window found (null until one is).
    struct WindowSearch
    {
        std::uint32_t processId; // DWORD
        WindowHandle window; // HWND
    };

    /*!
     * The system calls the lookup and the activation make, one per Win32
     * function, plus the C heap that SID copies and token buffers live on.
     */
    class Platform
    {
    public:
        virtual ~Platform() = default;

        // CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0); invalidHandle() on failure.
        virtual Handle createProcessSnapshot() = 0;
        // Process32FirstW / Process32NextW; false when no entry was read.
        virtual bool process32First(Handle snapshot, ProcessEntry &entry) = 0;
        virtual bool process32Next(Handle snapshot, ProcessEntry &entry) = 0;
        virtual void closeHandle(Handle handle) = 0;
        // GetCurrentProcess(): a pseudo handle, never closed.
        virtual Handle currentProcess() = 0;
        // OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ |
        // PROCESS_TERMINATE, FALSE, processId); null when refused.
        virtual Handle openProcess(std::uint32_t processId) = 0;
        // OpenProcessToken(process, TOKEN_READ); null when no token handle results.
        virtual Handle openProcessToken(Handle process) = 0;
        // GetTokenInformation(token, TokenUser, buffer, length, &returnLength).
        virtual bool tokenUserInformation(Handle token, void *buffer, std::uint32_t length, std::uint32_t &returnLength)
            = 0;
        virtual std::uint32_t lastError() = 0;
        virtual std::uint32_t sidLength(Sid sid) = 0;
        virtual bool copySid(std::uint32_t destinationLength, Sid destination, Sid source) = 0;
        virtual bool equalSid(Sid first, Sid second) = 0;
        // EnumWindows(EnumWindowsProc, &search): the callback runs
        // findWindowStep() for each top-level window until that returns false.
        virtual void enumWindows(WindowSearch &search) = 0;
        // GetWindowLongW(window, GWL_STYLE).
        virtual std::int32_t windowStyle(WindowHandle window) = 0;
        // GetWindowThreadProcessId(window, &processId); the thread id is not used.
        virtual void windowProcessId(WindowHandle window, std::uint32_t &processId) = 0;
        virtual void setForegroundWindow(WindowHandle window) = 0;
        // malloc / free.
        virtual void *allocate(std::size_t size) = 0;
        virtual void release(void *block) = 0;
    };

    /*!
     * A heap copy of \a sid, exactly sidLength() bytes long, or null when \a sid
     * is null or the copy cannot be made. The caller releases it.
     */
    Sid copySid(Platform &platform, Sid sid);

    /*!
     * A heap copy of the SID of the user of \a process's access token, or null
     * when it cannot be determined. The caller releases it.
     */
    Sid processUserSid(Platform &platform, Handle process);

    /*!
     * Appends to \a processIds, in snapshot order, the processes running the
     * executable \a exeFile (compared with szExeFile exactly, extension included)
     * whose user is the calling process's user; any user when that one cannot be
     * determined. Returns false, without touching \a processIds, when the
     * snapshot or its first entry cannot be read.
     */
    bool findProcesses(Platform &platform, std::u16string_view exeFile, std::vector<std::uint32_t> &processIds);

    /*!
     * One step of the window enumeration: records \a window in \a search and
     * returns false (stop) when it is a visible window of the sought process,
     * returns true (go on) otherwise. Hidden windows are passed over without
     * asking for their process.
     */
    bool findWindowStep(Platform &platform, WindowHandle window, WindowSearch &search);

    /*!
     * Puts the first visible top-level window of \a processId in the
     * foreground; nothing for process id 0 or a process without such a window.
     */
    void activateProcessWindow(Platform &platform, std::uint32_t processId);
}
}

#endif
