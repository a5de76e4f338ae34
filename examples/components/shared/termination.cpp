// SPDX-License-Identifier: LGPL-2.1-or-later
#include "termination.h"
#include "itemstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QtCore/QMetaObject>

#include <windows.h>
#endif

namespace
{
#ifdef Q_OS_UNIX
// The signal handler only writes a byte here; the event loop reads it.
int signalPipe[2] = { -1, -1 };

void onSignal(int number)
{
    const char byte = char(number);
    const ssize_t written = ::write(signalPipe[1], &byte, 1);
    Q_UNUSED(written);
}
#endif
#ifdef Q_OS_WIN
// Windows calls this on a thread of its own for Ctrl+C, Ctrl+Break and, in a
// console, the closing of that console, the user's logging off and the
// shutting down. The event loop is asked to end on the main thread.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return FALSE;
    QMetaObject::invokeMethod(
        app,
        [event] {
            qCDebug(VANTREL_DEMO_LOG) << "asked to end by console event" << int(event) << ": saving first";
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    // For these three Windows ends the process as soon as the handler
    // returns: it waits instead, and the process ends when main() returns
    // after saving (or when Windows' own time for it runs out).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(INFINITE);
    return TRUE;
}
#endif
}

void VantrelDemo::endGracefullyOnSignals()
{
#ifdef Q_OS_UNIX
    QCoreApplication *app = QCoreApplication::instance();
    // Once per process: this code lives once in it, in the demo's shared
    // library, whichever plug-ins and program ask for it.
    static bool installed = false;
    if (!app || installed)
        return;
    installed = true;
    if (::pipe(signalPipe) != 0)
        return;
    for (const int end : signalPipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) > 0) { }
        qCDebug(VANTREL_DEMO_LOG) << "asked to end by signal" << int(byte) << ": saving first";
        QCoreApplication::exit(0);
    });
    for (const int number : { SIGTERM, SIGHUP, SIGINT }) {
        struct sigaction current = {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
#elif defined(Q_OS_WIN)
    // A program with windows is asked to end through its windows (WM_CLOSE,
    // and WM_ENDSESSION at the end of a session, on which Qt emits
    // aboutToQuit()); from a console it is Ctrl+C and its kin.
    static bool installed = false;
    if (!QCoreApplication::instance() || installed)
        return;
    installed = true;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#endif
}
