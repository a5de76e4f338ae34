// SPDX-License-Identifier: LGPL-2.1-or-later
// A standalone program built on PimUniqueApplication, as a component's own
// program is: the subject of the hand-over and first-start figures.
//
// The application name comes from VANTREL_BENCH_APP. start() gets the command
// line as it is. Exit status: 0 when start() handed over to a running
// instance; otherwise the program is the instance and, with --quit, exits at
// once with status 10, or else serves later starts until it is killed.
// activate() writes "activate <clock reading> <first argument after the
// program name>" on stdout: the instance's arrival time of a hand-over.
//
// The program connects to the session bus right after constructing its
// application object, as the floor program does, and writes "connected
// <clock reading> <first argument>": from there on the library finds the
// connection made, and what follows up to the instance's activate() is the
// hand-over itself.
#include "benchclock.h"

#include <VantrelInterface/pimuniqueapplication.h>

#include <Zo/zoaboutdata.h>

#include <QtDBus/QDBusConnection>

namespace
{
class BenchApplication : public VantrelInterface::PimUniqueApplication
{
public:
    using PimUniqueApplication::PimUniqueApplication;

    int activate(const QStringList &arguments, const QString &) override
    {
        const long long reading = BenchClock::now();
        BenchClock::report("activate", reading, qPrintable(arguments.value(1)));
        return 0;
    }
};
}

int main(int argc, char **argv)
{
    BenchApplication app(argc, &argv);
    if (QDBusConnection::sessionBus().isConnected())
        BenchClock::report("connected", BenchClock::now(), argc > 1 ? argv[1] : "");
    const QString name = qEnvironmentVariable("VANTREL_BENCH_APP", QStringLiteral("vantrel_bench"));
    ZoAboutData about(name, name, QStringLiteral("1.0"));
    app.setAboutData(about);

    const QStringList arguments = QCoreApplication::arguments();
    if (!VantrelInterface::PimUniqueApplication::start(arguments))
        return 0;
    if (arguments.contains(QLatin1String("--quit")))
        return 10;
    BenchClock::report("instance", BenchClock::now());
    return app.exec();
}
