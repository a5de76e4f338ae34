// SPDX-License-Identifier: LGPL-2.1-or-later
// Runs Google Benchmark figures in rounds, so that a figure and its floor
// alternate run by run (A B A B ...) and machine noise hits both: each round
// runs every registered benchmark once, in registration order, starting one
// further on at each round so that no figure always runs first or always
// right after the same one. The first rounds are a warm-up. Each run is written on stdout as one JSON line:
//   {"round": r, "warmup": false, "name": "...", "ns": <real time per iteration>, "iterations": n}
// and a failed benchmark as {"name": "...", "error": "..."}.
//
// Options (before Google Benchmark's own): --rounds=N (counted, default 30),
// --warmup=N (default 2).
#ifndef VANTREL_BENCHROUNDS_H
#define VANTREL_BENCHROUNDS_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace BenchRounds
{
inline std::vector<std::string> &names()
{
    static std::vector<std::string> list;
    return list;
}

/*!
 * Registers \a fn as the benchmark \a name, timed in nanoseconds of real
 * time; each run lasts at least \a minTime seconds, or makes exactly
 * \a iterations iterations when that is given.
 */
template<class Fn>
benchmark::internal::Benchmark *add(
    const std::string &name, Fn fn, benchmark::IterationCount iterations = 0, double minTime = 0.02)
{
    names().push_back(name);
    benchmark::internal::Benchmark *b
        = benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kNanosecond)->UseRealTime();
    return iterations > 0 ? b->Iterations(iterations) : b->MinTime(minTime);
}

/*! Ends the benchmark with \a message; the driver shows it instead of a figure. */
inline void fail(benchmark::State &state, const std::string &name, const std::string &message)
{
    std::printf("{\"name\": \"%s\", \"error\": \"%s\"}\n", name.c_str(), message.c_str());
    std::fflush(stdout);
    state.SkipWithError(message.c_str());
}

class LineReporter : public benchmark::BenchmarkReporter
{
public:
    int round = 0;
    bool warmup = false;
    bool failed = false;

    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.iterations == 0)
                continue;
            std::printf("{\"round\": %d, \"warmup\": %s, \"name\": \"%s\", \"ns\": %.3f, \"iterations\": %lld}\n",
                round, warmup ? "true" : "false", run.run_name.function_name.c_str(), run.GetAdjustedRealTime(),
                static_cast<long long>(run.iterations));
        }
        std::fflush(stdout);
    }
};

inline int intOption(int &argc, char **argv, const char *prefix, int fallback)
{
    int value = fallback;
    const size_t length = std::strlen(prefix);
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, length) == 0)
            value = std::atoi(argv[i] + length);
        else
            argv[out++] = argv[i];
    }
    argc = out;
    return value;
}

/*! Parses the options and runs every registered benchmark in rounds. */
inline int run(int argc, char **argv)
{
    const int rounds = intOption(argc, argv, "--rounds=", 30);
    const int warmup = intOption(argc, argv, "--warmup=", 2);
    benchmark::Initialize(&argc, argv);
    LineReporter reporter;
    for (int round = -warmup; round < rounds; ++round) {
        reporter.round = round;
        reporter.warmup = round < 0;
        const size_t count = names().size();
        for (size_t i = 0; i < count; ++i) {
            const std::string &name = names()[(i + size_t(round + warmup)) % count];
            // Google Benchmark appends the run's settings to the name.
            benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "/(min_time|iterations|real_time)");
        }
    }
    benchmark::Shutdown();
    return 0;
}
}

#endif
