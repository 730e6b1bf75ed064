#!/usr/bin/env python3
"""Finds a route for every goal of the designed stage parts and writes them to routes.txt.

For each stage part and character: the exit from the start and from every checkpoint; each chest
and (stage 0) each casket's key from the nearest place the player comes in before it (checkpoints,
chests and caskets as the game's area entry places them). Each search runs the real game
(quillmoor-route-search, built with the tests); they run side by side.

    tools/layouts/find_routes.py BUILD/tests/quillmoor-route-search [--jobs N] [--seconds N]
        [--only STAGE...] [--goals exit chest key] [--missing]
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys

import entry_points

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "routes.txt")

RESPAWN_DX = 200  # the player comes in this far right of the checkpoint's camera


def nearest_start(stage, x):
    """The start or checkpoint that brings the player in last before x."""
    start = 0
    for k, cam_x, _ in entry_points.start_cameras(stage):
        if k > 0 and cam_x + RESPAWN_DX <= x:
            start = k
    return start


def jobs(stages):
    for stage in stages:
        for character in (0, 1):
            for start, _, _ in entry_points.start_cameras(stage):
                yield (stage, character, start, "exit")
            for k, chest in enumerate(entry_points.chest_points(stage, character)):
                if chest is not None:
                    yield (stage, character, nearest_start(stage, chest[0]), "chest", k)
            if stage == 0:
                for k, (x, _) in enumerate(entry_points.casket_points()):
                    yield (stage, character, nearest_start(stage, x), "key", k)


def search(tool, job, seconds):
    args = [tool] + [str(a) for a in job] + ["--seconds", str(seconds)]
    done = subprocess.run(args, capture_output=True, text=True)
    tail = done.stderr.strip().splitlines()[-1:] or [""]
    return job, done.returncode, done.stdout.strip(), tail[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--seconds", type=int, default=600)
    ap.add_argument("--only", type=int, nargs="*", default=list(range(7)))
    ap.add_argument("--missing", action="store_true", help="search only the goals with no stored route")
    ap.add_argument("--goals", nargs="*", default=["exit", "chest", "key"])
    a = ap.parse_args()
    kept = {}
    if os.path.exists(OUT):
        for line in open(OUT):
            if line.strip() and not line.startswith("#"):
                kept[line.split(":")[0]] = line.rstrip("\n")
    failed = []
    found = {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        def head(job):
            h = f"stage {job[0]} character {job[1]} from {job[2]} to {job[3]}"
            return h + (f" {job[4]}" if len(job) > 4 else "")
        todo = [j for j in jobs(a.only) if j[3] in a.goals and not (a.missing and head(j) in kept)]
        running = [pool.submit(search, a.tool, j, a.seconds) for j in todo]
        for done in concurrent.futures.as_completed(running):
            job, rc, line, tail = done.result()
            print(" ".join(map(str, job)), "->", "found" if rc == 0 else "NONE", "|", tail, flush=True)
            if rc == 0:
                found[line.split(":")[0]] = line
            else:
                failed.append(job)
    # another run may have written meanwhile: keep its routes, with this run's on top
    kept = {}
    if os.path.exists(OUT):
        for line in open(OUT):
            if line.strip() and not line.startswith("#"):
                kept[line.split(":")[0]] = line.rstrip("\n")
    kept.update(found)

    def order(head):
        w = head.split()
        goal = {"exit": 0, "chest": 1, "key": 2}[w[7]]
        return (int(w[1]), int(w[3]), goal, int(w[8]) if len(w) > 8 else 0, int(w[5]))
    with open(OUT, "w") as out:
        out.write("# Made by tools/layouts/find_routes.py: routes through the designed stage parts, found by\n"
                  "# searching the player's real movement. Runs are passes then keys: R right, L left, J jump,\n"
                  "# A attack. The playability tests replay every line.\n")
        for head in sorted(kept, key=order):
            out.write(kept[head] + "\n")
    if failed:
        print("no route for:", *(" ".join(map(str, j)) for j in failed), sep="\n  ", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
