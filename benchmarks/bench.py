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
import json
import os
import shutil
import sys
import tempfile
import time

from benchlib.common import BenchError, Runner, progress
from benchlib.library import registry_section, rewrite_section
from benchlib.processes import process_section
from benchlib.report import print_table
from benchlib.shell import demo_section, idle_section, shell_section
from benchlib.store import store_section
from benchlib.sync import sync_section

SECTIONS = ["process", "registry", "shell", "demo", "idle", "rewrite", "store", "sync"]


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
