#!/usr/bin/env python3
"""The machine player's MOVIE.partial, written when no way is found, is made afresh whatever stands
by its name: a link (to nothing, or to a file outside) is removed and never written through, an old
file is replaced. A folder or a named pipe there is named and left (the pipe never waited on), and
a write that fails (files limited to no bytes, as on a full disk) keeps the old movie byte for byte
and leaves no temporary file. Every argument written into it stays a word of its header line,
escaped, and reads back.

  player_writes_test.py PLAYER DATA
"""
import os
import re
import resource
import signal
import stat
import subprocess
import sys
import tempfile

from replay_movie import fresh_folder, read_header, unescaped

KEPT = "kept\n"

# (what stands at MOVIE.partial, how to make it there given the folder outside)
CASES = [
    ("a link to nothing outside", lambda entry, outside: os.symlink(os.path.join(outside, "made.txt"), entry)),
    ("a link to a file outside", lambda entry, outside: os.symlink(os.path.join(outside, "kept.txt"), entry)),
    ("an old movie", lambda entry, outside: open(entry, "w").write("an old movie\n")),
]

OLD = "an old movie\n"

# (what stands at MOVIE.partial, how to make it, whether the disk is full, what stderr must say)
KEPT_CASES = [
    ("a folder", lambda entry: os.makedirs(os.path.join(entry, "in")), False, "it is a folder, not a file"),
    ("a named pipe", lambda entry: os.mkfifo(entry), False, "it is a named pipe, not a file"),
    ("an old movie on a full disk", lambda entry: open(entry, "w").write(OLD), True, "File too large"),
]


def full_disk():
    # The limit's signal is left at its default, as a shell's `ulimit -f` leaves it.
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))


def run_kept_case(player, data, make, full, said):
    """'' when what stood at MOVIE.partial is left as it was and the failure named, else what went wrong."""
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as outs:
        fresh_folder(data, work)
        movie = os.path.join(outs, "m.txt")
        partial = movie + ".partial"
        make(partial)
        try:
            done = subprocess.run([player, "--dir", work, "--out", movie, "--play", "0", "--states", "1"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120,
                                  preexec_fn=full_disk if full else None)
        except subprocess.TimeoutExpired:
            return "the player waited (on a pipe?)"
        problems = []
        if done.returncode != 1:
            problems.append("status %d, wanted 1" % done.returncode)
        if "cannot write %s: %s" % (partial, said) not in done.stderr:
            problems.append("stderr lacks %r: %s" % (said, done.stderr.strip()[-500:]))
        if os.path.isdir(partial):
            if os.listdir(partial) != ["in"]:
                problems.append("the folder changed")
        elif stat.S_ISFIFO(os.lstat(partial).st_mode):
            pass
        elif open(partial).read() != OLD:
            problems.append("the old movie changed")
        if sorted(os.listdir(outs)) != ["m.txt.partial"]:
            problems.append("left beside it: %s" % sorted(os.listdir(outs)))
        return "; ".join(problems)


def run_case(player, data, what, make):
    """'' when the case behaves, else what went wrong."""
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as outs, \
            tempfile.TemporaryDirectory() as outside:
        fresh_folder(data, work)
        with open(os.path.join(outside, "kept.txt"), "w") as f:
            f.write(KEPT)
        movie = os.path.join(outs, "m.txt")
        partial = movie + ".partial"
        make(partial, outside)
        # One state is too few to reach any goal, so the search fails at once and writes MOVIE.partial.
        try:
            done = subprocess.run([player, "--dir", work, "--out", movie, "--play", "0", "--states", "1"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
        except subprocess.TimeoutExpired:
            return "the player waited (on a pipe?)"
        problems = []
        if done.returncode != 1:
            problems.append("status %d, wanted 1: %s" % (done.returncode, done.stderr.strip()[-500:]))
        if not stat.S_ISREG(os.lstat(partial).st_mode):
            problems.append("MOVIE.partial is not a plain file")
        else:
            with open(partial) as f:
                if "# ends: nearest" not in f.read():
                    problems.append("MOVIE.partial lacks the nearest state's way")
        if os.path.lexists(movie):
            problems.append("a movie was written")
        with open(os.path.join(outside, "kept.txt")) as f:
            if sorted(os.listdir(outside)) != ["kept.txt"] or f.read() != KEPT:
                problems.append("the folder outside changed: %s" % sorted(os.listdir(outside)))
        return "; ".join(problems)


def run_escape_case(player, data):
    """'' when every argument the player writes into MOVIE.partial stays in its header line (a path
    holding newlines and a key line, control characters, spaces) and reads back, else what went wrong."""
    from_name = "from\n1 400 LEFT\n# \x1b]0;t\x07 .txt"
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as outs:
        fresh_folder(data, work)
        source = os.path.join(outs, from_name)
        with open(source, "w") as f:
            f.write("# run: --play 0 --frames 5\n")
        movie = os.path.join(outs, "m.txt")
        done = subprocess.run([player, "--dir", work, "--out", movie, "--play", "0", "--states", "1", "--from", source],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
        if done.returncode != 1:
            return "status %d, wanted 1: %s" % (done.returncode, done.stderr[-500:])
        with open(movie + ".partial", "rb") as f:
            lines = f.read().split(b"\n")
        problems = []
        key_line = re.compile(rb"^[0-9]+ [0-9]+( [A-Z]+)+$")
        strays = [line for line in lines[:-1] if not line.startswith(b"# ") and not key_line.match(line)]
        if strays or b"1 400 LEFT" in lines or lines[-1] != b"":
            problems.append("lines of its own: %r" % strays)
        if any(c in line for line in lines for c in b"\x1b\x07\r"):
            problems.append("a control character written raw")
        made = [line for line in lines if line.startswith(b"# made: ")]
        words = made[0].split()[2:] if made else []
        if "--from" not in [unescaped(w) for w in words] or source not in [unescaped(w) for w in words]:
            problems.append("the made line does not read back: %r" % made)
        run, ends = read_header(movie + ".partial")
        if not run or run[:-1] != ["--play", "0", "--character", "0", "--difficulty", "0", "--frames"] or \
                not run[-1].isdigit() or ends != ["nearest"]:
            problems.append("header read back as %r, %r" % (run, ends))
        return "; ".join(problems)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = 0
    wrong = run_escape_case(sys.argv[1], sys.argv[2])
    if wrong:
        print("escaped arguments: %s" % wrong, file=sys.stderr)
        bad += 1
    for what, make in CASES:
        wrong = run_case(sys.argv[1], sys.argv[2], what, make)
        if wrong:
            print("%s: %s" % (what, wrong), file=sys.stderr)
            bad += 1
    for what, make, full, said in KEPT_CASES:
        wrong = run_kept_case(sys.argv[1], sys.argv[2], make, full, said)
        if wrong:
            print("%s: %s" % (what, wrong), file=sys.stderr)
            bad += 1
    print("%d passed, %d failed" % (len(CASES) + len(KEPT_CASES) + 1 - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
