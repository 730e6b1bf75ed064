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

def cells_layout(frames, desc, size=None):
    """'80x80 from (0, 0), 6 per row' / 'one row' / '128x128 at (736, 272)' -> {frame: (x, y, w, h)}."""
    m = re.match(r'(?:(\d+)x(\d+) )?(from|at) \((\d+), (\d+)\)(?:, (?:(\d+) per row|(one row)))?', desc)
    if not m:
        raise ValueError('cells: ' + desc)
    w, h = (int(m.group(1)), int(m.group(2))) if m.group(1) else size
    x0, y0 = int(m.group(4)), int(m.group(5))
    if m.group(3) == 'at':
        assert len(frames) == 1, desc
        return {frames[0]: (x0, y0, w, h)}
    n = int(m.group(6)) if m.group(6) else ONE_ROW
    first = frames[0]
    return {f: (x0 + w * ((f - first) % n), y0 + h * ((f - first) // n), w, h) for f in frames}


def waits_of(desc, frames):
    """'4' / '6 for 0-5, 4 for 6-77' / '6 for 0-5, 5 for 36-50, 4 for the others'."""
    desc = desc.strip()
    if re.fullmatch(r'\d+', desc):
        return {f: int(desc) for f in frames}
    out, other = {}, None
    for piece in desc.split(', '):
        m = re.fullmatch(r'(\d+) for (.+)', piece)
        if m.group(2) == 'the others':
            other = int(m.group(1))
        else:
            for f in frame_list(m.group(2)):
                out[f] = int(m.group(1))
    for f in frames:
        if f not in out:
            assert other is not None, desc
            out[f] = other
    return {f: out[f] for f in frames}


def drop_notes(desc):
    """Removes parenthesised remarks (those holding words) such as '(the cells of 44 ... stay empty)'."""
    out, i = '', 0
    while i < len(desc):
        if desc[i] == '(':
            depth, j = 0, i
            while True:
                depth += {'(': 1, ')': -1}.get(desc[j], 0)
                if depth == 0:
                    break
                j += 1
            inner = desc[i + 1:j]
            if re.search(r'[a-z]{2}', inner):
                out = out.rstrip()
            else:
                out += desc[i:j + 1]
            i = j + 1
        else:
            out += desc[i]
            i += 1
    return out


def boss_frames(desc):
    m = re.match(r'(\d+)(?:-(\d+))?(?: without (.*))?$', desc)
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
            for prow, desc in body:
                prows = frame_list(prow)
                for piece in desc.split('; '):
                    if piece.startswith('six frames each'):
                        runs = re.findall(r'(\d+)-(\d+)', re.search(r'\((.*?)\)', piece).group(1))
                        mc = re.search(r'in columns (\d+)-(\d+)', piece)
                        for r, (a, b) in zip(prows, runs):
                            for k, f in enumerate(range(int(a), int(b) + 1)):
                                rect[f] = (cw * (int(mc.group(1)) + k), ch * r, size[0], size[1])
                    else:
                        mf = re.match(r'(\d+)-(\d+) in columns (\d+)-(\d+)', piece)
                        a, b, c0 = int(mf.group(1)), int(mf.group(2)), int(mf.group(3))
                        assert int(mf.group(4)) - c0 == b - a, piece
                        for k, f in enumerate(range(a, b + 1)):
                            rect[f] = (cw * (c0 + k), ch * prows[0], size[0], size[1])
            for f in rect:
                timing[f] = [int(mw.group(1)), int(mw.group(2)), int(mw.group(3)), -1]
        else:
            for fdesc, cdesc, wdesc, odesc in body:
                frames = boss_frames(fdesc)
                same = re.search(r'\(([\d, and]+) lie on the rectangles of ([\d, and]+)\)', cdesc)
                cdesc = drop_notes(cdesc)
                if ': ' in cdesc and 'same rectangles' in cdesc:
                    csize, rest = cdesc.split(': ', 1)
                    w, h = ints(csize)
                    first, rest = rest.split('; ', 1)
                    mr = re.match(r'(\d+)-(\d+) on the same rectangles as frames (.*)', first)
                    srcs = ints(mr.group(3))
                    for f, s in zip(range(int(mr.group(1)), int(mr.group(2)) + 1), srcs):
                        rect[f] = (rect[s][0], rect[s][1], w, h)
                    for f, x, y in re.findall(r'(\d+) at \((\d+), (\d+)\)', rest):
                        rect[int(f)] = (int(x), int(y), w, h)
                else:
                    rect.update(cells_layout(frames, cdesc, size))
                if same:
                    # the remark names frames sharing a rectangle with earlier ones: hold the layout to it
                    for a, b in zip(ints(same.group(1)), ints(same.group(2))):
                        assert rect[a][:2] == rect[b][:2], (a, b)
                ox, oy = ints(odesc)
                for f, wt in waits_of(wdesc, frames).items():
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
    if not re.fullmatch(r'[0-9iks()+*/% -]+', expr):
        raise ValueError('formula: ' + expr)
    return eval(expr, {'__builtins__': {}}, names)


def stored_next(frame, target):
    # sheet 36 keeps next within the 128-frame page of the frame
    if target < 0:
        return target
    return target - (256 if frame >= 256 else 128 if frame >= 128 else 0)


def next_column(desc, frames, stored=None):
    """'35->32; holds 39' -> {frame: absolute target} for the frames listed."""
    out = {}
    for piece in desc.split('; '):
        piece = piece.strip()
        if piece.startswith('holds '):
            for f in frame_list(piece[6:]):
                assert f in frames, desc
                out[f] = f
        else:
            for a, b in next_pairs(piece):
                assert a in frames, desc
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
    for fdesc, wdesc, odesc, ndesc in table_rows(text[start:]):
        frames = frame_list(fdesc)
        ox, oy = ints(odesc) if odesc else (0, 0)
        wt = int(wdesc)
        ms = re.search(r'stored next (-?\d+)', ndesc)
        nexts = {} if ms else next_column(ndesc, frames)
        for f in frames:
            stored = int(ms.group(1)) if ms else stored_next(f, nexts.get(f, -1))
            timing[f] = [wt, ox, oy, stored]
    assert sorted(timing) == sorted(rect)
    for f in rect:
        rows.put(LANGS, 36, 0, f, timing[f], rect[f])
    # sheet 35
    start = next(i for i, l in enumerate(text) if l.startswith('Sheet 35 (Effect2)'))
    count = 0
    for fdesc, cell, layout, wdesc, odesc, ndesc in table_rows(text[start:]):
        frames = frame_list(fdesc)
        w, h = ints(cell)
        if re.match(r'\d+ at ', layout):
            places = {int(f): (int(x), int(y), w, h) for f, x, y in re.findall(r'(\d+) at \((\d+),(\d+)\)', layout)}
        else:
            m = re.fullmatch(r'(?:(one row|(\d+) per row) from|at) \((\d+),(\d+)\)', layout)
            n = int(m.group(2)) if m.group(2) else ONE_ROW
            x0, y0 = int(m.group(3)), int(m.group(4))
            places = {f: (x0 + w * ((f - frames[0]) % n), y0 + h * ((f - frames[0]) // n), w, h) for f in frames}
        assert sorted(places) == frames, fdesc
        ox, oy = ints(odesc) if odesc else (0, 0)
        nexts = next_column(ndesc, frames) if ndesc else {}
        for f, wt in waits_of(wdesc, frames).items():
            rows.put(LANGS, 35, 0, f, [wt, ox, oy, nexts.get(f, -1)], places[f])
            count += 1
    stated = [int(m.group(1)) for l in text for m in [re.search(r'Sheet 35: (\d+) frames', l)] if m]
    assert count == stated[0], (count, stated)


# ---------------------------------------------------------------- rectangle-only sheets

POS = r'\((\d+),\s*(\d+)\)'


def positions(s):
    return [(int(x), int(y)) for x, y in re.findall(POS, s)]


def frame_groups(desc):
    """'30-38, 40-48' -> [[30..38], [40..48]]; '14, 15' -> [[14], [15]]."""
    return [frame_list(g) for g in desc.split(', ') if re.fullmatch(r'\d+(-\d+)?', g.strip())]


def size_context(desc):
    """Column of sizes: '32x64', '132x24, but 20: 124x24 and 25: 116x24', 'h 20', '377 wide', 'various'."""
    ctx = {'size': None, 'except': {}, 'w': None, 'h': None}
    m = re.match(r'(\d+)x(\d+)', desc)
    if m:
        ctx['size'] = (int(m.group(1)), int(m.group(2)))
        for f, w, h in re.findall(r'(\d+): (\d+)x(\d+)', desc):
            ctx['except'][int(f)] = (int(w), int(h))
    m = re.match(r'h (\d+)$', desc)
    if m:
        ctx['h'] = int(m.group(1))
    m = re.match(r'(\d+) wide$', desc)
    if m:
        ctx['w'] = int(m.group(1))
    return ctx


def sized(ctx, f, own=None):
    if own:
        return own
    if f in ctx['except']:
        return ctx['except'][f]
    assert ctx['size'], ('no size for frame', f)
    return ctx['size']


def run(frames, x0, y0, step, across, size):
    return {f: (x0 + step * k, y0, *size) if across else (x0, y0 + step * k, *size) for k, f in enumerate(frames)}


def placement(piece, groups, ctx, log):
    """One '; '-separated piece of a placement text -> {frame: rect}; prose gives {}."""
    piece = piece.strip()
    frames = [f for g in groups for f in g]
    m = re.match(r'(\d+)-(\d+) (row|column) from ' + POS + r' step (\d+), (\d+)x(\d+)$', piece)
    if m:
        a, b, x, y, d, w, h = (int(m.group(k)) for k in (1, 2, 4, 5, 6, 7, 8))
        return run(range(a, b + 1), x, y, d, m.group(3) == 'row', (w, h))
    m = re.match(r'(row|column)s? from (.*?),? step (\d+)', piece)
    if m:
        starts = positions(m.group(2))
        across, d = m.group(1) == 'row', int(m.group(3))
        if len(starts) == 1:
            groups = [frames]
        assert len(starts) == len(groups), piece
        out = {}
        for g, (x, y) in zip(groups, starts):
            for k, f in enumerate(g):
                out[f] = (x + d * k, y, *sized(ctx, f)) if across else (x, y + d * k, *sized(ctx, f))
        return out
    m = re.match(r'(\d+(?:, \d+)+) ((?:' + POS + r'(?:,? and |, )?)+),? (\d+)x(\d+)$', piece)
    if m:
        fl, ps = ints(m.group(1)), positions(m.group(2))
        assert len(fl) == len(ps), piece
        w, h = ints(piece[m.start(m.lastindex - 1):])
        return {f: (x, y, w, h) for f, (x, y) in zip(fl, ps)}
    if piece.startswith('('):
        ps = positions(re.match(r'[(),\d\s and]+', piece).group(0))
        assert len(ps) == len(frames), piece
        return {f: (x, y, *sized(ctx, f)) for f, (x, y) in zip(frames, ps)}
    if re.match(r'\d', piece):
        every = re.search(r'all (\d+)x(\d+)', piece)
        out = {}
        for f, x, y, w, h in re.findall(r'(\d+)(?: [a-z][a-z -]*?)? ' + POS + r'(?: (\d+)x(\d+))?', piece):
            own = (int(w), int(h)) if w else (tuple(ints(every.group(0))) if every else None)
            out[int(f)] = (int(x), int(y), *sized(ctx, int(f), own))
        if out:
            return out
    log.append(piece)
    return {}


def per_language_column(desc, groups, ctx):
    """'column from (0, 0) step 20; languages 0 and 2: widths ...; language 1: all 72' -> {lang: {frame: rect}}."""
    frames = [f for g in groups for f in g]
    pieces = desc.split('; ')
    m = re.match(r'column(?: from ' + POS + r')? step (\d+)', pieces[0])
    base = (int(m.group(1)), int(m.group(2))) if m.group(1) else None
    d = int(m.group(3))
    out = {}
    for piece in pieces[1:]:
        ml = re.match(r'(?:widths )?(?:in )?languages? ([\d and]+): (.*)', piece)
        langs = ints(ml.group(1))
        rest = ml.group(2)
        start = positions(rest)[0] if positions(rest) else base
        if re.fullmatch(r'[\d, ]+', rest):
            widths = ints(rest)
        else:
            mw = re.search(r'widths ([\d, ]+)', rest)
            widths = ints(mw.group(1)) if mw else [int(re.search(r'all (\d+)', rest).group(1))] * len(frames)
        assert len(widths) == len(frames), piece
        for lang in langs:
            out[lang] = {f: (start[0], start[1] + d * k, widths[k], ctx['h']) for k, f in enumerate(frames)}
    return out


def window_styles(desc, groups):
    """Menu-window pieces: blocks at (X, Y) = ..., items 'f+1 top-right (X+16, Y)' with their sizes."""
    blocks = positions(desc.split(' = ', 1)[1].split(':')[0])
    assert len(blocks) == len(groups), desc
    items = []
    for piece in desc.split('; '):
        size = re.findall(r'(\d+)x(\d+)', piece)
        if not size or 'f' not in piece:
            continue
        w, h = int(size[-1][0]), int(size[-1][1])
        for k, dx, dy in re.findall(r'\bf(?:\+(\d))? [a-z -]+\(X(?:\+(\d+))?, Y(?:\+(\d+))?\)', piece):
            items.append((int(k or 0), int(dx or 0), int(dy or 0), w, h))
    out = {}
    for g, (x, y) in zip(groups, blocks):
        assert len(g) == len(items) == 8, (g, items)
        for k, dx, dy, w, h in items:
            out[g[0] + k] = (x + dx, y + dy, w, h)
    return out


def stated_frames(head):
    """'79 frames: 18-25, 30-38, ... 187, 188.' -> (79, [frames] or None)."""
    m = re.search(r'; (\d+) frames(?: each)?(?:: |, |\.)', head)
    count = int(m.group(1))
    rest = head[m.end():]
    ml = re.match(r'(\d+(?:-\d+)?(?:, \d+(?:-\d+)?)*)(?:[.:]|, [a-z]|$)', rest)
    if ml and len(frame_list(ml.group(1))) == count:
        return count, frame_list(ml.group(1))
    return count, None


def sheet_blocks(text):
    """Paragraph blocks that begin 'Name - sheet N, ...'."""
    heads = [i for i, l in enumerate(text) if re.match(r'\w+ - sheet \d+[,;]', l)]
    for n, i in enumerate(heads):
        yield text[i], text[i:(heads[n + 1] if n + 1 < len(heads) else len(text))]


def put_rects(rows, per_lang, sheet, variant, count, listed, incomplete, log_name):
    """per_lang: {lang: {frame: rect}}; checks the stated count and frame list where the text gives them all."""
    for lang in LANGS:
        got = per_lang[lang]
        if listed is not None:
            stray = set(got) - set(listed)
            assert not stray, (log_name, sorted(stray))
        if not incomplete:
            assert len(got) == count, (log_name, lang, len(got), count)
        for f, r in got.items():
            rows.put([lang], sheet, variant, f, (0, 0, 0, 0), r)


def interface_tables(lines, rows):
    text = [norm(l) for l in section(lines, 'Interface sheet frame tables')]
    log = []
    for head, block in sheet_blocks(text):
        name = head.split(' ')[0]
        sheet = int(re.match(r'\w+ - sheet (\d+)', head).group(1))
        count, listed = stated_frames(head)
        per_lang = {lang: {} for lang in LANGS}
        incomplete = False

        def add(rects, langs=LANGS):
            for lang in langs:
                for f, r in rects.items():
                    assert f not in per_lang[lang], (name, f)
                    per_lang[lang][f] = r

        body = table_rows(block)
        if name == 'TitleText':
            h = int(re.search(r'Text pairs of height (\d+)', head).group(1))
            widths = {}
            note = next(l for l in block if l.startswith('Each pair has the width'))
            for a, b, w in re.findall(r'pair \((\d+),(\d+)\): (\d+)', note):
                widths[int(a)] = widths[int(b)] = int(w)
            mp = re.search(r'frames (\d+)-(\d+) are two pairs of width (\d+)', note)
            for f in range(int(mp.group(1)), int(mp.group(2)) + 1):
                widths[f] = int(mp.group(3))
            for fdesc, place in body:
                if fdesc.startswith('pairs'):
                    fr = ints(fdesc)
                    mf = re.search(r'frame k at \((\d+), (.+)\)$', place)
                    for k in range(fr[0], fr[-1] + 1):
                        if k in widths:
                            add({k: (int(mf.group(1)), formula(mf.group(2), k=k), widths[k], h)})
                elif place.startswith('('):
                    add(placement(fdesc + ' ' + place, [], size_context(''), log))
                else:
                    size, where = place.split(', ', 1)
                    add(placement(where, frame_groups(fdesc), size_context(size), log))
            incomplete = True
        elif name == 'TitleText2':
            mh = re.search(r'of height (\d+) in one column, frame k at \((\d+), (.+?)\)', head)
            h, x = int(mh.group(1)), int(mh.group(2))
            for lm in re.finditer(r'(language 0|languages 1 and 2)[a-z ]+\(([^)]*)\)', head):
                for j, w in re.findall(r'pair (\d+): (\d+)', lm.group(2)):
                    for k in (2 * int(j), 2 * int(j) + 1):
                        add({k: (x, formula(mh.group(3), k=k), int(w), h)}, ints(lm.group(1)))
            incomplete = True
        elif name == 'TrophyText':
            h = int(re.search(r'height (\d+):', head).group(1))
            widths = ints(re.search(r'pair widths run ([\d, ]+) for', head).group(1))
            for mx in re.finditer(r'at \((\d+), (.+?)\) for k (\d+)-(\d+)', head):
                for k in range(int(mx.group(3)), int(mx.group(4)) + 1):
                    add({k: (int(mx.group(1)), formula(mx.group(2), k=k), widths[k // 2], h)})
            for mm in re.finditer(r'[Ff]rames? ([\d and]+?) (?:are|is) (\d+)x(\d+) at ((?:\(\d+,\d+\)(?: and )?)+)', head):
                fl, ps = ints(mm.group(1)), positions(mm.group(4))
                add({f: (x, y, int(mm.group(2)), int(mm.group(3))) for f, (x, y) in zip(fl, ps)})
        elif not body:
            # frames given in the heading paragraph: '0 (0,0) 30x114; 1-3 row from (32, 0) step 12, 12x102.'
            rest = head.split(' frames: ', 1)[1].rstrip('.')
            rest = re.split(r'\. [A-Z]', rest)[0]
            for piece in rest.split('; '):
                add(placement(piece, [], size_context(''), log))
        else:
            for cells in body:
                fdesc, sdesc, place = cells
                groups = frame_groups(fdesc)
                ctx = size_context(sdesc)
                if 'language' in place:
                    for lang, rects in per_language_column(place, groups, ctx).items():
                        add(rects, [lang])
                elif "style n's eight frames" in place:
                    add(window_styles(place, groups))
                elif re.match(r'for k|the \d+ playing cards', place):
                    for mk in re.finditer(r'for k (\d+)-(\d+), \((.+?)\)(?:;|$)', place):
                        xe, ye = split_pair(mk.group(3))
                        for k in range(int(mk.group(1)), int(mk.group(2)) + 1):
                            add({k: (formula(xe, k=k), formula(ye, k=k), *ctx['size'])})
                else:
                    for piece in place.split('; '):
                        add(placement(piece, groups, ctx, log))
        if name == 'TitleCommon':
            incomplete = True
        put_rects(rows, per_lang, sheet, 0, count, listed, incomplete, name)
    for piece in log:
        sys.stderr.write('not a placement: ' + piece + '\n')


def split_pair(s):
    """'50*(k mod 13), 74*(k div 13)' split at its top-level comma."""
    depth = 0
    for i, c in enumerate(s):
        depth += {'(': 1, ')': -1}.get(c, 0)
        if c == ',' and depth == 0:
            return s[:i].strip(), s[i + 1:].strip()
    raise ValueError(s)


def title_tables(lines, rows):
    text = [norm(l) for l in section(lines, 'Title, window and cut-in sheet frame tables')]
    log = []
    for head, block in sheet_blocks(text):
        name = head.split(' ')[0]
        sheet = int(re.match(r'\w+ - sheet (\d+)', head).group(1))
        body = table_rows(block)
        if name == 'BattleCutIn':
            count = int(re.search(r'; (\d+) frames per variant', head).group(1))
            m0 = re.search(r'Frame 0 is ' + POS + r' (\d+)x(\d+)', head)
            m1 = re.search(r'frame 1 is ' + POS + r' Wx(\d+)', head)
            for vdesc, wdesc, place in body:
                w23 = ints(re.search(r'(\d+)x(\d+)', place).group(0))
                p2, p3 = positions(place)
                for v in frame_list(vdesc):
                    got = {0: (int(m0.group(1)), int(m0.group(2)), int(m0.group(3)), int(m0.group(4))),
                           1: (int(m1.group(1)), int(m1.group(2)), int(wdesc), int(m1.group(3))),
                           2: (*p2, *w23), 3: (*p3, *w23)}
                    assert len(got) == count
                    put_rects(rows, {lang: got for lang in LANGS}, sheet, v, count, None, False, name)
            continue
        count, listed = stated_frames(head)
        if name == 'Start':
            variants = ints(' '.join(re.findall(r'\(variant (\d+)\)', head)))
            per_variant = {v: {} for v in variants}
            for cells in body:
                fdesc = cells[0]
                for v, cell in zip(variants, cells[1:]):
                    if cell.startswith('('):
                        got = placement(fdesc + ' ' + cell, [], size_context(''), log)
                    else:
                        size, where = cell.split(', ', 1)
                        got = placement(where, frame_groups(fdesc), size_context(size), log)
                    assert not set(got) & set(per_variant[v])
                    per_variant[v].update(got)
            for v in variants:
                put_rects(rows, {lang: per_variant[v] for lang in LANGS}, sheet, v, count, listed, False, name)
            continue
        per_lang = {lang: {} for lang in LANGS}

        def add(rects, langs=LANGS):
            for lang in langs:
                for f, r in rects.items():
                    assert f not in per_lang[lang], (name, f)
                    per_lang[lang][f] = r

        if not body:
            rest = re.search(r'frames(?:, [\d-]+)?(?:, all \d+ wide)?: (.*)', head).group(1)
            rest = re.split(r'\. [A-Z]', rest.rstrip('.'))[0]
            for piece in rest.split('; '):
                add(placement(piece, [], size_context(''), log))
        elif name == 'Window':
            styles = frame_list(re.search(r'styles s = ([\d-]+)', head).group(1))
            xy = next(re.search(r'X = (.+?), Y = (.+?)$', r[2]) for r in body if 'X = ' in r[2])
            for fdesc, sdesc, place in body:
                if '10s' in fdesc:
                    offs = [int(k or 0) for k in re.findall(r'10s(?:\+(\d))?', fdesc)]
                    items = re.findall(r'\(X(?:\+(\d+))?, Y(?:\+(\d+))?\)', place)
                    assert len(offs) == len(items), place
                    w, h = size_context(sdesc)['size']
                    for st in styles:
                        x, y = formula(xy.group(1), s=st), formula(xy.group(2), s=st)
                        add({10 * st + k: (x + int(dx or 0), y + int(dy or 0), w, h) for k, (dx, dy) in zip(offs, items)})
                else:
                    for piece in place.split('; '):
                        add(placement(piece, frame_groups(fdesc), size_context(sdesc), log))
        else:
            for fdesc, sdesc, place in body:
                groups = frame_groups(fdesc)
                ctx = size_context(sdesc)
                if 'language' in place:
                    for lang, rects in per_language_column(place, groups, ctx).items():
                        add(rects, [lang])
                    continue
                mk = re.search(r'frame (\d+) \+ k at \((.+)\)$', place)
                if mk:
                    xe, ye = split_pair(mk.group(2))
                    frames = frame_list(fdesc)
                    assert frames[0] == int(mk.group(1))
                    add({f: (formula(xe, k=f - frames[0]), formula(ye, k=f - frames[0]), *ctx['size']) for f in frames})
                    continue
                mb = re.match(r'both at ' + POS, place)
                if mb:
                    sizes = re.findall(r'(\d+)x(\d+)', sdesc)
                    frames = frame_list(fdesc)
                    assert len(sizes) == len(frames)
                    add({f: (int(mb.group(1)), int(mb.group(2)), int(w), int(h)) for f, (w, h) in zip(frames, sizes)})
                    continue
                for piece in place.split('; '):
                    add(placement(piece, groups, ctx, log))
        put_rects(rows, per_lang, sheet, 0, count, listed, False, name)
    for piece in log:
        sys.stderr.write('not a placement: ' + piece + '\n')


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: extract_b.py TEXTFILE')
    with open(sys.argv[1], encoding='utf-8') as fh:
        lines = fh.read().split('\n')
    rows = Rows()
    boss_tables(lines, rows)
    effect_tables(lines, rows)
    interface_tables(lines, rows)
    title_tables(lines, rows)
    sys.stdout.write('# made by tools/frame_rows/extract_b.py\n')
    sys.stdout.write('language,sheet,variant,frame,wait,ox,oy,next,x,y,w,h\n')
    rows.dump(sys.stdout)


if __name__ == '__main__':
    main()
