// SPDX-License-Identifier: LGPL-2.1-or-later
// The peer of the hand-over figures: a tiny single-instance program on
// GLib's GApplication, which hands its command line to the running instance
// over the session bus. The first start is the instance: it writes
// "instance <clock reading>" and keeps running until it is killed. A later
// start hands its command line over and ends with the instance's answer (0);
// the instance writes "activate <clock reading> <first argument>" when the
// command line arrives.
#include "benchclock.h"

#include <gio/gio.h>

namespace
{
int commandLine(GApplication *application, GApplicationCommandLine *commandLine, gpointer)
{
    const long long reading = BenchClock::now();
    if (!g_application_command_line_get_is_remote(commandLine)) {
        g_application_hold(application);
        BenchClock::report("instance", reading);
        return 0;
    }
    int argc = 0;
    gchar **argv = g_application_command_line_get_arguments(commandLine, &argc);
    BenchClock::report("activate", reading, argc > 1 ? argv[1] : "");
    g_strfreev(argv);
    return 0;
}
}

int main(int argc, char **argv)
{
    const char *name = g_getenv("VANTREL_BENCH_GAPP");
    GApplication *application
        = g_application_new(name ? name : "org.vantrel.bench_gapp", G_APPLICATION_HANDLES_COMMAND_LINE);
    g_signal_connect(application, "command-line", G_CALLBACK(commandLine), nullptr);
    const int status = g_application_run(application, argc, argv);
    g_object_unref(application);
    return status;
}
