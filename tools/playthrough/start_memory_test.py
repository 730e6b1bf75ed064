#!/usr/bin/env python3
"""Every program under address-space limits of one megabyte after another, from too little for the
loader to enough: nothing large is allocated before main, so wherever the loader has done its work,
a program that asks for little (its help) succeeds, and one that asks for more (a dump) says "not
enough memory" with status 1, the headless game among them, whose data folder is not to blame. No
run ends by a signal.

  start_memory_test.py GAME HEADLESS DATA_TOOL PLAYER DATA
"""
import os
import resource
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from replay_movie import fresh_folder

LIMITS_MB = range(8, 81)


def run_limited(args, limit_mb):
    """(status, stderr) of args under limit_mb."""
    def limit():
        size = limit_mb << 20
        resource.setrlimit(resource.RLIMIT_AS, (size, size))

    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, preexec_fn=limit,
                          timeout=60)
    return done.returncode, done.stderr.decode(errors="replace")


def loader_failed(status, err):
    """The dynamic loader stopped before the program began: a library that cannot be mapped, or its
    own plain "out of memory"."""
    return status == 127 and ("error while loading shared libraries" in err or err == "out of memory\n")


def check(game, headless, data_tool, player, data):
    """0 when every run under every limit ended as it may, else 1."""
    # (arguments, whether it may run short once started)
    commands = [([program, "--help"], False) for program in (game, headless, data_tool, player)]
    commands += [([data_tool, "dump-frames"], True), ([player, "--play", "15", "--print-goal"], False),
                 ([headless, "--dir", data, "--play", "0", "--frames", "3"], True)]
    runs = [(args, limit) for args, _ in commands for limit in LIMITS_MB]
    with ThreadPoolExecutor(max_workers=min(4, len(os.sched_getaffinity(0)))) as pool:
        results = dict(zip(((" ".join(a), l) for a, l in runs), pool.map(lambda r: run_limited(*r), runs)))
    failures = []
    for args, may_run_short in commands:
        name = os.path.basename(args[0])
        started = 0
        for limit in LIMITS_MB:
            status, err = results[(" ".join(args), limit)]
            if loader_failed(status, err):
                continue
            started += 1
            short = status == 1 and err == f"{name}: not enough memory\n"
            if not (status == 0 or (may_run_short and short)):
                failures.append(f"{' '.join(args)} under {limit} MB: status {status}: {err.strip()[-300:]!r}")
        if started == 0:
            failures.append(f"{' '.join(args)}: the loader failed under every limit up to {LIMITS_MB[-1]} MB")
        print(f"{' '.join(args)}: past the loader under {started} of {len(LIMITS_MB)} limits")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    game, headless, data_tool, player, data = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        fresh_folder(data, work)
        return check(game, headless, data_tool, player, work)


if __name__ == "__main__":
    sys.exit(main())
