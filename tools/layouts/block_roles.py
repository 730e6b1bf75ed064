"""Lays every block the facts leave free by the part its kind plays, so the free set can paint each
kind one way and every picture reads as what lies there:

- a top piece (a frame 32 or 64 deep, drawn from its block's point) lies on an open solid top, as
  deep as the solid under it is (32 under a thin platform, 64 under thicker ground), so its light
  edge is the walked-on surface and its bricks the face under it; one drawn from past its point
  (its lead, open air before the top) reaches a top right of the last spot its kind may take;
- a body piece (a frame 96 wide, drawn down to 64 or more below its block's point, or one as narrow
  as a wall or pillar and deeper than 128) lies inside the ground where the faces leave solid cells
  bare between them, under a pillar standing on a floor or down a wall's sides, say;
- every other kind is scenery and lies where nothing is solid.

The open tops are tiled left to right, the widest piece that fits first (a thin piece where no thick
one is left), the part past the intro end before the intro. A block stays between the same pinned
rows and counted lines as before, inside its kind's stretch; where the facts count the rows per
height, the heights are traded, never made. Top pieces left over lie on a tile of their size or
elsewhere along an open top (a scenery block giving up its height where needed), else deep in a
solid; body pieces left over lie deep in a solid; scenery goes into the open, a breakable block's
kind deep in a solid first.

The blocks that take part in play and the block at each breakable rectangle's point stay, as do the
rows the facts name. QM_ROLES_DEBUG=1 prints the top cells left bare and the pieces left over.
"""
import bisect
import collections
import os

from block_cover import INTRO_END, UNLIT, fixed_rows, kept_in_place, solid_rects

CELL = 32
WIDTHS = (256, 128, 64, 32)
# wider top pieces, laid only where no narrower one reaches the next spot a block may stand: over a
# floor whose blocks the facts keep between pinned rows, say
SPAN_WIDTHS = (384,)
FACE = 64
BODY_WIDTH = 96
NARROW_BODY_WIDTHS = (32, 64)  # body pieces for walls and pillars too narrow for a 96-wide one
# ... deeper than this: narrow frames up to 128 deep are animated strips that hang in the open
NARROW_BODY_DEPTH = 128
GONE = 9999  # collision types from here on are not there once the stage runs
WORLD = 24000  # beyond the right end of every stage part


def top_class(frame):
    """(w, h) of a frame that can be a top piece; (w, h, lead) of one drawn from `lead` px right of
    its block's point, laid only where what lies before it is open; else None."""
    ox, oy, w, h = frame
    if oy != 0 or ox < 0 or ox % CELL or w not in WIDTHS + SPAN_WIDTHS or h not in (32, FACE):
        return None
    return (w, h, ox) if ox else (w, h)


def body_class(frame):
    """(w, depth) of a frame that is a body piece, or None: reaching whole cells below its block's
    point, and either 96 wide (no top piece's width) and a face deep or more, or as narrow as a wall
    or pillar (32 or 64) and deeper than any top piece or animated strip, so it only ever lies inside
    the ground."""
    ox, oy, w, h = frame
    d = oy + h
    deep = d >= FACE if w == BODY_WIDTH else w in NARROW_BODY_WIDTHS and d > NARROW_BODY_DEPTH
    return (w, d) if deep and d % CELL == 0 and ox == 0 and -CELL < oy <= 0 else None


class Solids:
    def __init__(self, rects):
        self.rects = rects
        self.cells = set()
        for (l, t, r, b) in rects:
            for y in range(t - t % CELL, b, CELL):
                for x in range(l - l % CELL, r, CELL):
                    self.cells.add((x, y))

    def at(self, x, y):
        return any(l <= x < r and t <= y < b for (l, t, r, b) in self.rects) if (x - x % CELL, y - y % CELL) in self.cells else False

    def clear(self, l, t, r, b):
        """No solid pixel inside the rectangle."""
        return all((x, y) not in self.cells for y in range(t - t % CELL, b, CELL) for x in range(l - l % CELL, r, CELL))


def tinted(solids, unlit, x, y):
    """The unlit middle tints the rectangles that start in it: a cell of one shows without a block."""
    return unlit[0] <= x < unlit[1] and any(unlit[0] <= l < unlit[1] and l <= x < r and t <= y < b
                                            for (l, t, r, b) in solids.rects)


def open_tops(solids, forbidden, unlit=(0, 0)):
    """[(top, x0, x1, depth)]: runs of 32-px columns whose solid top is open, depth 32 or 64. Where no
    block may stand, only the columns of the unlit middle that no tint shows are kept: a piece laid
    left of them reaches over them."""
    cols = collections.defaultdict(set)
    for (l, t, r, b) in solids.rects:
        for x in range(l - l % CELL, r, CELL):
            if not solids.at(x + CELL // 2, t) or solids.at(x + CELL // 2, t - 1):
                continue
            if any(a <= x < z for a, z in forbidden) and (not unlit[0] <= x < unlit[1] or tinted(solids, unlit, x, t)):
                continue
            if not solids.at(x + CELL // 2, t + CELL // 2):
                continue
            cols[t].add((x, FACE if solids.at(x + CELL // 2, t + FACE - CELL // 2) else CELL))
    runs = []
    for t in sorted(cols):
        run = None
        for x, d in sorted(cols[t]):
            if run and run[2] == x and run[3] == d:
                run[2] = x + CELL
            else:
                if run:
                    runs.append(tuple(run))
                run = [t, x, x + CELL, d]
        if run:
            runs.append(tuple(run))
    return runs


def lay_by_role(stage, facts, rows, coll, frames):
    rows = [tuple(r) for r in rows]
    # broken key blocks leave no rectangle behind
    solids = Solids(solid_rects([c for c in coll if c[2] < GONE]))

    def drawn(x, y, k):
        ox, oy, w, h = frames[k]
        return (x + ox, y + oy, x + ox + w, y + oy + h)

    def touches(q):
        return not solids.clear(*q)

    fixed, fences, windows = fixed_rows(facts, rows, lambda r: touches(drawn(*r)))
    fixed |= kept_in_place(stage, rows, coll)
    breakable_kinds = {rows[i][2] for i in kept_in_place(-1, rows, coll)}
    keep_height = any(f["form"] == "histogram" and f.get("table") == "blocks" and f.get("field") == "y"
                      for f in facts)
    unique = any(f["form"] == "unique_positions" and f.get("table") == "blocks" for f in facts)
    forbidden = []
    for f in facts:
        of = f.get("of", {})
        if f["form"] == "count" and f.get("table") == "blocks" and f["rows"] == 0 and "x" in of:
            c = of["x"]
            lo = c.get("ge", c.get("gt", -1) + 1)
            hi = c.get("lt", c.get("le", 10 ** 9) + 1)
            forbidden.append((lo, hi))

    def fence_of(p):
        return bisect.bisect_left(fences, p)

    # the rows are ordered by x alone: a block level in x with a pinned row may count before it
    pinned_at = {rows[i][:2] for i in fixed} & set(fences)

    def slots(p):
        """The stretches between fences a block at p may count in, its own first."""
        out = [fence_of(p)]
        g = out[0] - 1
        while g >= 0 and fences[g][0] == p[0] and fences[g] in pinned_at:
            out.append(g)
            g -= 1
        return out

    slot = {}  # row -> the stretch it counts in, where that is not its own

    def window(k):
        return windows.get(k, (-10 ** 9, 10 ** 9))

    taken = {r[:2] for i, r in enumerate(rows) if i in fixed}
    free = [i for i in range(len(rows)) if i not in fixed]
    room = collections.Counter(fence_of(rows[i][:2]) for i in free)
    heights = collections.Counter(rows[i][1] for i in free)
    ys = [r[1] for r in rows]
    y_lo, y_hi = min(ys), max(ys)
    # the free blocks' kinds, by class; a kind laid in a narrow stretch goes first
    pieces = collections.defaultdict(list)
    body = collections.defaultdict(list)
    scenery = []
    for i in free:
        c = top_class(frames[rows[i][2]])
        b = body_class(frames[rows[i][2]])
        (pieces[c] if c else body[b] if b else scenery).append(i)
    for lst in list(pieces.values()) + list(body.values()) + [scenery]:
        lst.sort(key=lambda i: (window(rows[i][2])[1] - window(rows[i][2])[0], rows[i][0], rows[i][1]))

    laid = {}  # row -> (x, y)
    tiles = collections.defaultdict(list)  # (class, fence) -> [(x, y)]

    def take(cls, x, y):
        """A free block of the class whose kind may lie at (x, y), nearest to where it was."""
        best = None
        for i in pieces.get(cls, ()):
            lo, hi = window(rows[i][2])
            if lo <= x <= hi:
                d = abs(rows[i][0] - x) + abs(rows[i][1] - y)
                if best is None or d < best[0]:
                    best = (d, i)
                if d == 0:
                    break
        if best is None:
            return None
        pieces[cls].remove(best[1])
        return best[1]

    def lay_top(i, cls, f, px, t):
        laid[i] = (px, t)
        if f != fence_of((px, t)):
            slot[i] = f
        taken.add((px, t))
        room[f] -= 1
        heights[t] -= 1
        tiles[(cls, f)].append((px, t))

    def place(cls, px, t):
        """Lays a free piece of the class at (px, t) if the facts let one stand there."""
        if (px, t) in taken or not y_lo <= t <= y_hi or (keep_height and heights[t] <= 0):
            return False
        if any(a <= px < b for a, b in forbidden):
            return False
        f = next((g for g in slots((px, t)) if room[g] > 0), None)
        i = None if f is None else take(cls, px, t)
        if i is None:
            return False
        lay_top(i, cls, f, px, t)
        return True

    # a top piece may lie on the point of a scenery block kept in place, drawn over it, where the
    # facts let two blocks share a point
    shared = set() if unique else {rows[i][:2] for i in fixed if not top_class(frames[rows[i][2]])
                                   and not body_class(frames[rows[i][2]])}
    runs = open_tops(solids, forbidden, UNLIT.get(stage, (0, 0)))
    intro = INTRO_END[stage]
    runs.sort(key=lambda r: (r[1] < intro, r[1], r[0]))
    # where the other top pieces' kinds may stand
    reach = {window(rows[i][2]) for c, lst in pieces.items() if len(c) == 2 for i in lst}
    lead_cover = lay_leads(solids, runs, [c for c, lst in pieces.items() if len(c) == 3 and lst], reach, intro,
                           place)
    why = collections.Counter()
    for (t, x0, x1, d) in runs:
        x = x0
        while x < x1:
            x = next((b for (u, a, b) in lead_cover if u == t and a <= x < b), x)
            if x >= x1:
                break
            done = False
            if not (y_lo <= t <= y_hi and (not keep_height or heights[t] > 0)):
                why["height" if x >= intro else "height, intro"] += 1
            else:
                # a thin piece under a thick top still draws its edge and half the face
                # the widest piece that fits what is left of the run, then a wider one laid back over
                # the tiles before it, as long as it stays on the run; where no block may stand for
                # longer than the widest of those, the narrowest piece that reaches across first
                widths = sorted(WIDTHS, key=lambda w: (w > x1 - x, -w if w <= x1 - x else w))
                if any(pieces.get((w, dd)) for w in SPAN_WIDTHS for dd in (d, CELL)):
                    gap = next((a for a in range(x + CELL, x1, CELL) if (a, t) not in taken and
                                any(room[g] > 0 for g in slots((a, t)))), x1) - x
                    if gap > max(WIDTHS):
                        widths = sorted(w for w in SPAN_WIDTHS if gap <= w <= x1 - x) + widths
                for dd in (d, CELL) if d > CELL else (d,):
                    for w in widths:
                        px = x if x + w <= x1 else x1 - w
                        if px < x0 or ((px, t) in taken and (px, t) not in shared) or \
                                any(a <= px < b for a, b in forbidden):
                            continue
                        f = next((g for g in slots((px, t)) if room[g] > 0), None)
                        if f is None:
                            continue
                        i = take((w, dd), px, t)
                        if i is None:
                            continue
                        lay_top(i, (w, dd), f, px, t)
                        shared.discard((px, t))
                        x = px + w
                        done = True
                        break
                    if done:
                        break
            if not done:
                if (x, t) in taken:
                    why["kept block"] += 1
                elif y_lo <= t <= y_hi and (not keep_height or heights[t] > 0):
                    why["piece" if x >= intro else "piece, intro"] += 1
                x += CELL
    if os.environ.get("QM_ROLES_DEBUG"):
        print("bare top cells:", dict(why), "left:", {c: len(v) for c, v in pieces.items() if v})
        every = collections.Counter(r[2] for r in rows)
        print("windows:", {k: window(k) for k in sorted(every) if k in windows})
        print("kinds left (left/all):", {k: f"{n}/{every[k]}" for k, n in sorted(collections.Counter(
            rows[i][2] for v in pieces.values() for i in v).items())})

    def trade_height(t, f):
        """Where the rows per height are counted: move a scenery block at height t to an open place
        at a height still left, so a top piece can take t; failing that, a body piece to another
        place inside the ground."""
        for bodies in (False, True):
            for j, (x, y) in laid.items():
                kj = rows[j][2]
                if y != t or top_class(frames[kj]) or bool(body_class(frames[kj])) != bodies:
                    continue
                fj = fence_of((x, y))
                spot = open_spot(solids, frames[kj], fences, fj, window(kj), taken, heights, (y_lo, y_hi), (x, y),
                                 forbidden, "inside" if bodies else "open")
                if spot and spot[1] != t:
                    taken.discard((x, y))
                    taken.add(spot)
                    laid[j] = spot
                    heights[spot[1]] -= 1
                    heights[t] += 1
                    return True
        return False

    def lay_left(i):
        """Lays a block left over: a top piece on a tile of its size, scenery in the open."""
        x0, y0, k = rows[i]
        cls = top_class(frames[k])
        lo, hi = window(k)
        best = None
        # a fence with room, nearest first: a tile to stack on, the open, deep in a solid, anywhere
        near = sorted((f for f in room if room[f] > 0), key=lambda f: abs(f - fence_of((x0, y0))))
        # a top piece goes deep into a solid (its edge hidden in a wall) before it hangs in the open
        # and so does scenery of a breakable block's kind, whose picture is painted by the breakables
        scenery_modes = ("deep", "open", "any") if k in breakable_kinds else ("open", "deep", "any")
        # a body piece stays inside the ground, where its edgeless bricks belong, if need be at a
        # height a scenery block gives up, or over one of its size already laid
        body_modes = ("deep", "inside", "traded", "stacked", "any")
        modes = body_modes if body_class(frames[k]) else ("runs", "deep", "open", "any") if cls else scenery_modes
        for mode in modes:
            for f in near:
                if mode == "traded":
                    for y in sorted(range(y_lo, y_hi + 1, CELL), key=lambda y: abs(y - y0)) if keep_height else ():
                        if heights[y] > 0:
                            continue
                        spot = open_spot(solids, frames[k], fences, f, (lo, hi), taken, {y: 1}, (y_lo, y_hi),
                                         (x0, y0), forbidden, "inside")
                        if spot and trade_height(y, f):
                            best = (0, spot[0], spot[1], f)
                            break
                    if best:
                        break
                    continue
                if mode == "stacked":
                    for (x, y) in () if unique else sorted(p for j, p in laid.items() if frames[rows[j][2]] == frames[k]):
                        if lo <= x <= hi and fence_of((x, y)) == f and (not keep_height or heights[y] > 0):
                            d = abs(x - x0) + abs(y - y0)
                            if best is None or d < best[0]:
                                best = (d, x, y, f)
                    if best:
                        break
                    continue
                if mode == "runs":
                    # on a tile of its size, or anywhere along an open top as deep as it is
                    spots = [] if unique else list(tiles.get((cls, f), ()))
                    # a piece drawn past its point stacks only on one laid where its lead is open
                    for (t, a, b, d) in runs if len(cls) == 2 else ():
                        if d >= cls[1] and y_lo <= t <= y_hi:
                            spots += [(x, t) for x in range(a, b - cls[0] + 1, CELL) if (x, t) not in taken]
                    short = []
                    for (x, y) in spots:
                        if lo <= x <= hi and fence_of((x, y)) == f and fence_of((x + cls[0] - 1, y)) == f:
                            d = abs(x - x0) + abs(y - y0)
                            if keep_height and heights[y] <= 0:
                                short.append((d, x, y))
                            elif best is None or d < best[0]:
                                best = (d, x, y, f)
                    for d, x, y in sorted(short)[:64] if best is None else ():
                        if trade_height(y, f):
                            best = (d, x, y, f)
                            break
                    if best:
                        break
                    continue
                spot = open_spot(solids, frames[k], fences, f, (lo, hi), taken, heights if keep_height else None,
                                 (y_lo, y_hi), (x0, y0), forbidden, mode)
                if spot:
                    best = (0, spot[0], spot[1], f)
                    break
            if best:
                break
        if best is None:
            raise SystemExit(f"blocks: no place for row {rows[i]}")
        _, x, y, f = best
        laid[i] = (x, y)
        room[f] -= 1
        heights[y] -= 1
        if unique or not cls:
            taken.add((x, y))

    # a piece wider than any tile finds few places to lie: it takes them before the body pieces
    # take their heights
    for c in [c for c in pieces if c[0] in SPAN_WIDTHS]:
        while pieces[c]:
            lay_left(pieces[c].pop(0))

    holes = fill_holes(solids, rows, frames, fixed, laid, body, taken, room, heights, fence_of, window, forbidden,
                       (y_lo, y_hi), keep_height)
    fill_bodies(solids, rows, frames, fixed, laid, body, taken, room, heights, fence_of, window, forbidden,
                (y_lo, y_hi), keep_height, holes, UNLIT.get(stage, (0, 0)))
    # the pieces left then draw the ground the view shows deeper in, under thick floors and slabs
    fill_bodies(solids, rows, frames, fixed, laid, body, taken, room, heights, fence_of, window, forbidden,
                (y_lo, y_hi), keep_height, set(), UNLIT.get(stage, (0, 0)), SHOWN_DEPTH)

    # what is left: top pieces stack on a tile of their size, scenery goes into the open
    # scenery first, so a top piece may still trade heights with it
    left = [i for lst in pieces.values() for i in lst] + [i for lst in body.values() for i in lst] + scenery
    left.sort(key=lambda i: (top_class(frames[rows[i][2]]) is not None,
                             window(rows[i][2])[1] - window(rows[i][2])[0], rows[i][0], rows[i][1]))

    for i in left:
        lay_left(i)
    out = [r if i not in laid else (laid[i][0], laid[i][1], r[2]) for i, r in enumerate(rows)]
    # by x, then by the stretch each row counts in, a pinned row after the free rows level with it
    order = sorted(range(len(out)), key=lambda i: (out[i][0], slot.get(i, fence_of(out[i][:2])),
                                                    i in fixed and out[i][:2] in pinned_at, out[i][1]))
    return [out[i] for i in order]


def lay_leads(solids, runs, leads, reach, intro, place):
    """Lays the top pieces drawn from past their block's point, each at the start of an open top as
    deep as it is, wide enough for it, with open air over the lead before it: first where the most
    cells of that top lie outside every other top piece's stretch, then in the tiling's order.
    [(top, x0, x1)]: the stretches of tops they draw."""
    if not leads:
        return []
    depth = {(a, t): d for (t, x0, x1, d) in runs for a in range(x0, x1, CELL)}
    spots = []
    for cls in leads:
        w, h, lead = cls
        for (t, x0, x1, d) in runs:
            cells = range(x0, x0 + w, CELL)
            if any(depth.get((a, t), 0) < h for a in cells) or not solids.clear(x0 - lead, t, x0, t + h):
                continue
            alone = sum(1 for a in cells if not any(lo <= a <= hi for lo, hi in reach))
            spots.append((-alone, x0 < intro, x0, t, cls))
    out = []
    for _, _, x0, t, cls in sorted(spots):
        w, h, lead = cls
        if any(u == t and a < x0 + w and x0 < b for (u, a, b) in out) or not place(cls, x0 - lead, t):
            continue
        out.append((t, x0, x0 + w))
    return out


def fill_holes(solids, rows, frames, fixed, laid, body, taken, room, heights, fence_of, window, forbidden, y_range,
               keep_height):
    """Lays body pieces where solid cells are left bare between two drawn cells of the same row:
    under a pillar standing on the ground, say, whose own face ends above the ground's. A piece
    covers such a run from its top down, as deep as it is, inside the solid."""
    covered = set()
    for i, (x, y) in list(laid.items()) + [(i, rows[i][:2]) for i in fixed]:
        c = top_class(frames[rows[i][2]])
        if c:
            x += frames[rows[i][2]][0]
            covered |= {(a, b) for a in range(x, x + c[0], CELL) for b in range(y, y + c[1], CELL)}

    def solid_cell(x, y):
        return solids.at(x + CELL // 2, y + CELL // 2)

    holes = set()
    for (x, y) in sorted(covered):
        run, a = [], x + CELL
        while (a, y) not in covered and solid_cell(a, y) and len(run) < 64:
            run.append(a)
            a += CELL
        if run and (a, y) in covered:
            holes |= {(c, y) for c in run}

    filled = 0
    for (x, y) in sorted(holes, key=lambda p: (p[1], p[0])):
        if (x, y) in covered:
            continue
        for (w, d), lst in body.items():
            if not lst:
                continue
            cells = [(a, b) for a in range(x, x + w, CELL) for b in range(y, y + d, CELL)]
            if any((a, y) not in holes or (a, y) in covered for a in range(x, x + w, CELL)):
                continue
            if not all(solid_cell(a, b) for (a, b) in cells) or any(a <= x < b for a, b in forbidden):
                continue
            f = fence_of((x, y))
            if room[f] <= 0 or (x, y) in taken or not y_range[0] <= y <= y_range[1]:
                continue
            if keep_height and heights[y] <= 0:
                continue
            fits = [(abs(rows[i][0] - x) + abs(rows[i][1] - y), i) for i in lst
                    if window(rows[i][2])[0] <= x <= window(rows[i][2])[1]]
            if not fits:
                continue
            i = min(fits)[1]
            lst.remove(i)
            laid[i] = (x, y)
            taken.add((x, y))
            room[f] -= 1
            heights[y] -= 1
            covered |= set(cells)
            filled += 1
    if os.environ.get("QM_ROLES_DEBUG"):
        print("hole cells:", len(holes), "body pieces laid in them:", filled,
              "left:", {c: len(v) for c, v in body.items() if v})
    return holes


PLAY_DEPTH = 480  # open air counts where a solid lies at most this far below it
SHOWN_DEPTH = 192  # how deep into the ground the view reaches from the open


def fill_bodies(solids, rows, frames, fixed, laid, body, taken, room, heights, fence_of, window, forbidden, y_range,
                keep_height, holes, unlit, depth=CELL):
    """Lays the body pieces left over on the solid cells next to the open (or, with a depth, that
    far from it) that no piece draws yet: wall sides under the wall's top, the ground under a thick
    top's face, ceiling undersides. A piece lies wholly inside the solid, over no open top (whose
    light edge it would hide), and where it covers the most such cells first. The unlit middle of a
    stage part shows the rectangles that start in it by their tint, the rest of its solid needs blocks."""

    def solid_cell(x, y):
        return solids.at(x + CELL // 2, y + CELL // 2)

    covered = set()
    top_from = {}  # a cell under a top piece -> the last point (in drawing order) of one laid over it
    for i, (x, y) in list(laid.items()) + [(i, rows[i][:2]) for i in fixed]:
        ox, oy, w, h = frames[rows[i][2]]
        if top_class(frames[rows[i][2]]) or body_class(frames[rows[i][2]]):
            covered |= {(a, b) for a in range(x + ox, x + ox + w, CELL) for b in range(y, y + oy + h, CELL)}
        if top_class(frames[rows[i][2]]):
            for a in range(x + ox, x + ox + w, CELL):
                top_from[(a, y)] = max(top_from.get((a, y), (x, y)), (x, y))

    tops = collections.defaultdict(list)  # column -> solid tops
    for (l, t, r, b) in solids.rects:
        for x in range(l - l % CELL, r, CELL):
            tops[x].append(t)

    def air(x, y):
        return not solid_cell(x, y) and any(0 < t - y <= PLAY_DEPTH for t in tops[x])

    seen = {c for c in holes if c not in covered}  # and solid cells next to the open, in the playing space
    for c in solids.cells:
        if solid_cell(*c) and (c not in covered):
            x, y = c
            if not tinted(solids, unlit, x, y) and any(air(x + dx * n, y + dy * n) for n in range(CELL, depth + 1, CELL)
                                                    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))):
                seen.add(c)
    if not seen or not any(body.values()):
        return

    def hides_edge(c, p):
        """A piece at p drawn over cell c hides a light edge: c is an open top no top piece laid
        after p draws again."""
        return not solids.at(c[0] + CELL // 2, c[1] - 1) and top_from.get(c, p) <= p

    spots = {}  # (class, x, y) -> cells it would draw
    by_cell = collections.defaultdict(list)
    for (w, d), lst in body.items():
        if not lst:
            continue
        for (x, y) in {(a - da, b - db) for (a, b) in seen for da in range(0, w, CELL) for db in range(0, d, CELL)}:
            cells = [(a, b) for a in range(x, x + w, CELL) for b in range(y, y + d, CELL)]
            if all(solid_cell(*c) and not hides_edge(c, (x, y)) for c in cells):
                spots[((w, d), x, y)] = cells
                for c in cells:
                    if c in seen:
                        by_cell[c].append(((w, d), x, y))
    gain = {k: sum(1 for c in cells if c in seen) for k, cells in spots.items()}

    why = collections.Counter()

    def piece_for(cls, x, y):
        if any(a <= x < b for a, b in forbidden):
            why["forbidden"] += 1
            return None
        if (x, y) in taken or not y_range[0] <= y <= y_range[1]:
            why["taken/range"] += 1
            return None
        if room[fence_of((x, y))] <= 0:
            why["room"] += 1
            return None
        if keep_height and heights[y] <= 0:
            why["height"] += 1
            return None
        why["window"] += 1
        fits = []
        for i in body[cls]:
            lo, hi = window(rows[i][2])
            oy = frames[rows[i][2]][1]
            # a piece drawn from above its point reaches into the cell above, which must be solid
            if lo <= x <= hi and (oy == 0 or all(solids.at(a + CELL // 2, y + oy) for a in range(x, x + cls[0], CELL))):
                fits.append((abs(rows[i][0] - x) + abs(rows[i][1] - y), i))
        return min(fits)[1] if fits else None

    filled = 0
    while True:
        best = None
        for k in sorted((k for k, g in gain.items() if g > 0 and body[k[0]]), key=lambda k: (-gain[k], k[2], k[1])):
            i = piece_for(*k)
            if i is not None:
                best = (k, i)
                break
        if best is None:
            break
        (cls, x, y), i = best
        body[cls].remove(i)
        laid[i] = (x, y)
        taken.add((x, y))
        room[fence_of((x, y))] -= 1
        heights[y] -= 1
        filled += 1
        for c in spots[(cls, x, y)]:
            if c in seen:
                seen.discard(c)
                for k in by_cell[c]:
                    gain[k] -= 1
    if os.environ.get("QM_ROLES_DEBUG"):
        print("spots refused:", dict(why))
        print("heights left:", sorted((y, n) for y, n in heights.items() if n > 0))
        print("seen left by row:", sorted(collections.Counter(y for _, y in seen).items()))
        print("seen left by x:", sorted(collections.Counter(x - x % 1024 for x, _ in seen).items()))
        print("seen cells left bare:", len(seen), "body pieces laid on them:", filled,
              "left:", {c: len(v) for c, v in body.items() if v})


_SPOTS = {}


def _spots(solids, frame, y, mode):
    """The x on the grid where the frame at height y touches no solid ("open"), lies in a solid
    clear of every face ("deep") or wholly inside a solid, under no open top ("inside"); every x for "any"."""
    key = (id(solids), frame, y, mode)
    if key not in _SPOTS:
        ox, oy, w, h = frame
        out = []
        for x in range(0, WORLD, CELL):
            l, t, r, b = x + ox, y + oy, x + ox + w, y + oy + h
            if mode == "open":
                ok = solids.clear(l, t, r, b)
            elif mode == "deep":
                ok = all(solids.at(a + CELL // 2, c) for a in range(l, r, CELL) for c in range(t - FACE, b, CELL))
            elif mode == "inside":
                ys = (t - 1, *range(t - t % CELL + CELL // 2, b, CELL))
                ok = all(solids.at(a + CELL // 2, c) for a in range(l, r, CELL) for c in ys)
            else:
                ok = True
            if ok:
                out.append(x)
        _SPOTS[key] = out
    return _SPOTS[key]


def open_spot(solids, frame, fences, f, window, taken, heights, y_range, near, forbidden, mode):
    """The place nearest `near`, inside fence f and the window, where the frame touches no solid
    (mode "deep": lies in a solid clear of every face; "any": anywhere); with heights given, at a
    height left."""
    lo_x = max(window[0], fences[f - 1][0] if f > 0 else 0, 0)
    hi_x = min(window[1], fences[f][0] if f < len(fences) else WORLD, WORLD)
    if heights is not None:
        ys = [y for y, n in heights.items() if n > 0]
    else:
        ys = list(range(y_range[0], y_range[1] + 1, CELL))

    def fits(x, y):
        if (x, y) in taken or any(a <= x < b for a, b in forbidden):
            return False
        p = (x, y)
        return not ((f > 0 and not fences[f - 1] < p) or (f < len(fences) and not p <= fences[f]))

    best = None
    for y in ys:
        dy = abs(y - near[1])
        if best is not None and dy >= best[0]:
            continue
        xs = _spots(solids, frame, y, mode)
        k = bisect.bisect_left(xs, near[0])
        for j in sorted(range(max(0, k - 64), min(len(xs), k + 64)), key=lambda j: abs(xs[j] - near[0])):
            x = xs[j]
            d = abs(x - near[0]) + dy
            if best is not None and d >= best[0]:
                break
            if lo_x <= x <= hi_x and fits(x, y):
                best = (d, x, y)
                break
        else:
            # far from where it was: walk the whole stretch
            for x in xs:
                if lo_x <= x <= hi_x and fits(x, y):
                    d = abs(x - near[0]) + dy
                    if best is None or d < best[0]:
                        best = (d, x, y)
    return best[1:] if best else None
