#!/usr/bin/env python3
"""Watches the machine player, under gdb, at the moment it begins to copy the game's globals: just after
it made them read-only, on the first write to one. The bytes its copies hold are those made read-only
then, but the service section's. Checks that

  - every table the game builds on first use (a function-local static's guard) is built by then: one
    built later would come back unbuilt with an older copy, and be built, and its end registered,
    once more;
  - nothing but our own code's objects lies in those bytes: a C or C++ library object copied into the
    program (stdout, __libc_single_threaded) would be put back under the library that owns it.
    Of the compiler's start file, only what is never written while main runs.

  copied_globals_test.py PLAYER DATA OBJECTS   (OBJECTS: the program's object files, separated by ';')

Exit status 0 when both hold, 1 when not (each fault named).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from replay_movie import fresh_folder

# The compiler's start file's objects: a pointer to itself, and a flag set once the program ends.
START_FILES = {"__dso_handle", "completed.0"}
MAPPING = re.compile(r"^\s*0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+([r-][w-][x-][ps])")


def symbols(path):
    """(address, size, name) of every sized object nm finds in a file."""
    out = subprocess.run(["nm", "-S", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "bBdDvV":
            yield int(fields[0], 16), int(fields[1], 16), fields[3]


def names_defined(paths):
    out = subprocess.run(["nm", "--defined-only", *paths], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1] for line in out.splitlines() if len(line.split()) == 3}


def address_of(player, name):
    out = subprocess.run(["nm", "--defined-only", player], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] == name:
            return int(fields[0], 16)
    raise SystemExit("%s: no symbol %s" % (player, name))


def mappings(text):
    """(start, end, writable) of each mapping gdb listed."""
    found = []
    for line in text.splitlines():
        m = MAPPING.match(line)
        if m:
            found.append((int(m.group(1), 16), int(m.group(2), 16), m.group(3)[1] == "w"))
    return found


def made_read_only(before, after):
    """The runs of bytes writable in before and not in after."""
    runs = []
    for start, end, writable in after:
        if writable:
            continue
        for b_start, b_end, b_writable in before:
            lo, hi = max(start, b_start), min(end, b_end)
            if b_writable and lo < hi:
                runs.append((lo, hi))
    return runs


def watch(player, data, guards):
    """gdb's output of a short search, stopped on its first write to a read-only global, with the
    mappings before the copies began and then, __data_start's address and each guard's first byte."""
    commands = ["set pagination off", "set confirm off", "set startup-with-shell off",
                "break sigaction if $rdi == 11", "run", "echo @before\\n", "info proc mappings", "delete",
                "continue", "echo @after\\n", "info proc mappings", "echo @data_start\\n",
                "output/x (long)&__data_start", "echo \\n@guards\\n"]
    commands += ["output *(unsigned char*)((long)&__data_start + %d)\necho \\n" % offset for offset in guards]
    commands += ["echo @end\\n", "kill", "quit"]
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "set"))
        fresh_folder(data, os.path.join(work, "set"))
        script = os.path.join(work, "watch.gdb")
        with open(script, "w") as f:
            f.write("\n".join(commands) + "\n")
        done = subprocess.run(["gdb", "-q", "-batch", "-nx", "-x", script, "--args", player, "--dir",
                               os.path.join(work, "set"), "--play", "16", "--states", "100", "--out",
                               os.path.join(work, "m.txt")], capture_output=True, text=True, timeout=300)
    return done.stdout


def section(text, name):
    start = text.find("@" + name + "\n")
    if start < 0:
        return None
    start += len(name) + 2
    end = text.find("\n@", start)
    return text[start:end if end >= 0 else len(text)]


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    player, data, objects = sys.argv[1], sys.argv[2], [p for p in sys.argv[3].split(";") if p]
    if shutil.which("gdb") is None:
        print("gdb is not installed", file=sys.stderr)
        return 1
    data_start = address_of(player, "__data_start")
    service = (address_of(player, "__start_qm_service_state"), address_of(player, "__stop_qm_service_state"))
    objs = list(symbols(player))
    guards = sorted({a for a, _, name in objs if name.startswith("_ZGV")})
    text = watch(player, data, [a - data_start for a in guards])
    before, after, at = section(text, "before"), section(text, "after"), section(text, "data_start")
    values = section(text, "guards")
    if None in (before, after, at, values) or section(text, "end") is None:
        print("the player was not stopped at its first copy:\n" + text[-2000:], file=sys.stderr)
        return 1
    bias = int(at.strip(), 16) - data_start
    service = (service[0] + bias, service[1] + bias)
    copied = []
    for lo, hi in made_read_only(mappings(before), mappings(after)):
        copied += [(a, b) for a, b in ((lo, min(hi, service[0])), (max(lo, service[1]), hi)) if a < b]
    if not copied:
        print("no global was made read-only: nothing checked", file=sys.stderr)
        return 1

    def held(address, size):
        return any(address < hi and address + max(size, 1) > lo for lo, hi in copied)

    failed = []
    ours = names_defined(objects)
    checked = 0
    for address, size, name in objs:
        if not held(address + bias, size):
            continue
        checked += 1
        plain = name.split("@")[0]
        if plain not in ours and plain not in START_FILES:
            failed.append("not our code's, yet in the copies: %s (%d bytes)" % (name, size))
    read = [line.split()[0] for line in values.strip().splitlines() if line.split()]
    for address, value in zip(guards, read):
        if held(address + bias, 1) and value == "0":
            name = next(n for a, _, n in objs if a == address)
            shown = subprocess.run(["c++filt", name], capture_output=True, text=True).stdout.strip()
            failed.append("built on first use after the copies began: " + shown)
    if len(read) != len(guards):
        failed.append("gdb read %d of %d guards" % (len(read), len(guards)))
    if not ours & {n for a, s, n in objs if held(a + bias, s)}:
        failed.append("none of our objects found in the copies: nothing checked")
    for line in failed:
        print(line, file=sys.stderr)
    if failed:
        return 1
    print("%d objects in the copies, all our own; %d tables built on first use, all built before" %
          (checked, sum(1 for a in guards if held(a + bias, 1))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
