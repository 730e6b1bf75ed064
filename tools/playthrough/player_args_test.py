#!/usr/bin/env python3
"""The machine player's command line: help on stdout with status 0, and each bad line refused with
status 2 and a reason that names what is wrong, wherever the bad option stands. A folder it cannot
enter or play and a movie it cannot write are refused with status 1 and the reason, before any
search, and leave the folder as it was. The cases of files and folders it may not write to run as
user nobody when the test runs as root, who may write anywhere: nobody runs a copy of the player in
a folder of its own, since the build may lie where only its owner may enter (a clone in /root).

  player_args_test.py PLAYER
"""
import os
import shutil
import subprocess
import sys
import tempfile

# (arguments, status, stream, words the stream must hold)
CASES = [
    (["--help"], 0, "stdout", ["usage: quillmoor-player", "--goal game", "--from MOVIE", "--states N"]),
    (["-h"], 0, "stdout", ["usage: quillmoor-player"]),
    (["--dir", "d", "--out", "m", "--play", "0", "--help"], 0, "stdout", ["usage: quillmoor-player"]),
    (["--frobnicate"], 2, "stderr", ["unknown option --frobnicate"]),
    (["--dir", "d", "--out", "m", "--frobnicate"], 2, "stderr", ["unknown option --frobnicate"]),
    (["--dir", "d", "stray"], 2, "stderr", ['unknown argument "stray"']),
    (["--frobnicate", "1", "--dir", "d"], 2, "stderr", ["unknown option --frobnicate"]),
    (["--dir", "d", "--out", "m", "--play"], 2, "stderr", ["missing value after --play"]),
    (["--dir"], 2, "stderr", ["missing value after --dir"]),
    (["--dir", "--out", "m", "--play", "0"], 2, "stderr", ["missing value after --dir"]),
    (["--dir", "d", "--out", "--play", "0"], 2, "stderr", ["missing value after --out"]),
    (["--dir", "d", "--out", "m", "--play", "0", "--harm-weight", "-5", "--frobnicate"], 2, "stderr",
     ["unknown option --frobnicate"]),
    (["--dir", "d", "--out", "m", "--play", "two"], 2, "stderr", ["--play wants a whole number", "'two'"]),
    (["--dir", "d", "--out", "m", "--play", "3x"], 2, "stderr", ["--play wants a whole number"]),
    (["--dir", "d", "--out", "m", "--play", "18"], 2, "stderr", ["--play wants a whole number from 0 to 17"]),
    (["--dir", "d", "--out", "m", "--play", "1", "--states", "0"], 2, "stderr", ["--states wants"]),
    (["--dir", "d", "--out", "m", "--play", "1", "--harm-weight", "nan"], 2, "stderr", ["--harm-weight wants a number"]),
    (["--dir", "d", "--out", "m", "--play", "1", "--goal", "nowhere"], 2, "stderr", ["unknown goal nowhere"]),
    (["--dir", "d", "--out", "m", "--goal", "game", "--play", "1"], 2, "stderr", ["--play goes with every goal but game"]),
    (["--play", "15", "--print-goal"], 0, "stdout", ["leave"]),
    (["--play", "16", "--print-goal"], 0, "stdout", ["leave"]),
    (["--play", "14", "--print-goal"], 0, "stdout", ["hall"]),
    # {tmp}: a folder holding only OLD, a pipe and a link to nothing, which every run must leave as it was.
    (["--dir", "{tmp}/none", "--out", "{tmp}/m.txt", "--play", "0"], 1, "stderr",
     ["cannot enter the data folder {tmp}/none", "No such file"]),
    (["--dir", "{tmp}/old.txt", "--out", "{tmp}/m.txt", "--play", "0"], 1, "stderr",
     ["cannot enter the data folder", "Not a directory"]),
    (["--dir", "{tmp}", "--out", "{tmp}/none/m.txt", "--play", "0"], 1, "stderr",
     ["cannot write the movie {tmp}/none/m.txt", "No such file"]),
    (["--dir", "{tmp}", "--out", "{tmp}", "--goal", "game"], 1, "stderr",
     ["cannot write the movie", "it is a folder, not a file"]),
    # The write check only looks: a pipe is never opened, a link to nothing never followed (it would
    # be replaced as the entry itself, so only the data folder stops the run).
    (["--dir", "{tmp}", "--out", "{tmp}/pipe", "--play", "0"], 1, "stderr",
     ["cannot write the movie {tmp}/pipe: it is a named pipe, not a file"]),
    (["--dir", "{tmp}", "--out", "{tmp}/dangling", "--play", "0"], 1, "stderr", ["No game data in"]),
    # A movie to go on from is read only from a plain file (as the runner's --script): status 2.
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "/dev/zero"], 2, "stderr",
     ["cannot read /dev/zero: it is a device, not a file"]),
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/pipe"], 2, "stderr",
     ["cannot read {tmp}/pipe: it is a named pipe, not a file"]),
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0"], 1, "stderr", ["No game data in"]),
    (["--dir", "{tmp}", "--out", "{tmp}/old.txt", "--play", "0"], 1, "stderr", ["No game data in"]),
    # A movie's passes come from its "# run:" line alone, range-checked as --frames is; the search
    # only then finds no data to play.
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/commented.txt"], 1, "stderr",
     ["No game data in"]),
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/longest.txt"], 1, "stderr",
     ["No game data in"]),
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/too-long.txt"], 2, "stderr",
     ["{tmp}/too-long.txt: its '# run:' line needs a whole number of passes up to 2147483647 after --frames"]),
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/days.txt"], 2, "stderr",
     ["{tmp}/days.txt: its '# run:' line needs a whole number of passes up to 2147483647 after --frames"]),
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/no-run.txt"], 2, "stderr",
     ["{tmp}/no-run.txt: no '# run:' line says how many passes it covers"]),
    # Outside text in a message is quoted escaped: a script's word, a goal, a value.
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/escapes.txt"], 2, "stderr",
     ["escapes.txt: line 2: unknown key '\\x1b]2;owned\\x07'"]),
    (["--dir", "d", "--out", "m", "--play", "1", "--goal", "\x1b[2J"], 2, "stderr", ["unknown goal \\x1b[2J"]),
    (["--dir", "d", "--out", "m", "--play", "\x1b[2J\\"], 2, "stderr", ["not '\\x1b[2J\\\\'"]),
    # An empty value is a bad value of its option.
    (["--dir", "d", "--out", "m", "--play", "0", "--from", ""], 2, "stderr", ["--from needs a file name"]),
    (["--dir", "", "--out", "m", "--play", "0"], 2, "stderr", ["--dir needs a folder name"]),
    (["--dir", "d", "--out", "", "--play", "0"], 2, "stderr", ["--out needs a file name"]),
    (["--dir", "d", "--out", "m", "--play", ""], 2, "stderr", ["--play needs a whole number from 0 to 17"]),
    # A pass count reads alike on a run line and on the command line (leading zeros taken), and the
    # run line's words are read back from the escaped form the player writes them in.
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/zeros.txt"], 1, "stderr",
     ["No game data in"]),
    (["--dir", "{tmp}", "--out", "{tmp}/m.txt", "--play", "0", "--from", "{tmp}/escaped.txt"], 1, "stderr",
     ["No game data in"]),
]

# Movies to go on from, in the folder every run leaves as it was.
MOVIES = {
    "commented.txt": "# made: quillmoor-player --frames 4000000000\n# run: --play 0 --frames 5\n"
                     "# ends: --frames 99999999999\n1 5 RIGHT # --frames 99999999999\n",
    "longest.txt": "# run: --play 0 --frames 2147483647\n",
    "too-long.txt": "# run: --play 0 --frames 2147483648\n",
    "days.txt": "# run: --play 0 --frames 99999999999\n1 5 RIGHT\n",
    "no-run.txt": "1 5 RIGHT\n",
    "escapes.txt": "# run: --frames 5\n1 2 \x1b]2;owned\x07 \x1b[2J\n",
    "zeros.txt": "# run: --play 0 --frames 00000000010\n1 5 RIGHT\n",
    "escaped.txt": "\ufeff# run: --play 0 --fr\\x61mes 1\\x30\n1 5 RIGHT\n",
}

# Run without the right to write where the movie would go: a read-only movie, a read-only folder.
UNPRIVILEGED_CASES = [
    (["--dir", "{tmp}", "--out", "{tmp}/read-only.txt", "--play", "0"], 1, "stderr",
     ["cannot write the movie {tmp}/read-only.txt: Permission denied"]),
    (["--dir", "{tmp}", "--out", "{tmp}/read-only/m.txt", "--play", "0"], 1, "stderr",
     ["cannot write the movie {tmp}/read-only/m.txt: {tmp}/read-only: Permission denied"]),
]

OLD = ("old.txt", "an old movie\n")
NOBODY = 65534

# What it prints on stdout, into a full disk: one line and status 1, never a silent success.
FULL_DISK_CASES = [["--help"], ["--play", "15", "--print-goal"]]


def full_disk_failures(player):
    """How many of FULL_DISK_CASES did not fail as they should."""
    said = "quillmoor-player: cannot write to standard output: No space left on device\n"
    bad = 0
    with open("/dev/full", "w") as full:
        for args in FULL_DISK_CASES:
            done = subprocess.run([player, *args], stdout=full, stderr=subprocess.PIPE, text=True, timeout=60)
            if done.returncode != 1 or done.stderr != said:
                print("%s > /dev/full: status %d (wanted 1), stderr %r" % (" ".join(args), done.returncode, done.stderr),
                      file=sys.stderr)
                bad += 1
    return bad


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = 0
    with tempfile.TemporaryDirectory() as tmp, tempfile.TemporaryDirectory() as own:
        # The player as the unprivileged cases run it: a copy nobody may reach, run from its folder.
        os.chmod(own, 0o755)
        player = shutil.copy(sys.argv[1], os.path.join(own, "quillmoor-player"))
        os.chmod(player, 0o755)
        old = os.path.join(tmp, OLD[0])
        with open(old, "w") as f:
            f.write(OLD[1])
        for name, text in MOVIES.items():
            with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                f.write(text)
        os.mkfifo(os.path.join(tmp, "pipe"))
        os.symlink(os.path.join(tmp, "target.txt"), os.path.join(tmp, "dangling"))
        with open(os.path.join(tmp, "read-only.txt"), "w"):
            pass
        os.chmod(os.path.join(tmp, "read-only.txt"), 0o444)
        os.mkdir(os.path.join(tmp, "read-only"), 0o555)
        os.chmod(tmp, 0o755)  # the user nobody enters it too
        found = sorted(os.listdir(tmp))
        # As root, the unprivileged cases drop to nobody; anyone else lacks the right already.
        drop = {"user": NOBODY, "group": NOBODY, "extra_groups": []} if os.geteuid() == 0 else {}
        runs = [(c, sys.argv[1], {}) for c in CASES] + [(c, player, dict(drop, cwd=own)) for c in UNPRIVILEGED_CASES]
        for (args, status, stream, words), program, as_user in runs:
            args = [a.replace("{tmp}", tmp) for a in args]
            words = [w.replace("{tmp}", tmp) for w in words]
            done = subprocess.run([program, *args], capture_output=True, text=True, timeout=60, **as_user)
            text = done.stdout if stream == "stdout" else done.stderr
            missing = [w for w in words if w not in text]
            # No message ever hands a control character on to the terminal.
            missing += ["no raw %r" % c for c in "\x1b\x07" if c in done.stderr]
            with open(old) as f:
                left = (sorted(os.listdir(tmp)), f.read())
            changed = left != (found, OLD[1])
            if done.returncode != status or missing or changed:
                print("%s: status %d (wanted %d), %s lacks %s, the folder left %s:\n%s" %
                      (" ".join(args), done.returncode, status, stream, missing, left, text), file=sys.stderr)
                bad += 1
    bad += full_disk_failures(sys.argv[1])
    print("%d passed, %d failed" % (len(runs) + len(FULL_DISK_CASES) - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
