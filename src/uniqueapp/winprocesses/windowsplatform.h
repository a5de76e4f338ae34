// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELINTERFACE_WINPROCESSES_WINDOWSPLATFORM_H
#define VANTRELINTERFACE_WINPROCESSES_WINDOWSPLATFORM_H

// The Win32 side of the process lookup: the platform table that calls the
// system, and the two functions the library exports at global scope. Built
// for Windows only; Qt-free so that it also builds on its own with mingw-w64.

#include "snapshotwalk.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Inside the library the generated export header exports the two global
// functions; a program that compiles these sources directly does without.
#if __has_include("vantrelinterface_export.h")
#include "vantrelinterface_export.h"
#else
#define VANTRELINTERFACE_EXPORT
#endif

namespace VantrelInterface
{
namespace WinProcesses
{
    /*!
     * The platform table that calls Win32.
     */
    Platform &windowsPlatform();
}
}

/*!
 * The callback handed to EnumWindows by the window activation: \a lParam
 * points to a VantrelInterface::WinProcesses::WindowSearch. Returns FALSE once
 * \a window is a visible window of the sought process, TRUE otherwise.
 */
VANTRELINTERFACE_EXPORT BOOL CALLBACK EnumWindowsProc(HWND window, LPARAM lParam);

/*!
 * A malloc() copy of the security identifier \a sid, or null when \a sid is
 * null or no memory is left. Release it with free().
 */
VANTRELINTERFACE_EXPORT void *copySid(void *sid);

#endif
