#!/usr/bin/env python3
"""Runs the machine player on one stage part from data folders whose paths differ only in length, and
from two working folders, and checks that every run ends normally and writes the same movie. The
lengths of the paths the game keeps move its blocks about the heap, so a search that put back
anything the heap holds would end differently (or crash) from one folder to the next; such a fault
shows at a few lengths only. So the data folder's whole path takes every length from 20 to 60
characters: the folders are made under a root of a known, short length straight under /tmp,
whatever TMPDIR names.

  folder_paths_test.py PLAYER DATA AREA STATES

Exit status 0 when every run exits 0 with the same movie, byte for byte; 1 when not.
"""
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys

from replay_movie import fresh_folder

LENGTHS = range(20, 61)  # of the data folder's whole path
ROOT_FORM = "/tmp/qm%04d"
SET = "set"


def short_root():
    """A new folder of its own whose path is as long as ROOT_FORM makes it."""
    for _ in range(1000):
        root = ROOT_FORM % random.randrange(10000)
        try:
            os.mkdir(root, 0o700)
            return root
        except FileExistsError:
            continue
    raise RuntimeError("no free name of the form " + ROOT_FORM)


def folder_for(root, length):
    """The folder that holds the data folder (SET) whose whole path is length characters long."""
    pad = length - len(root) - len("/L/" + SET)
    assert pad >= 0, "the root is too long for a data folder of %d characters" % length
    folder = os.path.join(root, "L" + "x" * pad)
    assert len(os.path.join(folder, SET)) == length
    return folder


def run(player, root, length, area, states):
    """(status, movie bytes or None, the end of stderr) of the run from the data folder of that length."""
    folder = folder_for(root, length)
    data, movie = os.path.join(folder, SET), os.path.join(folder, "m.txt")
    # Half the runs start in the root, half in the folder that holds the data.
    cwd = folder if length % 2 else root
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
    root = short_root()
    try:
        for n in LENGTHS:
            os.makedirs(os.path.join(folder_for(root, n), SET))
            fresh_folder(data, os.path.join(folder_for(root, n), SET))
        jobs = len(os.sched_getaffinity(0))
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(lambda n: run(player, root, n, area, states), LENGTHS))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    failed = False
    # The movie of the first run that ended normally, which every other is held to.
    first = next(((n, movie) for n, (status, movie, _) in zip(LENGTHS, results) if status == 0), (None, None))
    for n, (status, movie, err) in zip(LENGTHS, results):
        if status != 0:
            how = "by signal %d" % -status if status < 0 else "with status %d" % status
            print("data folder of %d characters: the player ended %s: %s" % (n, how, err), file=sys.stderr)
            failed = True
        elif movie != first[1]:
            print("data folder of %d characters: another movie than from the one of %d" % (n, first[0]),
                  file=sys.stderr)
            failed = True
    if failed:
        return 1
    print("area %s: the same movie from data folders of %d to %d characters" % (area, LENGTHS[0], LENGTHS[-1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
