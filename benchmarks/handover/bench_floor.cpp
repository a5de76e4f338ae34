// SPDX-License-Identifier: LGPL-2.1-or-later
// The floor of the process figures: a bare Qt program, built like the others
// but without the library, that constructs its QApplication on the same
// platform and exits.
//
// Built three times: bench_floor (QApplication only); bench_floor_bus, which
// also connects to the session bus and then writes "connected <clock
// reading> <first argument>" on stdout, the counterpart of the instance's
// activate line, then makes one call to the bus and writes "roundtrip
// <nanoseconds> <first argument>", the time of one round trip; and bench_floor_linked, which is linked to the library
// but calls nothing in it. With --idle the program shows a main window and runs its event loop until it is killed: the
// floor of the idle figure.
#include "benchclock.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#ifdef BENCH_FLOOR_BUS
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#endif
#ifdef BENCH_FLOOR_LINKED
#include <VantrelInterface/core.h>
#endif

int main(int argc, char **argv)
{
#ifdef BENCH_FLOOR_LINKED
    // One reference, so that no linker drops the library as unneeded.
    const QMetaObject *volatile linked = &VantrelInterface::Core::staticMetaObject;
    Q_UNUSED(linked)
#endif
    QApplication app(argc, argv);
#ifdef BENCH_FLOOR_BUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        const char *tag = argc > 1 ? argv[1] : "";
        BenchClock::report("connected", BenchClock::now(), tag);
        const QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"),
            QStringLiteral("Ping"));
        const long long before = BenchClock::now();
        const QDBusMessage reply = bus.call(ping);
        const long long after = BenchClock::now();
        if (reply.type() == QDBusMessage::ReplyMessage)
            BenchClock::report("roundtrip", after - before, tag);
    }
#endif
    if (argc > 1 && qstrcmp(argv[argc - 1], "--idle") == 0) {
        QMainWindow window;
        window.show();
        return app.exec();
    }
    return 0;
}
