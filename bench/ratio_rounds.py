#!/usr/bin/env python3
"""Times a command against its peer in interleaved rounds and reports the ratio ours / peer.

Every round runs the prepare command, then one of the two commands, then the prepare command
again and the other one; which of the two goes first alternates from round to round, so that a
slow minute of the machine falls on both. The ratio of each round is ours / peer, and a series
reports the median of its rounds' ratios (with the lowest and highest); several series show how
stable the figure is. Each case is one line of a JSON file:

  {"name": "...", "prepare": "shell command", "ours": "shell command", "peer": "shell command",
   "goal": 1.3}

Usage: ratio_rounds.py CASES.json [--rounds N] [--series S] [--markdown OUT.md]
"""
import argparse
import json
import statistics
import subprocess
import sys
import time


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, shell=True, check=True, executable="/bin/bash")
    return time.perf_counter() - start


def run_case(case, rounds):
    ratios, ours_times, peer_times = [], [], []
    for r in range(rounds):
        order = ("ours", "peer") if r % 2 == 0 else ("peer", "ours")
        took = {}
        for which in order:
            subprocess.run(case["prepare"], shell=True, check=True, executable="/bin/bash")
            took[which] = timed(case[which])
        ours_times.append(took["ours"])
        peer_times.append(took["peer"])
        ratios.append(took["ours"] / took["peer"])
    return ratios, ours_times, peer_times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cases")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--series", type=int, default=2)
    parser.add_argument("--markdown")
    args = parser.parse_args()
    with open(args.cases) as f:
        cases = [json.loads(line) for line in f if line.strip()]
    rows = ["| case | series | ratio (median) | lowest | highest | ours (median s) | peer (median s) | goal |",
            "|---|---|---|---|---|---|---|---|"]
    for case in cases:
        for s in range(args.series):
            ratios, ours, peer = run_case(case, args.rounds)
            goal = case.get("goal")
            row = "| {} | {} | {:.2f} | {:.2f} | {:.2f} | {:.3f} | {:.3f} | {} |".format(
                case["name"], s + 1, statistics.median(ratios), min(ratios), max(ratios),
                statistics.median(ours), statistics.median(peer),
                "" if goal is None else "<= {:.2f}{}".format(goal, "" if statistics.median(ratios) <= goal else " (missed)"))
            rows.append(row)
            print(row, flush=True)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    sys.exit(main())
