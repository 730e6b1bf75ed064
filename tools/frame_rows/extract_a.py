#!/usr/bin/env python3
"""Reads the written frame tables of the scene, player, tile and enemy sheets from a text file and
prints the rows they give, in the format of `quillmoor-data dump-frames`:

    language,sheet,variant,frame,wait,ox,oy,next,x,y,w,h

This is a second transcription, made from the prose and tables themselves, to check the C++ tables
against. Fields the text leaves to us (rectangles of our own tile pictures) are left blank.

usage: extract_a.py TEXTFILE > tests/resources/frame_rows_a.csv
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from text_tables import line_index, table_rows  # noqa: E402

LANGS = (0, 1, 2)


def norm(text):
    return (text.replace("\u2212", "-").replace("\u00d7", "x").replace("\u00b7", "*")
            .replace("\u2192", "->").replace("\u2014", "-").replace("\u2013", "-"))


def sections(text):
    """Maps each numbered heading's title to the lines under it."""
    out, title, lines = {}, None, []
    for line in text.splitlines():
        m = re.match(r"^# \S+ \d+\.\d+: (.*)$", line)
        if m:
            if title:
                out[title] = lines
            title, lines = m.group(1).strip(), []
        elif title:
            lines.append(norm(line))
    if title:
        out[title] = lines
    return out


def find_section(secs, title):
    for t, lines in secs.items():
        if t == title:
            return lines
    raise SystemExit("no section titled " + title)


def ints(s):
    return [int(v) for v in re.findall(r"-?\d+", s)]


def frame_list(s):
    """'0-2, 4, 10 and 19-21' -> [0, 1, 2, 4, 10, 19, 20, 21]."""
    out = []
    for item in re.split(r",|\band\b", s):
        item = item.strip()
        if not item:
            continue
        m = re.fullmatch(r"(\d+)\s*-\s*(\d+)", item)
        if m:
            out += range(int(m.group(1)), int(m.group(2)) + 1)
        elif re.fullmatch(r"\d+", item):
            out.append(int(item))
        else:
            raise ValueError("frame list: " + s)
    return out


def split_top(s, sep=","):
    """Splits at separators outside parentheses."""
    items, depth, cur = [], 0, ""
    for ch in s:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == sep and depth == 0:
            items.append(cur)
            cur = ""
        else:
            cur += ch
    items.append(cur)
    return [p.strip() for p in items]


def evaluate(expr, **names):
    """Evaluates a formula of the text: '32 * (i mod 8)', '16 d', '400 + 16 (k - 20)'."""
    e = expr.replace("mod", "%").replace("div", "//")
    e = re.sub(r"(\d)\s+([a-z(])", r"\1*\2", e)
    if not re.fullmatch(r"[0-9a-z%/*+\-() ]*", e):
        raise ValueError("formula: " + expr)
    return eval(e, {"__builtins__": {}}, dict(names))  # noqa: S307 - digits, names and operators only


class Out:
    def __init__(self):
        self.rows = {}

    def put(self, lang, sheet, variant, frame, wait, ox, oy, nxt, x, y, w, h):
        if w != "" and not w > 0:
            return
        self.rows[(lang, sheet, variant, frame)] = (wait, ox, oy, nxt, x, y, w, h)

    def put_all(self, sheet, variant, frame, *fields):
        for lang in LANGS:
            self.put(lang, sheet, variant, frame, *fields)

    def write(self, f):
        f.write("# made by tools/frame_rows/extract_a.py\n")
        for key in sorted(self.rows):
            vals = list(key) + list(self.rows[key])
            f.write(",".join("" if v == "" else str(v) for v in vals) + "\n")


# ---- scene, text-strip and small sheets ----------------------------------------------------------------


def scenes(lines, out):
    rect_only = (0, 0, 0, 0)  # these tables write the rectangle only

    # Digits.
    i = line_index(lines, r"^Digits, sheet (\d+)")
    sheet = int(re.search(r"sheet (\d+)", lines[i]).group(1))
    for line in lines[i + 1:i + 5]:
        m = re.match(r"^- frames (\d+)-(\d+): (\d+) x (\d+) cells, frame (?:(\d+) \+ )?i at \((.*)\)[;.]$", line)
        if not m:
            continue
        a, b, w, h = (int(m.group(k)) for k in range(1, 5))
        base = int(m.group(5) or 0)
        xe, ye = split_top(m.group(6))
        for f in range(a, b + 1):
            i_ = f - base
            out.put_all(sheet, 0, f, *rect_only, evaluate(xe, i=i_), evaluate(ye, i=i_), w, h)

    # Colour cells.
    line = lines[line_index(lines, r"^Colour cells, sheets")]
    sheets = frame_list(re.search(r"sheets ([\d, and]+?) \(", line).group(1))
    m = re.search(r"frames (\d+)-(\d+) are the single pixels \((.*?)\)\s+in", line)
    xe, ye = split_top(m.group(3))
    for sheet in sheets:
        for f in range(int(m.group(1)), int(m.group(2)) + 1):
            out.put_all(sheet, 0, f, *rect_only, evaluate(xe, i=f), evaluate(ye, i=f), 1, 1)

    # Stage-decide pictures.
    line = lines[line_index(lines, r"^Stage-decide pictures, sheet")]
    sheet = int(re.search(r"sheet (\d+)", line).group(1))
    variants = re.search(r"variants (\d+)-(\d+)", line)
    for v in range(int(variants.group(1)), int(variants.group(2)) + 1):
        for m in re.finditer(r"frame (\d+) \((-?\d+), (-?\d+), (\d+), (\d+)\)", line):
            f, x, y, w, h = (int(g) for g in m.groups())
            out.put_all(sheet, v, f, *rect_only, x, y, w, h)

    # Talk portraits.
    line = lines[line_index(lines, r"^Talk portraits, sheet")]
    sheet = int(re.search(r"sheet (\d+)", line).group(1))
    m = re.search(r"frames (\d+)-(\d+), (\d+) x (\d+), frame k at \((.*?\))\)", line)
    xe, ye = split_top(m.group(5))
    for f in range(int(m.group(1)), int(m.group(2)) + 1):
        out.put_all(sheet, 0, f, *rect_only, evaluate(xe, k=f), evaluate(ye, k=f), int(m.group(3)), int(m.group(4)))

    text_strips(lines, out)
    scene_pictures(lines, out)


def width_list(line):
    """'row 21 230 / 170 / 172; 22, 23 48; ...' -> {row: (w0, w1, w2)}."""
    body = line.split(":", 1)[1].strip().rstrip(".")
    widths = {}
    for entry in body.split(";"):
        m = re.fullmatch(r"\s*(?:rows? )?([\d,\-\s]+?|[\d, and\-]+?) (\d+)(?: / (\d+) / (\d+))?\s*", entry)
        if not m:
            raise ValueError("width entry: " + entry)
        w0 = int(m.group(2))
        triple = (w0, int(m.group(3)), int(m.group(4))) if m.group(3) else (w0, w0, w0)
        for row in frame_list(m.group(1)):
            widths[row] = triple
    return widths


def text_strips(lines, out):
    i = line_index(lines, r"^Text strips, sheet")
    sheet = int(re.search(r"sheet (\d+)", lines[i]).group(1))
    height = int(re.search(r"Every strip is (\d+) high", lines[i]).group(1))
    table, _ = table_rows(lines, i)
    widths = {
        0: width_list(lines[line_index(lines, r"^Widths that differ from 256 for n 0")]),
        4: width_list(lines[line_index(lines, r"^Widths that differ from 256 for n 4")]),
    }
    rules = {}
    for ns, rows, layout in table:
        for n in frame_list(ns):
            rules[n] = (rows, layout)

    def emit(n, d, x, y, w):
        for lang in LANGS:
            ww = widths[n][d][lang] if n in widths and d in widths[n] else w
            out.put(lang, sheet, n, d, 0, 0, 0, 0, x, y, ww, height)

    for n, (rows, layout) in sorted(rules.items()):
        if layout.startswith("as n 0's rule"):
            base_layout = rules[0][1]
            m = re.match(r"row d at \((.*)\), (\d+) wide", base_layout)
            xe, ye = split_top(m.group(1))
            for d in frame_list(rows):
                emit(n, d, evaluate(xe, d=d), evaluate(ye, d=d), 256)
        elif n == 0:
            m = re.match(r"row d at \((.*)\), (\d+) wide", layout)
            xe, ye = split_top(m.group(1))
            for d in frame_list(rows):
                emit(n, d, evaluate(xe, d=d), evaluate(ye, d=d), int(m.group(2)))
        elif layout.startswith("("):
            m = re.match(r"\((.*)\), (\d+) wide", layout)
            xe, ye = split_top(m.group(1))
            for d in frame_list(rows):
                emit(n, d, evaluate(xe, d=d), evaluate(ye, d=d), int(m.group(2)))
        else:
            for item in layout.split("; "):
                m = re.match(r"rows (\d+)-(\d+) at \((.*)\), (\d+) wide$", item)
                if m:
                    xe, ye = split_top(m.group(3))
                    for d in range(int(m.group(1)), int(m.group(2)) + 1):
                        emit(n, d, evaluate(xe, d=d), evaluate(ye, d=d), int(m.group(4)))
                    continue
                m = re.match(r"row (\d+) \+ i at \((.*)\), (\d+) wide$", item)
                if m:
                    base = int(m.group(1))
                    xe, ye = split_top(m.group(2))
                    listed = [r for r in frame_list(rows) if base <= r < base + 100]
                    for d in listed:
                        emit(n, d, evaluate(xe, i=d - base), evaluate(ye, i=d - base), int(m.group(3)))
                    continue
                m = re.match(r"row d of (\d+)-(\d+) at \((.*)\), (\d+) wide, but (.*) wide$", item)
                if m:
                    xe, ye = split_top(m.group(3))
                    narrow = {}
                    for sm in re.finditer(r"rows? ([\d and]+?) (\d+)(?:,|$)", m.group(5)):
                        for r in frame_list(sm.group(1)):
                            narrow[r] = int(sm.group(2))
                    for d in range(int(m.group(1)), int(m.group(2)) + 1):
                        emit(n, d, evaluate(xe, d=d), evaluate(ye, d=d), narrow.get(d, int(m.group(4))))
                    continue
                raise ValueError("strip layout: " + item)


def per_language_widths(lines):
    """Ending, OpText and EndingText widths: {name: {lang: [w, ...]}}."""
    i = line_index(lines, r"^Per-language widths w")
    result = {}
    for line in lines[i + 1:i + 8]:
        m = re.match(r"^- (\w+) frames (\d+)-(\d+)[,:]", line)
        if not m:
            continue
        name, first = m.group(1), int(m.group(2))
        count = int(m.group(3)) - first + 1
        body = line[m.end():]
        if " / " in body:
            triples = [ints(t) for t in body.strip().rstrip(".").split(",")]
            result[name] = (first, {lang: [t[lang] for t in triples] for lang in LANGS})
        elif "zero-terminated" in body:
            lists = {}
            for lm in re.finditer(r"Language (\d) \((\d+) entries\): ([\d, ]+)", body):
                vals = ints(lm.group(3))
                assert len(vals) == int(lm.group(2))
                lists[int(lm.group(1))] = vals
            # Frames past the end of a language's list keep language 0's width.
            result[name] = (first, {lang: lists[lang] + lists[0][len(lists[lang]):count] for lang in LANGS})
        else:
            lists = {}
            for lm in re.finditer(r"language (\d): ([\d, ]+)", body):
                lists[int(lm.group(1))] = ints(lm.group(2))
            result[name] = (first, lists)
        for lang in LANGS:
            assert len(result[name][1][lang]) == count, name
    return result


def scene_pictures(lines, out):
    i = line_index(lines, r"^Scene and ending pictures")
    table, _ = table_rows(lines, i)
    widths = per_language_widths(lines)
    by_picture = {}
    for where, picture, frames in table:
        sv = re.match(r"(\d+), (\w+)", where)
        sheet = int(sv.group(1))
        name = picture.split(",")[0].split(".")[0]
        if sv.group(2) == "n":
            m = re.search(r"n (\d+)-(\d+) except (\d+)", picture)
            variants = [v for v in range(int(m.group(1)), int(m.group(2)) + 1) if v != int(m.group(3))]
        else:
            variants = [int(sv.group(2))]
        items = {}
        if frames.startswith("as variant"):
            base_variant = int(re.match(r"as variant (\d+)", frames).group(1))
            items = dict(by_picture[(sheet, base_variant)])
            for m in re.finditer(r"(\d+) \((-?\d+), (-?\d+), (\d+), (\d+)\)", frames.split("but", 1)[1]):
                f = int(m.group(1))
                items[f] = lambda lang, v=tuple(int(g) for g in m.groups()[1:]): v
        else:
            for item in split_top(frames, ";"):
                m = re.match(r"^(?:frames )?(\d+)(?:-(\d+))? (?:at )?\((.*)\)$", item)
                if not m:
                    continue  # notes such as "records the same sizes"
                a = int(m.group(1))
                b = int(m.group(2) or a)
                exprs = split_top(m.group(3))
                for f in range(a, b + 1):
                    def rect(lang, f=f, exprs=exprs):
                        vals = []
                        for e in exprs:
                            if e == "w":
                                first, lists = widths[name]
                                vals.append(lists[lang][f - first])
                            else:
                                vals.append(evaluate(e, k=f))
                        return tuple(vals)
                    items[f] = rect
        for v in variants:
            by_picture[(sheet, v)] = items
            for f, rect in items.items():
                for lang in LANGS:
                    out.put(lang, sheet, v, f, 0, 0, 0, 0, *rect(lang))


# ---- layouts shared by the animated sheets ---------------------------------------------------------------


def cells(first, last, w, h, x, y, per_row):
    per_row = per_row or (last - first + 1)
    return {f: (x + ((f - first) % per_row) * w, y + ((f - first) // per_row) * h, w, h)
            for f in range(first, last + 1)}


def layout_cells(frames, cell, layout):
    """A layout of the enemy, EnemyCommon and tile tables -> {frame: (x, y, w, h)}; frames are the
    row's frames in order."""
    w, h = (int(v) for v in re.fullmatch(r"(\d+)\s*x\s*(\d+)", cell).groups())
    first, last = frames[0], frames[-1]
    out = {}
    for item in [p.strip() for p in layout.split(";")]:
        origins = re.findall(r"\((-?\d+), ?(-?\d+)\)", item)
        if item.startswith("at ") and len(origins) > 1:
            for f, (ox, oy) in zip(frames, origins):
                out[f] = (int(ox), int(oy), w, h)
            continue
        m = re.match(r"^(?:(\d+)(?:-(\d+))? )?(?:(\d+|one) (?:per row|row|column) )?(?:from|at) \((-?\d+), ?(-?\d+)\)"
                     r"(?: \(.*\))?(?:, .*)?$", item)
        if m:
            a = int(m.group(1)) if m.group(1) else first
            b = int(m.group(2)) if m.group(2) else (a if m.group(1) else last)
            kind = m.group(3)
            per_row = 0 if kind in (None, "one") else int(kind)
            if "column" in item:
                per_row = 1
            if "1 per row" in item:
                per_row = 1
            out.update(cells(a, b, w, h, int(m.group(4)), int(m.group(5)), per_row))
            continue
        m = re.match(r"^(?:eight )?rows from x (\d+), y (\d+), (\d+), \.\.\. (\d+), holding (.*)$", item)
        if m:
            x0, y0, y1 = int(m.group(1)), int(m.group(2)), int(m.group(3))
            for r, span in enumerate(split_top(m.group(5))):
                a, b = (int(v) for v in re.findall(r"\d+", span))
                out.update(cells(a, b, w, h, x0, y0 + r * (y1 - y0), 0))
            continue
        m = re.match(r"^rows of (\d+) from (.*)$", item)
        if m:
            per = int(m.group(1))
            frames_left = frames
            origins = [(int(a), int(b)) for a, b in re.findall(r"\((-?\d+), ?(-?\d+)\)", m.group(2))]
            for (ox, oy), chunk in zip(origins, [frames_left[k:k + per] for k in range(0, len(frames_left), per)]):
                for k, f in enumerate(chunk):
                    out[f] = (ox + k * w, oy, w, h)
            continue
        if "Left to the implementer" in item or item.startswith("25 see"):
            continue
        raise ValueError("layout: " + item)
    return out


def next_pairs(text):
    return {int(a): int(b) for a, b in re.findall(r"(\d+)\s*->\s*(\d+)", text)}


# ---- player -------------------------------------------------------------------------------------------------


def player(lines, out):
    sheet = 20
    for who, variants in (("Character 0", (0, 2)), ("Character 1", (1, 3))):
        i = line_index(lines, "^" + who + " - ")
        head = lines[i]
        count = int(re.search(r"(\d+) frames", head).group(1))
        table, end = table_rows(lines, i)
        grid = None
        rows = {}
        for frames, rect, wait, offset in table:
            fl = frame_list(frames)
            ox, oy = ints(offset)
            m = re.search(r"\*(\d+)-(\d+): (\d+)x(\d+) from \((\d+), (\d+)\), (\d+) per row\*", rect)
            if m:
                grid = cells(int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4)),
                             int(m.group(5)), int(m.group(6)), int(m.group(7)))
            if m or rect == "same grid":
                placed = {f: grid[f] for f in fl}
            else:
                w, h = ints(re.match(r"(\d+)x(\d+)", rect).group(0).replace("x", " "))
                rest = rect[re.match(r"(\d+)x(\d+)", rect).end():].strip()
                m2 = re.match(r"from \((\d+), (\d+)\)(?:, (\d+) per row)?$", rest)
                if m2:
                    placed = cells(fl[0], fl[-1], w, h, int(m2.group(1)), int(m2.group(2)), int(m2.group(3) or 0))
                else:
                    origins = re.findall(r"\((\d+), (\d+)\)", rest)
                    assert rest.startswith("at") and len(origins) == len(fl), rect
                    placed = {f: (int(x), int(y), w, h) for f, (x, y) in zip(fl, origins)}
            for f in fl:
                rows[f] = [int(wait), ox, oy, -1, *placed[f]]
        nxt = next_pairs(lines[line_index(lines, r"^Next:", end)])
        for f, b in nxt.items():
            rows[f][3] = b
        assert len(rows) == count, who
        for v in variants:
            for f, r in rows.items():
                out.put_all(sheet, v, f, *r)


# ---- EnemyCommon and the enemy sheets ----------------------------------------------------------------------


def waits_of(text, frames):
    """'4', '6 for 2-9, 1 for 10-13', '69: 6, 70-73: 3', '258: 30, 259-261: 4', '4 for 200-203 and 207, ...'."""
    if re.fullmatch(r"\d+", text.strip()):
        return {f: int(text) for f in frames}
    result = {}
    for m in re.finditer(r"(\d+) for ([\d\- ,]+?(?: and \d+(?:-\d+)?)?)(?=,\s*\d+ for|$)", text):
        for f in frame_list(m.group(2)):
            result[f] = int(m.group(1))
    for m in re.finditer(r"(\d+(?:-\d+)?): (\d+)", text):
        for f in frame_list(m.group(1)):
            result[f] = int(m.group(2))
    assert set(result) == set(frames), text
    return result


def offsets_of(text, frames):
    """'', '(0,-7)', '(0,-2); 13: (0,-4)', '(0,-16), not -15 as in variant 1'."""
    result = {f: (0, 0) for f in frames}
    items = [p.strip() for p in text.split(";")] if text.strip() else []
    for p in items:
        m = re.match(r"^(\d+): \((-?\d+), ?(-?\d+)\)$", p)
        if m:
            result[int(m.group(1))] = (int(m.group(2)), int(m.group(3)))
            continue
        m = re.match(r"^\((-?\d+), ?(-?\d+)\)", p)
        for f in frames:
            result[f] = (int(m.group(1)), int(m.group(2)))
    return result


def nexts_of(text):
    result = next_pairs(text)
    for m in re.finditer(r"holds (\d+)-(\d+)", text):
        for f in range(int(m.group(1)), int(m.group(2)) + 1):
            result[f] = f
    return result


def animated_table(table, columns):
    """Rows of an enemy-style table -> {frame: [wait, ox, oy, next, x, y, w, h]}."""
    rows = {}
    for cells_ in table:
        c = dict(zip(columns, cells_))
        frames_text = c["frames"]
        fl = frame_list(frames_text)
        cell = c["cell"]
        if " for " in cell:  # '64x32 for 94-97, 40x32 for 98-103'
            placed = {}
            items = [p.strip() for p in c["layout"].split(";")]
            for cm, item in zip(re.finditer(r"(\d+x\d+) for (\d+)-(\d+)", cell), items):
                placed.update(layout_cells(list(range(int(cm.group(2)), int(cm.group(3)) + 1)), cm.group(1), item))
        else:
            placed = layout_cells(fl, cell, c["layout"])
        waits = waits_of(c["wait"], fl)
        offs = offsets_of(c["offset"], fl)
        nexts = nexts_of(c["next"])
        left_to_us = {int(v) for v in re.findall(r"(\d+) see \*\*Left to the implementer", c["layout"])}
        if set(fl) - set(placed) != left_to_us:
            raise ValueError("frames without a cell: " + frames_text)
        for f in fl:
            x, y, w, h = placed.get(f, ("", "", "", ""))
            rows[f] = [waits[f], offs[f][0], offs[f][1], nexts.get(f, -1), x, y, w, h]
    return rows


def enemy_common(lines, out):
    i = line_index(lines, r"^The table \(a->b means")
    table, _ = table_rows(lines, i)
    rows = animated_table([r[:6] for r in table], ["frames", "cell", "layout", "wait", "offset", "next"])
    count = re.search(r"defines frames 0 to (\d+) except (\d+): (\d+) frames", " ".join(lines))
    assert len(rows) == int(count.group(3))
    for f, r in rows.items():
        out.put_all(23, 0, f, *r)


def enemies(lines, out):
    counts = {}
    i = line_index(lines, r"^\| picture \| sheet \| variant \| frames defined")
    for picture, sheet, variant, defined, _ in table_rows(lines, i)[0]:
        counts[(int(sheet), int(variant))] = int(defined)
    for heading, sheet in (("^EnemyNN, sheet", 22), ("^EnemyNN_2, sheet", 21)):
        i = line_index(lines, heading)
        table, _ = table_rows(lines, i)
        per_variant = {}
        for row in table:
            for v in frame_list(row[0]):
                per_variant.setdefault(v, []).append(row[1:7])
        for v, rows_ in per_variant.items():
            rows = animated_table(rows_, ["frames", "cell", "layout", "wait", "offset", "next"])
            assert len(rows) == counts[(sheet, v)], (sheet, v)
            for f, r in rows.items():
                out.put_all(sheet, v, f, *r)
    # Frame 25 of Enemy06 (and Enemy07): its row is given, its cell is ours.
    left = " ".join(lines[line_index(lines, r"^- The rectangle of frame 25"):][:1])
    m = re.search(r"wait (\d+), offset \((-?\d+), (-?\d+)\), next (-?\d+) and a (\d+)x(\d+) cell", left)
    for v in (6, 7):
        out.put_all(22, v, 25, int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4)), "", "",
                    int(m.group(5)), int(m.group(6)))


# ---- tiles ------------------------------------------------------------------------------------------------------


def tiles(lines, out):
    sheet = 2
    i = line_index(lines, r"^\| variant \| picture \| routine \| frames defined")
    defined = {}
    for variant, picture, _, frames, count in table_rows(lines, i)[0]:
        fl = frame_list(frames)
        assert len(fl) == int(count)
        defined[picture] = (int(variant), fl)

    rows = {p: {f: [None, 0, 0, f, "", "", "", ""] for f in fl} for p, (v, fl) in defined.items()}

    # Holding frames: waits and offsets.
    i = line_index(lines, r"^\| picture \| wait of its holding frames")
    for picture, wait, offsets in table_rows(lines, i)[0]:
        r = rows[picture]
        m = re.fullmatch(r"(\d+), except (\d+) for (.*)", wait)
        if m:
            for f in r:
                r[f][0] = int(m.group(1))
            for f in frame_list(m.group(3)):
                r[f][0] = int(m.group(2))
        elif re.fullmatch(r"\d+", wait):
            for f in r:
                r[f][0] = int(wait)
        else:
            for item in wait.split(";"):
                m = re.fullmatch(r"\s*(\d+) for (.*)", item)
                for f in frame_list(m.group(2)):
                    r[f][0] = int(m.group(1))
        for item in [p.strip() for p in offsets.split(";") if p.strip()]:
            m = re.fullmatch(r"(\d+): \((-?\d+), (-?\d+)\)", item)
            if m:
                r[int(m.group(1))][1:3] = [int(m.group(2)), int(m.group(3))]
                continue
            m = re.fullmatch(r"\((-?\d+), (-?\d+)\): (.*)", item)
            for f in frame_list(m.group(3)):
                r[f][1:3] = [int(m.group(1)), int(m.group(2))]

    # Animation loops.
    i = line_index(lines, r"^\| picture \| frames \| cell \| layout \| wait \| offset \| last")
    for picture, frames, cell, layout, wait, offset, last in table_rows(lines, i)[0]:
        r = rows[picture]
        a, b = ints(frames.replace("-", " "))
        fl = list(range(a, b + 1))
        m = re.match(r"the cells of (\d+)-(\d+) in the same order", layout)
        if m:
            src = list(range(int(m.group(1)), int(m.group(2)) + 1))
            placed = {f: tuple(r[s][4:8]) for f, s in zip(fl, src)}
        else:
            placed = layout_cells(fl, cell, layout)
        ox, oy = ints(offset) if offset else (0, 0)
        for f in fl:
            r[f] = [int(wait), ox, oy, -1, *placed[f]]
        lf, first = ints(last.replace("->", " "))
        r[lf][3] = first

    # Notable rectangles.
    i = line_index(lines, r"^Notable rectangles")
    j = line_index(lines, r"^Frames with roles elsewhere", i)
    notes = [l for l in lines[i + 1:j] if l.startswith("- ")]

    def setr(picture, f, x, y, w, h):
        rows[picture][f][4:8] = [x, y, w, h]

    for note in notes:
        if note.startswith("- Block00 frames 0-6 and 8-14"):
            ys = ints(re.search(r"pixel rows y = (\d+) and y = (\d+)", note).group(0))
            h = int(re.search(r"all (\d+) high", note).group(1))
            cuts = re.findall(r"x (\d+) width (\d+)", note)
            for first, y in ((0, ys[0]), (8, ys[1])):
                for k, (x, w) in enumerate(cuts):
                    setr("Block00", first + k, int(x), y, int(w), h)
        elif note.startswith("- Block01 frames 110-113"):
            groups = re.findall(r"(\d+)-(\d+)", note.split("are the same")[0])
            four = [ints(c) for c in re.findall(r"\((\d+, \d+, \d+ x \d+)\)", note.split("with three")[0])]
            for a, b in groups:
                for f, c in zip(range(int(a), int(b) + 1), four):
                    setr("Block01", f, *c)
            for f, c in re.findall(r"frame (\d+) is \((\d+, \d+, \d+ x \d+)\)", note):
                setr("Block01", int(f), *ints(c))
        elif note.startswith("- Block04 frames"):
            fl = frame_list(re.search(r"frames ([\d, and]+?) all show", note).group(1))
            c = ints(re.search(r"strip \((.*?)\)", note).group(1))
            for f in fl:
                setr("Block04", f, *c)
        elif note.startswith("- Block06 frames 15"):
            for f, c in re.findall(r"(\d+) \((\d+, \d+, \d+ x \d+)\)", note):
                setr("Block06", int(f), *ints(c))
            m = re.search(r"(\d+)-(\d+) \((\d+), (\d+) and (\d+), (\d+), (\d+) x (\d+)\)", note)
            for f, x in zip(range(int(m.group(1)), int(m.group(2)) + 1), m.group(3, 4, 5)):
                setr("Block06", f, int(x), int(m.group(6)), int(m.group(7)), int(m.group(8)))
            f, c = re.search(r"frame (\d+) \((\d+, \d+, \d+ x \d+)\)", note).groups()
            setr("Block06", int(f), *ints(c))
        elif note.startswith("- Block07 frames 33"):
            fl = frame_list(re.search(r"frames ([\d, and]+?) are all", note).group(1))
            c = ints(re.search(r"the cell \((.*?)\)", note).group(1))
            for f in fl:
                setr("Block07", f, *c)
            f, c = re.search(r"frame (\d+) is \((-?\d+, -?\d+, \d+ x \d+)\)", note).groups()
            setr("Block07", int(f), *ints(c))
        elif note.startswith("- Regular runs"):
            body = note.split(":", 1)[1]
            for m in re.finditer(r"(Block\d\d) ([\d\- and]+?), (\d+) x (\d+), (.*?)(?=; Block|\.$)", body):
                picture, spans, w, h, layout = m.groups()
                spans = re.findall(r"(\d+)-(\d+)", spans)
                origins = re.findall(r"\((\d+), (\d+)\)", layout)
                lm = re.match(r"(\d+|one) (?:per row|row)", layout)
                per_row = 0 if lm.group(1) == "one" else int(lm.group(1))
                for (a, b), (x, y) in zip(spans, origins):
                    for f, c in cells(int(a), int(b), int(w), int(h), int(x), int(y), per_row).items():
                        setr(picture, f, *c)
        elif note.startswith("- Every other rectangle"):
            continue
        else:
            raise ValueError("unread note: " + note[:60])

    for picture, (variant, fl) in defined.items():
        for f in fl:
            r = rows[picture][f]
            assert r[0] is not None, (picture, f)
            out.put_all(sheet, variant, f, *r)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: extract_a.py TEXTFILE")
    with open(sys.argv[1], encoding="utf-8") as f:
        secs = sections(f.read())
    out = Out()
    scenes(find_section(secs, "Scene, text-strip and small-sheet frame tables"), out)
    player(find_section(secs, "Player sheet frame tables"), out)
    tiles(find_section(secs, "Tile sheet frame tables"), out)
    enemy_common(find_section(secs, "EnemyCommon sheet frame table"), out)
    enemies(find_section(secs, "Enemy sheet frame tables"), out)
    out.write(sys.stdout)


if __name__ == "__main__":
    main()
