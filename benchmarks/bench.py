#!/usr/bin/env python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""Runs the benchmarks of a Release build and prints one table.

    bench.py --bin <build>/bin --lib <build>/lib [--rounds N] [--warmup N]
             [--only SECTION ...] [--json FILE]

Every timed figure is measured beside its floor in the same run, the two
interleaved run by run (A B A B ...) so that machine noise hits both; the
first rounds are a warm-up and are not counted. The table gives the median
and the 90th percentile of each, and the ratio of the medians.

The driver runs on a session bus of its own (it starts itself again under
dbus-run-session) and gives the programs fresh XDG directories and the
offscreen platform, so that nothing else on the machine owns or watches the
names they use.

Sections: process (hand-over, delivery, first start), registry, shell
(start-up with 1, 10 and 100 components), demo (the demo shell: exec to its
first window shown and its memory 3 s later, beside a bare main window of the
same size), idle, rewrite, store (the demo's
components' database: open a 100 000-note store, add one note), sync (the
agenda with local CalDAV servers, radicale and xandikos: a first sync of
1 000 entries and an incremental sync of one change, beside curl making the
same requests).
"""

import argparse
import datetime
import glob
import json
import os
import select
import shutil
import socket
import base64
import urllib.error
import urllib.request
import statistics
import subprocess
import sys
import tempfile
import time

SECTIONS = ["process", "registry", "shell", "demo", "idle", "rewrite", "store", "sync"]
FAKETIME_LIBS = [
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
    "/usr/lib/faketime/libfaketimeMT.so.1",
]


class BenchError(Exception):
    pass


# --- statistics -----------------------------------------------------------

def median(values):
    return statistics.median(values)


def p90(values):
    if len(values) < 2:
        return values[0]
    return statistics.quantiles(values, n=10, method="inclusive")[8]


class Row:
    """One line of the table: a figure, its floor, and the goal's verdict."""

    def __init__(self, figure, unit, values, floor_name=None, floor_values=None, goal="", verdict=None,
                 compare="ratio", note=""):
        self.figure = figure
        self.unit = unit
        self.values = values
        self.floor_name = floor_name
        self.floor_values = floor_values
        self.goal = goal
        self.verdict = verdict
        self.compare = compare
        self.note = note

    def comparison(self):
        if not self.floor_values:
            return ""
        a, b = median(self.values), median(self.floor_values)
        if self.compare == "difference":
            return ("%+.0f %s" if self.unit == "KiB" else "%+.2f %s") % (a - b, self.unit)
        return "%.2f" % (a / b) if b else "-"

    def cells(self):
        def fmt(values):
            if not values:
                return ["", ""]
            if len(values) == 1:
                return [format_value(values[0], self.unit), ""]
            return [format_value(median(values), self.unit), format_value(p90(values), self.unit)]

        verdict = {True: "met", False: "NOT met", None: ""}[self.verdict]
        return [self.figure] + fmt(self.values) + [self.floor_name or ""] + fmt(self.floor_values) + \
            [self.comparison(), self.goal, verdict]

    def as_json(self):
        return {"figure": self.figure, "unit": self.unit, "values": self.values, "floor": self.floor_name,
                "floor_values": self.floor_values, "goal": self.goal, "verdict": self.verdict,
                "comparison": self.comparison(), "note": self.note}


def format_value(value, unit):
    if unit in ("ms", "us", "ns"):
        return "%.3g %s" % (value, unit) if value < 100 else "%.0f %s" % (value, unit)
    if unit == "KiB":
        return "%.0f KiB" % value
    return "%.2f %s" % (value, unit)


def print_table(rows, out=sys.stdout):
    header = ["figure", "median", "p90", "floor", "median", "p90", "ratio / diff", "goal", "verdict"]
    table = [header] + [row.cells() for row in rows]
    widths = [max(len(line[i]) for line in table) for i in range(len(header))]

    def line(cells):
        return "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"

    out.write(line(header) + "\n")
    out.write("|" + "|".join("-" * (w + 2) for w in widths) + "|\n")
    for cells in table[1:]:
        out.write(line(cells) + "\n")
    out.flush()


# --- processes ------------------------------------------------------------

class Result:
    def __init__(self, t0, t_exit, status, usage, out):
        self.t0 = t0
        self.t_exit = t_exit
        self.status = status
        self.maxrss_kib = usage.ru_maxrss
        # Processor time of all its threads, user and system: the work the
        # program did, without the time it waited for others.
        self.cpu_ms = (usage.ru_utime + usage.ru_stime) * 1000
        self.out = out

    def elapsed_ms(self):
        return (self.t_exit - self.t0) / 1e6

    def reading(self, what):
        """The clock reading of the program's line "<what> <ns> ...", in ns."""
        for line in self.out.splitlines():
            parts = line.split()
            if parts and parts[0] == what:
                return int(parts[1])
        raise BenchError("no '%s' line in the program's output: %r" % (what, self.out[-300:]))


class Runner:
    """Starts the benchmark programs with a fixed, small environment."""

    def __init__(self, bindir, workdir):
        self.bindir = bindir
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": workdir,
            "LANG": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
            "QT_QPA_PLATFORM": "offscreen",
        }
        for name in ("XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            path = os.path.join(workdir, name.lower())
            os.makedirs(path, mode=0o700, exist_ok=True)
            self.env[name] = path
        self.devnull = os.open(os.devnull, os.O_RDWR)

    def program(self, name):
        path = os.path.join(self.bindir, name)
        if not os.access(path, os.X_OK):
            raise BenchError("%s is not built" % path)
        return path

    def environment(self, extra):
        env = dict(self.env)
        env.update(extra or {})
        return env

    def spawn(self, argv, extra_env=None, stdout=None):
        fd = stdout if stdout is not None else self.devnull
        actions = [(os.POSIX_SPAWN_DUP2, self.devnull, 0), (os.POSIX_SPAWN_DUP2, fd, 1),
                   (os.POSIX_SPAWN_DUP2, self.devnull, 2)]
        env = self.environment(extra_env)
        t0 = time.monotonic_ns()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
        return t0, pid

    def run(self, argv, extra_env=None, capture=False, timeout=60):
        """Runs a program to its end; returns when and how it ended."""
        read_end = write_end = None
        if capture:
            read_end, write_end = os.pipe()
        t0, pid = self.spawn(argv, extra_env, write_end)
        if write_end is not None:
            os.close(write_end)
        t_exit, status, usage = wait(pid, timeout, argv)
        out = b""
        if read_end is not None:
            while True:
                chunk = os.read(read_end, 65536)
                if not chunk:
                    break
                out += chunk
            os.close(read_end)
        return Result(t0, t_exit, status, usage, out.decode(errors="replace"))


def wait(pid, timeout, argv):
    """Waits for pid to end; the moment is taken as it ends, not when polled."""
    try:
        pidfd = os.pidfd_open(pid)
    except (AttributeError, OSError):
        pidfd = None
    if pidfd is not None:
        ready, _, _ = select.select([pidfd], [], [], timeout)
        t_exit = time.monotonic_ns()
        os.close(pidfd)
        if not ready:
            os.kill(pid, 9)
            os.wait4(pid, 0)
            raise BenchError("%s did not end within %d s" % (" ".join(argv), timeout))
        _, status, usage = os.wait4(pid, 0)
    else:
        _, status, usage = os.wait4(pid, 0)
        t_exit = time.monotonic_ns()
    return t_exit, os.waitstatus_to_exitcode(status), usage


class Server:
    """A program that keeps running; its stdout is read line by line."""

    def __init__(self, runner, argv, extra_env=None):
        self.read_end, write_end = os.pipe()
        self.t0, self.pid = runner.spawn(argv, extra_env, write_end)
        os.close(write_end)
        self.buffer = b""
        self.argv = argv

    def line(self, what, tag=None, timeout=20):
        """Returns the next line "<what> ..." (with tag as its third word, if given)."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.buffer:
                raw, self.buffer = self.buffer.split(b"\n", 1)
                parts = raw.decode(errors="replace").split()
                if parts and parts[0] == what and (tag is None or parts[2:3] == [tag]):
                    return parts
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.read_end], [], [], max(left, 0))
            if not ready:
                raise BenchError("%s wrote no '%s %s' line within %d s" % (self.argv[0], what, tag or "", timeout))
            chunk = os.read(self.read_end, 65536)
            if not chunk:
                raise BenchError("%s ended before writing '%s %s'" % (self.argv[0], what, tag or ""))
            self.buffer += chunk

    def stop(self):
        try:
            os.kill(self.pid, 15)
            wait(self.pid, 10, self.argv)
        except (ProcessLookupError, BenchError):
            pass
        os.close(self.read_end)


def rounds_of(args):
    """Round numbers: negative ones are the warm-up."""
    return range(-args.warmup, args.rounds)


def rotated(items, i):
    """Returns items in the order of round i: each round starts one further on, so
    that every figure runs as often right after each of the others."""
    k = i % len(items)
    return items[k:] + items[:k]


def settle():
    """A pause between runs: the last program's ending (its memory freed, its
    bus names dropped) is not left to the next one's account."""
    time.sleep(0.02)


def progress(text):
    sys.stderr.write(text + "\n")
    sys.stderr.flush()


# --- 1. hand-over, delivery, first start ---------------------------------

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


# --- 2. part registry -----------------------------------------------------

def run_rounds_program(runner, args, name):
    """Runs a Google Benchmark program of ours; returns {name: [ns per iteration, ...]}."""
    proc = subprocess.run([runner.program(name), "--rounds=%d" % args.rounds, "--warmup=%d" % args.warmup],
                          env=runner.environment({}), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=600)
    values = {}
    for line in proc.stdout.splitlines():
        if not line.startswith("{"):
            continue
        entry = json.loads(line)
        if "error" in entry:
            raise BenchError("%s: %s: %s" % (name, entry["name"], entry["error"]))
        if not entry["warmup"]:
            values.setdefault(entry["name"], []).append(entry["ns"])
    if proc.returncode != 0 or not values:
        raise BenchError("%s failed (status %d): %s" % (name, proc.returncode, proc.stderr[-500:]))
    return values


def registry_section(runner, args):
    v = run_rounds_program(runner, args, "bench_registry")
    rows = []
    for n in (1, 100, 1000):
        key = "registry/%d" % n
        ok = None
        goal = ""
        if n == 1000:
            goal = "< 1 us"
            ok = median(v[key]) < 1000
        rows.append(Row("createPart, registered, %d librar%s" % (n, "y" if n == 1 else "ies"), "ns", v[key], "QMap look-up, same key",
                        v[key + "/floor"], goal, ok))
    growth = median(v["registry/1000"]) / median(v["registry/1"])
    # Logarithmic: from 1 to 1000 entries the tree gets about 10 levels deeper;
    # a linear search would be hundreds of times slower.
    rows.append(Row("  growth from 1 to 1000 libraries", "x", [growth], "QMap look-up",
                    [median(v["registry/1000/floor"]) / median(v["registry/1/floor"])], "logarithmic (< 10x)",
                    growth < 10))
    rows.append(Row("createPart, first load from the plugin file", "us", [x / 1000 for x in v["first-load"]],
                    "QPluginLoader + factory", [x / 1000 for x in v["first-load/floor"]]))
    return rows


# --- 3. shell start-up ------------------------------------------------------

SHELL_SIZES = (0, 1, 10, 100)


def component_dir(workdir, component_file, label, count):
    """A directory of count plugin files: hard links to the one component file, named each for its component.

    Not symbolic links: the library's scan follows those to the one file and lists it once."""
    path = os.path.join(workdir, "components", label)
    os.makedirs(path, exist_ok=True)
    for k in range(count):
        name = os.path.join(path, "bench_%s_c%03d.so" % (label, k))
        try:
            os.link(component_file, name)
        except OSError:  # another file system than the build's
            shutil.copyfile(component_file, name)
    return path


def shell_section(runner, args, workdir, libdir):
    shell = runner.program("bench_shell")
    component = os.path.join(libdir, "benchcomponent.so")
    if not os.path.exists(component):
        raise BenchError("%s is not built" % component)
    # Every run gets names of its own, so that no run meets the bus names of
    # the one before, which the bus may not have dropped yet.
    runs = []
    for i in rounds_of(args):
        for n in rotated(list(SHELL_SIZES), i):
            label = "r%d_n%d" % (i + args.warmup, n)
            runs.append((i, n, label, component_dir(workdir, component, label, n)))
    times = {n: [] for n in SHELL_SIZES}
    memory = {n: [] for n in SHELL_SIZES}
    for i, n, label, directory in runs:
        r = runner.run([shell, "--components", directory, "--quit-when-shown"],
                       {"VANTREL_BENCH_APP": "vantrel_bench_shell_" + label}, capture=True)
        if r.status != 0:
            raise BenchError("the shell with %d components failed (status %d)" % (n, r.status))
        settle()
        if i >= 0:
            times[n].append((r.reading("shown") - r.t0) / 1e6)
            memory[n].append(float(r.maxrss_kib))
    rows = []
    for n in SHELL_SIZES[1:]:
        per_ms = (median(times[n]) - median(times[0])) / n
        per_kib = (median(memory[n]) - median(memory[0])) / n
        # The first component also brings the component's code into the
        # process: its figure is not one of the goal's.
        judged = n > 1
        rows.append(Row("shell shown, %d component%s: %.2f ms each" % (n, "s" if n > 1 else "", per_ms), "ms",
                        times[n], "no components", times[0], "<= 2 ms each" if judged else "(with the code)",
                        per_ms <= 2.0 if judged else None))
        rows.append(Row("  peak memory, %d component%s: %.0f KiB each" % (n, "s" if n > 1 else "", per_kib), "KiB",
                        memory[n], "no components", memory[0], "<= 200 KiB each" if judged else "(with the code)",
                        per_kib <= 200 if judged else None))
    # Linear growth: the components from the 11th to the 100th cost each what
    # the first ten did, and no more than the goal.
    marginal_ms = (median(times[100]) - median(times[10])) / 90
    marginal_kib = (median(memory[100]) - median(memory[10])) / 90
    rows.append(Row("  each of components 11 to 100: %.2f ms, %.0f KiB" % (marginal_ms, marginal_kib), "ms",
                    [marginal_ms], goal="linear: <= 2 ms, 200 KiB", verdict=marginal_ms <= 2.0 and marginal_kib <= 200))
    return rows


# --- 3b. the demo shell ----------------------------------------------------

DEMO_ROUNDS_MEMORY = 5
DEMO_BUS_NAME = "org.vantrel.vantrel_shell"


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return float(line.split()[1])
    raise BenchError("no VmRSS for process %d" % pid)


def wait_name_released(runner, name, timeout=10):
    """Waits until nobody owns the bus name: the shell runs once per session,
    and a start that found the last one's name still owned would hand over."""
    deadline = time.monotonic() + timeout
    argv = [shutil.which("dbus-send") or "/usr/bin/dbus-send", "--session", "--print-reply",
            "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
            "string:" + name]
    while time.monotonic() < deadline:
        out = subprocess.run(argv, env=runner.environment({}), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True).stdout
        if "boolean false" in out:
            return
        time.sleep(0.01)
    raise BenchError("the bus name %s is still owned %d s after the shell ended" % (name, timeout))


def demo_section(runner, args, workdir):
    """The demo shell (vantrel-shell) from exec to its first window painted and
    put on the screen, and its resident memory 3 s after, against a bare
    QApplication showing an empty QMainWindow of the same size."""
    shell = runner.program("vantrel-shell")
    floor = runner.program("bench_floor")
    # Data and settings of its own: the sample items stay out of the other
    # sections' stores.
    report = {"VANTREL_DEMO_REPORT_SHOWN": "1"}
    for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME"):
        report[name] = os.path.join(workdir, "demo-" + name.lower())
        os.makedirs(report[name], mode=0o700, exist_ok=True)

    def shown(argv, extra_env):
        server = Server(runner, argv, extra_env)
        try:
            return server, (int(server.line("shown", timeout=60)[1]) - server.t0) / 1e6
        except BenchError:
            server.stop()
            raise

    def demo_run(extra_env=None):
        server, ms = shown([shell], dict(report, **(extra_env or {})))
        server.stop()
        wait_name_released(runner, DEMO_BUS_NAME)
        return ms

    def floor_run(argv):
        server, ms = shown(argv, {})
        server.stop()
        return ms

    # The warm-up gives each component a few items, as a user's shell has
    # them, and fills the icon cache of the warm runs.
    wait_name_released(runner, DEMO_BUS_NAME)
    server, _ = shown([shell, "--sample-data"], report)
    server.stop()
    wait_name_released(runner, DEMO_BUS_NAME)
    cold = [0]

    def cold_run():
        # A cache folder of its own: the icons of the cache (if any) are made anew.
        cold[0] += 1
        return demo_run({"XDG_CACHE_HOME": os.path.join(workdir, "demo-cold-cache-%d" % cold[0])})

    jobs = [("shell", demo_run), ("cold", cold_run), ("floor", lambda: floor_run([floor, "--shown"])),
            ("text", lambda: floor_run([floor, "--shown-text"]))]
    times = {name: [] for name, _ in jobs}
    for i in rounds_of(args):
        for name, job in rotated(jobs, i):
            ms = job()
            settle()
            if i >= 0:
                times[name].append(ms)

    # Memory: the shell and the floor run side by side, each left alone for
    # 3 s after its window is shown (what it still loads or frees then counts).
    memory = {"shell": [], "floor": [], "text": []}
    for i in range(-1, min(args.rounds, DEMO_ROUNDS_MEMORY)):
        servers = [shown([shell], report)[0], shown([floor, "--shown"], {})[0],
                   shown([floor, "--shown-text"], {})[0]]
        try:
            time.sleep(3)
            rss = [resident_kib(server.pid) for server in servers]
        finally:
            for server in servers:
                server.stop()
        wait_name_released(runner, DEMO_BUS_NAME)
        if i >= 0:
            for name, kib in zip(("shell", "floor", "text"), rss):
                memory[name].append(kib)

    ratio = median(times["shell"]) / median(times["floor"])
    cold_ratio = median(times["cold"]) / median(times["floor"])
    extra_kib = median(memory["shell"]) - median(memory["floor"])
    return [
        Row("demo shell: exec to first window shown", "ms", times["shell"], "bare QMainWindow, same size",
            times["floor"], "ratio <= 1.5", ratio <= 1.5),
        Row("  the same, icon cache empty", "ms", times["cold"], "bare QMainWindow, same size", times["floor"],
            "ratio <= 1.5", cold_ratio <= 1.5),
        Row("  floor with one line of text", "ms", times["text"], "bare QMainWindow, same size", times["floor"],
            "(what a font adds)"),
        Row("demo shell: resident memory 3 s after shown", "KiB", memory["shell"], "bare QMainWindow, same size",
            memory["floor"], "<= floor + 10240 KiB", extra_kib <= 10240, compare="difference"),
        Row("  floor with one line of text", "KiB", memory["text"], "bare QMainWindow, same size", memory["floor"],
            "(what a font adds)", compare="difference"),
    ]


# --- 4. idle -------------------------------------------------------------

def task_wakeups(pid):
    """Voluntary context switches of every thread of pid: the times it went to sleep and was woken."""
    total = 0
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def idle_section(runner, args, workdir, libdir):
    faketime = next((lib for lib in FAKETIME_LIBS if os.path.exists(lib)), None)
    if not faketime:
        raise BenchError("libfaketime is missing: scripts/install-deps faketime")
    speed = args.idle_speed
    # The clock runs 'speed' times faster for both programs, and so do their
    # timers: a second of real time is speed/60 minutes for them.
    clock = {"LD_PRELOAD": faketime, "FAKETIME": "+0 x%d" % speed, "FAKETIME_NO_CACHE": "1"}
    directory = component_dir(workdir, os.path.join(libdir, "benchcomponent.so"), "idle", 10)
    shell = Server(runner, [runner.program("bench_shell"), "--components", directory],
                   dict(clock, VANTREL_BENCH_APP="vantrel_bench_idle"))
    floor = Server(runner, [runner.program("bench_floor"), "--idle"], clock)
    interval = args.idle_interval
    shell_rates, floor_rates = [], []
    try:
        shell.line("shown", timeout=60)
        time.sleep(interval)
        before = (time.monotonic(), task_wakeups(shell.pid), task_wakeups(floor.pid))
        for i in rounds_of(args):
            time.sleep(interval)
            now = (time.monotonic(), task_wakeups(shell.pid), task_wakeups(floor.pid))
            minutes = (now[0] - before[0]) * speed / 60.0
            if i >= 0:
                shell_rates.append((now[1] - before[1]) / minutes)
                floor_rates.append((now[2] - before[2]) / minutes)
            before = now
    finally:
        shell.stop()
        floor.stop()
    extra = median(shell_rates) - median(floor_rates)
    rows = [Row("idle shell, 10 components: wake-ups per minute", "/min", shell_rates,
                "idle bare window", floor_rates, "<= floor + 1 /min", extra <= 1.0, compare="difference")]
    if args.idle_real:
        rows.append(idle_real_clock(runner, args, directory))
    return rows


def idle_real_clock(runner, args, directory):
    """The same count over real minutes, without the accelerated clock: wake-ups
    that no timer drives would be hidden by the acceleration, not here. One
    long run, so the row holds one figure each."""
    shell = Server(runner, [runner.program("bench_shell"), "--components", directory],
                   {"VANTREL_BENCH_APP": "vantrel_bench_idle_real"})
    floor = Server(runner, [runner.program("bench_floor"), "--idle"])
    try:
        shell.line("shown", timeout=60)
        time.sleep(2)
        before = (time.monotonic(), task_wakeups(shell.pid), task_wakeups(floor.pid))
        time.sleep(args.idle_real)
        now = (time.monotonic(), task_wakeups(shell.pid), task_wakeups(floor.pid))
    finally:
        shell.stop()
        floor.stop()
    minutes = (now[0] - before[0]) / 60.0
    shell_rate = (now[1] - before[1]) / minutes
    floor_rate = (now[2] - before[2]) / minutes
    return Row("  same, real clock, one run of %.0f s" % args.idle_real, "/min", [shell_rate], "idle bare window",
               [floor_rate], "<= floor + 1 /min", shell_rate - floor_rate <= 1.0, compare="difference")


# --- 5. GUI definition rewrite --------------------------------------------

def rewrite_section(runner, args):
    v = run_rounds_program(runner, args, "bench_guirewrite")
    rows = []
    for n in (1000, 10000):
        key = "rewrite/%d" % n
        rows.append(Row("GUI rewrite, %d tool bar actions" % n, "ms", [x / 1e6 for x in v[key]],
                        "write + read back", [x / 1e6 for x in v[key + "/floor"]]))
    # Linear: ten times the document costs what it costs the floor, which only
    # writes and reads the document, about ten times as much.
    growth = median(v["rewrite/10000"]) / median(v["rewrite/1000"])
    floor_growth = median(v["rewrite/10000/floor"]) / median(v["rewrite/1000/floor"])
    rows.append(Row("  growth from 1000 to 10000 actions", "x", [growth], "write + read back", [floor_growth],
                    "linear: ratio <= 1.25", growth <= 1.25 * floor_growth))
    return rows


# --- 6. the demo's store ---------------------------------------------------

def store_section(runner, args):
    v = run_rounds_program(runner, args, "bench_store")
    # The first open of a process: the store starts SQLite's quick check of
    # the file on a thread of its own and reads the page meanwhile.
    open_ms = [x / 1e6 for x in v["open/100000"]]
    open_floor = [x / 1e6 for x in v["open/100000/floor"]]
    rows = [Row("store: open a 100 000-note store", "ms", open_ms, "plain QSqlDatabase, same page + count",
                open_floor, "ratio <= 3", median(open_ms) <= 3 * median(open_floor)),
            Row("store: add one note (one synced transaction)", "ms", [x / 1e6 for x in v["add/one"]],
                "plain QSqlDatabase INSERT, same settings", [x / 1e6 for x in v["add/one/floor"]])]
    return rows


# --- 7. sync with a CalDAV server ----------------------------------------

SYNC_ITEMS = 1000
SYNC_USER = "bench"
SYNC_ROUNDS = 10

PROPFIND = '<?xml version="1.0" encoding="utf-8"?><d:propfind xmlns:d="DAV:" ' \
           'xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop>%s</d:prop></d:propfind>'
SYNC_REPORT = '<?xml version="1.0" encoding="utf-8"?><d:sync-collection xmlns:d="DAV:"><d:sync-token>%s' \
              '</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>'
MULTIGET = '<?xml version="1.0" encoding="utf-8"?><c:calendar-multiget xmlns:d="DAV:" ' \
           'xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop><d:getetag/><c:calendar-data/></d:prop>%s' \
           '</c:calendar-multiget>'


def event_ics(uid, summary):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\n"
            "DTSTAMP:20261201T090000Z\r\nDTSTART:20261220T100000Z\r\nDTEND:20261220T110000Z\r\n"
            "SUMMARY:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n" % (uid, summary))


# Xandikos leaves logging in to a web server in front of it: the tests' one
# serves xandikos's own application behind a password, a principal per user.
XANDIKOS_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "auto", "sync",
                               "xandikos_server.py")


class CalDavServer:
    """Debian's radicale or xandikos on a free port of 127.0.0.1, its storage in the work folder."""

    def __init__(self, kind, workdir):
        self.kind = kind
        self.folder = os.path.join(workdir, kind)
        os.makedirs(self.folder)
        users = os.path.join(self.folder, "users")
        with open(users, "w") as f:
            f.write("%s:%s\n" % (SYNC_USER, SYNC_USER))
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        self.port = probe.getsockname()[1]
        probe.close()
        self.url = "http://127.0.0.1:%d/" % self.port
        storage = os.path.join(self.folder, "collections")
        if kind == "radicale":
            argv = ["/usr/bin/python3", "-m", "radicale", "--config", "", "--server-hosts", "127.0.0.1:%d" % self.port,
                    "--storage-filesystem-folder", storage, "--auth-type", "htpasswd", "--auth-htpasswd-filename",
                    users, "--auth-htpasswd-encryption", "plain", "--rights-type", "owner_only", "--logging-level",
                    "warning"]
            # The principal is the calendar home.
            self.principal = self.home = "/%s/" % SYNC_USER
            self.files = os.path.join(storage, "collection-root")
        else:
            argv = ["/usr/bin/python3", XANDIKOS_SERVER, storage, str(self.port), users]
            self.principal = "/%s/" % SYNC_USER
            self.home = "/%s/calendars/" % SYNC_USER
            self.files = storage
        self.process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), 1).close()
                break
            except OSError:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.stop()
                    raise BenchError("%s did not start" % kind)
                time.sleep(0.1)

    def request(self, method, path, body=b"", headers=None):
        req = urllib.request.Request(self.url.rstrip("/") + path, data=body or None, method=method)
        req.add_header("Authorization", "Basic " + base64.b64encode(
            ("%s:%s" % (SYNC_USER, SYNC_USER)).encode()).decode())
        if body and not (headers and "Content-Type" in headers):
            req.add_header("Content-Type", "application/xml; charset=utf-8")
        for name, value in (headers or {}).items():
            req.add_header(name, value)
        try:
            with urllib.request.urlopen(req, timeout=600) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as e:
            raise BenchError("%s answered %d to %s %s" % (self.kind, e.code, method, path))

    def store_files(self, collection, files):
        """Puts files (name: text) into a collection as the server's own, without a request each:
        radicale reads its folder, xandikos a commit of the collection's git repository."""
        folder = os.path.join(self.files, collection.strip("/"))
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        if self.kind == "xandikos":
            for argv in (["git", "add", "--all"],
                         ["git", "-c", "user.name=Bench", "-c", "user.email=bench@bench.invalid", "commit", "-q",
                          "-m", "Entries of the benchmark"]):
                if subprocess.run(argv, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
                    raise BenchError("%s failed in %s" % (" ".join(argv[:2]), folder))

    def stop(self):
        self.process.kill()
        self.process.wait()


def curl_requests(url, requests, folder, name):
    """One curl that makes the requests in turn, on one connection, as the sync does."""
    argv = [shutil.which("curl") or "/usr/bin/curl"]
    for n, (method, path, depth, body) in enumerate(requests):
        body_file = os.path.join(folder, "%s-%d.xml" % (name, n))
        with open(body_file, "w") as f:
            f.write(body)
        if n:
            argv.append("--next")
        argv += ["-s", "-f", "-o", "/dev/null", "-u", "%s:%s" % (SYNC_USER, SYNC_USER), "-X", method,
                 "-H", "Depth: %s" % depth, "-H", "Content-Type: application/xml; charset=utf-8",
                 "--data-binary", "@" + body_file, url.rstrip("/") + path]
    return argv


def sync_token(server, collection):
    _, body = server.request("PROPFIND", collection, (PROPFIND % "<d:sync-token/>").encode(), {"Depth": "0"})
    text = body.decode()
    start = text.index("sync-token>") + len("sync-token>")
    return text[start:text.index("<", start)]


def sync_section(runner, args, workdir):
    if not shutil.which("curl"):
        raise BenchError("curl is missing: scripts/install-deps curl")
    rows = []
    for kind in ("radicale", "xandikos"):
        progress("bench: sync with %s ..." % kind)
        server = CalDavServer(kind, workdir)
        try:
            rows += sync_rounds(runner, args, workdir, server)
        finally:
            server.stop()
    return rows


def sync_rounds(runner, args, workdir, server):
    program = runner.program("bench_sync")
    collection = server.home + "agenda/"
    # The first request makes xandikos's principal with its calendar home.
    server.request("PROPFIND", "/", (PROPFIND % "<d:current-user-principal/>").encode(), {"Depth": "0"})
    server.request("MKCALENDAR", collection, (
        '<?xml version="1.0" encoding="utf-8"?><c:mkcalendar xmlns:d="DAV:" '
        'xmlns:c="urn:ietf:params:xml:ns:caldav"><d:set><d:prop><c:supported-calendar-component-set>'
        '<c:comp name="VEVENT"/></c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>').encode())
    # The entries are written as the server's own files (through the server
    # one at a time they would take minutes), then read once by the server.
    server.store_files(collection, {"entry-%d.ics" % n: event_ics("entry-%d" % n, "Entry %d" % n)
                                    for n in range(SYNC_ITEMS)})
    server.request("PROPFIND", server.home, (PROPFIND % "<d:sync-token/><d:getetag/>").encode(), {"Depth": "1"})

    first_env = {"XDG_DATA_HOME": os.path.join(workdir, "sync-first-" + server.kind)}
    incremental_env = {"XDG_DATA_HOME": os.path.join(workdir, "sync-incremental-" + server.kind)}

    def our_sync(mode, extra_env):
        r = runner.run([program, mode, server.url, SYNC_USER, SYNC_USER], extra_env, capture=True, timeout=600)
        if r.status != 0:
            raise BenchError("bench_sync %s failed: %s" % (mode, r.out[-300:]))
        lines = [line.split() for line in r.out.splitlines() if line.startswith("sync ")]
        if not lines:
            raise BenchError("bench_sync wrote no 'sync' line: %r" % r.out[-300:])
        parts = lines[0]
        return (int(parts[2]) - int(parts[1])) / 1e6, int(parts[3]), int(parts[4])

    # The store that the incremental runs carry on from.
    _, received, _ = our_sync("incremental", incremental_env)
    if received != SYNC_ITEMS:
        raise BenchError("the first sync received %d entries, not %d" % (received, SYNC_ITEMS))

    hrefs = ["%sentry-%d.ics" % (collection, n) for n in range(SYNC_ITEMS)]
    first_requests = [
        ("PROPFIND", "/", 0, PROPFIND % "<d:current-user-principal/>"),
        ("PROPFIND", server.principal, 0, PROPFIND % "<c:calendar-home-set/>"),
        ("PROPFIND", server.home, 1,
         PROPFIND % "<d:resourcetype/><d:displayname/><d:sync-token/><c:supported-calendar-component-set/>"),
        ("REPORT", collection, 0, SYNC_REPORT % ""),
    ]
    for start in range(0, SYNC_ITEMS, 100):
        first_requests.append(("REPORT", collection, 1, MULTIGET % "".join(
            "<d:href>%s</d:href>" % href for href in hrefs[start:start + 100])))
    first_floor = curl_requests(server.url, first_requests, workdir, "first")

    rounds = min(args.rounds, SYNC_ROUNDS)
    values = {"first": [], "first-floor": [], "incremental": [], "incremental-floor": []}
    requests = {"first": 0, "incremental": 0}
    for i in range(-min(args.warmup, 1), rounds):
        token = sync_token(server, collection)
        changed = hrefs[(i * 37) % SYNC_ITEMS]
        uid = changed.rsplit("/", 1)[1][:-4]
        server.request("PUT", changed, event_ics(uid, "Changed in round %d" % i).encode(),
                       {"Content-Type": "text/calendar; charset=utf-8"})
        incremental_floor = curl_requests(server.url, [
            ("REPORT", collection, 0, SYNC_REPORT % token),
            ("REPORT", collection, 1, MULTIGET % ("<d:href>%s</d:href>" % changed))], workdir, "incremental")
        for figure in rotated(list(values), i):
            if figure == "first":
                ms, received, count = our_sync("first", first_env)
                if received != SYNC_ITEMS:
                    raise BenchError("a first sync received %d entries" % received)
                requests["first"] = count
            elif figure == "incremental":
                ms, received, count = our_sync("incremental", incremental_env)
                if received != 1:
                    raise BenchError("an incremental sync received %d entries, not 1" % received)
                requests["incremental"] = count
            else:
                r = runner.run(first_floor if figure == "first-floor" else incremental_floor, timeout=600)
                if r.status != 0:
                    raise BenchError("curl failed with status %d" % r.status)
                ms = r.elapsed_ms()
            if i >= 0:
                values[figure].append(ms)
            settle()
    first_ratio = median(values["first"]) / median(values["first-floor"])
    incremental_ratio = median(values["incremental"]) / median(values["incremental-floor"])
    return [
        Row("sync, %s: first sync, %d entries received (%d requests)" % (server.kind, SYNC_ITEMS, requests["first"]),
            "ms", values["first"], "curl, the same requests", values["first-floor"], "ratio <= 1.3",
            first_ratio <= 1.3),
        Row("sync, %s: incremental sync, one entry changed (%d requests)" % (server.kind, requests["incremental"]),
            "ms", values["incremental"], "curl, the same requests", values["incremental-floor"], "ratio <= 2",
            incremental_ratio <= 2),
    ]


# --- main -------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the build's bin directory")
    parser.add_argument("--lib", required=True, help="the build's lib directory")
    parser.add_argument("--rounds", type=int, default=30, help="counted runs of each figure (default 30)")
    parser.add_argument("--warmup", type=int, default=3, help="uncounted runs first (default 3)")
    parser.add_argument("--only", nargs="+", choices=SECTIONS, default=SECTIONS)
    parser.add_argument("--idle-speed", type=int, default=600, help="clock speed-up of the idle figure")
    parser.add_argument("--idle-interval", type=float, default=0.5, help="real seconds per idle run")
    parser.add_argument("--idle-real", type=float, default=0,
                        help="also count idle wake-ups over this many real seconds (a cross-check; off by default)")
    parser.add_argument("--json", help="also write every value to this file")
    args = parser.parse_args()

    if not os.environ.get("VANTREL_BENCH_PRIVATE_BUS"):
        if not shutil.which("dbus-run-session"):
            sys.exit("bench.py: dbus-run-session is missing: scripts/install-deps")
        env = dict(os.environ, VANTREL_BENCH_PRIVATE_BUS="1")
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv, env)

    started = datetime.datetime.now()
    load_before = os.getloadavg()
    workdir = tempfile.mkdtemp(prefix="vantrel-bench-")
    runner = Runner(os.path.abspath(args.bin), workdir)
    rows = []
    failures = []
    sections = {
        "process": lambda: process_section(runner, args),
        "registry": lambda: registry_section(runner, args),
        "shell": lambda: shell_section(runner, args, workdir, os.path.abspath(args.lib)),
        "demo": lambda: demo_section(runner, args, workdir),
        "idle": lambda: idle_section(runner, args, workdir, os.path.abspath(args.lib)),
        "rewrite": lambda: rewrite_section(runner, args),
        "store": lambda: store_section(runner, args),
        "sync": lambda: sync_section(runner, args, workdir),
    }
    try:
        for name in SECTIONS:
            if name not in args.only:
                continue
            progress("bench: %s ..." % name)
            t = time.monotonic()
            try:
                rows += sections[name]()
            except BenchError as e:
                failures.append("%s: %s" % (name, e))
                progress("bench: %s failed: %s" % (name, e))
            progress("bench: %s done in %.0f s" % (name, time.monotonic() - t))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    load_after = os.getloadavg()
    print("Vantrel benchmarks, %s, %d counted runs after %d warm-up runs, %d CPUs, load %.1f before, %.1f after"
          % (started.strftime("%Y-%m-%d %H:%M"), args.rounds, args.warmup, os.cpu_count(), load_before[0],
             load_after[0]))
    print()
    print_table(rows)
    for failure in failures:
        print("FAILED: " + failure)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"date": started.isoformat(), "rounds": args.rounds, "warmup": args.warmup,
                       "load": [load_before, load_after], "rows": [r.as_json() for r in rows],
                       "failures": failures}, f, indent=1)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
