# SPDX-License-Identifier: LGPL-2.1-or-later
"""The library's own calls, timed by Google Benchmark programs: the part
registry and the GUI definition rewrite."""

from .common import median, run_rounds_program
from .report import Row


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
