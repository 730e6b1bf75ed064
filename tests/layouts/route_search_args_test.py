#!/usr/bin/env python3
"""The route search's command line: help on stdout with status 0 wherever it stands, and each bad
line refused with status 2 and a reason naming what is wrong, before any search begins; every word
given is quoted escaped, so none reaches the terminal raw.

  route_search_args_test.py ROUTE_SEARCH
"""
import os
import subprocess
import sys

# A weight no search takes: a line that gets as far as it is refused for it alone, so these rows show
# every argument before it was taken, the highest of each range among them.
BAD_WEIGHT = {"QM_ROUTE_WEIGHT": "heavy"}
WEIGHT_ONLY = ["QM_ROUTE_WEIGHT wants a number"]

# (arguments, environment, status, stream, words the stream must hold)
CASES = [
    (["--help"], {}, 0, "stdout", ["usage: quillmoor-route-search", "--states N", "QM_ROUTE_WEIGHT"]),
    (["-h"], {}, 0, "stdout", ["usage: quillmoor-route-search"]),
    (["9", "x", "0", "nowhere", "--bogus", "--help"], {}, 0, "stdout", ["usage: quillmoor-route-search"]),
    (["6", "1", "2", "key", "4", "--states", "2147483647", "--seconds", "1e9"], BAD_WEIGHT, 2, "stderr", WEIGHT_ONLY),
    (["0", "0", "0", "chest", "1", "--seconds", "0.5"], BAD_WEIGHT, 2, "stderr", WEIGHT_ONLY),
    (["0", "0", "0", "chest", "--states", "1"], BAD_WEIGHT, 2, "stderr", WEIGHT_ONLY),
    (["0", "0", "0", "exit"], {"QM_ROUTE_WEIGHT": "-1"}, 2, "stderr", WEIGHT_ONLY),
    ([], {}, 2, "stderr", ["missing STAGE"]),
    (["0", "0", "0"], {}, 2, "stderr", ["missing the goal"]),
    (["0", "0", "--states", "5"], {}, 2, "stderr", ["missing START"]),
    (["7", "0", "0", "exit"], {}, 2, "stderr", ["STAGE wants 0-6", "'7'"]),
    (["-1", "0", "0", "exit"], {}, 2, "stderr", ["STAGE wants 0-6", "'-1'"]),
    (["0", "2", "0", "exit"], {}, 2, "stderr", ["CHARACTER wants 0 or 1", "'2'"]),
    (["0", "0", "3", "exit"], {}, 2, "stderr", ["START wants 0-2", "'3'"]),
    (["0", "0", "1x", "exit"], {}, 2, "stderr", ["START wants 0-2", "'1x'"]),
    (["0", "0", "0", "door"], {}, 2, "stderr", ["unknown goal door"]),
    (["0", "0", "0", "chest", "2"], {}, 2, "stderr", ["INDEX of chest wants 0-1", "'2'"]),
    (["0", "0", "0", "key", "5"], {}, 2, "stderr", ["INDEX of key wants 0-4", "'5'"]),
    # A key past the caskets the stage part holds as the player comes in: refused, not searched for.
    (["1", "0", "0", "key", "0"], {}, 2, "stderr", ["stage 1 start 0 has no casket, so no key 0"]),
    (["6", "1", "2", "key", "4"], {}, 2, "stderr", ["stage 6 start 2 has no casket, so no key 4"]),
    (["0", "0", "0", "exit", "1"], {}, 2, "stderr", ['unknown argument "1"']),
    (["0", "0", "0", "exit", "--bogus", "3"], {}, 2, "stderr", ["unknown option --bogus"]),
    (["0", "0", "0", "exit", "--states"], {}, 2, "stderr", ["missing value after --states"]),
    (["0", "0", "0", "exit", "--states", "--seconds", "5"], {}, 2, "stderr", ["missing value after --states"]),
    (["0", "0", "0", "exit", "--states", "0"], {}, 2, "stderr", ["--states wants a whole number", "'0'"]),
    (["0", "0", "0", "exit", "--states", "2147483648"], {}, 2, "stderr", ["--states wants a whole number"]),
    (["0", "0", "0", "exit", "--states", "1e3"], {}, 2, "stderr", ["--states wants a whole number"]),
    (["0", "0", "0", "exit", "--seconds", "nan"], {}, 2, "stderr", ["--seconds wants a number", "'nan'"]),
    (["0", "0", "0", "exit", "--seconds", "-1"], {}, 2, "stderr", ["--seconds wants a number", "'-1'"]),
    (["0", "0", "0", "exit", "--states", ""], {}, 2, "stderr", ["--states needs a number"]),
    # Every word given is quoted escaped: none reaches the terminal raw (ESC, BEL, the 8-bit CSI byte,
    # a character that reorders text).
    ([b"\x1b]0;PWNED\x07", "0", "0", "exit"], {}, 2, "stderr", ["STAGE wants 0-6, not '\\x1b]0;PWNED\\x07'"]),
    (["0", b"\x9b2J", "0", "exit"], {}, 2, "stderr", ["CHARACTER wants 0 or 1, not '\\x9b2J'"]),
    (["0", "0", "\u202e1", "exit"], {}, 2, "stderr", ["START wants 0-2, not '\\xe2\\x80\\xae1'"]),
    (["0", "0", "0", b"\x1b[2J\x9b"], {}, 2, "stderr", ["unknown goal \\x1b[2J\\x9b"]),
    (["0", "0", "0", "chest", "\x07"], {}, 2, "stderr", ["INDEX of chest wants 0-1, not '\\x07'"]),
    (["0", "0", "0", "exit", "--states", b"\x9b1"], {}, 2, "stderr", ["--states wants a whole number", "'\\x9b1'"]),
    (["0", "0", "0", "exit", "--seconds", "\x1b[2J"], {}, 2, "stderr", ["--seconds wants a number", "'\\x1b[2J'"]),
    (["0", "0", "0", "exit"], {"QM_ROUTE_WEIGHT": b"\x1b]0;x\x07\x9b"}, 2, "stderr",
     ["QM_ROUTE_WEIGHT wants a number", "'\\x1b]0;x\\x07\\x9b'"]),
]

# Bytes a terminal acts on, which no message may hand on.
RAW = [b"\x1b", b"\x07", b"\x9b", "\u202e".encode()]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = 0
    for args, env, status, stream, words in CASES:
        environment = {os.fsencode(k): v for k, v in os.environb.items() if k != b"QM_ROUTE_WEIGHT"}
        environment.update({os.fsencode(k): os.fsencode(v) for k, v in env.items()})
        done = subprocess.run([sys.argv[1], *args], capture_output=True, timeout=60, env=environment)
        raw = done.stdout if stream == "stdout" else done.stderr
        text = raw.decode("utf-8", "surrogateescape")
        missing = [w for w in words if w not in text]
        missing += ["no raw %r" % b for b in RAW if b in done.stdout + done.stderr]
        if done.returncode != status or missing:
            print("%r %r: status %d (wanted %d), %s lacks %s:\n%r" % (env, args, done.returncode, status, stream,
                                                                    missing, text), file=sys.stderr)
            bad += 1
    print("%d passed, %d failed" % (len(CASES) - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
