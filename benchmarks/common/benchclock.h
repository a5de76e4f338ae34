// SPDX-License-Identifier: LGPL-2.1-or-later
// The clock reading the benchmark programs report to the driver: the
// system-wide monotonic clock in nanoseconds, the one the driver reads with
// time.monotonic_ns() right before it starts a program.
#ifndef VANTREL_BENCHCLOCK_H
#define VANTREL_BENCHCLOCK_H

#include <cstdio>
#include <ctime>

namespace BenchClock
{
inline long long now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

/*! Writes "<what> <clock reading> <tag>" as one line on stdout and flushes it. */
inline void report(const char *what, long long reading, const char *tag = "")
{
    std::printf("%s %lld %s\n", what, reading, tag);
    std::fflush(stdout);
}
}

#endif
