#!/usr/bin/env python3
"""Checks the frame words table (tools/placeholder_words.cpp) against the written text it was
transcribed from, through the anchors of tools/placeholder_words_sources.tsv:

- every quote of an anchor occurs in the text of its numbered section (whitespace, dashes, signs and
  backticks normalised);
- every row of the table lies inside the frames of some anchor of its sheet and variant;
- keys are in range (sheet 0-127, variant -1..15, frames 0-511, first <= last) and no two rows that
  can meet the same (sheet, variant, frame) overlap;
- words are plain ASCII, not empty, at most two lines;
- with --frames CSV (the output of `quillmoor-data dump-frames`), every frame a row names is cut in
  language 0 (sheets of whole pictures, which the dump does not list, are left out).

    check_placeholder_words.py TEXTDIR [--frames CSV]

TEXTDIR holds the written text as markdown files. Exit status 0 when everything holds, 1 otherwise.
"""

import csv
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "placeholder_words.cpp")
SOURCES = os.path.join(HERE, "placeholder_words_sources.tsv")
ROW = re.compile(r'^\s*\{(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*"((?:[^"\\]|\\.)*)"\},')


def norm(text):
    text = (text.replace("\u2212", "-").replace("\u00d7", "x").replace("\u2013", "-")
            .replace("\u2014", "-").replace("\u2192", "->").replace("`", ""))
    return re.sub(r"\s+", " ", text).strip()


def sections(text_dir):
    """Section number -> normalised body, over every markdown file of the folder."""
    out = {}
    for path in sorted(glob.glob(os.path.join(text_dir, "*.md"))):
        number, lines = None, []
        for line in open(path, encoding="utf-8"):
            m = re.match(r"^# \S+ (\d+\.\d+):", line)
            if m or line.startswith("# "):
                if number:
                    out[number] = out.get(number, "") + " " + norm(" ".join(lines))
                number, lines = (m.group(1) if m else None), []
            elif number:
                lines.append(line)
        if number:
            out[number] = out.get(number, "") + " " + norm(" ".join(lines))
    return out


def table_rows():
    rows = []
    for number, line in enumerate(open(TABLE, encoding="utf-8"), 1):
        m = ROW.match(line)
        if m:
            s, v, f, l = (int(m.group(i)) for i in range(1, 5))
            rows.append((number, s, v, f, l, m.group(5)))
    return rows


def anchors():
    out = []
    with open(SOURCES, encoding="utf-8") as fh:
        for number, line in enumerate(fh, 1):
            if line.startswith("#") or line.startswith("sheet\t") or not line.strip():
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 6:
                out.append((number, None, None, None, None, None, None))
                continue
            s, v, f, l = (int(p) for p in parts[:4])
            out.append((number, s, v, f, l, parts[4], parts[5]))
    return out


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    text_dir, frames_csv = argv[1], None
    if "--frames" in argv:
        frames_csv = argv[argv.index("--frames") + 1]
    problems = []
    secs = sections(text_dir)
    marks = anchors()
    for number, s, v, f, l, sec, quote in marks:
        if s is None:
            problems.append("sources line %d: not six tab-separated fields" % number)
        elif sec not in secs:
            problems.append("sources line %d: no section %s" % (number, sec))
        elif norm(quote) not in secs[sec]:
            problems.append("sources line %d: section %s does not say: %s" % (number, sec, quote))
    rows = table_rows()
    if not rows:
        problems.append("no rows read from the table")
    for number, s, v, f, l, words in rows:
        where = "table line %d (%d, %d, %d-%d)" % (number, s, v, f, l)
        if not (0 <= s <= 127 and -1 <= v <= 15 and 0 <= f <= l <= 511):
            problems.append(where + ": key out of range")
        text = words.replace("\\n", "\n")
        if not text or any(ord(c) < 32 and c != "\n" or ord(c) > 126 for c in text) or "\\" in text:
            problems.append(where + ": words not plain ASCII")
        if text.count("\n") > 1:
            problems.append(where + ": more than two lines")
        if not any(m[1] == s and m[2] in (v, -1) and m[3] <= f and l <= m[4] for m in marks if m[1] is not None):
            problems.append(where + ": no anchor covers it")
    for i, a in enumerate(rows):
        for b in rows[i + 1:]:
            if a[1] == b[1] and (a[2] == b[2] or -1 in (a[2], b[2])) and a[3] <= b[4] and b[3] <= a[4]:
                problems.append("table lines %d and %d overlap" % (a[0], b[0]))
    if frames_csv:
        cut = set()
        with open(frames_csv) as fh:
            for r in csv.reader(fh):
                if r and r[0] == "0" and int(r[10]) > 0:
                    cut.add((int(r[1]), int(r[2]), int(r[3])))
        cut_sheets = {k[0] for k in cut}
        for number, s, v, f, l, words in rows:
            if s not in cut_sheets:
                continue  # a sheet of whole pictures, which the frame tables do not cut
            variants = sorted({k[1] for k in cut if k[0] == s}) if v == -1 else [v]
            for frame in range(f, l + 1):
                if not any((s, var, frame) in cut for var in variants):
                    problems.append("table line %d: frame (%d, %d, %d) is not cut" % (number, s, v, frame))
    for p in problems:
        print(p)
    print("%d rows, %d anchors, %d problems" % (len(rows), len(marks), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
