# SPDX-License-Identifier: LGPL-2.1-or-later
"""What every section of the benchmark driver shares: the statistics, starting
and timing the programs, and the order of the rounds."""

import json
import os
import select
import statistics
import subprocess
import sys
import time


class BenchError(Exception):
    pass


# --- statistics -----------------------------------------------------------

def median(values):
    return statistics.median(values)


def p90(values):
    if len(values) < 2:
        return values[0]
    return statistics.quantiles(values, n=10, method="inclusive")[8]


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


# --- Google Benchmark programs ------------------------------------------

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
