# SPDX-License-Identifier: LGPL-2.1-or-later
"""The demo's store: opening a 100 000-note store, adding one note."""

from .common import median, run_rounds_program
from .report import Row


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
