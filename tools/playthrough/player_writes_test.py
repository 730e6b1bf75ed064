#!/usr/bin/env python3
"""The machine player's MOVIE.partial, written when no way is found, is made afresh whatever stands
by its name: a link (to nothing, or to a file outside) is replaced as the entry itself and never
written through, an old file is replaced, and a write that fails (files limited to no bytes, as on a
full disk) keeps the old movie byte for byte and leaves no temporary file. A folder or a named pipe
at MOVIE.partial, or at MOVIE.so-far in a whole game, is refused before the search begins; a movie
so far that cannot be written is said once and the search goes on. The movie's folder is held from
the start, before the player enters the data folder and however long the working folder's path:
swapped for a link to elsewhere during the search, MOVIE.partial still goes into it; removed, the
failure says so.
Every argument written into it stays a word of its header line, escaped, and reads back.

  player_writes_test.py PLAYER DATA
"""
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile

from replay_movie import fresh_folder, read_header, unescaped

KEPT = "kept\n"
PATH_MAX = 4096

# (what stands at MOVIE.partial, how to make it there given the folder outside)
CASES = [
    ("a link to nothing outside", lambda entry, outside: os.symlink(os.path.join(outside, "made.txt"), entry)),
    ("a link to a file outside", lambda entry, outside: os.symlink(os.path.join(outside, "kept.txt"), entry)),
    ("an old movie", lambda entry, outside: open(entry, "w").write("an old movie\n")),
]

OLD = "an old movie\n"

# (what stands at MOVIE.partial, how to make it, whether the disk is full, what stderr must say)
KEPT_CASES = [
    ("an old movie on a full disk", lambda entry: open(entry, "w").write(OLD), True, "File too large"),
]

# (what, the companion's suffix, how to make it, the search's arguments, what stderr must say)
REFUSED_CASES = [
    ("a folder at MOVIE.partial", ".partial", lambda entry: os.makedirs(os.path.join(entry, "in")),
     ["--play", "0"], "it is a folder, not a file"),
    ("a named pipe at MOVIE.partial", ".partial", os.mkfifo, ["--play", "0"], "it is a named pipe, not a file"),
    ("a folder at MOVIE.so-far", ".so-far", lambda entry: os.makedirs(os.path.join(entry, "in")),
     ["--goal", "game"], "it is a folder, not a file"),
]


def run_refused_case(player, data, suffix, make, args, said):
    """'' when the search is refused before it begins and what stood there left as it was."""
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as outs:
        fresh_folder(data, work)
        movie = os.path.join(outs, "m.txt")
        entry = movie + suffix
        make(entry)
        before = os.lstat(entry)
        try:
            done = subprocess.run([player, "--dir", work, "--out", movie, "--states", "1", *args],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            return "the player waited (on a pipe?)"
        problems = []
        if done.returncode != 1:
            problems.append("status %d, wanted 1" % done.returncode)
        if done.stderr != "quillmoor-player: cannot write %s: %s\n" % (entry, said):
            problems.append("stderr is not the refusal alone: %s" % done.stderr.strip()[-500:])
        after = os.lstat(entry)
        if (after.st_mode, after.st_ino) != (before.st_mode, before.st_ino):
            problems.append("what stood there changed")
        if sorted(os.listdir(outs)) != [os.path.basename(entry)]:
            problems.append("left beside it: %s" % sorted(os.listdir(outs)))
        return "; ".join(problems)


def run_so_far_failure(player, data):
    """'' when a whole game whose movie so far cannot be written says so once and goes on."""
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as outs:
        fresh_folder(data, work)
        movie = os.path.join(outs, "m.txt")
        done = subprocess.run([player, "--dir", work, "--out", movie, "--goal", "game", "--states", "1"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=300,
                              preexec_fn=full_disk)
        problems = []
        line = "quillmoor-player: cannot write %s.so-far: File too large (the search goes on)\n" % movie
        if done.stderr.count(line) != 1:
            problems.append("not said once: %s" % done.stderr.strip()[-800:])
        if "cannot write %s.partial: File too large" % movie not in done.stderr:
            problems.append("the search did not go on to its end: %s" % done.stderr.strip()[-500:])
        if done.returncode != 1:
            problems.append("status %d, wanted 1" % done.returncode)
        if os.listdir(outs):
            problems.append("left: %s" % sorted(os.listdir(outs)))
        return "; ".join(problems)


def holds_folder(pid, folder):
    """Whether the process pid has folder open."""
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
    except OSError:
        return False
    for fd in fds:
        try:
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == folder:
                return True
        except OSError:
            pass
    return False


def swap_for_link(outs, moved, elsewhere):
    os.rename(outs, moved)
    os.symlink(elsewhere, outs)


def remove(outs, moved, elsewhere):
    shutil.rmtree(outs)


def run_changed_folder(player, data, change):
    """'' when MOVIE.partial goes into the folder held from the start, swapped for a link meanwhile,
    or when a failure to write it into that folder, removed meanwhile, says so."""
    with tempfile.TemporaryDirectory() as base:
        work, outs, moved, elsewhere = (os.path.join(base, n) for n in ("work", "outs", "moved", "elsewhere"))
        for folder in (work, outs, elsewhere):
            os.mkdir(folder)
        fresh_folder(data, work)
        movie = os.path.join(outs, "m.txt")
        child = subprocess.Popen([player, "--dir", work, "--out", movie, "--play", "0", "--states", "300"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # The folder is held right after the options are read, long before the search ends.
        swapped = False
        while child.poll() is None:
            if holds_folder(child.pid, os.path.realpath(outs)):
                child.send_signal(signal.SIGSTOP)
                swapped = not os.path.lexists(movie + ".partial")
                change(outs, moved, elsewhere)
                child.send_signal(signal.SIGCONT)
                break
        _, err = child.communicate(timeout=300)
        problems = []
        if not swapped:
            problems.append("the search ended before the folder was changed")
        if child.returncode != 1:
            problems.append("status %d, wanted 1: %s" % (child.returncode, err.strip()[-500:]))
        if change is remove:
            if "quillmoor-player: cannot write %s.partial: its folder was removed\n" % movie not in err:
                problems.append("the failure is not said: %s" % err.strip()[-500:])
        elif not os.path.isfile(os.path.join(moved, "m.txt.partial")):
            problems.append("no MOVIE.partial in the folder held: %s" % sorted(os.listdir(moved)))
        if os.listdir(elsewhere):
            problems.append("written elsewhere: %s" % sorted(os.listdir(elsewhere)))
        return "; ".join(problems)


def enter_deep_folder(length):
    """Enters folders below the working one, one at a time, until its path is length bytes long
    (past PATH_MAX no call can name it whole); the names entered."""
    names = []
    now = len(os.getcwd())
    while now < length:
        size = min(200, length - now - 1)
        if length - now - 1 - size == 1:
            size -= 1
        name = "d" * size
        os.mkdir(name)
        os.chdir(name)
        names.append(name)
        now += 1 + size
    return names


def leave_deep_folder(names):
    for name in reversed(names):
        os.chdir("..")
        shutil.rmtree(name)


def run_deep_folder(player, data):
    """'' when a relative MOVIE goes where the player was started, not into the data folder it then
    enters, however long the path of where it was started: just short of PATH_MAX (where that path
    and the movie's name no longer fit one path) and past it."""
    problems = []
    started = os.getcwd()
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as base:
        fresh_folder(data, work)
        for length in (PATH_MAX - 4, PATH_MAX + 100):
            os.chdir(base)
            names = enter_deep_folder(length)
            try:
                done = subprocess.run([player, "--dir", work, "--out", "m.txt", "--play", "0", "--states", "1"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
                if done.returncode != 1:
                    problems.append("%d: status %d, wanted 1: %s" % (length, done.returncode, done.stderr.strip()[-500:]))
                if not os.path.isfile("m.txt.partial"):
                    problems.append("%d: no MOVIE.partial where the player was started" % length)
                if os.path.lexists(os.path.join(work, "m.txt.partial")):
                    problems.append("%d: MOVIE.partial written into the data folder" % length)
                    os.remove(os.path.join(work, "m.txt.partial"))
            finally:
                leave_deep_folder(names)
    os.chdir(started)
    return "; ".join(problems)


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
        done = subprocess.run([player, "--dir", work, "--out", movie, "--play", "0", "--states", "1"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120,
                              preexec_fn=full_disk if full else None)
        problems = []
        if done.returncode != 1:
            problems.append("status %d, wanted 1" % done.returncode)
        if "cannot write %s: %s" % (partial, said) not in done.stderr:
            problems.append("stderr lacks %r: %s" % (said, done.stderr.strip()[-500:]))
        if os.path.isdir(partial):
            if os.listdir(partial) != ["in"]:
                problems.append("the folder changed")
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
    for what, suffix, make, args, said in REFUSED_CASES:
        wrong = run_refused_case(sys.argv[1], sys.argv[2], suffix, make, args, said)
        if wrong:
            print("%s: %s" % (what, wrong), file=sys.stderr)
            bad += 1
    for what, run in [("a movie so far that cannot be written", run_so_far_failure),
                      ("the movie's folder swapped for a link", lambda p, d: run_changed_folder(p, d, swap_for_link)),
                      ("the movie's folder removed", lambda p, d: run_changed_folder(p, d, remove)),
                      ("a working folder with a long path", run_deep_folder)]:
        wrong = run(sys.argv[1], sys.argv[2])
        if wrong:
            print("%s: %s" % (what, wrong), file=sys.stderr)
            bad += 1
    print("%d passed, %d failed" % (len(CASES) + len(KEPT_CASES) + len(REFUSED_CASES) + 5 - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
