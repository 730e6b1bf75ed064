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


ESCAPES = {b"\\": b"\\", b"n": b"\n", b"t": b"\t", b"r": b"\r"}
HEX = b"0123456789abcdefABCDEF"


def unescaped(word):
    """A word of a header line (bytes) read back from the escaped form the player writes it in
    (\\\\, \\n, \\t, \\r, \\xHH), or None when a backslash starts none of these."""
    out, i = bytearray(), 0
    while i < len(word):
        if word[i:i + 1] != b"\\":
            out += word[i:i + 1]
            i += 1
        elif word[i + 1:i + 2] in ESCAPES:
            out += ESCAPES[word[i + 1:i + 2]]
            i += 2
        elif word[i + 1:i + 2] == b"x" and len(word) >= i + 4 and all(c in HEX for c in word[i + 2:i + 4]):
            out.append(int(word[i + 2:i + 4], 16))
            i += 4
        else:
            return None
    return out.decode("utf-8", "surrogateescape")


def read_header(path):
    """The words of the first `# run:` and `# ends:` lines, each read back from its escaped form;
    None for a line that is not there or holds a broken escape. A byte-order mark is passed over."""
    with open(path, "rb") as f:
        text = f.read()
    if text.startswith(b"\xef\xbb\xbf"):
        text = text[3:]
    found = {}
    for line in text.split(b"\n"):
        for head in (b"# run: ", b"# ends: "):
            if line.startswith(head) and head not in found:
                words = [unescaped(w) for w in line[len(head):].split()]
                found[head] = None if None in words else words
    return found.get(b"# run: "), found.get(b"# ends: ")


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
