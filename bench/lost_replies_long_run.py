#!/usr/bin/env python3
"""Runs the seeded random sequence of lost and late replies (LostRepliesAtRandom in
tests/core/LostReplyTests.cpp) at many seeds and several rates, one process per seed,
several at once, and prints a table of rates against failing seeds.

    python3 bench/lost_replies_long_run.py --seeds 1-1000 --jobs 8

Each failing seed's output is kept in the log folder (default build/lost-replies-long-run),
with the environment that runs it again alone.
"""
import argparse
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys
import time

TEST = "LostRepliesAtRandom.ReadsWritesRenamesStarsAndCopiesNeverStoreAnOldProgramOrSetWhileRepliesGoAstray"
ROOT = pathlib.Path(__file__).resolve().parent.parent


def seed_list(text):
    seeds = []
    for item in text.split(","):
        first, _, last = item.partition("-")
        seeds.extend(range(int(first), int(last or first) + 1))
    return seeds


def rate_list(text):
    return [tuple(int(n) for n in pair.split("/")) for pair in text.split(",")]


def run_one(executable, lost, late, resync, relink, bursts, inquiries, handshakes, input_relinks, other_units, seed,
            timeout, copies_then_changes=0, copies_out_then_changes=0):
    env = dict(os.environ,
               LOST_REPLIES_SEED=str(seed), LOST_REPLIES_LOST=str(lost), LOST_REPLIES_LATE=str(late),
               LOST_REPLIES_RESYNC=str(resync), LOST_REPLIES_RELINK=str(relink),
               LOST_REPLIES_RESYNC_BURST=str(bursts), LOST_REPLIES_OTHER_INQUIRY=str(inquiries),
               LOST_REPLIES_OTHER_HANDSHAKE=str(handshakes), LOST_REPLIES_RELINK_INPUT=str(input_relinks),
               LOST_REPLIES_OTHER_UNIT=str(other_units), LOST_REPLIES_COPY_THEN_CHANGE=str(copies_then_changes),
               LOST_REPLIES_COPY_OUT_THEN_CHANGE=str(copies_out_then_changes))
    env.pop("LOST_REPLIES_SEEDS", None)
    try:
        done = subprocess.run([executable, "--gtest_filter=" + TEST], env=env, capture_output=True, text=True,
                              timeout=timeout)
        return done.returncode == 0, done.stdout + done.stderr
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        return False, out + f"\n(no end after {timeout} s)\n"


def first_failure(output):
    """The first line that says what went wrong: the test's own words where it has them."""
    lines = output.splitlines()
    for pattern in (r"had replaced|never reached|reached another|wrote an old|was written before it|the list showed|the list shows|is missing|nobody asked|told of replies|^program \d|^star \d|no end after",
                    r"Failure"):
        for line in lines:
            if re.search(pattern, line):
                return line.strip()
    return "(see the log)"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--executable", default=str(ROOT / "build" / "tests" / "core_tests"))
    parser.add_argument("--seeds", default="1-1000", help="seeds and ranges, e.g. 1-1000 or 3,17,40-45")
    parser.add_argument("--rates", default="0/30,30/0,10/40,40/20,60/20", help="lost/late pairs in percent")
    parser.add_argument("--resync", type=int, default=6, help="percent of steps that resync")
    parser.add_argument("--relink", type=int, default=3, help="percent of steps that take the output away and back")
    parser.add_argument("--bursts", type=int, default=0, help="percent of steps that press Resync 2-80 times in a row")
    parser.add_argument("--inquiries", type=int, default=0,
                        help="percent of steps before which another program sends a Device Inquiry on the port")
    parser.add_argument("--handshakes", type=int, default=0,
                        help="percent of steps before which another program sends a Device Inquiry and an AppNotify")
    parser.add_argument("--input-relinks", type=int, default=0,
                        help="percent of steps before which the input port is taken away and back")
    parser.add_argument("--copies-then-changes", type=int, default=0,
                        help="percent of steps before which a copy into a flash program is asked, then another change of it")
    parser.add_argument("--copies-out-then-changes", type=int, default=0,
                        help="percent of steps before which a copy out of a flash program is asked, then a change of that source")
    parser.add_argument("--other-units", type=int, default=0,
                        help="percent of steps that put another unit (device id, programs) on the ports and press Resync")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="processes at once")
    parser.add_argument("--timeout", type=int, default=300, help="seconds one seed may take")
    parser.add_argument("--logs", default=str(ROOT / "build" / "lost-replies-long-run"))
    args = parser.parse_args()

    seeds = seed_list(args.seeds)
    rates = rate_list(args.rates)
    logs = pathlib.Path(args.logs)
    failed = {rate: [] for rate in rates}
    first_message = {}
    start = time.monotonic()

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = {pool.submit(run_one, args.executable, lost, late, args.resync, args.relink, args.bursts,
                            args.inquiries, args.handshakes, args.input_relinks, args.other_units, seed,
                            args.timeout, args.copies_then_changes, args.copies_out_then_changes): (lost, late, seed)
                for (lost, late) in rates for seed in seeds}
        for count, run in enumerate(concurrent.futures.as_completed(runs), 1):
            lost, late, seed = runs[run]
            passed, output = run.result()
            if not passed:
                failed[(lost, late)].append(seed)
                folder = logs / f"lost{lost}-late{late}"
                folder.mkdir(parents=True, exist_ok=True)
                (folder / f"seed-{seed}.txt").write_text(output)
                first_message.setdefault((lost, late), (seed, first_failure(output)))
            if count % 100 == 0 or count == len(runs):
                print(f"{count}/{len(runs)} runs, {sum(len(f) for f in failed.values())} failed, "
                      f"{time.monotonic() - start:.0f} s", file=sys.stderr, flush=True)

    print(f"\nresync {args.resync} %, relink {args.relink} %, bursts of Resyncs {args.bursts} %, "
          f"other programs' inquiries {args.inquiries} %, other programs' handshakes {args.handshakes} %, "
          f"input relinks {args.input_relinks} %, copies then changes {args.copies_then_changes} %, "
          f"copies out then changes {args.copies_out_then_changes} %, "
          f"other units {args.other_units} % of steps; "
          f"seeds {args.seeds}; "
          f"{args.jobs} processes; {time.monotonic() - start:.0f} s\n")
    print("| lost/late (%) | failed/seeds | failing seeds |")
    print("| --- | ---: | --- |")
    for (lost, late) in rates:
        seeds_failed = sorted(failed[(lost, late)])
        shown = ", ".join(str(s) for s in seeds_failed[:20]) + (", ..." if len(seeds_failed) > 20 else "")
        print(f"| {lost}/{late} | {len(seeds_failed)}/{len(seeds)} | {shown} |")
    for rate, (seed, message) in first_message.items():
        print(f"\n{rate[0]}/{rate[1]}, seed {seed}: {message}")
    if any(failed.values()):
        print(f"\nLogs of the failing seeds: {logs}")
    return 1 if any(failed.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
