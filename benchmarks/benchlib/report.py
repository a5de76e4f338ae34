# SPDX-License-Identifier: LGPL-2.1-or-later
"""The table the driver prints: one row per figure, beside its floor."""

import sys

from .common import median, p90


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
