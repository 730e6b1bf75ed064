#!/usr/bin/env python3
"""Reads the frame tables of the boss, effect, interface and title sheets out of the written text
and prints the staged rows they define, one CSV line per frame with w > 0:

    language,sheet,variant,frame,wait,ox,oy,next,x,y,w,h

Values are as the table functions stage them, before any scaling, for languages 0-2.
This is a second, independent reading of the text; it never looks at the game's source.

    tools/frame_rows/extract_b.py TEXTFILE > tests/resources/frame_rows_b.csv
"""
import re
import sys

LANGS = (0, 1, 2)
ONE_ROW = 10**6


def norm(s):
    return (s.replace('\u2212', '-').replace('\u2013', '-').replace('\u2014', '-').replace('\u00d7', 'x')
            .replace('\u2192', '->').replace('\u00b7', '*').replace('\u2026', '...'))


def section(lines, title):
    """Lines under the heading '# ...: title' up to the next top-level heading."""
    start = None
    for i, line in enumerate(lines):
        if line.startswith('# ') and line.rstrip().endswith(': ' + title):
            start = i + 1
        elif start is not None and line.startswith('# '):
            return lines[start:i]
    if start is None:
        sys.exit('heading not found: ' + title)
    return lines[start:]


def table_rows(block):
    """Cells of the body rows of the first markdown table in block."""
    rows, seen = [], False
    for line in block:
        if line.startswith('|'):
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            if re.fullmatch(r'[-| ]+', line.strip()):
                seen = True
                continue
            if seen:
                rows.append(cells)
        elif seen:
            break
    return rows


def ints(s):
    return [int(v) for v in re.findall(r'-?\d+', s)]


def frame_list(s):
    """'0-5, 9, 12-13' -> [0,1,2,3,4,5,9,12,13]."""
    out = []
    for a, b in re.findall(r'(\d+)(?:-(\d+))?', s):
        out.extend(range(int(a), int(b or a) + 1))
    return out


def next_pairs(s):
    return [(int(a), int(b)) for a, b in re.findall(r'(\d+)\s*->\s*(\d+)', s)]


def num(v):
    v = float(v)
    return str(int(v)) if v == int(v) else repr(v)


class Rows:
    def __init__(self):
        self.rows = {}  # (lang, sheet, variant, frame) -> [wait, ox, oy, next, x, y, w, h]

    def put(self, langs, sheet, variant, frame, timing, rect):
        for lang in langs:
            self.rows[(lang, sheet, variant, frame)] = list(timing) + list(rect)

    def dump(self, out):
        for key in sorted(self.rows):
            vals = self.rows[key]
            if vals[6] <= 0:
                continue
            out.write(','.join([str(k) for k in key] + [str(v) for v in vals[:4]] + [num(v) for v in vals[4:]]) + '\n')


# ---------------------------------------------------------------- bosses

def cells_layout(frames, spec, size=None):
    """'80x80 from (0, 0), 6 per row' / 'one row' / '128x128 at (736, 272)' -> {frame: (x, y, w, h)}."""
    m = re.match(r'(?:(\d+)x(\d+) )?(from|at) \((\d+), (\d+)\)(?:, (?:(\d+) per row|(one row)))?', spec)
    if not m:
        raise ValueError('cells: ' + spec)
    w, h = (int(m.group(1)), int(m.group(2))) if m.group(1) else size
    x0, y0 = int(m.group(4)), int(m.group(5))
    if m.group(3) == 'at':
        assert len(frames) == 1, spec
        return {frames[0]: (x0, y0, w, h)}
    n = int(m.group(6)) if m.group(6) else ONE_ROW
    first = frames[0]
    return {f: (x0 + w * ((f - first) % n), y0 + h * ((f - first) // n), w, h) for f in frames}


def waits_of(spec, frames):
    """'4' / '6 for 0-5, 4 for 6-77' / '6 for 0-5, 5 for 36-50, 4 for the others'."""
    spec = spec.strip()
    if re.fullmatch(r'\d+', spec):
        return {f: int(spec) for f in frames}
    out, other = {}, None
    for part in spec.split(', '):
        m = re.fullmatch(r'(\d+) for (.+)', part)
        if m.group(2) == 'the others':
            other = int(m.group(1))
        else:
            for f in frame_list(m.group(2)):
                out[f] = int(m.group(1))
    for f in frames:
        if f not in out:
            assert other is not None, spec
            out[f] = other
    return {f: out[f] for f in frames}


def drop_notes(spec):
    """Removes parenthesised remarks (those holding words) such as '(the cells of 44 ... stay empty)'."""
    out, i = '', 0
    while i < len(spec):
        if spec[i] == '(':
            depth, j = 0, i
            while True:
                depth += {'(': 1, ')': -1}.get(spec[j], 0)
                if depth == 0:
                    break
                j += 1
            inner = spec[i + 1:j]
            if re.search(r'[a-z]{2}', inner):
                out = out.rstrip()
            else:
                out += spec[i:j + 1]
            i = j + 1
        else:
            out += spec[i]
            i += 1
    return out


def boss_frames(spec):
    m = re.match(r'(\d+)(?:-(\d+))?(?: without (.*))?$', spec)
    frames = list(range(int(m.group(1)), int(m.group(2) or m.group(1)) + 1))
    if m.group(3):
        gone = set(frame_list(m.group(3)))
        frames = [f for f in frames if f not in gone]
    return frames


def boss_tables(lines, rows):
    text = [norm(l) for l in section(lines, 'Boss sheet frame tables')]
    heads = [i for i, l in enumerate(text) if re.match(r'Boss\d\d(_2)? - sheet \d+, variant \d+', l)]
    for n, i in enumerate(heads):
        block = text[i:(heads[n + 1] if n + 1 < len(heads) else len(text))]
        m = re.match(r'(Boss\d\d(?:_2)?) - sheet (\d+), variant (\d+), `\w+`; (\d+) frames', block[0])
        sheet, variant, count = int(m.group(2)), int(m.group(3)), int(m.group(4))
        size = None
        ms = re.search(r'All cells (\d+)x(\d+)', block[0])
        if ms:
            size = (int(ms.group(1)), int(ms.group(2)))
        rect, timing = {}, {}
        body = table_rows(block)
        if body and body[0][0].startswith('0-3') and 'columns' in body[0][1]:
            # picture-row table: all cells one size, one wait and offset given in the header line
            mw = re.search(r'wait (\d+), draw offset \((-?\d+), (-?\d+)\)', block[0])
            mp = re.search(r'lies at \((\d+)\*j, (\d+)\*r\)', block[0])
            cw, ch = int(mp.group(1)), int(mp.group(2))
            for prow, spec in body:
                prows = frame_list(prow)
                for part in spec.split('; '):
                    if part.startswith('six frames each'):
                        runs = re.findall(r'(\d+)-(\d+)', re.search(r'\((.*?)\)', part).group(1))
                        mc = re.search(r'in columns (\d+)-(\d+)', part)
                        for r, (a, b) in zip(prows, runs):
                            for k, f in enumerate(range(int(a), int(b) + 1)):
                                rect[f] = (cw * (int(mc.group(1)) + k), ch * r, size[0], size[1])
                    else:
                        mf = re.match(r'(\d+)-(\d+) in columns (\d+)-(\d+)', part)
                        a, b, c0 = int(mf.group(1)), int(mf.group(2)), int(mf.group(3))
                        assert int(mf.group(4)) - c0 == b - a, part
                        for k, f in enumerate(range(a, b + 1)):
                            rect[f] = (cw * (c0 + k), ch * prows[0], size[0], size[1])
            for f in rect:
                timing[f] = [int(mw.group(1)), int(mw.group(2)), int(mw.group(3)), -1]
        else:
            for fspec, cspec, wspec, ospec in body:
                frames = boss_frames(fspec)
                cspec = drop_notes(cspec)
                if ': ' in cspec and 'same rectangles' in cspec:
                    csize, rest = cspec.split(': ', 1)
                    w, h = ints(csize)
                    first, rest = rest.split('; ', 1)
                    mr = re.match(r'(\d+)-(\d+) on the same rectangles as frames (.*)', first)
                    srcs = ints(mr.group(3))
                    for f, s in zip(range(int(mr.group(1)), int(mr.group(2)) + 1), srcs):
                        rect[f] = (rect[s][0], rect[s][1], w, h)
                    for f, x, y in re.findall(r'(\d+) at \((\d+), (\d+)\)', rest):
                        rect[int(f)] = (int(x), int(y), w, h)
                else:
                    rect.update(cells_layout(frames, cspec, size))
                ox, oy = ints(ospec)
                for f, wt in waits_of(wspec, frames).items():
                    timing[f] = [wt, ox, oy, -1]
        nl = [l for l in block if l.startswith('Next:')]
        for a, b in next_pairs(nl[0]):
            assert a in timing and b in timing, (m.group(1), a, b)
            timing[a][3] = b
        assert len(timing) == count, (m.group(1), len(timing), count)
        for f in timing:
            rows.put(LANGS, sheet, variant, f, timing[f], rect[f])


# ---------------------------------------------------------------- effects

def formula(expr, **names):
    expr = expr.replace(' mod ', ' % ').replace(' div ', ' // ')
    if not re.fullmatch(r'[0-9ik()+*/% -]+', expr):
        raise ValueError('formula: ' + expr)
    return eval(expr, {'__builtins__': {}}, names)


def stored_next(frame, target):
    # sheet 36 keeps next within the 128-frame page of the frame
    if target < 0:
        return target
    return target - (256 if frame >= 256 else 128 if frame >= 128 else 0)


def next_column(spec, frames, stored=None):
    """'35->32; holds 39' -> {frame: absolute target} for the frames listed."""
    out = {}
    for part in spec.split('; '):
        part = part.strip()
        if part.startswith('holds '):
            for f in frame_list(part[6:]):
                assert f in frames, spec
                out[f] = f
        else:
            for a, b in next_pairs(part):
                assert a in frames, spec
                out[a] = b
    return out


def effect_tables(lines, rows):
    text = [norm(l) for l in section(lines, 'Effect sheet frame tables')]
    # generated grid of sheet 36
    rect = {}
    for line in text:
        m = re.match(r'\s*- frames (\d+)-(\d+), (\d+)x(\d+): x = ([^,]+?), y = ([^.:]+)', line)
        if m:
            a, b, w, h = (int(m.group(k)) for k in range(1, 5))
            for i in range(a, b + 1):
                rect[i] = (formula(m.group(5), i=i, k=i - a), formula(m.group(6), i=i, k=i - a), w, h)
    total = [int(m.group(1)) for l in text for m in [re.search(r'no scaling\. (\d+) frames', l)] if m]
    assert len(rect) == total[0], (len(rect), total)
    # timing of sheet 36: first table after the line introducing it
    start = next(i for i, l in enumerate(text) if l.startswith('Timing of sheet 36'))
    timing = {}
    for fspec, wspec, ospec, nspec in table_rows(text[start:]):
        frames = frame_list(fspec)
        ox, oy = ints(ospec) if ospec else (0, 0)
        wt = int(wspec)
        ms = re.search(r'stored next (-?\d+)', nspec)
        nexts = {} if ms else next_column(nspec, frames)
        for f in frames:
            stored = int(ms.group(1)) if ms else stored_next(f, nexts.get(f, -1))
            timing[f] = [wt, ox, oy, stored]
    assert sorted(timing) == sorted(rect)
    for f in rect:
        rows.put(LANGS, 36, 0, f, timing[f], rect[f])
    # sheet 35
    start = next(i for i, l in enumerate(text) if l.startswith('Sheet 35 (Effect2)'))
    count = 0
    for fspec, cell, layout, wspec, ospec, nspec in table_rows(text[start:]):
        frames = frame_list(fspec)
        w, h = ints(cell)
        if re.match(r'\d+ at ', layout):
            places = {int(f): (int(x), int(y), w, h) for f, x, y in re.findall(r'(\d+) at \((\d+),(\d+)\)', layout)}
        else:
            m = re.fullmatch(r'(?:(one row|(\d+) per row) from|at) \((\d+),(\d+)\)', layout)
            n = int(m.group(2)) if m.group(2) else ONE_ROW
            x0, y0 = int(m.group(3)), int(m.group(4))
            places = {f: (x0 + w * ((f - frames[0]) % n), y0 + h * ((f - frames[0]) // n), w, h) for f in frames}
        assert sorted(places) == frames, fspec
        ox, oy = ints(ospec) if ospec else (0, 0)
        nexts = next_column(nspec, frames) if nspec else {}
        for f, wt in waits_of(wspec, frames).items():
            rows.put(LANGS, 35, 0, f, [wt, ox, oy, nexts.get(f, -1)], places[f])
            count += 1
    stated = [int(m.group(1)) for l in text for m in [re.search(r'Sheet 35: (\d+) frames', l)] if m]
    assert count == stated[0], (count, stated)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: extract_b.py TEXTFILE')
    with open(sys.argv[1], encoding='utf-8') as fh:
        lines = fh.read().split('\n')
    rows = Rows()
    boss_tables(lines, rows)
    effect_tables(lines, rows)
    sys.stdout.write('# made by tools/frame_rows/extract_b.py\n')
    sys.stdout.write('language,sheet,variant,frame,wait,ox,oy,next,x,y,w,h\n')
    rows.dump(sys.stdout)


if __name__ == '__main__':
    main()
