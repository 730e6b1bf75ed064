#!/usr/bin/env python3
"""Searches the input movies of tools/playthrough/movies/ with the machine player, side by side, and
checks each by replaying it through the headless runner.

  make_movies.py BUILD DATA [--only AREA...] [--characters 0 1] [--difficulties 0 1 2] [--jobs N]
                 [--states N] [--missing] [--check]

BUILD holds quillmoor-player and quillmoor-headless (a build without the sanitizers); DATA is the
placeholder set (`quillmoor-data build-placeholder DATA`). The player chooses each area's goal itself
(`quillmoor-player --play AREA --print-goal` says which). Its budgets are states searched, so running
several side by side changes how long they take, never what they find. A movie is written only when
its replay reaches the end the player reported; what failed is left as NAME.partial (the way to the
nearest state) with the search's output in NAME.log beside it.
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import time

from replay_movie import fresh_folder, replay

HERE = os.path.dirname(os.path.abspath(__file__))
MOVIES = os.path.join(HERE, "movies")


def movie_name(area, character, difficulty):
    return os.path.join(MOVIES, "area%02d_c%d_d%d.txt" % (area, character, difficulty))


def search(build, data, area, character, difficulty, states, variants):
    """Each variant of the search's settings in turn, until one finds a movie that replays."""
    for n, variant in enumerate(variants):
        result = search_once(build, data, area, character, difficulty, states, variant.split(), n)
        if result[3]:
            return result
    return result


def search_once(build, data, area, character, difficulty, states, extra, tag):
    out = movie_name(area, character, difficulty)
    work = tempfile.TemporaryDirectory()
    fresh_folder(data, work.name)
    args = [os.path.join(build, "quillmoor-player"), "--dir", work.name, "--out", out + ".new",
            "--play", str(area), "--character", str(character), "--difficulty", str(difficulty),
            "--states", str(states), "--memory-mb", "2500", *extra]
    began = time.time()
    with open(out + ".log", "a" if tag else "w") as log:
        status = subprocess.run(args, stdout=log, stderr=subprocess.STDOUT).returncode
    took = time.time() - began
    work.cleanup()
    if status != 0:
        if os.path.exists(out + ".new.partial"):
            os.replace(out + ".new.partial", out + ".partial")
        return area, character, difficulty, False, took, "no way found"
    ok, why = replay(os.path.join(build, "quillmoor-headless"), data, out + ".new")
    if not ok:
        return area, character, difficulty, False, took, "replay differs: " + why
    os.replace(out + ".new", out)
    for stale in (out + ".partial", out + ".log"):
        if os.path.exists(stale):
            os.remove(stale)
    return area, character, difficulty, True, took, ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("data")
    ap.add_argument("--only", type=int, nargs="*", default=list(range(0, 15, 2)) + list(range(1, 14, 2)) + [17])
    ap.add_argument("--characters", type=int, nargs="*", default=[0, 1])
    ap.add_argument("--difficulties", type=int, nargs="*", default=[0, 1, 2])
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--states", type=int, default=450000, help="states a search takes at most")
    ap.add_argument("--missing", action="store_true", help="only goals without a movie")
    ap.add_argument("--check", action="store_true", help="replay the movies there are, search nothing")
    ap.add_argument("--variants", nargs="*", default=["", "--stretch 600 --harm-weight 2000 --states 100000",
                                                      "--stretch 600 --harm-weight 2000 --states 150000 --fight-cell 24 "
                                                      "--fight-bucket 15"],
                    help="settings of the search tried in turn on a goal (a later --states wins)")
    a = ap.parse_args()
    build, data = os.path.abspath(a.build), os.path.abspath(a.data)
    os.makedirs(MOVIES, exist_ok=True)
    goals = [(area, c, d) for area in a.only for c in a.characters for d in a.difficulties]
    if a.check:
        bad = 0
        wholes = [os.path.join(MOVIES, "wholegame_c%d.txt" % c) for c in a.characters]
        for path in [movie_name(*g) for g in goals] + wholes:
            if os.path.exists(path):
                ok, why = replay(os.path.join(build, "quillmoor-headless"), data, path)
                print("%-24s %s" % (os.path.basename(path), "ok" if ok else why), flush=True)
                bad += not ok
        return 1 if bad else 0
    if a.missing:
        goals = [g for g in goals if not os.path.exists(movie_name(*g))]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = [pool.submit(search, build, data, *g, a.states, a.variants) for g in goals]
        for run in concurrent.futures.as_completed(runs):
            area, c, d, ok, took, why = run.result()
            print("area %2d character %d difficulty %d: %s in %.0f s %s" % (area, c, d, "found" if ok else "FAILED",
                                                                            took, why), flush=True)
            failed += not ok
    print("%d of %d goals without a movie" % (failed, len(goals)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
