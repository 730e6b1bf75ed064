#!/usr/bin/env python3
"""Replays an input movie through the headless runner in a fresh folder holding a data set, and checks
that the game's state afterwards holds the fields of the movie's `# ends:` line.

  replay_movie.py HEADLESS DATA MOVIE

Exit status 0 when it does, 1 when it does not (saying which field differs), 2 on bad input.
"""
import json
import os
import subprocess
import sys
import tempfile


def read_header(path):
    run = ends = None
    with open(path) as f:
        for line in f:
            if line.startswith("# run: "):
                run = line[len("# run: "):].split()
            elif line.startswith("# ends: "):
                ends = line[len("# ends: "):].split()
            if run is not None and ends is not None:
                break
    return run, ends


def fresh_folder(data, work):
    """The set's files linked into an empty folder, so no run reads another's save files."""
    for name in os.listdir(data):
        if name.endswith(".qvk"):
            os.symlink(os.path.join(data, name), os.path.join(work, name))


def replay(headless, data, path):
    """(True, "") when the replay leaves the fields its ends line names, else (False, why)."""
    run, ends = read_header(path)
    if run is None or ends is None or len(ends) % 2:
        return False, "no '# run:' and '# ends: KEY VALUE ...' lines"
    with tempfile.TemporaryDirectory() as work:
        fresh_folder(data, work)
        dump = os.path.join(work, "state.json")
        done = subprocess.run([headless, "--dir", work, *run, "--script", os.path.abspath(path), "--dump", dump],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            return False, "the runner failed: " + done.stderr.strip()
        with open(dump) as f:
            state = json.load(f)
    for key, value in zip(ends[0::2], ends[1::2]):
        if str(state.get(key)) != value:
            return False, "%s is %s after the replay, not %s" % (key, state.get(key), value)
    return True, ""


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    ok, why = replay(*sys.argv[1:])
    print("%s: %s" % (os.path.basename(sys.argv[3]), "reaches its end" if ok else why))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
