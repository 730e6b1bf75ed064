"""Moves scenery blocks onto the ground they should draw: the walked-on top of every solid rectangle
from the intro end on gets a block over it where the facts let a block move there.

A block may move when no fact names it: not a pinned row, not a kind a fact places by itself, not the
least or greatest x of a kind's stretch, and it stays inside its stretch and between the same pinned
rows and counted lines. Where the facts count rows per height, a block keeps its height. Blocks that
hang where nothing is solid move first, then blocks whose picture covers no walked-on ground.

The frames' sizes and offsets come from the game's own frame tables (`quillmoor-data dump-frames`).
"""
import bisect
import os
import subprocess

from layout_builder import members, pinned, size, total

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Where the intro section of each stage part ends (stage/area_entry.cpp) and the unlit middle of
# stage 6, which shows its rectangles instead of blocks.
INTRO_END = {0: 3808, 1: 4576, 2: 4320, 3: 3616, 4: 3808, 5: 4352, 6: 4032}
UNLIT = {6: (9216, 15648)}
# Blocks that take part in play stay where they are: the leaf blocks and door hints of stage 0, the
# fading and the wide block of stage 4.
IN_PLAY = {0: {40, 85, 86}, 4: {53, 74}}
# Kinds whose top piece is drawn from this far right of the block's point: the frame's first part
# hangs in the open before a top no block may stand over (area 12's break between its last two
# stretches of kinds: its step and platform, and the box over them), so the free set paints it as
# backdrop.
LEADS = {6: {22: 96, 28: 64}}


BREAKABLE = 1004


def kept_in_place(stage, rows, coll):
    """Rows that take part in play: the kinds above, and the block at each breakable rectangle's point."""
    breakable = {(l, t) for (l, t, ty) in coll if ty == BREAKABLE}
    return {i for i, r in enumerate(rows) if r[2] in IN_PLAY.get(stage, ()) or tuple(r[:2]) in breakable}


def frame_sizes(variant, tool=None):
    """{frame: (offset x, offset y, w, h)} of the tile sheet's variant, language 0: the part drawn as
    ground, less a kind's lead."""
    tool = tool or os.environ.get("QM_DATA_TOOL", os.path.join(ROOT, "build/release/quillmoor-data"))
    out = {}
    for line in subprocess.run([tool, "dump-frames"], check=True, capture_output=True, text=True).stdout.splitlines():
        p = line.split(",")
        if len(p) == 12 and p[0] == "0" and p[1] == "2" and p[2] == str(variant):
            out[int(p[3])] = (int(p[5]), int(p[6]), int(float(p[10])), int(float(p[11])))
    for k, lead in LEADS.get(variant, {}).items():
        ox, oy, w, h = out[k]
        out[k] = (ox + lead, oy, w - lead, h)
    return out


def solid_rects(coll):
    return [(l, t, l + size(ty)[0], t + size(ty)[1]) for (l, t, ty) in coll]


def walked_surface(stage, solids):
    """[(top, x0, x1)]: the open tops of the solids from the intro end on, unlit middle left out."""
    out = []
    lo, hi = UNLIT.get(stage, (0, 0))
    for (l, t, r, b) in solids:
        above = [s for s in solids if s[1] <= t - 1 < s[3] and s[0] < r and s[2] > l]
        run = None
        for x in range(max(l, INTRO_END[stage]), r):
            ok = not (lo <= x < hi) and not any(s[0] <= x < s[2] for s in above)
            if ok and run and run[2] == x:
                run[2] = x + 1
            elif ok:
                if run:
                    out.append(tuple(run))
                run = [t, x, x + 1]
        if run:
            out.append(tuple(run))
    return out


def fixed_rows(facts, rows, on_solid):
    """Indices of the rows no move may touch, the fences (positions no move may cross) and the x
    window of each kind. Where several rows hold an end of a range, one that lies on a solid keeps it."""

    def keeper(picked, value):
        ends = [i for i in picked if value(i)]
        return next((i for i in ends if on_solid(rows[i])), ends[0])

    count = total(facts, "blocks")
    fixed = set(pinned(facts, "blocks", ("x",)).keys())
    fences = [(rows[i][0], rows[i][1]) for i in fixed]
    windows = {}
    named = set()
    for f in facts:
        if f.get("table") != "blocks" and not (f["form"] == "pairing" and f["to"]["table"] == "blocks"):
            continue
        of = f.get("of", {}) if f["form"] != "pairing" else f["to"].get("of", {})
        for field in ("x",):
            c = of.get(field)
            if isinstance(c, dict):
                for k in ("lt", "le", "gt", "ge"):
                    if k in c:
                        fences.append((c[k] + (1 if k in ("le", "gt") else 0), -10 ** 6))
        kinds = set(members(of["kind"])) if "kind" in of else None
        if f["form"] in ("rows_include", "rows_are"):
            listed = {tuple(r) for r in f["rows"]}
            for i, r in enumerate(rows):
                rec = dict(zip(("x", "y", "kind"), r))
                if tuple(rec[k] for k in f["fields"]) in listed:
                    fixed.add(i)
        if f["form"] == "rows_at":
            first = f["first"] if f["first"] >= 0 else count + f["first"]
            fixed |= set(range(first, first + len(f["rows"])))
        elif kinds is not None and f["form"] == "range" and f.get("field") == "x" and len(kinds) > 3:
            picked = [i for i, r in enumerate(rows) if r[2] in kinds]
            xs = [rows[i][0] for i in picked]
            fixed |= {keeper(picked, lambda i: rows[i][0] == min(xs)), keeper(picked, lambda i: rows[i][0] == max(xs))}
            for i in picked:
                windows[rows[i][2]] = (min(xs), max(xs))
        elif kinds is not None and len(kinds) <= 3:
            named |= kinds
    ys = [r[1] for r in rows]
    # one row keeps each end of the height range
    every = range(len(rows))
    fixed |= {keeper(every, lambda i: ys[i] == min(ys)), keeper(every, lambda i: ys[i] == max(ys))}
    for i, r in enumerate(rows):
        if r[2] in named:
            fixed.add(i)
    return fixed, sorted(fences), windows


def cover_ground(stage, facts, rows, coll, frames=None):
    rows = [tuple(r) for r in rows]
    frames = frames or frame_sizes(stage)
    solids = solid_rects(coll)
    keep_height = any(f["form"] == "histogram" and f.get("table") == "blocks" and f.get("field") == "y"
                      for f in facts)

    def drawn(r):
        ox, oy, w, h = frames[r[2]]
        return (r[0] + ox, r[1] + oy, r[0] + ox + w, r[1] + oy + h)

    def touches(q):
        return any(q[0] < s[2] and s[0] < q[2] and q[1] < s[3] and s[1] < q[3] for s in solids)

    fixed, fences, windows = fixed_rows(facts, rows, lambda r: touches(drawn(r)))
    fixed |= kept_in_place(stage, rows, coll)

    def fence_of(p):
        return bisect.bisect_left(fences, p)

    surface = walked_surface(stage, solids)
    taken = {(r[0], r[1]) for r in rows}
    # covered points per surface segment
    segs = [[t, x0, x1, []] for (t, x0, x1) in surface]

    def add_cover(q, sign):
        for s in segs:
            if q[1] <= s[0] < q[3] and q[0] < s[2] and q[2] > s[1]:
                s[3].append((max(q[0], s[1]), min(q[2], s[2]), sign))

    def bare(s):
        """The bare stretches of a segment."""
        marks = [0] * (s[2] - s[1])
        for a, b, sign in s[3]:
            for x in range(a - s[1], b - s[1]):
                marks[x] += sign
        out, run = [], None
        for i, m in enumerate(marks):
            if m <= 0 and run is not None and run[1] == s[1] + i:
                run[1] += 1
            elif m <= 0:
                if run:
                    out.append(run)
                run = [s[1] + i, s[1] + i + 1]
        if run:
            out.append(run)
        return out

    for r in rows:
        add_cover(drawn(r), 1)

    def useless(i):
        """2: the block touches no solid; 1: it covers no walked-on ground that no other block
        covers; 0: it does."""
        q = drawn(rows[i])
        if not touches(q):
            return 2
        for s in segs:
            if q[1] <= s[0] < q[3] and q[0] < s[2] and q[2] > s[1]:
                for x in range(max(q[0], s[1]), min(q[2], s[2])):
                    if sum(sign for a, b, sign in s[3] if a <= x < b) < 2:
                        return 0
        return 1

    # a piece drawn past its point is laid later, where its lead is open
    spare = [i for i in range(len(rows)) if i not in fixed and useless(i) and rows[i][2] not in LEADS.get(stage, {})]
    spare.sort(key=lambda i: -useless(i))
    ys = [r[1] for r in rows]
    y_lo, y_hi = min(ys), max(ys)

    def partner(i, y):
        """Where the rows per height are counted, a spare block at height y, covering nothing
        alone, that can take the height of block i in its own column."""
        for j in spare:
            p = (rows[j][0], rows[i][1])
            if (j != i and rows[j][1] == y and p not in taken and fence_of(p) == fence_of(rows[j][:2])
                    and useless(j)):
                return j
        return None

    for s in segs:
        for a, b in bare(s):
            x = a - a % 32
            while x < b:
                best = None
                for i in spare:
                    k = rows[i][2]
                    ox, oy, w, h = frames[k]
                    y = s[0] - s[0] % 32
                    if not y_lo <= y <= y_hi:
                        continue
                    px = (x - ox) - (x - ox) % 32
                    if not (y + oy <= s[0] < y + oy + h) or (px, y) in taken:
                        continue
                    lo, hi = windows.get(k, (-10 ** 9, 10 ** 9))
                    if not (lo <= px <= hi) or fence_of((px, y)) != fence_of((rows[i][0], rows[i][1])):
                        continue
                    gain = min(px + ox + w, b) - max(px + ox, x)
                    if gain <= 0 or (best is not None and gain <= best[0]):
                        continue
                    if keep_height and y != rows[i][1] and partner(i, y) is None:
                        continue
                    best = (gain, i, px, y)
                if best is None:
                    x += 32
                    continue
                _, i, px, y = best
                if useless(i) == 0:  # what it covered is bare now that others moved
                    spare.remove(i)
                    continue
                add_cover(drawn(rows[i]), -1)
                j = partner(i, y) if keep_height and y != rows[i][1] else None
                if j is not None:
                    taken.discard(rows[j][:2])
                    add_cover(drawn(rows[j]), -1)
                    rows[j] = (rows[j][0], rows[i][1], rows[j][2])
                    add_cover(drawn(rows[j]), 1)
                    taken.add(rows[j][:2])
                taken.discard((rows[i][0], rows[i][1]))
                taken.add((px, y))
                rows[i] = (px, y, rows[i][2])
                spare.remove(i)
                q = drawn(rows[i])
                add_cover(q, 1)
                x = max(x + 32, q[2] - q[2] % 32)
    # blocks still hanging over nothing go into the nearest solid they may reach, so no picture of
    # ground is laid in the open; where the rows per height are counted, a block that already lies
    # in a solid and covers no walked-on ground trades heights with it
    for i in [i for i in spare if not touches(drawn(rows[i]))]:
        x0, y0, k = rows[i]
        lo, hi = windows.get(k, (-10 ** 9, 10 ** 9))
        spots = []
        for (l, t, r, b) in solids:
            for y in range(t - t % 32, b, 32):
                if not y_lo <= y <= y_hi:
                    continue
                for x in range(l - l % 32, r, 32):
                    if (x, y) in taken or not lo <= x <= hi or fence_of((x, y)) != fence_of((x0, y0)):
                        continue
                    if touches(drawn((x, y, k))):
                        spots.append((abs(x - x0) + abs(y - y0), x, y))
        for _, x, y in sorted(spots):
            j = None
            if keep_height and y != y0:
                j = next((j for j in range(len(rows)) if j != i and j not in fixed and rows[j][1] == y
                          and useless(j) and (rows[j][0], y0) not in taken
                          and fence_of((rows[j][0], y0)) == fence_of(rows[j][:2])
                          and touches(drawn((rows[j][0], y0, rows[j][2])))), None)
                if j is None:
                    continue
            taken.discard((x0, y0))
            taken.add((x, y))
            rows[i] = (x, y, k)
            add_cover(drawn(rows[i]), 1)
            if j is not None:
                taken.discard(rows[j][:2])
                add_cover(drawn(rows[j]), -1)
                rows[j] = (rows[j][0], y0, rows[j][2])
                add_cover(drawn(rows[j]), 1)
                taken.add(rows[j][:2])
            break
    swap_kinds(rows, fixed, windows, touches, drawn)
    return sorted(rows, key=lambda r: (r[0], r[1]))


def swap_kinds(rows, fixed, windows, touches, drawn):
    """A picture is painted by where most of its blocks lie, so each kind should lie either on the
    solids or in the open: the kinds most often in the open become scenery kinds, and a scenery
    kind's block on a solid trades kinds with a ground kind's block in the open."""
    in_open = [not touches(drawn(r)) for r in rows]
    kinds = sorted({r[2] for r in rows})
    n_open = {k: sum(1 for i, r in enumerate(rows) if r[2] == k and in_open[i]) for k in kinds}
    n_all = {k: sum(1 for r in rows if r[2] == k) for k in kinds}
    scenery = set()
    for k in sorted(kinds, key=lambda k: -n_open[k] / n_all[k]):
        if sum(n_all[s] for s in scenery) >= sum(n_open.values()) or n_open[k] == 0:
            break
        scenery.add(k)

    def free(i):
        return i not in fixed

    def fits(k, x):
        lo, hi = windows.get(k, (-10 ** 9, 10 ** 9))
        return lo <= x <= hi

    wrong_open = [i for i, r in enumerate(rows) if in_open[i] and r[2] not in scenery and free(i)]
    wrong_solid = [i for i, r in enumerate(rows) if not in_open[i] and r[2] in scenery and free(i)]
    for a in wrong_open:
        for g in wrong_solid:
            ka, kg = rows[a][2], rows[g][2]
            if fits(ka, rows[g][0]) and fits(kg, rows[a][0]) and touches(drawn((rows[g][0], rows[g][1], ka))):
                rows[a] = (rows[a][0], rows[a][1], kg)
                rows[g] = (rows[g][0], rows[g][1], ka)
                wrong_solid.remove(g)
                break
