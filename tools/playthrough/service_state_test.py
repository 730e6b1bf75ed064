#!/usr/bin/env python3
"""Checks that every writable global of the layers beneath the game (the archive and file code, the
platform) lies in the service section, which the machine player's copies never put back. The clock,
the random generator and the input are the game's own state and are put back with it. A global left
out would be rolled back under its layer: a count that disagrees with its table, a pointer to a block
freed since.

  service_state_test.py OBJECTS   (the core library's object files, separated by ';')

Exit status 0 when none is left out, 1 when some are (each named).
"""
import os
import re
import subprocess
import sys

LAYERS = ("archive", "platform")
THE_GAMES = {"clock_random.cpp.o", "input.cpp.o"}
# Writable sections other than the service section; relocated constants (.data.rel.ro) are not.
WRITABLE = re.compile(r"^\.(data|bss|tbss|tdata)(\.|$)(?!rel\.ro)")


def left_out(path):
    table = subprocess.run(["objdump", "-t", path], capture_output=True, text=True, check=True).stdout
    for line in table.splitlines():
        fields = line.split()
        if len(fields) < 5 or "O" not in line[:25].split():
            continue
        section, name = fields[-3], fields[-1]
        if WRITABLE.match(section) and not name.startswith("DW.ref."):
            yield section, name


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    objects = [p for p in sys.argv[1].split(";") if p]
    checked, found = 0, []
    for path in objects:
        layer = os.path.basename(os.path.dirname(path))
        if layer not in LAYERS or os.path.basename(path) in THE_GAMES:
            continue
        checked += 1
        for section, name in left_out(path):
            shown = subprocess.run(["c++filt", name], capture_output=True, text=True).stdout.strip()
            found.append("%s/%s: %s (in %s)" % (layer, os.path.basename(path), shown, section))
    if checked == 0:
        print("no object file of the layers was given", file=sys.stderr)
        return 1
    for line in found:
        print("not in the service section: " + line, file=sys.stderr)
    if found:
        return 1
    print("%d object files: every writable global in the service section" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
