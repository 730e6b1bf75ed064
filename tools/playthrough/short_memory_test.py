#!/usr/bin/env python3
"""The game, headless and in a window (with SDL's dummy drivers), run under address-space limits
from far too little to enough. Wherever memory runs out, on the main thread or on a picture
decoder's, no run may end by a signal: it plays on, or says "not enough memory" with status 1.
A picture that cannot be decoded for want of memory is logged as such.

  short_memory_test.py HEADLESS GAME DATA
"""
import os
import resource
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from replay_movie import fresh_folder

# Megabytes of address space: the lowest ones fail before the game has loaded, the highest ones
# load most of it and fail only among the pictures, or not at all.
LIMITS_MB = list(range(150, 1301, 50))
FRAMES = "30"


def run_limited(program, data, limit_mb, extra):
    """(status, stderr, the run's log) for program on a fresh folder of the set under limit_mb."""
    def limit():
        size = limit_mb << 20
        resource.setrlimit(resource.RLIMIT_AS, (size, size))

    with tempfile.TemporaryDirectory() as work:
        fresh_folder(data, work)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        args = [program, "--dir", work, "--play", "0", "--frames", FRAMES]
        args += [a.replace("WORK", work) for a in extra]
        try:
            done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                                  preexec_fn=limit, timeout=300)
        except subprocess.TimeoutExpired:
            return None, "did not end in 300 s", ""
        log_path = os.path.join(work, "Log.txt")
        log = open(log_path, errors="replace").read() if os.path.exists(log_path) else ""
        return done.returncode, done.stderr.decode(errors="replace"), log


def problem(name, status, err):
    """'' when a limited run ended as it may, else what is wrong."""
    if status is None:
        return err
    if status < 0:
        return f"ended by signal {-status}: {err.strip()[-300:]!r}"
    if status == 0:
        return ""
    lines = err.strip().splitlines()
    if status == 1 and lines and lines[-1] == f"{name}: not enough memory":
        return ""
    return f"status {status}: {err.strip()[-300:]!r}"


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    headless, game, data = sys.argv[1:]
    runs = [(headless, limit, ["--screenshot", "WORK/shot.png"]) for limit in LIMITS_MB]
    runs += [(game, limit, []) for limit in LIMITS_MB]
    with ThreadPoolExecutor(max_workers=min(4, len(os.sched_getaffinity(0)))) as pool:
        results = list(pool.map(lambda r: run_limited(r[0], data, r[1], r[2]), runs))
    failures = []
    pictures_refused = 0
    for (program, limit, _), (status, err, log) in zip(runs, results):
        name = os.path.basename(program)
        wrong = problem(name, status, err)
        if wrong:
            failures.append(f"{name} under {limit} MB: {wrong}")
        pictures_refused += sum(1 for line in log.splitlines()
                                if "/img/" in line and line.endswith(": not enough memory"))
        print(f"{name} under {limit} MB: status {status}")
    if pictures_refused == 0:
        failures.append("no run logged a picture refused for want of memory")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
