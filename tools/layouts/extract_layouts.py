#!/usr/bin/env python3
"""Reads the written tables of the stage-7 and portal-hall layouts from a text file and prints the
rows they give, in the format of `quillmoor-data dump-layouts`:

    area,table,index,a,b,c,d,e

blocks: a, b, c = x, y, kind; coll: a..e = left, top, right, bottom, type; placements: a, b, c = kind,
x, y. This is a second transcription, made from the tables themselves, to check the C++ lists
against. Every count, range, first and last row the text states is checked against the parse.

usage: extract_layouts.py TEXTFILE > tests/layouts/layout_rows_14_16.csv
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from text_tables import line_index, table_rows  # noqa: E402

SECTION = "Stage 7 and portal hall layouts"


def norm(text):
    return (text.replace("\u2212", "-").replace("\u00d7", "x").replace("\u2013", "-")
            .replace("\u2014", "-"))


def section(text, title):
    """The lines under the numbered heading with this title."""
    lines, inside = [], False
    for line in text.splitlines():
        m = re.match(r"^# \S+ \d+\.\d+: (.*)$", line)
        if m:
            inside = m.group(1).strip() == title
        elif line.startswith("# "):
            inside = False
        elif inside:
            lines.append(norm(line))
    if not lines:
        sys.exit("no section titled " + title)
    return lines


def check(condition, what):
    if not condition:
        sys.exit("check failed: " + what)


def values(items):
    """'3264, 3648-4160 step 128' -> [3264, 3648, 3776, ..., 4160]."""
    out = []
    for item in items.split(","):
        item = item.strip()
        m = re.fullmatch(r"(\d+)-(\d+) step (\d+)", item)
        if m:
            first, last, step = (int(g) for g in m.groups())
            check((last - first) % step == 0, "run ends on its step: " + item)
            out += range(first, last + 1, step)
        elif re.fullmatch(r"\d+", item):
            out.append(int(item))
        else:
            sys.exit("position item: " + item)
    return out


def positions(text):
    """'y 320: x 3712-4096 step 128; y 448: x 3392' or 'x 4224: y 192, 224' -> [(x, y), ...]."""
    out = []
    for group in text.split(";"):
        m = re.fullmatch(r"\s*([xy]) (\d+): ([xy]) (.*?)\s*", group)
        check(m and m.group(1) != m.group(3), "position group: " + group)
        fixed = int(m.group(2))
        for v in values(m.group(4)):
            out.append((v, fixed) if m.group(1) == "y" else (fixed, v))
    return out


def triples(text):
    return [tuple(int(v) for v in t) for t in re.findall(r"\((-?\d+), (-?\d+), (-?\d+)\)", text)]


def blocks(lines, heading):
    """The block table under the line matching heading, sorted by x then y."""
    i = line_index(lines, heading)
    m = re.search(r"blocks: (\d+) rows, x (\d+) to (\d+), y (\d+) to (\d+), kinds (\d+) to (\d+)", lines[i])
    check(m, "block heading: " + lines[i])
    total, x0, x1, y0, y1, k0, k1 = (int(g) for g in m.groups())
    rows = []
    for kind, count, where in table_rows(lines, i)[0]:
        placed = positions(where)
        check(len(placed) == int(count), "kind %s: %d rows, the table says %s" % (kind, len(placed), count))
        rows += [(x, y, int(kind)) for x, y in placed]
    check(len(rows) == total, "%d blocks, the text says %d" % (len(rows), total))
    check(len({(x, y) for x, y, _ in rows}) == len(rows), "no two blocks share a position")
    check(min(r[0] for r in rows) == x0 and max(r[0] for r in rows) == x1, "block x range")
    check(min(r[1] for r in rows) == y0 and max(r[1] for r in rows) == y1, "block y range")
    check(min(r[2] for r in rows) == k0 and max(r[2] for r in rows) == k1, "block kind range")
    check(all(v % 32 == 0 for r in rows for v in r[:2]), "blocks on the 32-pixel grid")
    return sorted(rows, key=lambda r: (r[0], r[1]))


def check_ends(rows, text):
    """'the first rows are (...), (...); the last is (...)' or 'the first row is (...), the last (...)'."""
    m = re.search(r"first rows? (?:are|is) (.*?)[;,] the last (?:is )?(\(.*?\))", text)
    check(m, "first and last rows: " + text)
    first, last = triples(m.group(1)), triples(m.group(2))[0]
    check(rows[:len(first)] == first, "first rows %s, parsed %s" % (first, rows[:len(first)]))
    check(rows[-1] == last, "last row %s, parsed %s" % (last, rows[-1]))


def shape_sizes(lines):
    """'Shapes used: 5 (768 x 96), 6 (256 x 32), ...' -> {shape: (w, h)}."""
    line = lines[line_index(lines, r"Shapes used:")]
    sizes = {int(s): (int(w), int(h)) for s, w, h in re.findall(r"(\d+) \((\d+) x (\d+)\)", line)}
    check(sizes, "shape sizes")
    return sizes


def collision(lines, heading, sizes):
    i = line_index(lines, heading)
    total = int(re.search(r"collision: (\d+) rows", lines[i]).group(1))
    rows = []
    for index, (row, left, top, right, bottom, kind) in enumerate(table_rows(lines, i)[0]):
        check(int(row) == index, "collision rows numbered in order at " + row)
        r = (int(left), int(top), int(right), int(bottom), int(kind))
        shape, klass = r[4] % 1000, r[4] // 1000
        check(klass == 1, "class 1 only, row %s" % row)
        check(shape in sizes, "shape %d of row %s among the shapes used" % (shape, row))
        check((r[2] - r[0], r[3] - r[1]) == sizes[shape], "row %s sized by its shape" % row)
        rows.append(r)
    check(len(rows) == total, "%d collision rows, the text says %d" % (len(rows), total))
    check(rows == sorted(rows, key=lambda r: (r[0], r[1])), "collision rows sorted by x then y")
    return rows


def placements(lines):
    line = lines[line_index(lines, r"^Stage 7, placements:")]
    total = int(re.search(r"placements: (\d+) rows", line).group(1))
    rows = []
    for kind, where in re.findall(r"kind (\d+) at ((?:\(\d+, \d+\)(?:, )?)+)", line):
        rows += [(int(kind), int(x), int(y)) for x, y in re.findall(r"\((\d+), (\d+)\)", where)]
    check(len(rows) == total, "%d placements, the text says %d" % (len(rows), total))
    check(len({r[1:] for r in rows}) == len(rows), "no two placements share a position")
    return sorted(rows, key=lambda r: (r[1], r[2]))


def emit(area, table, rows, width):
    for index, r in enumerate(rows):
        fields = [str(v) for v in r] + [""] * (width - len(r))
        print("%d,%s,%d,%s" % (area, table, index, ",".join(fields)))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: extract_layouts.py TEXTFILE")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = section(f.read(), SECTION)
    sizes = shape_sizes(lines)

    stage7_blocks = blocks(lines, r"^Stage 7 \(area 14\), blocks:")
    check_ends(stage7_blocks, lines[line_index(lines, r"^The first rows are")])
    stage7_coll = collision(lines, r"^Stage 7, collision:", sizes)
    stage7_placements = placements(lines)

    hall_blocks = blocks(lines, r"^Portal hall \(area 16\), blocks:")
    check_ends(hall_blocks, lines[line_index(lines, r"^The walls are kinds")])
    hall_coll = collision(lines, r"^Portal hall, collision:", sizes)
    check(lines[line_index(lines, r"^Portal hall, placements:")].strip() == "Portal hall, placements: none.",
          "the hall has no placements")

    print("# made by tools/layouts/extract_layouts.py")
    print("area,table,index,a,b,c,d,e")
    emit(14, "blocks", stage7_blocks, 5)
    emit(14, "coll", stage7_coll, 5)
    emit(14, "placements", stage7_placements, 5)
    emit(16, "blocks", hall_blocks, 5)
    emit(16, "coll", hall_coll, 5)


if __name__ == "__main__":
    main()
