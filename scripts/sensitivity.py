#!/usr/bin/env python3
"""Sensitivity of wexa: sweeps the injected SNR of one Opera beacon in noise.

For every SNR level and seed, opera-synth writes a spectrum with one beacon
(call, frequency and start drawn from the seed, wholly inside the span) and
wexa --once processes it in a folder of its own. The same seeds are used at
every level, so the levels differ only in the beacon's strength. Noise-only
files (other seeds) count the false rows on noise alone.

A beacon counts as found when detected.txt has a row with its call, within
5 mHz of its frequency and within 6 s of its report time. Every other row
is a false row.

Run from the repository root after the release build:

    python3 scripts/sensitivity.py [--seeds 20] [--bins 1048576] [--jobs N]
"""

import argparse
import concurrent.futures
import datetime
import os
import random
import shutil
import subprocess
import sys
import tempfile

CALLS = ["Q1XYZ", "Q2ABC", "Q3DEF"]
CALL_LIST = "Q1XYZ AB12CD\r\nQ2ABC JO33AA\r\nQ3DEF IO91WM\r\n"
SETTINGS = "sourcepath=spectra/\r\npattern=*.txt\r\nsleeptime=0\r\nsettletime=0\r\nmyqth=JO22DC\r\n"
FC_HZ = 137549.986
DF_HZ = 12000.385 / 25165824
TX_S = 240 * 0.256 * 32  # one transmission at opspeed 32
SPAN_S = 1 / DF_HZ
TIME_TOLERANCE_S = 6
FREQ_TOLERANCE_HZ = 0.005


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wexa", default="build/wexa")
    parser.add_argument("--synth", default="build/opera-synth")
    parser.add_argument("--seeds", type=int, default=20, help="files per SNR level (at least 10)")
    parser.add_argument("--noise-files", type=int, default=20, help="noise-only files")
    parser.add_argument("--bins", type=int, default=1 << 20, help="bins per spectrum")
    parser.add_argument("--from-db", type=float, default=-60.0)
    parser.add_argument("--to-db", type=float, default=-36.0)
    parser.add_argument("--step-db", type=float, default=2.0)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    arguments = parser.parse_args()
    if arguments.seeds < 10:
        parser.error("--seeds must be at least 10")
    if arguments.step_db <= 0 or arguments.from_db > arguments.to_db:
        parser.error("the SNR range is empty")
    if arguments.bins < 4096:
        parser.error("--bins must be at least 4096")
    for program in (arguments.wexa, arguments.synth):
        if not os.access(program, os.X_OK):
            parser.error(f"{program} is not there: build the release first")
    return arguments


def beacon_for(seed, snr_db, bins):
    """The beacon of a seed: the same call, frequency and start at every level."""
    draw = random.Random(seed)
    half_band_hz = bins * DF_HZ / 2
    offset_hz = draw.uniform(-0.8, 0.8) * (half_band_hz - 1.0)
    start_s = draw.uniform(0.0, SPAN_S - TX_S)
    return CALLS[seed % len(CALLS)], round(FC_HZ + offset_hz, 3), snr_db, round(start_s, 1)


def moment(date_text, time_text):
    return datetime.datetime.strptime(date_text + " " + time_text, "%Y-%m-%d %H:%M:%S")


def read_rows(path):
    rows = []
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


def run_one(arguments, seed, beacon):
    """Runs opera-synth and wexa in a fresh folder; returns (found, snr error, false rows)."""
    folder = tempfile.mkdtemp(prefix="wexa-sensitivity-")
    try:
        os.mkdir(os.path.join(folder, "spectra"))
        with open(os.path.join(folder, "wexa.ini"), "w", newline="") as settings:
            settings.write(SETTINGS)
        with open(os.path.join(folder, "callsloc.txt"), "w", newline="") as calls:
            calls.write(CALL_LIST)
        command = [os.path.abspath(arguments.synth), "--out", "spectra/spectrum.txt",
                   "--truth", "truth.txt", "--bins", str(arguments.bins), "--seed", str(seed)]
        if beacon:
            command += ["--beacon", "%s,%.3f,%g,%.1f" % beacon]
        subprocess.run(command, cwd=folder, check=True)
        with open(os.path.join(folder, "log.txt"), "w") as log:
            subprocess.run([os.path.abspath(arguments.wexa), "--once"], cwd=folder, check=True,
                           stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        rows = read_rows(os.path.join(folder, "detected.txt"))
        truth = read_truth(os.path.join(folder, "truth.txt")) if beacon else None
        for index, row in enumerate(rows):
            if (truth and row["call"] == truth["call"]
                    and abs(row["freq_hz"] - truth["freq_hz"]) <= FREQ_TOLERANCE_HZ
                    and abs((row["moment"] - truth["report"]).total_seconds()) <= TIME_TOLERANCE_S):
                return True, row["snr_db"] - beacon[2], len(rows) - 1
        return False, None, len(rows)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def levels(arguments):
    count = int(round((arguments.to_db - arguments.from_db) / arguments.step_db)) + 1
    return [arguments.from_db + i * arguments.step_db for i in range(count)]


def main():
    arguments = parse_arguments()
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=arguments.jobs) as pool:
        for level in levels(arguments):
            for seed in range(1, arguments.seeds + 1):
                beacon = beacon_for(seed, level, arguments.bins)
                jobs[pool.submit(run_one, arguments, seed, beacon)] = level
        for index in range(arguments.noise_files):
            jobs[pool.submit(run_one, arguments, 100001 + index, None)] = None
        results = {}
        for job in concurrent.futures.as_completed(jobs):
            results.setdefault(jobs[job], []).append(job.result())

    print("Sensitivity of wexa --once, %d bins per file (%.0f Hz), default settings, "
          "one beacon per file." % (arguments.bins, arguments.bins * DF_HZ))
    print("Reproduce: python3 scripts/sensitivity.py --seeds %d --noise-files %d --bins %d"
          % (arguments.seeds, arguments.noise_files, arguments.bins))
    print()
    print("| injected SNR [dB] | found | share | mean reported - injected [dB] | false rows |")
    print("|---:|---:|---:|---:|---:|")
    for level in levels(arguments):
        outcomes = results.get(level, [])
        found = [error for hit, error, _ in outcomes if hit]
        false_rows = sum(extra for _, _, extra in outcomes)
        mean_error = "%+.1f" % (sum(found) / len(found)) if found else "-"
        print("| %.0f | %d/%d | %.0f%% | %s | %d |" % (
            level, len(found), len(outcomes), 100.0 * len(found) / max(len(outcomes), 1),
            mean_error, false_rows))
    noise = results.get(None, [])
    print("| noise only | - | - | - | %d in %d files |" % (sum(extra for _, _, extra in noise),
                                                          len(noise)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
