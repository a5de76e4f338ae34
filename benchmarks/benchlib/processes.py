# SPDX-License-Identifier: LGPL-2.1-or-later
"""Process starts: the hand-over, delivery and first start, in process and
through the launcher, beside a bare QApplication and GApplication."""

import os

from .common import BenchError, Server, median, rotated, rounds_of, settle
from .report import Row


def process_section(runner, args):
    unique = runner.program("bench_unique")
    floor = runner.program("bench_floor")
    floor_bus = runner.program("bench_floor_bus")
    floor_linked = runner.program("bench_floor_linked")
    launched = runner.program("bench_launched")
    launched_first = runner.program("bench_launched_first")
    gapp = runner.program("bench_gapplication")
    exec_floor = runner.program("bench_exec_floor")
    app = "vantrel_bench_%d" % os.getpid()
    gapp_name = "org.vantrel.bench_gapp_%d" % os.getpid()
    instance = Server(runner, [unique], {"VANTREL_BENCH_APP": app})
    # The launcher's name is built in; its instance is the full program.
    launched_instance = Server(runner, [unique], {"VANTREL_BENCH_APP": "vantrel_bench_launched"})
    gapp_instance = Server(runner, [gapp, "instance"], {"VANTREL_BENCH_GAPP": gapp_name})
    data = {k: [] for k in ("second", "floor", "delivery", "delivery_floor", "first", "linked", "bus", "handover",
                            "roundtrip", "connected", "connected_floor", "second_cpu", "floor_cpu", "first_cpu",
                            "linked_cpu", "bus_cpu", "launched", "launched_delivery", "launched_first", "gapp",
                            "gapp_delivery", "exec_floor", "launched_cpu", "gapp_cpu")}

    def second_start(tag):
        r = runner.run([unique, tag, "--quit"], {"VANTREL_BENCH_APP": app}, capture=True)
        if r.status != 0:
            raise BenchError("a second start did not hand over (status %d)" % r.status)
        r.arrival = int(instance.line("activate", tag)[1])
        return r

    def first_start(tag):
        r = runner.run([unique, "--quit"], {"VANTREL_BENCH_APP": "%s_first_%s" % (app, tag)})
        if r.status != 10:
            raise BenchError("a first start did not run as the instance (status %d)" % r.status)
        return r

    def floor_run(argv, capture=False):
        r = runner.run(argv, capture=capture)
        if r.status != 0:
            raise BenchError("%s failed (status %d)" % (argv[0], r.status))
        return r

    def launched_second_start(tag):
        r = runner.run([launched, tag, "--quit"], {"VANTREL_BENCH_APP": "vantrel_bench_launched"})
        if r.status != 0:
            raise BenchError("a second start through the launcher did not hand over (status %d)" % r.status)
        r.arrival = int(launched_instance.line("activate", tag)[1])
        return r

    def launched_first_start(tag):
        r = runner.run([launched_first, "--quit"], {"VANTREL_BENCH_APP": "vantrel_bench_launched_first"})
        if r.status != 10:
            raise BenchError("a first start through the launcher did not run as the instance (status %d)" % r.status)
        return r

    def gapp_second_start(tag):
        r = runner.run([gapp, tag], {"VANTREL_BENCH_GAPP": gapp_name})
        if r.status != 0:
            raise BenchError("a second GApplication start did not hand over (status %d)" % r.status)
        r.arrival = int(gapp_instance.line("activate", tag)[1])
        return r

    jobs = [
        ("launched", launched_second_start),
        ("launched_first", launched_first_start),
        ("gapp", gapp_second_start),
        ("exec_floor", lambda tag: floor_run([exec_floor])),
        ("second", second_start),
        ("floor", lambda tag: floor_run([floor])),
        ("bus", lambda tag: floor_run([floor_bus, tag], capture=True)),
        ("first", first_start),
        ("linked", lambda tag: floor_run([floor_linked])),
    ]
    try:
        instance.line("instance")
        launched_instance.line("instance")
        gapp_instance.line("instance")
        for i in rounds_of(args):
            tag = "r%d" % (i + args.warmup)
            results = {}
            for name, job in rotated(jobs, i):
                results[name] = job(tag)
                settle()
            if i < 0:
                continue
            second, bus = results["second"], results["bus"]
            data["second"].append(second.elapsed_ms())
            data["floor"].append(results["floor"].elapsed_ms())
            data["delivery"].append((second.arrival - second.t0) / 1e6)
            data["delivery_floor"].append((bus.reading("connected") - bus.t0) / 1e6)
            data["handover"].append((second.arrival - second.reading("connected")) / 1e6)
            data["roundtrip"].append(bus.reading("roundtrip") / 1e6)
            data["connected"].append((second.reading("connected") - second.t0) / 1e6)
            data["connected_floor"].append((bus.reading("connected") - bus.t0) / 1e6)
            data["bus"].append(bus.elapsed_ms())
            data["first"].append(results["first"].elapsed_ms())
            data["linked"].append(results["linked"].elapsed_ms())
            for name in ("second", "floor", "first", "linked", "bus", "launched", "gapp"):
                data[name + "_cpu"].append(results[name].cpu_ms)
            for name in ("launched", "launched_first", "gapp", "exec_floor"):
                data[name].append(results[name].elapsed_ms())
            for name in ("launched", "gapp"):
                data[name + "_delivery"].append((results[name].arrival - results[name].t0) / 1e6)
    finally:
        instance.stop()
        launched_instance.stop()
        gapp_instance.stop()

    def ratio_ok(values, floor_values, limit):
        return median(values) / median(floor_values) <= limit

    def ratio(values):
        return median(values) / median(data["floor"])

    launched_ratio, gapp_ratio = ratio(data["launched"]), ratio(data["gapp"])
    rows = [
        Row("launcher: second start, exec to exit", "ms", data["launched"], "bare QApplication", data["floor"],
            "<= 0.25 and < GApplication (%.2f)" % gapp_ratio, launched_ratio <= 0.25 and launched_ratio < gapp_ratio),
        Row("  peer: GApplication second start, exec to exit", "ms", data["gapp"], "bare QApplication",
            data["floor"], "(GLib's hand-over)"),
        Row("  floor: Qt-linked program, main() returns at once", "ms", data["exec_floor"], "bare QApplication",
            data["floor"], "(what loading Qt costs)"),
        Row("launcher: delivery, exec to activate()", "ms", data["launched_delivery"],
            "GApplication: exec to command-line", data["gapp_delivery"], "ratio <= 1.00",
            ratio_ok(data["launched_delivery"], data["gapp_delivery"], 1.0)),
        Row("launcher: first start (no instance), exec to exit", "ms", data["launched_first"], "bare QApplication",
            data["floor"], "<= in-process first start (%.2f)" % ratio(data["first"]),
            ratio(data["launched_first"]) <= ratio(data["first"])),
        Row("processor time: launcher second start", "ms", data["launched_cpu"], "bare QApplication",
            data["floor_cpu"]),
        Row("processor time: GApplication second start", "ms", data["gapp_cpu"], "bare QApplication",
            data["floor_cpu"]),
        Row("in-process: second start, exec to exit", "ms", data["second"], "bare QApplication", data["floor"],
            "<= bus connection + 0.04 (%.2f)" % (ratio(data["bus"]) + 0.04),
            ratio(data["second"]) <= ratio(data["bus"]) + 0.04),
        Row("delivery: exec to activate() in the instance", "ms", data["delivery"],
            "exec to QApplication + bus", data["delivery_floor"], "<= floor + 1 ms",
            median(data["delivery"]) <= median(data["delivery_floor"]) + 1.0, compare="difference"),
        Row("  part: exec to bus connected", "ms", data["connected"], "exec to QApplication + bus",
            data["connected_floor"], "(start-up and linking)", compare="difference"),
        Row("  part: bus connected to activate(): the hand-over", "ms", data["handover"], "one bus round trip",
            data["roundtrip"], "<= 1 ms", median(data["handover"]) <= 1.0),
        Row("in-process: first start (no instance), exec to exit", "ms", data["first"], "bare QApplication",
            data["floor"], "<= bus connection + 0.04 (%.2f)" % (ratio(data["bus"]) + 0.04),
            ratio(data["first"]) <= ratio(data["bus"]) + 0.04),
        Row("  part: bare program linked to the library", "ms", data["linked"], "bare QApplication", data["floor"],
            "(what linking adds)"),
        Row("  part: bare program + bus connection", "ms", data["bus"], "bare QApplication", data["floor"],
            "(what the bus adds)"),
        Row("processor time: second start", "ms", data["second_cpu"], "bare QApplication", data["floor_cpu"],
            "(work, without waiting)"),
        Row("processor time: first start", "ms", data["first_cpu"], "bare QApplication", data["floor_cpu"]),
        Row("processor time: bare program linked to the library", "ms", data["linked_cpu"], "bare QApplication",
            data["floor_cpu"]),
        Row("processor time: bare program + bus connection", "ms", data["bus_cpu"], "bare QApplication",
            data["floor_cpu"]),
    ]
    return rows
