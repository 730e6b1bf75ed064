#!/usr/bin/env python3
"""Runs the machine player twice on one goal, the second time with every core kept busy beside it,
and checks that both runs write the same movie: its budgets are counted in states, not seconds, so
how fast the machine runs must not change what it finds. The movie is then replayed through the
headless runner, which must reach the end its `# ends:` line claims: the player wrote down the keys
it played, to the last pass of each.

  same_movie_test.py PLAYER HEADLESS DATA AREA [PLAYER ARGUMENTS...]

Exit status 0 when the two movies are the same byte for byte and replay to their end, 1 when not
(or a run failed).
"""
import filecmp
import os
import subprocess
import sys
import tempfile

from replay_movie import fresh_folder, replay

# Each busy process spins until its own deadline, so one outlives the test by a few minutes at most
# even when the test is killed before it can end them.
BUSY_SECONDS = 300
BUSY = "import time\nend = time.monotonic() + %d\nwhile time.monotonic() < end: pass" % BUSY_SECONDS


def play(player, data, area, extra, out):
    with tempfile.TemporaryDirectory() as work:
        fresh_folder(data, work)
        done = subprocess.run([player, "--dir", work, "--play", str(area), "--out", out, *extra],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        print("the player failed: " + done.stderr.strip()[-2000:], file=sys.stderr)
    return done.returncode == 0


def main():
    if len(sys.argv) < 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    player, headless, data, area, extra = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    with tempfile.TemporaryDirectory() as outs:
        quiet, loaded = os.path.join(outs, "quiet.txt"), os.path.join(outs, "loaded.txt")
        if not play(player, data, area, extra, quiet):
            return 1
        busy = [subprocess.Popen([sys.executable, "-c", BUSY]) for _ in range(os.cpu_count() or 2)]
        try:
            ok = play(player, data, area, extra, loaded)
        finally:
            for process in busy:
                process.kill()
                process.wait()
        if not ok:
            return 1
        if not filecmp.cmp(quiet, loaded, shallow=False):
            print("the loaded run wrote another movie", file=sys.stderr)
            subprocess.run(["diff", quiet, loaded], stdout=sys.stderr)
            return 1
        reached, why = replay(headless, data, quiet)
        if not reached:
            print("the movie replayed by the runner: " + why, file=sys.stderr)
            return 1
    print("area %s: the same movie with the machine loaded, and it replays to its end" % area)
    return 0


if __name__ == "__main__":
    sys.exit(main())
