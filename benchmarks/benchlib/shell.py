# SPDX-License-Identifier: LGPL-2.1-or-later
"""The shell's window: the small shell with 1 to 100 components, the demo
shell to its first window shown and its memory, and the idle shell's wake-ups."""

import glob
import os
import shutil
import subprocess
import time

from .common import BenchError, Server, median, rotated, rounds_of, settle
from .report import Row

FAKETIME_LIBS = [
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
    "/usr/lib/faketime/libfaketimeMT.so.1",
]


# --- the small shell, 1 to 100 components -----------------------------------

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


# --- the demo shell ------------------------------------------------------------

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


# --- the idle shell ------------------------------------------------------------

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
