#!/usr/bin/env python3
"""Runs the machine player on one stage part from data folders whose paths differ only in length, and
from two working folders, and checks that every run ends normally and writes the same movie. The
lengths of the paths the game keeps move its blocks about the heap, so a search that put back
anything the heap holds would end differently (or crash) from one folder to the next.

  folder_paths_test.py PLAYER DATA AREA STATES

Exit status 0 when every run exits 0 with the same movie, byte for byte; 1 when not.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

from replay_movie import fresh_folder

LENGTHS = range(1, 17)


def run(player, root, n, area, states):
    """(status, movie bytes or None, the end of stderr) of the run from the folder of length n."""
    folder = os.path.join(root, "L" + "x" * n)
    data, movie = os.path.join(folder, "set"), os.path.join(folder, "m.txt")
    # Half the runs start in the root, half in the folder that holds the data.
    cwd = folder if n % 2 else root
    done = subprocess.run([player, "--dir", data, "--play", area, "--states", states, "--out", movie], cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    text = None
    if os.path.exists(movie):
        with open(movie, "rb") as f:
            text = f.read()
    return done.returncode, text, done.stderr.decode("utf-8", "replace").strip()[-600:]


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    player, data, area, states = sys.argv[1:]
    root = tempfile.mkdtemp()
    try:
        for n in LENGTHS:
            os.makedirs(os.path.join(root, "L" + "x" * n, "set"))
            fresh_folder(data, os.path.join(root, "L" + "x" * n, "set"))
        jobs = len(os.sched_getaffinity(0))
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(lambda n: run(player, root, n, area, states), LENGTHS))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    failed = False
    first = results[0][1]
    for n, (status, movie, err) in zip(LENGTHS, results):
        if status != 0:
            how = "by signal %d" % -status if status < 0 else "with status %d" % status
            print("folder of length %d: the player ended %s: %s" % (n, how, err), file=sys.stderr)
            failed = True
        elif movie != first:
            print("folder of length %d: another movie than the folder of length 1's" % n, file=sys.stderr)
            failed = True
    if failed:
        return 1
    print("area %s: the same movie from %d folders" % (area, len(LENGTHS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
