#!/usr/bin/env python3
"""Plays `game --headless --play-all` over a range of seeds and prints one table:
each mission, how many seeds it was won on, and the seeds lost with their reasons.

    python3 tools/bot_seeds.py [--seeds N | --from A --to B] [-j K] [--game BIN]
                               [--content DIR] [--out-dir DIR]

Each seed's JSON is kept in the output folder (seed-N.json, with its printed table in
seed-N.txt), so a loss can be looked at afterwards. The seeds run K at a time.
Exit status: 0 when every mission was won on every seed, 1 otherwise, 2 when a run
could not be made at all.
"""

import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def play(game, content, out_dir, seed):
    """One --play-all run; its missions (a list), or an error text."""
    out = os.path.join(out_dir, "seed-%d.json" % seed)
    cmd = [game, "--headless", "--play-all", "--seed", str(seed), "--out", out]
    if content:
        cmd += ["--content", content]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    with open(os.path.join(out_dir, "seed-%d.txt" % seed), "w") as f:
        f.write(proc.stdout)
    try:
        with open(out) as f:
            return json.load(f)["missions"]
    except (OSError, ValueError, KeyError) as e:
        return "no report (exit %d): %s" % (proc.returncode, e)


def short_reason(m):
    reason = m.get("reason", m.get("outcome", "?"))
    return reason if len(reason) <= 60 else reason[:57] + "..."


def table(seeds, runs):
    """The sweep's table, one row per mission in play-all order."""
    order, rows = [], {}
    for seed in seeds:
        missions = runs[seed]
        if isinstance(missions, str):
            continue
        for m in missions:
            name = m.get("mission", "?")
            if name not in rows:
                order.append(name)
                rows[name] = {"won": 0, "played": 0, "lost": [], "health": [], "known": "knownLoss" in m}
            row = rows[name]
            row["played"] += 1
            if m.get("outcome") == "won":
                row["won"] += 1
                row["health"].append(m.get("health", -1))
            else:
                row["lost"].append((seed, short_reason(m)))
    lines = ["%-18s %6s %11s  %s" % ("mission", "wins", "min health", "seeds lost")]
    for name in order:
        row = rows[name]
        wins = "%d/%d" % (row["won"], row["played"])
        low = str(min(row["health"])) if row["health"] else "-"
        lost = "; ".join("%d: %s" % lr for lr in row["lost"]) or "-"
        mark = "  [known loss]" if row["known"] else ""
        lines.append("%-18s %6s %11s  %s%s" % (name, wins, low, lost, mark))
    for seed in seeds:
        if isinstance(runs[seed], str):
            lines.append("seed %d: %s" % (seed, runs[seed]))
    all_won = all(not isinstance(runs[s], str) for s in seeds) and all(
        r["won"] == r["played"] for r in rows.values())
    return "\n".join(lines), all_won


def main():
    p = argparse.ArgumentParser(description="The bot's --play-all over many seeds, as one table.")
    p.add_argument("--seeds", type=int, default=11, help="seeds 1..N (default 11)")
    p.add_argument("--from", dest="first", type=int, help="first seed (with --to)")
    p.add_argument("--to", dest="last", type=int, help="last seed (with --from)")
    p.add_argument("-j", "--jobs", type=int, default=3, help="runs at once (default 3)")
    p.add_argument("--game", default=os.path.join(ROOT, "build", "bin", "game"))
    p.add_argument("--content", help="content folder (default: the game's own)")
    p.add_argument("--out-dir", default=os.path.join(ROOT, "build", "bot-seeds"),
                   help="where each seed's JSON is kept (default build/bot-seeds)")
    a = p.parse_args()
    if (a.first is None) != (a.last is None):
        p.error("--from and --to go together")
    seeds = list(range(a.first, a.last + 1)) if a.first is not None else list(range(1, a.seeds + 1))
    if not seeds or a.jobs < 1:
        p.error("no seeds to play")
    if not os.access(a.game, os.X_OK):
        print("bot_seeds: %s is not a program (build the game first)" % a.game, file=sys.stderr)
        return 2
    os.makedirs(a.out_dir, exist_ok=True)
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        results = pool.map(lambda s: play(a.game, a.content, a.out_dir, s), seeds)
        runs = dict(zip(seeds, results))
    text, all_won = table(seeds, runs)
    print(text)
    print("seeds %d-%d, JSON in %s" % (seeds[0], seeds[-1], a.out_dir))
    if all(isinstance(runs[s], str) for s in seeds):
        return 2
    return 0 if all_won else 1


if __name__ == "__main__":
    sys.exit(main())
