// SPDX-License-Identifier: LGPL-2.1-or-later
#include "termination.h"
#include "demostore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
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
}

void VantrelDemo::endGracefullyOnSignals()
{
#ifdef Q_OS_UNIX
    QCoreApplication *app = QCoreApplication::instance();
    // Each plug-in module has its own copy of this code: the mark on the
    // application makes it once per process.
    const char *const mark = "vantrelDemoEndsGracefully";
    if (!app || app->property(mark).toBool())
        return;
    app->setProperty(mark, true);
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
#endif
}
