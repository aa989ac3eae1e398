#!/usr/bin/env python3
"""Measures the tail constant C1 of the sensitive search's statistic.

Under noise alone the largest z of one candidate against n calls exceeds T
with probability close to n C1 T^2 Q(T) (Q the Gaussian upper tail); the
threshold of the sensitive search solves K n C1 T^2 Q(T) = senspfa with the
C1 built into wexa (src/detect/sensitive_threshold.hpp).

opera-synth writes noise-only spectra; wexa --once runs them with
sensitive=1 and verbose=2, which shows every candidate's z ("sens" lines).
From the share of candidates above T the script prints C1 at several T.

Run from the repository root after the release build:

    python3 scripts/sensitive_c1.py [--files 1000] [--calls 11] [--jobs 8]
"""

import argparse
import math
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sensitivity  # noqa: E402

FIRST_SEED = 500001
LINE = re.compile(r"^sens +\d+ +[-\d.]+Hz z +(-?[\d.]+) T +([\d.]+)")
LEVELS = [4.5, 5.0, 5.5, 6.0, 6.2, 6.4, 6.6, 6.8]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wexa", default="build/wexa")
    parser.add_argument("--synth", default="build/opera-synth")
    parser.add_argument("--files", type=int, default=1000, help="noise-only files")
    parser.add_argument("--bins", type=int, default=1 << 20, help="bins per spectrum")
    parser.add_argument("--calls", type=int, default=11, help="calls in the list (at least 3)")
    parser.add_argument("--jobs", type=int,
                        default=min(os.cpu_count() or 1, sensitivity.MAX_JOBS))
    arguments = parser.parse_args()
    if arguments.files < 1 or arguments.calls < 3 or arguments.bins < 4096:
        parser.error("--files at least 1, --calls at least 3, --bins at least 4096")
    if not 1 <= arguments.jobs <= sensitivity.MAX_JOBS:
        parser.error("--jobs must be 1 to %d" % sensitivity.MAX_JOBS)
    return arguments


def scores_of(job):
    """Every candidate's z of one noise-only file, and the threshold wexa used."""
    arguments, seed = job
    folder = tempfile.mkdtemp(prefix="wexa-c1-")
    try:
        os.mkdir(os.path.join(folder, "spectra"))
        with open(os.path.join(folder, "callsloc.txt"), "w", newline="") as calls:
            calls.write(sensitivity.call_list(arguments.calls)[1])
        with open(os.path.join(folder, "wexa.ini"), "w", newline="") as settings:
            settings.write(sensitivity.SETTINGS + "sensitive=1\r\nverbose=2\r\n")
        subprocess.run([os.path.abspath(arguments.synth), "--out", "spectra/noise.txt",
                        "--bins", str(arguments.bins), "--seed", str(seed)], cwd=folder,
                       check=True)
        log = subprocess.run([os.path.abspath(arguments.wexa), "--once"], cwd=folder,
                             check=True, stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, errors="replace").stdout
        found = [LINE.match(line) for line in log.splitlines()]
        return [(float(m.group(1)), float(m.group(2))) for m in found if m]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def tail(x):
    return 0.5 * math.erfc(x / math.sqrt(2.0))


def main():
    arguments = parse_arguments()
    jobs = [(arguments, FIRST_SEED + index) for index in range(arguments.files)]
    with multiprocessing.Pool(arguments.jobs) as pool:
        per_file = pool.map(scores_of, jobs, chunksize=4)
    scores = [z for found in per_file for z, _ in found]
    threshold = next((t for found in per_file for _, t in found), float("nan"))
    count = len(scores)
    print("C1 of the sensitive statistic: %d noise-only files of %d bins, %d calls, "
          "%d candidates." % (arguments.files, arguments.bins, arguments.calls, count))
    print("Reproduce: python3 scripts/sensitive_c1.py --files %d --bins %d --calls %d"
          % (arguments.files, arguments.bins, arguments.calls))
    print()
    print("| T | candidates with z > T | share | C1 = share / (n T^2 Q(T)) |")
    print("|---:|---:|---:|---:|")
    for level in LEVELS:
        above = sum(1 for z in scores if z > level)
        share = above / max(count, 1)
        c1 = share / (arguments.calls * level * level * tail(level))
        print("| %.1f | %d | %.2e | %.0f |" % (level, above, share, c1))
    above = sum(1 for z in scores if z > threshold)
    print()
    print("wexa's threshold for these settings: T = %.3f; candidates above it: %d "
          "(false rows per file: %.4f)" % (threshold, above, above / arguments.files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
