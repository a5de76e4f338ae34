// SPDX-License-Identifier: LGPL-2.1-or-later
// A plain Win32 program with a chosen set of top-level windows, started by
// the Windows process tests:
//   vantrel_window_helper none          no window
//   vantrel_window_helper visible       one visible window
//   vantrel_window_helper hidden        one hidden window
//   vantrel_window_helper hidden-first  a visible window, then a hidden one,
//                                       which the system lists before it
// Once its windows exist it prints one line,
//   ready <pid> <visible window> <hidden window> <first window listed>
// (window handles in hexadecimal, 0 for none), and serves its windows until
// it is ended. Its windows never take the foreground themselves.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace
{
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeWindow(bool visible)
{
    HWND window = CreateWindowExW(0, L"VantrelWindowHelper", L"window helper", WS_OVERLAPPEDWINDOW, 40, 40, 200, 120,
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window && visible)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

struct FirstOwn
{
    DWORD pid;
    HWND window;
};

BOOL CALLBACK findFirstOwn(HWND window, LPARAM lParam)
{
    auto *first = reinterpret_cast<FirstOwn *>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != first->pid)
        return TRUE;
    first->window = window;
    return FALSE;
}
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "none";
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VantrelWindowHelper";
    if (!RegisterClassW(&windowClass))
        return 2;

    HWND visible = nullptr;
    HWND hidden = nullptr;
    if (std::strcmp(mode, "visible") == 0 || std::strcmp(mode, "hidden-first") == 0)
        visible = makeWindow(true);
    if (std::strcmp(mode, "hidden") == 0 || std::strcmp(mode, "hidden-first") == 0)
        hidden = makeWindow(false);
    if (std::strcmp(mode, "none") != 0 && !visible && !hidden)
        return 3;

    FirstOwn first { GetCurrentProcessId(), nullptr };
    EnumWindows(findFirstOwn, reinterpret_cast<LPARAM>(&first));
    std::printf("ready %lu %llx %llx %llx\n", GetCurrentProcessId(),
        static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(visible)),
        static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hidden)),
        static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(first.window)));
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
