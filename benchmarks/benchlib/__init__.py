# SPDX-License-Identifier: LGPL-2.1-or-later
"""The sections of benchmarks/bench.py, one concern each."""
