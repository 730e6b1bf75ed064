#!/usr/bin/env python3
"""Checks the layout facts files (tools/layouts/facts/stageN.json) against the written layout texts
they were transcribed from. A second reading, made with patterns over the text itself:

- every statement of a stage's text (and of its row in the at-a-glance table of the built-in
  layouts) is read into facts of the files' form and looked up in the facts file; a fact the text
  gives that the file lacks, or gives otherwise, is reported;
- a fact of the file that no statement of the text gives is reported;
- every number of the text must be taken by some statement: a number no pattern takes is reported
  with its line, so nothing the text says is silently dropped;
- sums the text states in several places (rows per kind, per type, per class, per y, against the
  table counts) are checked against each other.

Run by hand after changing a facts file or when the text changes:

    check_facts_text.py TEXTFILE [STAGE...]

Exit status 0 when everything agrees, 1 when anything is reported.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from text_tables import table_rows  # noqa: E402

FACTS_DIR = os.path.join(HERE, "facts")
ABOUT = 128  # the tolerance the facts files give an "about" value, px
TITLES = {0: "Stage 0 layout", 1: "Stage 1 layout", 2: "Stage 2 layout", 3: "Stage 3 layout",
          4: "Stage 4 layout", 5: "Stage 5 layout", 6: "Stage 6 layout",
          7: "Stage 7 and portal hall layouts"}
GLANCE = "Built-in layouts"
NUMBER = re.compile(r"(?<![\w.])-?\d+(?:\.\d+)?(?![\w])")


def norm(text):
    return (text.replace("\u2212", "-").replace("\u00d7", "x").replace("\u2013", "-")
            .replace("\u2014", "-").replace("\u2192", "->"))


def section(text, title):
    """(line number, line) of the body of the numbered heading with this title."""
    out, inside = [], False
    for number, line in enumerate(text.splitlines(), 1):
        m = re.match(r"^# \S+ \d+\.\d+: (.*)$", line)
        if m:
            inside = m.group(1).strip() == title
        elif line.startswith("# "):
            inside = False
        elif inside:
            out.append((number, norm(line)))
    if not out:
        sys.exit("no section titled " + title)
    return out


# ---- reading values -----------------------------------------------------------------------------

def spans(text):
    """'1-4, 6-7, 40 and 78-86' -> [[1, 4], [6, 7], 40, [78, 86]]."""
    out = []
    for item in re.split(r",\s*(?:and\s+)?|\s+and\s+", text.strip()):
        item = item.strip()
        m = re.fullmatch(r"(\d+)-(\d+)", item)
        if m:
            out.append([int(m.group(1)), int(m.group(2))])
        elif re.fullmatch(r"\d+", item):
            out.append(int(item))
        else:
            raise ValueError("list item " + repr(item))
    return out


def counts(text):
    """'0: 21, 1: 24' or '0:50, 1:11' -> {"0": 21, "1": 24}."""
    return {k: int(v) for k, v in re.findall(r"(\d+):\s*(\d+)", text)}


def pairs(text):
    return [[int(a), int(b)] for a, b in re.findall(r"\((\d+), (\d+)\)", text)]


def ints(text):
    return [int(v) for v in re.findall(r"\d+", text)]


def run(first, last, step):
    return list(range(first, last + 1, step))


def lo_hi(text):
    """'1376-1632' -> (1376, 1632); '544' -> (544, 544)."""
    v = ints(text)
    return (v[0], v[-1]) if len(v) in (1, 2) else None


# ---- the text, line by line, and what has been taken of it -------------------------------------

class Text:
    def __init__(self, lines, name):
        self.lines = lines
        self.name = name
        self.taken = [[] for _ in lines]
        self.facts = []  # (fact, line number)
        self.problems = []
        self.block_x_max = None
        self.first_part_end = self.last_part_start = None
        self.switch_blocks, self.switch_rects = {}, []
        self.full_names = {}

    def take(self, pattern, need=1, overlap=False):
        """Every match of pattern not overlapping what is taken (unless `overlap`); marks them taken.
        Reports a pattern that matches fewer than `need` times (the text no longer says it that way)."""
        out = []
        for i, (number, line) in enumerate(self.lines):
            for m in re.finditer(pattern, line):
                if not overlap and any(m.start() < b and a < m.end() for a, b in self.taken[i]):
                    continue
                self.taken[i].append((m.start(), m.end()))
                out.append((number, m))
        if len(out) < need:
            self.problems.append("%s: no statement matches /%s/" % (self.name, pattern))
        return out

    def add(self, number, *facts):
        for f in facts:
            self.facts.append((f, number))

    def table(self, pattern):
        """The rows of the markdown table following the line matching pattern, with line numbers,
        each table line marked taken."""
        for i, (number, line) in enumerate(self.lines):
            if re.search(pattern, line):
                j = i + 1
                while j < len(self.lines) and not self.lines[j][1].startswith("|"):
                    j += 1
                rows, end = table_rows([l for _, l in self.lines], j)
                for k in range(j, end):
                    self.taken[k].append((0, len(self.lines[k][1])))
                numbers = [self.lines[k][0] for k in range(j + 2, end)]
                return list(zip(numbers, rows))
        self.problems.append("%s: no table after /%s/" % (self.name, pattern))
        return []

    def rows_said(self, table):
        """The row count of a table read so far."""
        return next(f["rows"] for f, _ in reversed(self.facts) if f["form"] == "count" and f["table"] == table and "of" not in f)

    def leftovers(self):
        out = []
        for i, (number, line) in enumerate(self.lines):
            for m in NUMBER.finditer(line):
                if not any(a <= m.start() and m.end() <= b for a, b in self.taken[i]):
                    out.append("%s line %d: number %s not read: %s" % (self.name, number, m.group(), line.strip()[:160]))
        return out


# ---- facts of the file's form ------------------------------------------------------------------

def count(table, rows, of=None):
    f = {"form": "count", "table": table, "rows": rows}
    if of:
        f["of"] = of
    return f


def rng(table, field, lo=None, hi=None, of=None, about_lo=False, about_hi=False, ge=None, le=None):
    f = {"form": "range", "table": table, "field": field}
    if of:
        f["of"] = of
    if lo is not None:
        f["min"] = lo
    if hi is not None:
        f["max"] = hi
    if ge is not None:
        f["ge"] = ge
    if le is not None:
        f["le"] = le
    about = {}
    if about_lo:
        about["min"] = ABOUT
    if about_hi:
        about["max"] = ABOUT
    if about:
        f["about"] = about
    return f


def values(table, field, of=None, **kinds):
    f = {"form": "values", "table": table, "field": field}
    if of:
        f["of"] = of
    f.update(kinds)
    return f


def hist(table, field, mapping):
    return {"form": "histogram", "table": table, "field": field, "counts": mapping}


def rows_at(table, first, fields, rows, order=None, of=None):
    f = {"form": "rows_at", "table": table, "first": first, "fields": fields, "rows": rows}
    if order:
        f["order"] = order
    if of:
        f["of"] = of
    return f


def rows_are(table, of, fields, rows):
    return {"form": "rows_are", "table": table, "of": of, "fields": fields, "rows": rows}


def rows_include(table, fields, rows):
    return {"form": "rows_include", "table": table, "fields": fields, "rows": rows}


def context(what, value):
    return {"form": "context", "what": what, "value": value}


def kind_of(k):
    return {"kind": [k]}


POS = {"blocks": ("x", "y"), "coll": ("left", "top"), "placements": ("x", "y")}


# ---- statements every stage text makes in the same words ---------------------------------------

def read_references(t, stage, area):
    """Numbers that name other texts, pictures or areas, not layout facts; checked where they can be."""
    areas = (area, area + 1) if stage < 7 else (14, 15, 16, 17)
    t.take(r"Parts? \d+\.\d+(?:(?:, | and |-)\d+\.\d+)*", need=0)
    t.take(r"\"%02d/img/Block(?:%02d|_2)\.tga\"(?: \(sheet \d+\))?", need=0)
    t.take(r"number 0\d, sheet \d+ variant \d+|sheet \d+,? variant \d+|block sheet \d+, variant \d+|"
           r"variant \d+|number 0\d\)|with \d+\)|class x 1000 \+ shape", need=0)
    t.take(r"layer -1", need=0)
    for number, m in t.take(r"\b[Aa]reas? (\d+)(?: (?:and|or) (\d+))?|`Area` (\d+)", need=0):
        for v in m.groups():
            if v is not None and int(v) not in areas:
                t.problems.append("%s line %d: area %s is neither the stage part nor its boss room" % (t.name, number, v))
    for number, m in t.take(r"\b[Ss]tage (\d+)\b", need=0):
        if int(m.group(1)) != stage and stage < 7:
            t.problems.append("%s line %d: stage %s named in stage %d's text" % (t.name, number, m.group(1), stage))


def read_glance(glance, stage):
    """Stage's three rows of the at-a-glance table: rows, x, y and what is in use."""
    facts = []
    key = str(stage)
    for number, row in glance:
        if row[1] != key:
            continue
        name, _, area, n, x, y, use = row
        table = ("blocks" if "block_position" in name else "coll" if "block_coll" in name else "placements")
        fx, fy = POS[table]
        facts.append((count(table, int(n)), number))
        facts.append((rng(table, fx, *lo_hi(x)), number))
        facts.append((rng(table, fy, *lo_hi(y)), number))
        if table == "coll":
            m = re.fullmatch(r"class(?:es)? (.*?)(?:, (five) of them type (\d+))?", use)
            classes = {c: int(n) for c, n in re.findall(r"(\d+) \((\d+)\)", m.group(1))}
            facts.append((hist("coll", "class", classes), number))
            if m.group(2):
                facts.append((count("coll", 5, {"type": [int(m.group(3))]}), number))
        else:
            facts.append((values(table, "kind", all=spans(use.replace("kinds ", ""))), number))
    return facts


# ---- normal form, to compare the text's facts with the file's ---------------------------------

def member_spans(items):
    """A member list as its maximal runs of whole numbers: [[lo, hi], ...]."""
    points = []
    for item in items:
        points.append((item, item) if isinstance(item, (int, float)) else tuple(item))
    points.sort()
    out = []
    for lo, hi in points:
        if out and lo <= out[-1][1] + 1:
            out[-1][1] = max(out[-1][1], hi)
        else:
            out.append([lo, hi])
    return out


def norm_of(of):
    out = {}
    for field, cond in (of or {}).items():
        if isinstance(cond, list):
            out[field] = {"in": member_spans(cond)}
        else:
            c = dict(cond)
            if "not" in c:
                c["not"] = member_spans(c["not"])
            out[field] = c
    return out


def atoms(fact, counts_by_table):
    """The fact cut into the smallest statements it makes, each a canonical text."""
    f = {k: v for k, v in fact.items() if k != "note"}
    if "of" in f:
        f["of"] = norm_of(f["of"])
        if not f["of"]:
            del f["of"]
    form = f["form"]
    base = {k: v for k, v in f.items() if k in ("form", "table", "of", "field")}
    out = []
    if form == "range":
        for key in ("min", "max", "ge", "le"):
            if key in f:
                about = f.get("about", {}).get(key, 0)
                out.append(dict(base, end=key, value=f[key], about=about))
    elif form == "values":
        for key in ("all", "within", "includes", "excludes"):
            if key in f:
                out.append(dict(base, end=key, value=member_spans(f[key])))
        if "distinct" in f:
            out.append(dict(base, end="distinct", value=f["distinct"]))
    elif form == "rows_at" and f.get("order", "table") == "table" and "of" not in f:
        n = counts_by_table.get(f["table"])
        for i, row in enumerate(f["rows"]):
            index = f["first"] + i
            if index < 0 and n is not None:
                index += n
            for field, v in zip(f["fields"], row):
                out.append({"form": "cell", "table": f["table"], "row": index, "field": field, "value": v})
    elif form in ("rows_at", "rows_are", "rows_include"):
        g = dict(f)
        if form != "rows_at" or g.get("order") == "any":
            order = sorted(range(len(g["fields"])), key=lambda k: g["fields"][k])
            g["fields"] = [g["fields"][k] for k in order]
            g["rows"] = sorted([row[k] for k in order] for row in g["rows"])
        if form == "rows_at" and g.get("first", 0) < 0 and "of" not in g:
            n = counts_by_table.get(g["table"])
            if n is not None:
                g["first"] += n
        out.append(g)
    elif form == "span":
        for axis in ("x", "y"):
            if axis in f:
                out.append({"form": "span", "axis": axis, "value": f[axis],
                            "about": {k: v for k, v in f.get("about", {}).items() if k.startswith(axis)}})
    elif form == "histogram":
        out.append(dict(f, counts={str(int(float(k))): v for k, v in f["counts"].items()}))
    elif form == "off_grid":
        out.append(dict(f, rows=sorted(f["rows"])))
    else:
        out.append(f)
    return [json.dumps(a, sort_keys=True) for a in out]


def table_counts(facts):
    return {f["table"]: f["rows"] for f in facts if f["form"] == "count" and "of" not in f}


# ---- the texts of the stages --------------------------------------------------------------------


WORDS = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7}


def read_counts_line(t):
    """'`g_block_position_count` is 732, `g_block_coll_count` 173 and `g_placement_count` 76'."""
    for number, m in t.take(r"`g_block_position_count`(?: is)? (\d+), `g_block_coll_count` (\d+),? (?:and )?"
                            r"`g_placement_count` (\d+)"):
        t.add(number, count("blocks", int(m.group(1))), count("coll", int(m.group(2))),
              count("placements", int(m.group(3))))


def read_fill_counts(t, pattern):
    """'... sets the table's count to 1627, 191 and 103.'"""
    for number, m in t.take(pattern + r" (\d+), (\d+) and (\d+)"):
        t.add(number, count("blocks", int(m.group(1))), count("coll", int(m.group(2))),
              count("placements", int(m.group(3))))


def read_kind_table(t, anchor, table="placements"):
    """A table of kinds with their rows (and x and y ranges, when given); returns name -> kind. Its
    columns are kind, name, rows, x, y or kind, rows, name."""
    names = {}
    rows = t.table(anchor)
    mapping = {}
    for number, row in rows:
        kind = int(row[0])
        if re.fullmatch(r"\d+", row[1]):
            n, name, rest = int(row[1]), row[2], []
        else:
            n, name, rest = int(row[2]), row[1], row[3:]
        mapping[str(kind)] = n
        names[re.sub(r"\s*\(.*\)$", "", name).strip()] = kind
        t.full_names[name] = kind
        extra = re.search(r"\(x (\d+) and (\d+), y (\d+)\)", name)
        if extra:
            a, b, y = (int(v) for v in extra.groups())
            t.add(number, rows_are(table, kind_of(kind), ["x", "y"], [[a, y], [b, y]]))
        harmful = re.search(r"harmful in frames (\d+)-(\d+) of every (\d+)", name)
        if harmful:
            t.add(number, context("kind_%d_harmful_frames" % kind, [int(v) for v in harmful.groups()]))
        if len(rest) == 2:
            (x0, x1), (y0, y1) = lo_hi(rest[0]), lo_hi(rest[1])
            t.add(number, rng(table, "x", x0, x1, kind_of(kind)), rng(table, "y", y0, y1, kind_of(kind)))
    t.add(rows[0][0] if rows else 0, hist(table, "kind", mapping))
    return names


SIZES = {0: (96, 96), 1: (192, 96), 2: (64, 64), 3: (32, 32), 4: (32, 128), 5: (768, 96), 6: (256, 32),
         7: (96, 384), 8: (128, 32), 9: (32, 128), 10: (256, 64)}


def read_type_table(t, anchor):
    """A table of collision types with their rows (and the left range of each, when given)."""
    rows = t.table(anchor)
    mapping = {}
    for number, row in rows:
        cells = [c for c in row if c]
        for i in range(0, len(cells), 2 if len(cells) in (2, 4) and not re.search(r"x", " ".join(cells)) else len(cells)):
            part = cells[i:i + 2] if len(cells) in (2, 4) and not re.search(r"x", " ".join(cells)) else cells
            kind = int(part[0])
            sizes = re.findall(r"(\d+) x (\d+)", " ".join(part))
            if sizes and tuple(int(v) for v in sizes[0]) != SIZES[kind % 1000]:
                t.problems.append("%s line %d: type %d has size %s" % (t.name, number, kind, sizes[0]))
            plain = [c for c in part[1:] if re.fullmatch(r"\d+(?:-\d+)?", c)]
            if len(part) > 2 and re.fullmatch(r"\d+", part[1]) and int(part[1]) != kind // 1000:
                t.problems.append("%s line %d: type %d given class %s" % (t.name, number, kind, part[1]))
            if len(part) > 2 and re.fullmatch(r"\d+", part[1]):
                plain = plain[1:]
            mapping[str(kind)] = int(plain[0])
            if len(plain) == 2:
                t.add(number, rng("coll", "left", *lo_hi(plain[1]), {"type": [kind]}))
    t.add(rows[0][0] if rows else 0, hist("coll", "type", mapping))


def read_order_and_grid(t, pattern_order, pattern_grid):
    for number, _ in t.take(pattern_order):
        t.add(number, *({"form": "order", "table": k, "by": [POS[k][0]]} for k in POS))
    for number, m in t.take(pattern_grid):
        t.add(number, {"form": "grid", "step": int(m.group(1))})


def read_layer(t, pattern=r"`layer` (0)"):
    for number, m in t.take(pattern):
        t.add(number, values("blocks", "layer", all=[int(m.group(1))]))


def read_most_frequent(t, pattern):
    for number, m in t.take(pattern):
        top = []
        for group in re.findall(r"(\d+(?: and \d+)?) \((\d+)(?: rows| each)?\)", m.group(1)):
            for k in re.findall(r"\d+", group[0]):
                top.append([int(k), int(group[1])])
        t.add(number, {"form": "most_frequent", "table": "blocks", "field": "kind", "top": top})


def read_rows_per_y(t):
    for number, m in t.take(r"Rows per `y`: ((?:\d+: \d+(?:, )?)+)"):
        t.add(number, hist("blocks", "y", counts(m.group(1))))


def read_left_of(t):
    """'there are 260 scenery blocks, 68 collision rectangles and 28 placements' left of an x."""
    for number, m in t.take(r"(?:[Oo]f the rows left of x|[Ll]eft of x) (\d+) \(where the intro section of area \d+ ends\),? "
                            r"there are (\d+) scenery blocks, (\d+) collision rectangles and (\d+) placements"):
        x = int(m.group(1))
        t.add(number, count("blocks", int(m.group(2)), {"x": {"lt": x}}),
              count("coll", int(m.group(3)), {"left": {"lt": x}}),
              count("placements", int(m.group(4)), {"x": {"lt": x}}))


# ---- statements several stage texts make alike ---------------------------------------------------

NO_TYPES = {"switch": [[3000, 4999]], "breakable": [1004], "ignored": [[9999, 99999]], "ice": [[2000, 2999]],
            "landing-sound": [[5000, 7999]]}


def read_intro_counts(t):
    """'1827 scenery blocks, 313 collision rectangles and 73 stage-object placements'."""
    for number, m in t.take(r"(\d+) scenery blocks, (\d+) collision rectangles and (\d+) stage-object placements"):
        t.add(number, count("blocks", int(m.group(1))), count("coll", int(m.group(2))),
              count("placements", int(m.group(3))))


def read_stage_runs(t):
    """'The stage runs from x 160 to about 19136 and from y 0 to 640, with collision down to 1024'."""
    for number, m in t.take(r"camera range of area \d+ is (\d+) to (\d+)", need=0):
        t.add(number, context("camera_x", [int(m.group(1)), int(m.group(2))]))
    for number, m in t.take(r"[Tt]he stage runs from x (\d+) to (about )?(\d+)(?: \([^)]*\))? and from y (\d+) to (\d+), "
                            r"with collision (?:reaching )?down to (\d+)", overlap=True):
        span = {"form": "span", "x": [int(m.group(1)), int(m.group(3))], "y": [int(m.group(4)), int(m.group(5))]}
        if m.group(2):
            span["about"] = {"x_max": ABOUT}
        t.add(number, span, rng("coll", "bottom", None, int(m.group(6))))


def read_lists_in_order(t):
    read_order_and_grid(t, r"All three lists are in non-decreasing x", r"every coordinate is a multiple of (\d+)")


def read_header(t, title, table):
    """'Scenery (`fill_block_position_stage1`): 1827 rows, `x` 160-19104, `y` 0-640'."""
    fx, fy = POS[table]
    found = t.take(r"%s \(`fill_\w+`\): (\d+) rows, `%s` (\d+)-(\d+), `%s` (\d+)-(\d+)" % (title, fx, fy))
    for number, m in found:
        v = [int(g) for g in m.groups()]
        t.add(number, count(table, v[0]), rng(table, fx, v[1], v[2]), rng(table, fy, v[3], v[4]))
        if table == "blocks":
            t.block_x_max = v[2]


def read_frames_in_use(t):
    for number, m in t.take(r"The (\d+) block frames in use"):
        distinct = int(m.group(1))
    for number, m in t.take(r"^(\d+(?:-\d+)?(?:, \d+(?:-\d+)?)+)\.$"):
        t.add(number, values("blocks", "kind", all=spans(m.group(1)), distinct=distinct))


def approx_pair(text_lo, about_lo, text_hi, about_hi, t):
    lo = int(text_lo)
    hi = t.block_x_max if text_hi == "the end" else int(text_hi)
    # "about" reaches the next number of the phrase when that number is off the grid too
    hi_about = bool(about_hi) or (text_hi != "the end" and bool(about_lo) and hi % 32 != 0)
    return lo, bool(about_lo), hi, hi_about


def read_stretches(t, word="frames"):
    pattern = (r"%s ((?:\d+(?:-\d+)?(?:, | and ))*\d+(?:-\d+)?) (?:from (?:x )?(about )?(\d+) to (about )?(\d+|the end)|"
               r"(?:lie )?between (?:x )?(\d+) and (\d+))" % word)
    out = []
    for number, m in t.take(pattern, need=2):
        if m.group(3):
            lo, alo, hi, ahi = approx_pair(m.group(3), m.group(2), m.group(5), m.group(4), t)
        else:
            lo, alo, hi, ahi = int(m.group(6)), False, int(m.group(7)), False
        out.append((number, spans(m.group(1)), lo, alo, hi, ahi))
    return out


def add_stretches(t, stretches):
    for number, kinds, lo, alo, hi, ahi in stretches:
        t.add(number, rng("blocks", "x", lo, hi, {"kind": kinds}, about_lo=alo, about_hi=ahi))


def read_edges(t):
    for number, m in t.take(r"right edges up to (\d+)", need=0):
        t.add(number, rng("coll", "right", None, int(m.group(1))))
    for number, m in t.take(r"bottom edges (?:up to (\d+)|from (\d+) to (\d+))", need=0):
        if m.group(1):
            t.add(number, rng("coll", "bottom", None, int(m.group(1))))
        else:
            t.add(number, rng("coll", "bottom", int(m.group(2)), int(m.group(3))))


def read_no_types(t, pattern):
    for number, m in t.take(pattern):
        excluded = []
        for word in re.split(r",\s*|\s+or\s+", m.group(1)):
            excluded += NO_TYPES[word.strip()]
        t.add(number, values("coll", "type", excludes=excluded))


def read_first_last_frames(t):
    """'the first three rows are frame 5 at (160, 224), ...; the last three frame 54 at (...)'."""
    for number, m in t.take(r"the first (\w+) rows are frame (\d+) at ((?:\(\d+, \d+\)(?:, )?)+); the last (\w+) frame (\d+) "
                            r"at ((?:\(\d+, \d+\)(?:, )?)+)"):
        first, last = pairs(m.group(3)), pairs(m.group(6))
        t.add(number, rows_at("blocks", 0, ["x", "y", "kind"], [p + [int(m.group(2))] for p in first]),
              rows_at("blocks", -len(last), ["x", "y", "kind"], [p + [int(m.group(5))] for p in last]))


def read_spans(t):
    """'Row 0 of `g_block_colls` spans (256, 224)-(352, 608); row 2 spans (...)-(...)'."""
    for number, m in t.take(r"(?:[Rr]ow (\d+)|the last row)(?: of `g_block_colls`)? spans \((\d+), (\d+)\)-\((\d+), (\d+)\)"):
        row = int(m.group(1)) if m.group(1) else -1
        t.add(number, rows_at("coll", row, ["left", "top", "right", "bottom"], [[int(g) for g in m.groups()[1:]]]))


def read_sizes(t):
    """'a 96 x 384 wall', '(x 96 x 384 at ...)': sizes that follow from a shape, taken as said."""
    t.take(r"\d+ x \d+ (?:wall|floor)s?|a wall \d+ x \d+|\d+-px floors", need=0)



def read_stage0(t):
    for number, m in t.take(r"scenery spans world x (\d+)-(\d+), the collision rectangles x (\d+)-(\d+) and "
                            r"y (\d+)-(\d+), the placements x (\d+)-(\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, rng("blocks", "x", v[0], v[1]), rng("coll", "left", v[2]), rng("coll", "right", None, v[3]),
              rng("coll", "top", v[4]), rng("coll", "bottom", None, v[5]), rng("placements", "x", v[6], v[7]))
    read_order_and_grid(t, r"rows are in non-decreasing x \(left edge\)", r"the (\d+)-px grid except")
    for number, m in t.take(r"Scenery \(`g_block_positions`\): (\d+) rows; x (\d+)-(\d+), y (\d+)-(\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, count("blocks", v[0]), rng("blocks", "x", v[1], v[2]), rng("blocks", "y", v[3], v[4]))
    read_layer(t)
    for number, m in t.take(r"Block kinds in use \((\d+)\): ([\d, -]+\d)"):
        t.add(number, values("blocks", "kind", all=spans(m.group(2)), distinct=int(m.group(1))))
    read_most_frequent(t, r"Most frequent: (.*)\.")
    for number, m in t.take(r"(\d+) \((\d+) rows\) and \d+ are moved behind"):
        t.add(number, count("blocks", int(m.group(2)), kind_of(int(m.group(1)))))
    for number, m in t.take(r"(\d+) \((\d+) rows, x (\d+)-(\d+) at y (\d+) and (\d+)\) are the leaf blocks"):
        k, n, x0, x1, y0, y1 = (int(g) for g in m.groups())
        t.add(number, count("blocks", n, kind_of(k)), rng("blocks", "x", x0, x1, kind_of(k)),
              values("blocks", "y", kind_of(k), all=[y0, y1]))
    for number, m in t.take(r"(\d+) \((\d+) rows: ((?:\(\d+, \d+\)(?:, )?)+)\) and \d+ are the blocks"):
        k, rows = int(m.group(1)), pairs(m.group(3))
        if len(rows) != int(m.group(2)):
            t.problems.append("stage 0 line %d: %s rows listed for %s" % (number, len(rows), m.group(2)))
        t.add(number, rows_are("blocks", kind_of(k), ["x", "y"], rows))
    for number, m in t.take(r"Off the grid: ((?:row \d+ at x \d+ \(kind \d+\), )+)each (\d+) px left of the grid line"):
        found = re.findall(r"row (\d+) at x (\d+) \(kind (\d+)\)", m.group(1))
        t.add(number, {"form": "off_grid", "table": "blocks", "field": "x", "rows": [int(r) for r, _, _ in found],
                       "below_by": int(m.group(2))})
        for r, x, k in found:
            t.add(number, rows_at("blocks", int(r), ["x", "kind"], [[int(x), int(k)]]))
    for number, m in t.take(r"row 0 \((\d+), (\d+), kind (\d+)\); rows 1 and 2 \((\d+), (\d+), kind (\d+)\) and "
                            r"\((\d+), (\d+), kind (\d+)\); the last three rows \((\d+), (\d+)\), \((\d+), (\d+)\), "
                            r"\((\d+), (\d+)\), all kind (\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("blocks", 0, ["x", "y", "kind"], [v[0:3], v[3:6], v[6:9]]),
              rows_at("blocks", -3, ["x", "y", "kind"], [[v[9], v[10], v[15]], [v[11], v[12], v[15]], [v[13], v[14], v[15]]]))

    for number, m in t.take(r"Collision rectangles \(`g_block_colls`\): (\d+) rows, all of class (\d+) \(solid\); "
                            r"left (\d+)-(\d+), top (\d+)-(\d+); the derived right edges reach (\d+) and the bottoms (\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, count("coll", v[0]), hist("coll", "class", {str(v[1]): v[0]}), rng("coll", "left", v[2], v[3]),
              rng("coll", "top", v[4], v[5]), rng("coll", "right", None, v[6]), rng("coll", "bottom", None, v[7]))
    read_type_table(t, r"^Collision rectangles")
    for number, m in t.take(r"The (\w+) rectangles of type (\d+) are the breakable blocks \(opened with a key, [^)]*\): "
                            r"(rows .*?\))\."):
        t.add(number, count("coll", WORDS[m.group(1)], {"type": [int(m.group(2))]}))
        for r, left, top in re.findall(r"(\d+) \((\d+), (\d+)\)", m.group(3)):
            t.add(number, rows_at("coll", int(r), ["left", "top", "type"], [[int(left), int(top), int(m.group(2))]]))
    t.take(r"becomes type 9999 and is turned back into 1004")
    for number, m in t.take(r"Off the grid: row (\d+) at left (\d+) \(type (\d+)\)"):
        r, left, kind = (int(g) for g in m.groups())
        t.add(number, {"form": "off_grid", "table": "coll", "field": "left", "rows": [r]},
              rows_at("coll", r, ["left", "type"], [[left, kind]]))
    for number, m in t.take(r"row 0 left (\d+), top (\d+), type (\d+) \(the long floor piece, right (\d+), bottom (\d+)\); "
                            r"row 1 \((\d+), (\d+), type (\d+)\); row 2 \((\d+), (\d+), type (\d+)\); the last rows "
                            r"\((\d+), (\d+), (\d+)\), \((\d+), (\d+), (\d+)\) and \((\d+), (\d+), (\d+)\)"):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("coll", 0, ["left", "top", "right", "bottom", "type"], [[v[0], v[1], v[3], v[4], v[2]]]),
              rows_at("coll", 1, ["left", "top", "type"], [v[5:8], v[8:11]]),
              rows_at("coll", -3, ["left", "top", "type"], [v[11:14], v[14:17], v[17:20]]))

    for number, m in t.take(r"Placements \(`g_placement_table`\): (\d+) rows, stage-object kinds (\d+)-(\d+); "
                            r"x (\d+)-(\d+), y (\d+)-(\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, count("placements", v[0]), values("placements", "kind", all=[[v[1], v[2]]]),
              rng("placements", "x", v[3], v[4]), rng("placements", "y", v[5], v[6]))
    names = read_kind_table(t, r"^Placements \(`g_placement_table`\)")
    for number, m in t.take(r"Off the grid: y (\d+) in rows (.*)\."):
        y = int(m.group(1))
        rows = []
        for group in re.finditer(r"((?:\d+, )*\d+) \((?:kind (\d+) at (?:x )?)?((?:\d+, )*\d+)\)", m.group(2)):
            rs, xs = ints(group.group(1)), ints(group.group(3))
            rows += rs
            for r, x in zip(rs, xs):
                if group.group(2):
                    t.add(number, rows_at("placements", r, ["kind", "x", "y"], [[int(group.group(2)), x, y]]))
                else:
                    t.add(number, rows_at("placements", r, ["x", "y"], [[x, y]]))
        t.add(number, {"form": "off_grid", "table": "placements", "field": "y", "rows": rows})
    name = lambda text: names[re.sub(r"s$", "", text)]  # noqa: E731
    for number, m in t.take(r"rows (\d+)-(\d+), (\w+) ([a-z ]+?) at x ((?:\d+, )+\d+), y (\d+);"):
        first, kind = int(m.group(1)), name(m.group(4))
        t.add(number, rows_at("placements", first, ["kind", "x", "y"], [[kind, x, int(m.group(6))] for x in ints(m.group(5))]))
    for number, m in t.take(r"rows (\d+)-(\d+), ([a-z ]+?) in two rows at x ((?:\d+, )+\d+), y (\d+) and (\d+);"):
        kind = name(m.group(3))
        rows = [[kind, x, y] for x in ints(m.group(4)) for y in (int(m.group(5)), int(m.group(6)))]
        t.add(number, rows_at("placements", int(m.group(1)), ["kind", "x", "y"], rows, order="any"))
    for number, m in t.take(r"rows (\d+)-(\d+), (\w+) ([a-z]+) at y (\d+), x ((?:\d+, )+\d+ and \d+), with an? ([a-z ]+) "
                            r"at \((\d+), (\d+)\) among them"):
        kind = name(m.group(4))
        rows = [[kind, x, int(m.group(5))] for x in ints(m.group(6))] + [[name(m.group(7)), int(m.group(8)), int(m.group(9))]]
        t.add(number, rows_at("placements", int(m.group(1)), ["kind", "x", "y"], rows, order="any"))
    for number, m in t.take(r"the last row, an? ([a-z ]+) at \((\d+), (\d+)\)"):
        t.add(number, rows_at("placements", -1, ["kind", "x", "y"], [[name(m.group(1)), int(m.group(2)), int(m.group(3))]]))

    read_counts_line(t)
    for number, m in t.take(r"Row 0 of `g_block_positions` is \((\d+), (\d+), kind (\d+)\); its last row is "
                            r"\((\d+), (\d+), kind (\d+)\)"):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("blocks", 0, ["x", "y", "kind"], [v[0:3]]), rows_at("blocks", -1, ["x", "y", "kind"], [v[3:6]]))
    fields = ["left", "top", "right", "bottom", "type"]
    for number, m in t.take(r"Row 0 of `g_block_colls` is left (\d+), top (\d+), right (\d+), bottom (\d+), type (\d+); "
                            r"its last row is left (\d+), top (\d+), right (\d+), bottom (\d+), type (\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("coll", 0, fields, [v[0:5]]), rows_at("coll", -1, fields, [v[5:10]]))
    for number, m in t.take(r"Row 0 of `g_placement_table` is kind (\d+) at \((\d+), (\d+)\); its last row is kind (\d+) "
                            r"at \((\d+), (\d+)\)"):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("placements", 0, ["kind", "x", "y"], [v[0:3]]),
              rows_at("placements", -1, ["kind", "x", "y"], [v[3:6]]))
    for number, m in t.take(r"Exactly (\w+) rectangles of type (\d+) exist"):
        t.add(number, count("coll", WORDS[m.group(1)], {"type": [int(m.group(2))]}))


def read_stage1(t):
    read_intro_counts(t)
    read_stage_runs(t)
    read_lists_in_order(t)
    read_header(t, "Scenery", "blocks")
    read_layer(t)
    read_frames_in_use(t)
    for number, m in t.take(r"the intro section of area \d+ ends at (\d+)"):
        t.add(number, context("intro_end_x", int(m.group(1))))
    add_stretches(t, read_stretches(t))
    read_most_frequent(t, r"The most frequent: (.*?)\.(?: |$)")
    read_rows_per_y(t)
    for number, m in t.take(r"over the blocks of frames (.*?) once the intro section is passed; all of them but (\d+) occur "
                            r"in this list"):
        but = int(m.group(2))
        listed = [v for lo, hi in member_spans(spans(m.group(1))) for v in range(lo, hi + 1) if v != but]
        t.add(number, values("blocks", "kind", includes=listed, excludes=[but]))
    read_header(t, "Collision", "coll")
    read_edges(t)
    read_type_table(t, r"^Collision \(`fill_block_coll_stage1`\)")
    for number, m in t.take(r"The (\d+) ice rectangles \(class (\d+)\) lie between `left` (\d+) and (\d+)"):
        n, c, lo, hi = (int(g) for g in m.groups())
        t.add(number, count("coll", n, {"class": [c]}), rng("coll", "left", lo, hi, {"class": [c]}))
    for number, m in t.take(r"the (\d+) class-(\d+) rectangles \(landing sound (\d+) once the intro section is passed\) "
                            r"between (\d+) and (\d+)"):
        n, c, sound, lo, hi = (int(g) for g in m.groups())
        t.add(number, count("coll", n, {"class": [c]}), rng("coll", "left", lo, hi, {"class": [c]}),
              context("class_%d_landing_sound" % c, sound))
    t.take(r"plain solid \(class 1\)")
    read_no_types(t, r"There are no ([\w, -]+?) types")
    read_header(t, "Placements", "placements")
    read_kind_table(t, r"^Placements \(`fill_placement_table_stage1`\)")
    read_first_last_frames(t)
    read_sizes(t)
    for number, m in t.take(r"row 0 is type (\d+) at \((\d+), (\d+)\), a 96 x 384 wall; rows 1 and 2 are (\d+) at \((\d+), (\d+)\) "
                            r"and (\d+) at \((\d+), (\d+)\); the last row is (\d+) at \((\d+), (\d+)\)", overlap=True):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("coll", 0, ["left", "top", "type"], [[v[1], v[2], v[0]], [v[4], v[5], v[3]], [v[7], v[8], v[6]]]),
              rows_at("coll", -1, ["left", "top", "type"], [[v[10], v[11], v[9]]]))
    for number, m in t.take(r"\(shape (\d+)\) start with (\d+) at \((\d+), (\d+)\) and (\d+) at \((\d+), (\d+)\); more follow "
                            r"along the bottom, such as (\d+) at x ((?:\d+, )*\d+ and \d+) with y (\d+)"):
        v = [int(g) for g in m.groups()[:7]]
        t.add(number, rows_at("coll", 0, ["left", "top", "type"], [[v[2], v[3], v[1]], [v[5], v[6], v[4]]],
                              of={"shape": [v[0]]}),
              rows_include("coll", ["left", "top", "type"], [[x, int(m.group(10)), int(m.group(8))] for x in ints(m.group(9))]))
    for number, m in t.take(r"first rows: ((?:kind \d+ at \(\d+, \d+\)(?:, )?)+); last row: kind (\d+) at \((\d+), (\d+)\)"):
        rows = [[int(k), int(x), int(y)] for k, x, y in re.findall(r"kind (\d+) at \((\d+), (\d+)\)", m.group(1))]
        t.add(number, rows_at("placements", 0, ["kind", "x", "y"], rows),
              rows_at("placements", -1, ["kind", "x", "y"], [[int(m.group(2)), int(m.group(3)), int(m.group(4))]]))
    for number, m in t.take(r"[Tt]he (\w+) [a-z ]+ \(kind (\d+)\) (?:lie )?at ((?:\(\d+, \d+\)(?:, )?)+)", need=2):
        rows = pairs(m.group(3))
        if len(rows) != WORDS[m.group(1)]:
            t.problems.append("%s line %d: %d positions for %s" % (t.name, number, len(rows), m.group(1)))
        t.add(number, rows_are("placements", kind_of(int(m.group(2))), ["x", "y"], rows))
    read_counts_line(t)
    read_spans(t)
    read_left_of(t)
    for number, m in t.take(r"lands on ice \(`on_ice` 1\) only right of x (\d+)"):
        t.add(number, rng("coll", "left", of={"class": [2]}, ge=int(m.group(1))))



def positions_listed(text):
    """'(64, 384) kind 12, then (64, 448)' -> [[x, y, kind], ...]: a kind or type applies to the
    positions before it that have none; 'kind 0 at (...), (...)' to the positions after it."""
    out, pending, forward = [], [], None
    for m in re.finditer(r"\((\d+), (\d+)\)|(?:kind|type) (\d+)( at)?", text):
        if m.group(1):
            pending.append([int(m.group(1)), int(m.group(2))])
            if forward is not None:
                out.append(pending.pop() + [forward])
        elif m.group(4):
            forward = int(m.group(3))
        else:
            out += [p + [int(m.group(3))] for p in pending]
            pending = []
    if pending:
        raise ValueError("positions without a kind: " + text)
    return out


def read_stage2(t):
    for number, m in t.take(r"switch classes (\d+) and (\d+)"):
        t.add(number, values("coll", "class", includes=[int(m.group(1)), int(m.group(2))]))
    for number, row in t.table(r"^\| filler \| table"):
        table = {"`g_block_positions`": "blocks", "`g_block_colls`": "coll", "`g_placement_table`": "placements"}[row[1]]
        m = re.fullmatch(r"(?:x|left) (\d+)-(\d+), (?:y|top) (\d+)-(\d+)", row[3])
        fx, fy = POS[table]
        t.add(number, count(table, int(row[2])), rng(table, fx, int(m.group(1)), int(m.group(2))),
              rng(table, fy, int(m.group(3)), int(m.group(4))))
    read_order_and_grid(t, r"rows are in non-decreasing x \(non-decreasing left", r"All values are multiples of (\d+)")
    read_layer(t)
    for number, m in t.take(r"(\d+) different kinds between (\d+) and (\d+)\. Counts, kind:rows: ((?:\d+:\d+(?:, )?)+)\."):
        t.add(number, values("blocks", "kind", distinct=int(m.group(1))), rng("blocks", "kind", int(m.group(2)), int(m.group(3))),
              hist("blocks", "kind", counts(m.group(4))))
    for number, m in t.take(r"the (\d+) (?:scenery )?rows of kind (\d+) stand exactly on the (\d+) (?:collision )?rectangles of "
                            r"type (\d+)(?: \(same x and y, 32 x 32\))?, between x (\d+) and (\d+)", need=2):
        nb, k, nc, kind, lo, hi = (int(g) for g in m.groups())
        t.add(number, count("blocks", nb, kind_of(k)), count("coll", nc, {"type": [kind]}),
              {"form": "pairing", "from": {"table": "coll", "of": {"type": [kind]}},
               "to": {"table": "blocks", "of": kind_of(k)}, "match": "same_point", "one_to_one": True},
              rng("coll", "left", lo, hi, {"type": [kind]}), rng("blocks", "x", lo, hi, kind_of(k)))
    for number, m in t.take(r"rewrites kind (\d+) to (\d+) and kind (\d+) to (\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, context("entry_swaps_kind", [v[0:2], v[2:4]]))
    t.take(r"class-3 blocks show frame 69 and the class-4 blocks frame 74")
    read_type_table(t, r"^Collision rectangles by type")
    names = read_kind_table(t, r"^Placements by stage-object kind")
    for number, m in t.take(r"First rows: scenery (.*?); collision (.*?); placements (.*?)\.$"):
        for table, fields, part in (("blocks", ["x", "y", "kind"], 1), ("coll", ["left", "top", "type"], 2),
                                    ("placements", ["x", "y", "kind"], 3)):
            rows = positions_listed(m.group(part))
            if table == "placements":
                rows = [[k, x, y] for x, y, k in rows]
                fields = ["kind", "x", "y"]
            t.add(number, rows_at(table, 0, fields, rows))
    for number, m in t.take(r"Last rows: scenery (.*?); collision (.*?); placements (.*?)\.$"):
        for table, fields, part in (("blocks", ["x", "y", "kind"], 1), ("coll", ["left", "top", "type"], 2),
                                    ("placements", ["x", "y", "kind"], 3)):
            rows = positions_listed(m.group(part).replace("all kind", "kind"))
            if table == "placements":
                rows = [[k, x, y] for x, y, k in rows]
                fields = ["kind", "x", "y"]
            t.add(number, rows_at(table, -len(rows), fields, rows))
    for number, m in t.take(r"Class (\d+) rectangles lie between x (\d+) and (\d+), on both sides of this area's "
                            r"intro-section end \(x (\d+)"):
        c, lo, hi, intro = (int(g) for g in m.groups())
        t.add(number, rng("coll", "left", lo, hi, {"class": [c]}), context("intro_end_x", intro))
    for number, m in t.take(r"kinds (\d+) and (\d+) alternating at x (\d+)-(\d+) \((\d+) at y (\d+), (\d+) at y (\d+)\) and at "
                            r"x (\d+)-(\d+) \(all at y (\d+)\); kind (\d+) alone, in runs (\d+) px apart, at x (\d+)-(\d+) "
                            r"\(y ((?:\d+, )*\d+ and \d+)\)"):
        v = [int(g) for g in m.groups()[:15]]
        both = [v[0], v[1]]
        g1 = {"kind": both, "x": {"ge": v[2], "le": v[3]}}
        g2 = {"kind": both, "x": {"ge": v[8], "le": v[9]}}
        g3 = {"kind": [v[11]], "x": {"ge": v[13], "le": v[14]}}
        other = [k for k in both if k != v[11]]
        t.add(number,
              rng("placements", "x", v[2], v[3], g1), {"form": "alternate", "table": "placements", "of": g1, "field": "kind"},
              values("placements", "y", {"kind": [v[4]], "x": g1["x"]}, all=[v[5]]),
              values("placements", "y", {"kind": [v[6]], "x": g1["x"]}, all=[v[7]]),
              rng("placements", "x", v[8], v[9], g2), {"form": "alternate", "table": "placements", "of": g2, "field": "kind"},
              values("placements", "y", g2, all=[v[10]]),
              rng("placements", "x", v[13], v[14], g3), count("placements", 0, {"kind": other, "x": g3["x"]}),
              values("placements", "y", g3, all=ints(m.group(16))),
              {"form": "runs", "table": "placements", "of": g3, "axis": "x", "step": v[12]},
              count("placements", 0, {"kind": both, "x": {"not": [[v[2], v[3]], [v[13], v[14]], [v[8], v[9]]]}}))


def read_stage3(t):
    read_intro_counts(t)
    read_stage_runs(t)
    for number, m in t.take(r"its intro section ends at x (\d+) and its checkpoint places the camera at \((\d+), (\d+)\)"):
        t.add(number, context("intro_end_x", int(m.group(1))), context("checkpoint_camera", [int(m.group(2)), int(m.group(3))]))
    read_lists_in_order(t)
    read_header(t, "Scenery", "blocks")
    read_layer(t)
    read_frames_in_use(t)
    stretches = read_stretches(t)
    add_stretches(t, stretches)
    kinds = [{v for lo, hi in member_spans(k) for v in range(lo, hi + 1)} for _, k, _, _, _, _ in stretches]
    for number, _ in t.take(r"two stretches that share no frame"):
        if kinds[0] & kinds[1]:
            t.problems.append("%s line %d: the stretches share %s" % (t.name, number, sorted(kinds[0] & kinds[1])))
    read_most_frequent(t, r"The most frequent: (.*?)\.(?: |$)")
    for number, m in t.take(r"Frame (\d+) occurs (\d+) times \(x (\d+)-(\d+)\)"):
        k, n, lo, hi = (int(g) for g in m.groups())
        t.add(number, count("blocks", n, kind_of(k)), rng("blocks", "x", lo, hi, kind_of(k)))
    read_rows_per_y(t)
    read_header(t, "Collision", "coll")
    read_edges(t)
    for number, m in t.take(r"Every row is class (\d+) \(solid\)"):
        t.add(number, hist("coll", "class", {m.group(1): t.rows_said("coll")}))
    read_no_types(t, r"there are no ([\w, -]+?) types")
    read_type_table(t, r"^Collision \(`fill_block_coll_stage3`\)")
    read_header(t, "Placements", "placements")
    names = read_kind_table(t, r"^Placements \(`fill_placement_table_stage3`\)")
    pads = [k for name, k in names.items() if name.startswith("air pad")]
    for number, m in t.take(r"The air pads stand in vertical columns, one pad every (\d+) pixels of height"):
        t.add(number, {"form": "runs", "table": "placements", "of": {"kind": pads}, "axis": "y", "step": int(m.group(1)),
                       "same": ["kind", "x"]})
    for number, m in t.take(r"kind (\d+) at x (\d+) for y (\d+)-(\d+) \((\d+) pads\)", need=3):
        k, x, lo, hi, n = (int(g) for g in m.groups())
        ys = run(lo, hi, 32)
        if len(ys) != n:
            t.problems.append("%s line %d: y %d-%d holds %d pads, not %d" % (t.name, number, lo, hi, len(ys), n))
        t.add(number, rows_are("placements", {"kind": [k], "x": [x]}, ["y"], [[y] for y in ys]))
    for number, m in t.take(r"the last (\w+) rows, kind (\d+) at x (\d+) for y (\d+)-(\d+)"):
        n, k, x, lo, hi = WORDS[m.group(1)], int(m.group(2)), int(m.group(3)), int(m.group(4)), int(m.group(5))
        t.add(number, rows_at("placements", -n, ["kind", "x", "y"], [[k, x, y] for y in run(lo, hi, 32)], order="any"))
    read_first_last_frames(t)
    for number, m in t.take(r"At the intro end: frame (\d+) at \((\d+), (\d+)\)"):
        t.add(number, rows_include("blocks", ["x", "y", "kind"], [[int(m.group(2)), int(m.group(3)), int(m.group(1))]]))
    read_sizes(t)
    for number, m in t.take(r"row 0 is type (\d+) at \((\d+), (\d+)\), a 768 x 96 floor; rows 1 and 2 are (\d+) at \((\d+), (\d+)\) "
                            r"and \((\d+), (\d+)\), 96 x 384 walls; row (\d+) is the only shape (\d+), (\d+) at \((\d+), (\d+)\); "
                            r"the last row is (\d+) at \((\d+), (\d+)\)", overlap=True):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("coll", 0, ["left", "top", "type"], [[v[1], v[2], v[0]], [v[4], v[5], v[3]], [v[6], v[7], v[3]]]),
              rows_at("coll", v[8], ["left", "top", "type"], [[v[11], v[12], v[10]]]),
              rows_at("coll", -1, ["left", "top", "type"], [[v[14], v[15], v[13]]]))
        if v[10] % 1000 != v[9]:
            t.problems.append("%s line %d: type %d is not of shape %d" % (t.name, number, v[10], v[9]))
    for number, m in t.take(r"Placements, first rows: (.*?); rows (\d+)-(\d+) are (\w+) [a-z]+ \(kind (\d+)\) at x ((?:\d+, )*\d+) "
                            r"on y (\d+); last row: kind (\d+) at \((\d+), (\d+)\)"):
        rows = [[k, x, y] for x, y, k in positions_listed(m.group(1))]
        xs = ints(m.group(6))
        if len(xs) != WORDS[m.group(4)] or len(xs) != int(m.group(3)) - int(m.group(2)) + 1:
            t.problems.append("%s line %d: %d walkers listed" % (t.name, number, len(xs)))
        t.add(number, rows_at("placements", 0, ["kind", "x", "y"], rows),
              rows_at("placements", int(m.group(2)), ["kind", "x", "y"], [[int(m.group(5)), x, int(m.group(7))] for x in xs]),
              rows_at("placements", -1, ["kind", "x", "y"], [[int(m.group(8)), int(m.group(9)), int(m.group(10))]]))
    read_counts_line(t)
    read_spans(t)
    read_left_of(t)


def read_stage4(t):
    for number, m in t.take(r"The stage spans x (\d+) to (\d+) and y (\d+) to (\d+) in world pixels; the camera range of area \d+ is "
                            r"(\d+) to (\d+), so the area is (\d+) wide"):
        v = [int(g) for g in m.groups()]
        t.add(number, rng("blocks", "x", v[0], v[1]), rng("blocks", "y", v[2], v[3]), context("camera_x", [v[4], v[5]]),
              context("area_width", v[6]))
    read_order_and_grid(t, r"each table is in ascending x", r"Every coordinate lies on the (\d+)-pixel grid")
    for table in ("blocks", "coll", "placements"):
        fx, fy = POS[table]
        for number, m in t.take(r"\(filled by fill_%s_stage4\): (\d+) rows, %s (\d+)-(\d+), %s (\d+)-(\d+)" %
                                ({"blocks": "block_position", "coll": "block_coll", "placements": "placement_table"}[table], fx, fy)):
            v = [int(g) for g in m.groups()]
            t.add(number, count(table, v[0]), rng(table, fx, v[1], v[2]), rng(table, fy, v[3], v[4]))
            if table == "blocks":
                t.block_x_max = v[2]
    read_layer(t, r"all in draw layer (\d+)")
    for number, m in t.take(r"(\d+) kinds of (\d+)-(\d+) occur \(all but (.*?)\)"):
        excluded = spans(m.group(4))
        t.add(number, values("blocks", "kind", distinct=int(m.group(1))), rng("blocks", "kind", int(m.group(2)), int(m.group(3))),
              values("blocks", "kind", excludes=excluded))
    for number, m in t.take(r"^((?:\d+: \d+, )+\d+: \d+)\.$"):
        t.add(number, hist("blocks", "kind", counts(m.group(1))))
    for number, m in t.take(r"the intro section ends at (\d+)"):
        t.add(number, context("intro_end_x", int(m.group(1))))
    stretches = read_stretches(t, "kinds")
    add_stretches(t, stretches[:2])
    for number, m in t.take(r"\((\d+) and (\d+) also occur from (\d+) and (\d+)\)"):
        a, b, xa, xb = (int(g) for g in m.groups())
        number, kinds, lo, _, hi, _ = stretches[2]
        rest = [v for lo_, hi_ in member_spans(kinds) for v in range(lo_, hi_ + 1) if v not in (a, b)]
        t.add(number, rng("blocks", "x", lo, hi, {"kind": kinds, "x": {"ge": lo}}), rng("blocks", "x", of={"kind": rest}, ge=lo),
              rng("blocks", "x", xa, None, kind_of(a)), rng("blocks", "x", xb, None, kind_of(b)))
    for number, m in t.take(r"all of class (\d+) \(solid\)"):
        t.add(number, hist("coll", "class", {m.group(1): t.rows_said("coll")}))
    t.take(r"type = 1000 \+ shape")
    read_type_table(t, r"Rows per shape")
    for number, m in t.take(r"Shapes ((?:\d+(?:, | and ))*\d+) and the classes other than (\d+) do not occur"):
        t.add(number, values("coll", "shape", excludes=spans(m.group(1))), values("coll", "class", all=[int(m.group(2))]))
    read_kind_table(t, r"^`PlacementRow` table")
    for number, m in t.take(r"rows,? (\d+)-(\d+): x (\d+), y (\d+) to (\d+)(?: in steps of (\d+))?, kind (\d+)", need=4):
        first, last, x, lo, hi, step, k = (int(g) if g else None for g in m.groups())
        n = last - first + 1
        step = step or (hi - lo) // (n - 1)
        ys = run(lo, hi, step)
        if len(ys) != n:
            t.problems.append("%s line %d: rows %d-%d but %d values of y" % (t.name, number, first, last, len(ys)))
        t.add(number, rows_at("blocks", first, ["x", "y", "kind"], [[x, y, k] for y in ys]))
    for number, m in t.take(r"row (\d+)(?:, the last)?: left (\d+), top (\d+), type (\d+)", need=2):
        v = [int(g) for g in m.groups()]
        t.add(number, rows_at("coll", v[0], ["left", "top", "type"], [v[1:4]]))
    read_sizes(t)
    for number, m in t.take(r"rows (\d+)-(\d+): kind (\d+) in pairs at x ((?:\d+, )*\d+ and \d+), y (\d+) and (\d+); row (\d+): kind (\d+) "
                            r"at \((\d+), (\d+)\); row (\d+), the last: kind (\d+) at \((\d+), (\d+)\)"):
        v = [int(g) if re.fullmatch(r"\d+", g) else g for g in m.groups()]
        rows = [[v[2], x, y] for x in ints(v[3]) for y in (v[4], v[5])]
        t.add(number, rows_at("placements", v[0], ["kind", "x", "y"], rows, order="any"),
              rows_at("placements", v[6], ["kind", "x", "y"], [[v[7], v[8], v[9]]]),
              rows_at("placements", v[10], ["kind", "x", "y"], [[v[11], v[12], v[13]]]))
    read_fill_counts(t, r"sets the table's count to")
    read_counts_line(t)
    for number, _ in t.take(r"All three tables are in ascending x"):
        t.add(number, *({"form": "order", "table": k, "by": [POS[k][0]]} for k in POS))
    for number, m in t.take(r"row (\d+) ends at right (\d+), bottom (\d+)"):
        t.add(number, rows_at("coll", int(m.group(1)), ["right", "bottom"], [[int(m.group(2)), int(m.group(3))]]))


def read_telling_table(t, anchor, table, fields):
    """A table of rows: 'row | a | b | c' where a cell may list several values for a run of rows."""
    for number, row in t.table(anchor):
        rows = [int(r) for r in re.findall(r"\d+", row[0])]
        if "-" in row[0]:
            rows = list(range(rows[0], rows[1] + 1))
        columns = []
        for cell in row[1:]:
            if cell.endswith("alternating"):
                a, b = ints(cell)
                columns.append([a if i % 2 == 0 else b for i in range(len(rows))])
            else:
                v = ints(cell)
                columns.append(v * len(rows) if len(v) == 1 else v)
        for i, r in enumerate(rows):
            t.add(number, rows_at(table, r, fields, [[c[i] for c in columns]]))


def read_stage5(t):
    for number, m in t.take(r"The camera's `wx` runs from (\d+) to (\d+)"):
        t.add(number, context("camera_x", [int(m.group(1)), int(m.group(2))]))
    for number, m in t.take(r"the intro section ends at x (\d+) and the exit stands at \((\d+), (\d+)\)"):
        t.add(number, context("intro_end_x", int(m.group(1))), context("exit", [int(m.group(2)), int(m.group(3))]))
    t.take(r"rows 0 to n - 1")
    read_order_and_grid(t, r"All three tables are sorted by x", r"lies on the (\d+)-px grid")
    for number, _ in t.take(r"no two rows of a table share a position"):
        t.add(number, *({"form": "unique_positions", "table": k} for k in POS))
    for title, table in (("Scenery", "blocks"), ("Collision", "coll"), ("Placements", "placements")):
        fx, fy = POS[table]
        for number, m in t.take(r"\*%s\* \(`g_\w+`, (\d+) rows, `g_\w+_count` (\d+)\): `%s` (\d+)-(\d+), `%s` (\d+)-(\d+)" %
                                (title, fx, fy)):
            v = [int(g) for g in m.groups()]
            t.add(number, count(table, v[0]), count(table, v[1]), rng(table, fx, v[2], v[3]), rng(table, fy, v[4], v[5]))
    read_layer(t, r"`layer` (0) in every row")
    for number, m in t.take(r"^((?:\d+: \d+, )+\d+: \d+) \((\d+) kinds; (.*?) are not used\)\.$"):
        t.add(number, hist("blocks", "kind", counts(m.group(1))), values("blocks", "kind", distinct=int(m.group(2))),
              values("blocks", "kind", excludes=spans(m.group(3))))
    read_telling_table(t, r"^\*Scenery\*", "blocks", ["x", "y", "kind"])
    for number, m in t.take(r"The columns of kinds (\d+), (\d+) and (\d+) stand exactly where the (\w+) stage objects of kind (\d+) "
                            r"are placed \(below\), kind (\d+) at the object's own point"):
        t.add(number, count("placements", WORDS[m.group(4)], kind_of(int(m.group(5)))),
              {"form": "pairing", "from": {"table": "placements", "of": kind_of(int(m.group(5)))},
               "to": {"table": "blocks", "of": kind_of(int(m.group(6)))}, "match": "same_point", "one_to_one": True})
    read_type_table(t, r"^\*Collision\*")
    for number, m in t.take(r"(\d+) rows of class (\d+) \(plain solid\) spread over the whole area; the (\d+) rows of class (\d+) "
                            r"\([^)]*\) all lie between `left` (\d+) and (\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, count("coll", v[0], {"class": [v[1]]}), count("coll", v[2], {"class": [v[3]]}),
              rng("coll", "left", v[4], v[5], {"class": [v[3]]}))
    read_no_types(t, r"No ([\w, ]+?) rectangles")
    for number, m in t.take(r"row (\d+) \((\d+), (\d+), (\d+)\)(?: the (first|last) class-(\d+) (?:floor|one))?", need=5):
        v = [int(g) for g in m.groups()[:4]]
        t.add(number, rows_at("coll", v[0], ["left", "top", "type"], [v[1:4]]))
        if m.group(5):
            t.add(number, rows_at("coll", 0 if m.group(5) == "first" else -1, ["left", "top", "type"], [v[1:4]],
                                  of={"class": [int(m.group(6))]}))
    read_kind_table(t, r"^\*Placements\*")
    for number, m in t.take(r"Only kinds ((?:\d+, )*\d+ and \d+) stand in the intro section \(x below (\d+)\); the stage's own kinds "
                            r"(\d+)-(\d+) begin at x (\d+)"):
        t.add(number, values("placements", "kind", {"x": {"lt": int(m.group(2))}}, within=spans(m.group(1))),
              rng("placements", "x", int(m.group(5)), None, {"kind": [[int(m.group(3)), int(m.group(4))]]}))
    read_telling_table(t, r"^Only kinds", "placements", ["kind", "x", "y"])


def read_stage6(t):
    read_intro_counts(t)
    read_stage_runs(t)
    for number, m in t.take(r"a first part up to x (\d+) with the intro section \(it ends at x (\d+)"):
        t.first_part_end = int(m.group(1))
        t.add(number, context("intro_end_x", int(m.group(2))))
    for number, m in t.take(r"an unlit middle from x (\d+) to (\d+) that has collision rectangles but no scenery blocks"):
        t.add(number, count("blocks", 0, {"x": {"ge": int(m.group(1)), "lt": int(m.group(2))}}))
    for number, m in t.take(r"a last part from x (\d+) to the end"):
        t.last_part_start = int(m.group(1))
    read_lists_in_order(t)
    read_header(t, "Scenery", "blocks")
    read_layer(t)
    t.take(r"puts frames 18 and 19 of this area on the back layer")
    for number, m in t.take(r"(\d+) frames occur; rows per frame:"):
        t.add(number, values("blocks", "kind", distinct=int(m.group(1))))
    for number, m in t.take(r"^((?:\d+: \d+, )+\d+: \d+)\.$"):
        t.add(number, hist("blocks", "kind", counts(m.group(1))))
    stretches = read_stretches(t)
    add_stretches(t, stretches)
    if stretches and (stretches[0][4] != t.first_part_end or stretches[1][2] != t.last_part_start):
        t.problems.append("%s: the stretches and the three parts of the stage differ" % t.name)
    for number, m in t.take(r"\((\d+) rows with the switch blocks; no block has an x between (\d+) and (\d+)\)"):
        kinds = stretches[0][1] + [101, 201]
        t.add(number, count("blocks", int(m.group(1)), {"kind": kinds}),
              count("blocks", 0, {"x": {"gt": int(m.group(2)), "lt": int(m.group(3))}}))
    read_rows_per_y(t)
    read_header(t, "Collision", "coll")
    read_edges(t)
    read_type_table(t, r"^Collision \(`fill_block_coll_stage6`\)")
    for number, m in t.take(r"(\d+) rectangles lie left of x (\d+), (\d+) in the unlit middle \((\d+) of them of type (\d+)\) and "
                            r"(\d+) from (\d+) on"):
        v = [int(g) for g in m.groups()]
        middle = {"left": {"ge": v[1], "lt": v[6]}}
        t.add(number, count("coll", v[0], {"left": {"lt": v[1]}}), count("coll", v[2], middle),
              count("coll", v[3], dict(middle, type=[v[4]])), count("coll", v[5], {"left": {"ge": v[6]}}))
    read_no_types(t, r"There are no ([\w, -]+?) types")
    for number, m in t.take(r"The (\w+) class-(\d+) and class-(\d+) rectangles and the (\w+) blocks of frames (\d+) and (\d+) belong "
                            r"together; all lie between x (\d+) and (\d+)"):
        rects, blocks = WORDS[m.group(1)], WORDS[m.group(4)]
        classes, frames = [int(m.group(2)), int(m.group(3))], [int(m.group(5)), int(m.group(6))]
        lo, hi = int(m.group(7)), int(m.group(8))
        t.add(number, rng("coll", "left", lo, None, {"class": classes}), rng("coll", "right", None, hi, {"class": classes}),
              rng("blocks", "x", of={"kind": frames}, ge=lo, le=hi))
        pairs_rows = t.table(r"^Switch blocks\.")
        coll_rows, block_rows = [], []
        for _, row in pairs_rows:
            coll_rows += [[int(a), int(b), int(c)] for a, b, c in re.findall(r"\((\d+), (\d+), (\d+)\)", row[0])]
            block_rows += [[int(a), int(b), int(c)] for a, b, c in re.findall(r"\((\d+), (\d+), (\d+)\)", row[1])]
        if len(coll_rows) != rects or len(block_rows) != blocks:
            t.problems.append("%s line %d: %d rectangles and %d blocks listed" % (t.name, number, len(coll_rows), len(block_rows)))
        t.add(pairs_rows[0][0], rows_are("coll", {"class": classes}, ["left", "top", "type"], coll_rows),
              rows_are("blocks", {"kind": frames}, ["x", "y", "kind"], block_rows))
        t.switch_blocks = {(x, y): k for x, y, k in block_rows}
        t.switch_rects = coll_rows
    t.take(r"every switch block with frame 101 or 201")
    for number, m in t.take(r"turns frame 201 into 200 \(and 100 into 101\) in the rows up to the first one beyond x (\d+), matching "
                            r"`g_switch_state` 0, in which the class-3 rectangles are solid and the class-4 rectangles"):
        t.add(number, context("entry_swaps_kind_up_to_x", int(m.group(1))))
    t.take(r"state 1 shows 100 for 101 and 201 for 200, state 0 the reverse")
    read_header(t, "Placements", "placements")
    names = read_kind_table(t, r"^Placements \(`fill_placement_table_stage6`\)")
    lifts = [k for name, k in t.full_names.items() if "lifts" in name]
    for number, m in t.take(r"The (\d+) lifting air pads \(x (\d+)-(\d+)\) lie in that gap of the scenery between x (\d+) and (\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, count("placements", v[0], {"kind": lifts}), rng("placements", "x", v[1], v[2], {"kind": lifts}),
              rng("placements", "x", of={"kind": lifts}, ge=v[3], le=v[4]))
    for number, m in t.take(r"Scenery rows (\d+)-(\d+): x (\d+), y (\d+) to (\d+) in steps of (\d+), frame (\d+); rows (\d+)-(\d+): x (\d+), "
                            r"y ((?:\d+, )*\d+ and \d+), frame (\d+); rows (\d+)-(\d+) are the (\w+) switch blocks of the table above, "
                            r"in the order ((?:\(\d+, \d+\)(?:, )?)+); the last rows, (\d+)-(\d+): x (\d+), y ((?:\d+, )*\d+ and \d+), "
                            r"frame (\d+)"):
        g = m.groups()
        first = [[int(g[2]), y, int(g[6])] for y in run(int(g[3]), int(g[4]), int(g[5]))]
        second = [[int(g[9]), y, int(g[11])] for y in ints(g[10])]
        order = [[x, y, t.switch_blocks.get((x, y))] for x, y in pairs(g[15])]
        last = [[int(g[18]), y, int(g[20])] for y in ints(g[19])]
        for a, b, rows in ((g[0], g[1], first), (g[7], g[8], second), (g[12], g[13], order), (g[16], g[17], last)):
            if int(b) - int(a) + 1 != len(rows):
                t.problems.append("%s line %d: rows %s-%s but %d listed" % (t.name, number, a, b, len(rows)))
            t.add(number, rows_at("blocks", int(a), ["x", "y", "kind"], rows))
    read_sizes(t)
    for number, m in t.take(r"Collision row 0: left (\d+), top (\d+), type (\d+) \(a wall 96 x 384 at the left end\); rows (\d+)-(\d+) are "
                            r"the (\w+) switch rectangles; row (\d+), the last: left (\d+), top (\d+), type (\d+) \(the wall at the "
                            r"right end, reaching x (\d+)\)", overlap=True):
        v = [int(g) if g.isdigit() else g for g in m.groups()]
        t.add(number, rows_at("coll", 0, ["left", "top", "type"], [v[0:3]]),
              rows_at("coll", v[3], ["left", "top", "type"], t.switch_rects, order="any"),
              rows_at("coll", v[6], ["left", "top", "type", "right"], [v[7:11]]))
    for number, m in t.take(r"Placement row 0: kind (\d+) at \((\d+), (\d+)\); rows (\d+)-(\d+): kind (\d+) at x ((?:\d+, )*\d+ and \d+), "
                            r"y (\d+); rows (\d+)-(\d+), the last: kind (\d+) at \((\d+), (\d+)\) and \((\d+), (\d+)\)"):
        v = [int(g) if g.isdigit() else g for g in m.groups()]
        t.add(number, rows_at("placements", 0, ["kind", "x", "y"], [v[0:3]]),
              rows_at("placements", v[3], ["kind", "x", "y"], [[v[5], x, v[7]] for x in ints(v[6])]),
              rows_at("placements", v[8], ["kind", "x", "y"], [[v[10], v[11], v[12]], [v[10], v[13], v[14]]]))
    read_fill_counts(t, r"sets the table's count to")
    read_counts_line(t)
    for number, m in t.take(r"the (\w+) blocks stored with frame (\d+) show frame (\d+) and the (\w+) stored with frame (\d+) still show (\d+); "
                            r"after one toggle of the switch state they show (\d+) and (\d+)"):
        t.add(number, count("blocks", WORDS[m.group(1)], kind_of(int(m.group(2)))),
              count("blocks", WORDS[m.group(4)], kind_of(int(m.group(5)))))
    for number, m in t.take(r"No scenery row has an x between (\d+) and (\d+), while (\d+) collision rectangles do"):
        lo, hi, n = (int(g) for g in m.groups())
        t.add(number, count("blocks", 0, {"x": {"gt": lo, "lt": hi}}), count("coll", n, {"left": {"gt": lo, "lt": hi}}))
    for number, m in t.take(r"the exit at \((\d+), (\d+)\)"):
        t.add(number, context("exit", [int(m.group(1)), int(m.group(2))]))



def stage7_lines(lines):
    """Stage 7's part of the text it shares with the portal hall: the hall's tables, its rows of the
    fillers' table and its edge cases left out."""
    out, hall = [], False
    for number, line in lines:
        if line.startswith("Portal hall (area 16), blocks"):
            hall = True
        elif line.startswith("**Interfaces**"):
            hall = False
        if hall or re.search(r"area16|`clear_placement_table` (?:\||zeroes)|^- After the hall's fillers", line):
            continue
        out.append((number, line))
    return out


def read_stage7(t):
    sys.path.insert(0, HERE)
    from extract_layouts import positions  # the reading of "y 320: x 3712-4096 step 128" runs

    for number, m in t.take(r"area width (\d+) px: the camera spans x (\d+) to (\d+)"):
        t.add(number, context("area_width", int(m.group(1))), context("camera_x", [int(m.group(2)), int(m.group(3))]))
    t.take(r"width \d+ px, camera x \d+ to \d+")  # the hall's
    for number, _ in t.take(r"Every table is sorted by x and, for equal x, by y; no two rows of a table share a position"):
        t.add(number, *({"form": "order", "table": k, "by": list(POS[k])} for k in POS))
        t.add(number, *({"form": "unique_positions", "table": k} for k in POS))
    for number, m in t.take(r"on the (\d+)-pixel grid"):
        t.add(number, {"form": "grid", "step": int(m.group(1))})
    t.take(r"`Area` / 2 - `Area` / 16 is 7")
    read_layer(t, r"draw layer at (\d+)")
    for number, m in t.take(r"Stage 7, collision: (\d+) rows \(left, top, right, bottom, type\)"):
        t.add(number, count("coll", int(m.group(1))))
    for number, m in t.take(r"All collision rows are class (\d+) \(solid\)"):
        t.add(number, hist("coll", "class", {m.group(1): t.rows_said("coll")}))
    for number, m in t.take(r"Shapes used: ((?:\d+ \(\d+ x \d+\)(?:, )?)+)"):
        shapes = []
        for shape, w, h in re.findall(r"(\d+) \((\d+) x (\d+)\)", m.group(1)):
            shapes.append(int(shape))
            if SIZES[int(shape)] != (int(w), int(h)):
                t.problems.append("%s line %d: shape %s sized %sx%s" % (t.name, number, shape, w, h))
        t.add(number, values("coll", "shape", all=shapes))
    for number, m in t.take(r"Stage 7 \(area 14\), blocks: (\d+) rows, x (\d+) to (\d+), y (\d+) to (\d+), kinds (\d+) to (\d+)"):
        v = [int(g) for g in m.groups()]
        t.add(number, count("blocks", v[0]), rng("blocks", "x", v[1], v[2]), rng("blocks", "y", v[3], v[4]),
              rng("blocks", "kind", v[5], v[6]))
    rows = t.table(r"^Stage 7 \(area 14\), blocks:")
    mapping = {}
    for number, (kind, n, where) in rows:
        placed = sorted([x, y] for x, y in positions(where))
        if len(placed) != int(n):
            t.problems.append("%s line %d: kind %s has %d positions, not %s" % (t.name, number, kind, len(placed), n))
        mapping[kind] = int(n)
        t.add(number, rows_are("blocks", kind_of(int(kind)), ["x", "y"], placed))
    t.add(rows[0][0], hist("blocks", "kind", mapping))
    for number, m in t.take(r"The first rows are ((?:\(\d+, \d+, \d+\)(?:, )?)+); the last is \((\d+), (\d+), (\d+)\)"):
        first = [[int(a), int(b), int(c)] for a, b, c in re.findall(r"\((\d+), (\d+), (\d+)\)", m.group(1))]
        t.add(number, rows_at("blocks", 0, ["x", "y", "kind"], first),
              rows_at("blocks", -1, ["x", "y", "kind"], [[int(m.group(2)), int(m.group(3)), int(m.group(4))]]))
    for number, m in t.take(r"behind a wall at x (\d+) to (\d+), two solid bands run with tops at y (\d+) \(x (\d+) to (\d+)\) and "
                            r"y (\d+) \(x (\d+) to (\d+)\), thin ledges climb in two lines from x (\d+) to (\d+), and two wide bands "
                            r"with tops at y (\d+) and y (\d+) and a wall at x (\d+) close it from x (\d+)"):
        v = [int(g) for g in m.groups()]
        band = {"shape": [5], "top": [v[10], v[11]]}
        t.add(number, rows_include("coll", ["left", "right"], [v[0:2]]),
              {"form": "cover", "table": "coll", "of": {"top": [v[2]], "shape": [5]}, "x": v[3:5]},
              {"form": "cover", "table": "coll", "of": {"top": [v[5]], "shape": [5]}, "x": v[6:8]},
              {"form": "cover", "table": "coll", "of": {"shape": [6, 8]}, "x": v[8:10]},
              count("coll", 2, band), rng("coll", "left", v[13], None, band), rows_include("coll", ["left"], [[v[12]]]))
    coll = []
    for number, row in t.table(r"^Stage 7, collision:"):
        r = [int(c) for c in row]
        if (r[3] - r[1], r[4] - r[2]) != SIZES[r[5] % 1000]:
            t.problems.append("%s line %d: row %d not sized by its shape" % (t.name, number, r[0]))
        coll.append(r[1:])
    t.add(number, rows_at("coll", 0, ["left", "top", "right", "bottom", "type"], coll))
    for number, m in t.take(r"Stage 7, placements: (\d+) rows \(stage-object kind, x, y\), all waiting at the start: (.*)\."):
        t.add(number, count("placements", int(m.group(1))))
        for kind, where in re.findall(r"kind (\d+) at ((?:\(\d+, \d+\)(?:, )?)+)", m.group(2)):
            t.add(number, rows_are("placements", kind_of(int(kind)), ["x", "y"], pairs(where)))
    for number, m in t.take(r"`fill_(block_position|block_coll|placement_table)_stage7` \| `g_\w+` \| (\d+)", need=3):
        table = {"block_position": "blocks", "block_coll": "coll", "placement_table": "placements"}[m.group(1)]
        t.add(number, count(table, int(m.group(2))))
    t.take(r"stage number 7|stage-7 fillers")
    for number, m in t.take(r"The last collision rows of stage 7 reach beyond the area's right edge \(right edges (\d+) and (\d+), "
                            r"area width (\d+)\)"):
        a, b, w = (int(g) for g in m.groups())
        t.add(number, rng("coll", "right", None, max(a, b)), rows_include("coll", ["right"], [[a], [b]]), context("area_width", w))
    t.take(r"the hall's floor \(row \d+\) reaches x \d+, beyond its width of \d+")
    for number, m in t.take(r"Stage 7's block at \((\d+), (\d+)\) lies at the area's right edge, where the view ends \(camera x at most "
                            r"(\d+), view (\d+) px wide\)"):
        t.add(number, rows_include("blocks", ["x", "y"], [[int(m.group(1)), int(m.group(2))]]),
              context("view_width", int(m.group(4))))
        camera = [f for f, _ in t.facts if f["form"] == "context" and f["what"] == "camera_x"]
        if not camera or camera[0]["value"][1] != int(m.group(3)):
            t.problems.append("%s line %d: the camera's right end differs from the one given before" % (t.name, number))



READERS = {7: read_stage7, 0: read_stage0, 1: read_stage1, 2: read_stage2, 3: read_stage3, 4: read_stage4, 5: read_stage5, 6: read_stage6}


def check_stage(text, stage, glance):
    path = os.path.join(FACTS_DIR, "stage%d.json" % stage)
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    name = "stage %d" % stage
    lines = section(text, TITLES[stage])
    t = Text(stage7_lines(lines) if stage == 7 else lines, name)
    READERS[stage](t)
    read_references(t, stage, data["area"])
    said = read_glance(glance, stage) + t.facts

    file_facts = data["facts"]
    n_text = table_counts([f for f, _ in said])
    n_file = table_counts(file_facts)
    report = list(t.problems)
    if n_text != n_file:
        report.append("%s: table counts differ, text %s, file %s" % (name, n_text, n_file))

    file_atoms = {}
    for f in file_facts:
        for a in atoms(f, n_file):
            file_atoms.setdefault(a, f)
    text_atoms = {}
    for f, number in said:
        for a in atoms(f, n_text):
            text_atoms.setdefault(a, number)
    for a, number in sorted(text_atoms.items(), key=lambda kv: kv[1]):
        if a not in file_atoms:
            report.append("%s line %d: the text says %s; the facts file does not" % (name, number, a))
    for a, f in file_atoms.items():
        if a not in text_atoms:
            report.append("%s: the facts file says %s; the text does not" % (name, a))
    report += t.leftovers()
    report += consistency(name, [f for f, _ in said])
    shapes = {int(k) % 1000 for f, _ in said if f["form"] == "histogram" and f["field"] == "type" for k in f["counts"]}
    return report, len(file_facts), len(said), shapes


def consistency(name, facts):
    """Sums the text gives in more than one way must agree."""
    out = []
    total = table_counts(facts)
    for f in facts:
        if f["form"] == "histogram" and "of" not in f and f["table"] in total:
            s = sum(f["counts"].values())
            if s != total[f["table"]]:
                out.append("%s: rows per %s of %s add up to %d, the table has %d" % (name, f["field"], f["table"], s, total[f["table"]]))
        if f["form"] == "values" and "all" in f and "distinct" in f:
            n = sum(hi - lo + 1 for lo, hi in member_spans(f["all"]))
            if n != f["distinct"]:
                out.append("%s: %s %s lists %d values, the text counts %d" % (name, f["table"], f["field"], n, f["distinct"]))
    distinct = {f["table"]: f["distinct"] for f in facts if f["form"] == "values" and f["field"] == "kind" and "distinct" in f
                and "of" not in f}
    for f in facts:
        if f["form"] == "most_frequent" and f["table"] in total and f["table"] in distinct:
            rest = total[f["table"]] - sum(n for _, n in f["top"])
            others = distinct[f["table"]] - len(f["top"])
            if not others <= rest <= others * f["top"][-1][1]:
                out.append("%s: %d rows left for %d other kinds of at most %d rows each" % (name, rest, others, f["top"][-1][1]))
    hists = {(f["table"], f["field"]): f["counts"] for f in facts if f["form"] == "histogram" and "of" not in f}
    types, classes = hists.get(("coll", "type")), hists.get(("coll", "class"))
    if types and classes:
        by_class = {}
        for t, n in types.items():
            by_class[str(int(t) // 1000)] = by_class.get(str(int(t) // 1000), 0) + n
        if by_class != {k: v for k, v in classes.items()}:
            out.append("%s: rows per class %s, but the types add up to %s" % (name, classes, by_class))
    kinds = hists.get(("blocks", "kind"))
    if kinds:
        used = [f for f in facts if f["form"] == "values" and f["table"] == "blocks" and f["field"] == "kind" and "all" in f]
        for f in used:
            listed = {v for lo, hi in member_spans(f["all"]) for v in range(lo, hi + 1)}
            if listed != {int(k) for k in kinds}:
                out.append("%s: the kinds in use and the kinds counted differ: %s" % (name, sorted(listed ^ {int(k) for k in kinds})))
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    stages = [int(s) for s in sys.argv[2:]] or list(range(8))
    glance_lines = section(text, GLANCE)
    start = next(i for i, (_, l) in enumerate(glance_lines) if l.startswith("| function | stage |"))
    rows, end = table_rows([l for _, l in glance_lines], start)
    glance = list(zip([n for n, _ in glance_lines[start + 2:end]], rows))
    failed = False
    shapes = set()
    for stage in stages:
        report, n_file, n_text, used = check_stage(text, stage, glance)
        shapes |= used
        print("stage %d: %d facts in the file, %d read from the text, %s" %
              (stage, n_file, n_text, "all agree" if not report else "%d reports" % len(report)))
        for line in report:
            print("  " + line)
        failed = failed or bool(report)
    # "Collision shapes in use span 0-10 over the layouts"
    if len(stages) == 8 and shapes != set(range(11)):
        print("the layouts' collision shapes are %s, not 0-10" % sorted(shapes))
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
