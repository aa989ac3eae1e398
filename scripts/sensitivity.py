#!/usr/bin/env python3
"""Sensitivity of wexa: sweeps the injected SNR of one Opera beacon in noise.

For every SNR level and seed, opera-synth writes a spectrum with one beacon
(call, frequency and start drawn from the seed, wholly inside the span) and
wexa --once processes it in a folder of its own. The same seeds are used at
every level, so the levels differ only in the beacon's strength. Noise-only
files (other seeds) and carrier-only files (several steady and slowly
drifting carriers from -48 to -30 dB, no beacon) count the false rows.

The call list holds --calls calls (the first three are Q1XYZ, Q2ABC, Q3DEF);
the beacon is one of them. --sensitive runs the sensitive search
(sensitive=1) instead of the default one; --both runs both on every file and
shows them side by side.

A beacon counts as found when detected.txt has a row with its call, within
5 mHz of its frequency and within 6 s of its report time. Every other row
is a false row.

Run from the repository root after the release build:

    python3 scripts/sensitivity.py [--seeds 20] [--bins 1048576] [--calls 3]
                                   [--sensitive | --both] [--jobs 8]
"""

import argparse
import datetime
import multiprocessing
import os
import random
import shutil
import string
import subprocess
import sys
import tempfile

FIRST_CALLS = ["Q1XYZ", "Q2ABC", "Q3DEF"]
FIRST_LOCATORS = ["AB12CD", "JO33AA", "IO91WM"]
SETTINGS = "sourcepath=spectra/\r\npattern=*.txt\r\nsleeptime=0\r\nsettletime=0\r\nmyqth=JO22DC\r\n"
FC_HZ = 137549.986
DF_HZ = 12000.385 / 25165824
TX_S = 240 * 0.256 * 32  # one transmission at opspeed 32
SPAN_S = 1 / DF_HZ
TIME_TOLERANCE_S = 6
FREQ_TOLERANCE_HZ = 0.005
MAX_JOBS = 8  # the machine is shared
NOISE_SEED = 100001
CARRIER_SEED = 200001
CARRIERS_PER_FILE = 6
CARRIER_DRIFT_HZ_PER_H = 0.02  # "slow": up to about 25 bins over the span


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wexa", default="build/wexa")
    parser.add_argument("--synth", default="build/opera-synth")
    parser.add_argument("--seeds", type=int, default=20, help="files per SNR level (at least 10)")
    parser.add_argument("--noise-files", type=int, default=20, help="noise-only files")
    parser.add_argument("--carrier-files", type=int, default=0, help="carrier-only files")
    parser.add_argument("--bins", type=int, default=1 << 20, help="bins per spectrum")
    parser.add_argument("--calls", type=int, default=3, help="calls in the list (at least 3)")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--sensitive", action="store_true", help="the sensitive search")
    mode.add_argument("--both", action="store_true", help="both searches on every file")
    parser.add_argument("--from-db", type=float, default=-60.0)
    parser.add_argument("--to-db", type=float, default=-36.0)
    parser.add_argument("--step-db", type=float, default=2.0)
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, MAX_JOBS))
    arguments = parser.parse_args()
    if arguments.seeds < 10:
        parser.error("--seeds must be at least 10")
    if arguments.step_db <= 0 or arguments.from_db > arguments.to_db:
        parser.error("the SNR range is empty")
    if arguments.bins < 4096:
        parser.error("--bins must be at least 4096")
    if arguments.calls < 3:
        parser.error("--calls must be at least 3")
    if not 1 <= arguments.jobs <= MAX_JOBS:
        parser.error("--jobs must be 1 to %d" % MAX_JOBS)
    for program in (arguments.wexa, arguments.synth):
        if not os.access(program, os.X_OK):
            parser.error(f"{program} is not there: build the release first")
    return arguments


def call_list(count):
    """The first three calls, then made-up ones; each has a digit and a locator."""
    draw = random.Random(count)
    calls, locators = list(FIRST_CALLS), list(FIRST_LOCATORS)
    while len(calls) < count:
        call = "Q%d%s" % (draw.randrange(10), "".join(draw.choice(string.ascii_uppercase)
                                                      for _ in range(3)))
        if call in calls:
            continue
        calls.append(call)
        locators.append("%s%s%d%d%s%s" % (draw.choice("ABCDEFGHIJKLMNOPQR"),
                                          draw.choice("ABCDEFGHIJKLMNOPQR"),
                                          draw.randrange(10), draw.randrange(10),
                                          draw.choice("ABCDEFGHIJKLMNOPQRSTUVWX"),
                                          draw.choice("ABCDEFGHIJKLMNOPQRSTUVWX")))
    return calls, "".join("%s %s\r\n" % pair for pair in zip(calls, locators))


def beacon_for(seed, snr_db, bins, calls):
    """The beacon of a seed: the same call, frequency and start at every level."""
    draw = random.Random(seed)
    half_band_hz = bins * DF_HZ / 2
    offset_hz = draw.uniform(-0.8, 0.8) * (half_band_hz - 1.0)
    start_s = draw.uniform(0.0, SPAN_S - TX_S)
    call = calls[seed % len(calls)] if len(calls) > 3 else calls[seed % 3]
    return call, round(FC_HZ + offset_hz, 3), snr_db, round(start_s, 1)


def carriers_for(seed, bins):
    """Steady and slowly drifting carriers from -48 to -30 dB, half of them drifting."""
    draw = random.Random(seed)
    reach_hz = bins * DF_HZ / 2 - 1.0
    options = []
    for index in range(CARRIERS_PER_FILE):
        drift = draw.uniform(-CARRIER_DRIFT_HZ_PER_H, CARRIER_DRIFT_HZ_PER_H) if index % 2 else 0.0
        options += ["--carrier", "%.4f,%.1f,%.4f" % (FC_HZ + draw.uniform(-0.9, 0.9) * reach_hz,
                                                      draw.uniform(-48.0, -30.0), drift)]
    return options


def moment(date_text, time_text):
    return datetime.datetime.strptime(date_text + " " + time_text, "%Y-%m-%d %H:%M:%S")


def read_rows(path):
    rows = []
    if not os.path.exists(path):
        return rows
    with open(path, encoding="ascii", errors="replace") as detected:
        for line in detected:
            line = line.rstrip("\r\n")
            if len(line) < 76:
                continue
            snr_text = line[55:60].strip().replace("-.", "-0.")
            rows.append({
                "moment": moment(line[0:10], line[11:19]),
                "call": line[20:26].strip(),
                "freq_hz": float(line[35:45]),
                "snr_db": float("0" + snr_text if snr_text.startswith(".") else snr_text),
            })
    return rows


def read_truth(path):
    with open(path, encoding="ascii") as truth:
        for line in truth:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            return {"call": fields[0], "freq_hz": float(fields[1]),
                    "report": moment(fields[7], fields[8])}
    return None


def judge(rows, truth, injected_db):
    """(found, reported - injected SNR, false rows) of one run."""
    for row in rows:
        if (truth and row["call"] == truth["call"]
                and abs(row["freq_hz"] - truth["freq_hz"]) <= FREQ_TOLERANCE_HZ
                and abs((row["moment"] - truth["report"]).total_seconds()) <= TIME_TOLERANCE_S):
            return True, row["snr_db"] - injected_db, len(rows) - 1
    return False, None, len(rows)


def run_wexa(arguments, folder, sensitive):
    with open(os.path.join(folder, "wexa.ini"), "w", newline="") as settings:
        settings.write(SETTINGS + ("sensitive=1\r\n" if sensitive else ""))
    detected = os.path.join(folder, "detected.txt")
    for stale in (detected, os.path.join(folder, "dirdone.txt")):
        if os.path.exists(stale):
            os.remove(stale)
    with open(os.path.join(folder, "log.txt"), "w") as log:
        subprocess.run([os.path.abspath(arguments.wexa), "--once"], cwd=folder, check=True,
                       stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    return read_rows(detected)


def modes(arguments):
    if arguments.both:
        return [False, True]
    return [arguments.sensitive]


def run_one(job):
    """One spectrum in a fresh folder, every mode on it; a list of judge() per mode."""
    arguments, seed, beacon, signals = job
    folder = tempfile.mkdtemp(prefix="wexa-sensitivity-")
    try:
        os.mkdir(os.path.join(folder, "spectra"))
        with open(os.path.join(folder, "callsloc.txt"), "w", newline="") as calls:
            calls.write(call_list(arguments.calls)[1])
        command = [os.path.abspath(arguments.synth), "--out", "spectra/spectrum.txt",
                   "--truth", "truth.txt", "--bins", str(arguments.bins), "--seed", str(seed)]
        if beacon:
            command += ["--beacon", "%s,%.3f,%g,%.1f" % beacon]
        subprocess.run(command + signals, cwd=folder, check=True)
        truth = read_truth(os.path.join(folder, "truth.txt")) if beacon else None
        injected_db = beacon[2] if beacon else 0.0
        return [judge(run_wexa(arguments, folder, sensitive), truth, injected_db)
                for sensitive in modes(arguments)]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def levels(arguments):
    count = int(round((arguments.to_db - arguments.from_db) / arguments.step_db)) + 1
    return [arguments.from_db + i * arguments.step_db for i in range(count)]


def half_point(shares):
    """[dB] where the found share crosses 50 %, interpolated between levels; None if never."""
    for (low_db, low), (high_db, high) in zip(shares, shares[1:]):
        if low < 0.5 <= high:
            return low_db + (0.5 - low) / (high - low) * (high_db - low_db)
    return None


def main():
    arguments = parse_arguments()
    calls = call_list(arguments.calls)[0]
    keys, jobs = [], []
    for level in levels(arguments):
        for seed in range(1, arguments.seeds + 1):
            keys.append(level)
            jobs.append((arguments, seed, beacon_for(seed, level, arguments.bins, calls), []))
    for index in range(arguments.noise_files):
        keys.append("noise")
        jobs.append((arguments, NOISE_SEED + index, None, []))
    for index in range(arguments.carrier_files):
        keys.append("carrier")
        jobs.append((arguments, CARRIER_SEED + index, None,
                     carriers_for(CARRIER_SEED + index, arguments.bins)))
    with multiprocessing.Pool(arguments.jobs) as pool:
        outcomes = pool.map(run_one, jobs, chunksize=1)
    results = {}
    for key, outcome in zip(keys, outcomes):
        results.setdefault(key, []).append(outcome)

    names = ["sensitive" if sensitive else "default" for sensitive in modes(arguments)]
    print("Sensitivity of wexa --once, %d bins per file (%.0f Hz), %d calls in the list, "
          "one beacon per file; %s search." % (arguments.bins, arguments.bins * DF_HZ,
                                               arguments.calls, " and ".join(names)))
    print("Reproduce: python3 scripts/sensitivity.py --seeds %d --noise-files %d "
          "--carrier-files %d --bins %d --calls %d --from-db %g --to-db %g --step-db %g%s"
          % (arguments.seeds, arguments.noise_files, arguments.carrier_files, arguments.bins,
             arguments.calls, arguments.from_db, arguments.to_db, arguments.step_db,
             " --both" if arguments.both else " --sensitive" if arguments.sensitive else ""))
    print()
    header = "| injected SNR [dB] |"
    rule = "|---:|"
    for name in names:
        header += " %s found | %s reported - injected [dB] | %s false rows |" % (name, name, name)
        rule += "---:|---:|---:|"
    print(header)
    print(rule)
    shares = [[] for _ in names]
    for level in levels(arguments):
        line = "| %.0f |" % level
        for mode, _ in enumerate(names):
            runs = [outcome[mode] for outcome in results.get(level, [])]
            found = [error for hit, error, _ in runs if hit]
            share = len(found) / max(len(runs), 1)
            shares[mode].append((level, share))
            mean_error = "%+.1f" % (sum(found) / len(found)) if found else "-"
            line += " %.0f%% | %s | %d |" % (100.0 * share, mean_error,
                                             sum(extra for _, _, extra in runs))
        print(line)
    for key, what in (("noise", "noise only"), ("carrier", "carriers only")):
        runs = results.get(key, [])
        if not runs:
            continue
        line = "| %s (%d files) |" % (what, len(runs))
        for mode, _ in enumerate(names):
            line += " - | - | %d |" % sum(outcome[mode][2] for outcome in runs)
        print(line)
    print()
    for mode, name in enumerate(names):
        point = half_point(shares[mode])
        print("%s search: 50%% found at %s" % (name, "%.1f dB" % point if point is not None
                                                 else "no crossing in the range"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
