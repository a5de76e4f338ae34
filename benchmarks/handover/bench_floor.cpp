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
// floor of the idle figure. With --shown it shows an empty main window of the demo shell's size and writes "shown
// <clock reading>" once the window has been painted and put on the screen for the first time, as the demo shell does
// with VANTREL_DEMO_REPORT_SHOWN=1: the floor of the demo shell's start and memory figures; --shown-text puts one line
// of text in it.
#include "benchclock.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

#ifdef BENCH_FLOOR_BUS
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#endif
#ifdef BENCH_FLOOR_LINKED
#include <VantrelInterface/core.h>
#endif

namespace
{
// Reports the first frame: the window paints all of its widgets and then puts
// the frame on the screen in one go, so a call queued at the first paint runs
// after both.
class ShownReport : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this, [] { BenchClock::report("shown", BenchClock::now()); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};
}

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
    if (argc > 1 && (qstrcmp(argv[1], "--shown") == 0 || qstrcmp(argv[1], "--shown-text") == 0)) {
        ShownReport report;
        app.installEventFilter(&report);
        QMainWindow window;
        // The demo shell's size, so that both fill a frame of the same size.
        window.resize(1180, 760);
        // With --shown-text, one line of text: what loading and drawing a font adds.
        if (qstrcmp(argv[1], "--shown-text") == 0)
            window.setCentralWidget(new QLabel(QStringLiteral("Overview")));
        window.show();
        return app.exec();
    }
    return 0;
}
