"""The general path of design_stages.py: a stage laid from a ground list and its facts file.

The sketch gives the design (the ground a runner walks, laid end to end, the rows placed by hand,
the spawn heights, which block kinds dress what); everything countable (type and kind counts,
ranges, pinned rows, rows left of a line) is read from the facts and met here:

- collision: the ground pieces, a pillar under each bridge while pillars are left, the rows the
  sketch places by hand and the pinned rows; every other row hangs over the route as a platform
  with head room, inside its type's x window; row counts left of a line (the pinned row numbers
  among them) are met by moving platforms across the line;
- placements: each kind spread over its x range, at its height over the ground, kept inside its y
  range with both ends met, never inside a solid; pinned rows and fixed groups as given;
- blocks: grouped by the stretch of x their kind belongs to; every group gets its share of each
  height (the rows-per-y count when the facts give one), on the ground, on the platforms and in the
  backdrop, each group reaching both ends of its stretch.
"""
import sys

import entry_points

SHAPES = {0: (96, 96), 1: (192, 96), 2: (64, 64), 3: (32, 32), 4: (32, 128), 5: (768, 96),
          6: (256, 32), 7: (96, 384), 8: (128, 32), 9: (32, 128), 10: (256, 64)}
CLEAR = 64


def size(t):
    return SHAPES[t % 1000]


def members(listed):
    """The values of a fact's member list: numbers and inclusive ranges."""
    out = []
    for v in listed:
        out += list(range(v[0], v[1] + 1)) if isinstance(v, list) else [v]
    return out


def holds(value, cond):
    if isinstance(cond, list):
        return value in members(cond)
    ok = True
    if "lt" in cond:
        ok &= value < cond["lt"]
    if "le" in cond:
        ok &= value <= cond["le"]
    if "gt" in cond:
        ok &= value > cond["gt"]
    if "ge" in cond:
        ok &= value >= cond["ge"]
    if "not" in cond:
        ok &= value not in members(cond["not"])
    return ok


def total(facts, table):
    return next(f["rows"] for f in facts if f["form"] == "count" and f["table"] == table and "of" not in f)


def pinned(facts, table, fields, picked_count=None):
    """{row: record} of the rows_at facts of a table (rows counted over the whole table)."""
    count = total(facts, table)
    out = {}
    for f in facts:
        if f["form"] == "rows_at" and f["table"] == table and "of" not in f:
            first = f["first"] if f["first"] >= 0 else count + f["first"]
            for i, r in enumerate(f["rows"]):
                rec = dict(zip(f["fields"], r))
                if all(k in rec for k in fields):
                    out[first + i] = tuple(rec[k] for k in fields)
    return out


def left_counts(facts, table, field):
    """[(x, rows)]: the count facts of rows left of a line."""
    out = []
    for f in facts:
        if f["form"] == "count" and f["table"] == table and set(f.get("of", {})) == {field}:
            c = f["of"][field]
            if isinstance(c, dict) and set(c) == {"lt"}:
                out.append((c["lt"], f["rows"]))
    return out


class Route:
    def __init__(self, pieces):
        self.pieces = pieces

    def top_at(self, x):
        tops = [t for (l, t, ty) in self.pieces if l <= x < l + size(ty)[0]]
        return min(tops) if tops else None

    def min_top(self, x0, x1):
        tops = [self.top_at(x) for x in range(x0, x1, 16)]
        tops = [t for t in tops if t is not None]
        return min(tops) if tops else None


def overlaps(a, b, pad=0):
    (l1, t1, ty1), (l2, t2, ty2) = a, b
    w1, h1 = size(ty1)
    w2, h2 = size(ty2)
    return l1 < l2 + w2 + pad and l2 < l1 + w1 + pad and t1 < t2 + h2 + pad and t2 < t1 + h1 + pad


# ---- collision ------------------------------------------------------------------------------------

def type_windows(facts):
    """{type: (lo, hi)}: the x window of each type from the range facts on left, and [(types, x)]:
    the ends those facts fix, each to be met by some row of those types."""
    hist = next(f for f in facts if f["form"] == "histogram" and f["table"] == "coll" and f["field"] == "type")
    types = [int(t) for t in hist["counts"]]
    xr = next(f for f in facts if f["form"] == "range" and f["table"] == "coll" and f["field"] == "left" and "of" not in f)
    win = {t: [xr["min"], xr["max"]] for t in types}
    ends = []
    for f in facts:
        if f["form"] == "range" and f["table"] == "coll" and f["field"] == "left" and "of" in f:
            of = f["of"]
            mine = [t for t in types
                    if all(holds({"type": t, "class": t // 1000, "shape": t % 1000}[k], c) for k, c in of.items())]
            for t in mine:
                lo = f.get("min", f.get("ge", win[t][0]))
                hi = f.get("max", f.get("le", win[t][1]))
                win[t] = [max(win[t][0], lo), min(win[t][1], hi)]
            ends += [(mine, f[e]) for e in ("min", "max") if e in f]
    return {t: tuple(w) for t, w in win.items()}, ends


def fixed_spawn_points(sketch, facts):
    out = set(pinned(facts, "placements", ("kind", "x", "y")).values())
    for f in facts:
        if f["form"] == "rows_are" and f["table"] == "placements":
            for r in f["rows"]:
                rec = dict(zip(f["fields"], r))
                out.add((f["of"]["kind"][0], rec.get("x", (f["of"].get("x") or [None])[0]), rec["y"]))
    out |= {tuple(r) for r in sketch.get("fixed_spawns", [])}
    return out


def lay_ground(sketch):
    x = sketch["start"]
    ground = []
    for ty, top in sketch["ground"]:
        ground.append((x, top, ty))
        x += size(ty)[0]
    return ground


def build_coll(stage, sketch, facts, rng):
    count = total(facts, "coll")
    pins = pinned(facts, "coll", ("left", "top", "type"))
    budget = {int(k): v for k, v in next(f for f in facts if f["form"] == "histogram" and f["table"] == "coll"
                                         and f["field"] == "type")["counts"].items()}
    windows, ends = type_windows(facts)
    # the sketch may keep a type's platforms to a stretch
    for t, (lo, hi) in sketch.get("platform_windows", {}).items():
        windows[t] = (lo, hi)
    bottom_max = next((f["max"] for f in facts if f["form"] == "range" and f["table"] == "coll"
                       and f["field"] == "bottom" and "of" not in f and "max" in f), 1024)
    bottom_min = next((f["min"] for f in facts if f["form"] == "range" and f["table"] == "coll"
                       and f["field"] == "bottom" and "of" not in f and "min" in f), 0)
    sketch["_bottoms"] = (bottom_min, bottom_max)
    sketch["_top_max"] = next((f["max"] for f in facts if f["form"] == "range" and f["table"] == "coll"
                               and f["field"] == "top" and "of" not in f and "max" in f), 640)
    ground = lay_ground(sketch)
    hand = [tuple(r) for r in sketch.get("coll_rows", [])]
    fixed = set(pins.values())
    rows = []
    for r in ground + hand:
        rows.append(r)
    for r in pins.values():
        if r not in rows:
            rows.append(r)
    # the pinned rows are counted once, whether the sketch lays them or not
    for r in rows:
        budget[r[2]] -= 1
    route = Route(ground + [r for r in hand + list(pins.values()) if r[2] % 1000 in (5, 6)])
    # nothing hangs where the columns of spawns stand (the sketch's and the pinned ones)
    sketch["_clear_boxes"] = []
    for (_, x, ys) in sketch.get("columns", []):
        sketch["_clear_boxes"].append((x - 48, min(ys) - 48, x + 48, max(ys) + 48))
    for f in facts:
        if f["form"] == "rows_are" and f["table"] == "placements" and "x" in f["of"]:
            ys = [r[0] for r in f["rows"]]
            x = f["of"]["x"][0]
            sketch["_clear_boxes"].append((x - 48, min(ys) - 48, x + 48, max(ys) + 48))
    # nor where a pinned or fixed spawn stands
    for (k, x, y) in fixed_spawn_points(sketch, facts):
        sketch["_clear_boxes"].append((x - 16, y - 16, x + 16, y + 16))
    # nor where the player comes in
    sketch["_clear_boxes"] += entry_points.entry_boxes(stage)
    # a pillar under each bridge, of the bridge's class when there is one left; the rises first,
    # where the pillar stands at the near end so nobody walks in under the deck
    def rise_of(i):
        return ground[i - 1][1] - ground[i][1] if i > 0 else 0

    order = list(range(len(ground)))
    if sketch.get("rises_first"):
        order.sort(key=lambda i: (rise_of(i) <= 0, i))
    for i in order:
        l, t, ty = ground[i]
        rise = rise_of(i)
        if l in sketch.get("no_pillar", []):
            continue
        # a piece on a rise needs one when a runner could walk in under it
        gap = ground[i - 1][1] - (t + size(ty)[1]) if i > 0 else 0
        thin = gap > 0 if sketch.get("open_gaps_only") else t + size(ty)[1] < ground[i - 1][1] + 32
        if ty % 1000 == 6 or (rise > 0 and thin):
            px = l if rise > 0 else l + 64
            for pty in (ty // 1000 * 1000 + 7, 1007):
                w = windows.get(pty)
                if budget.get(pty, 0) > sketch.get("keep_pillars", {}).get(pty, 0) and w and w[0] <= px <= w[1] \
                        and t + 32 <= min(sketch["_top_max"], bottom_max - size(pty)[1]):
                    rows.append((px, t + 32, pty))
                    budget[pty] -= 1
                    break
            else:
                if rise > 0:
                    raise SystemExit(f"coll: no pillar left for the rise at {l}")
    # the chests the sketch names get a perch under their point and a stair down to the route
    for perch in sketch.get("chest_perches", []):
        for r in chest_stair(sketch, route, rows, budget, windows, *perch):
            rows.append(r)
            budget[r[2]] -= 1
            w, h = size(r[2])
            sketch["_clear_boxes"].append((r[0] - 32, r[1] - 96, r[0] + w + 32, route.min_top(r[0], r[0] + w) or r[1] + h))
    # spawns the facts put where the route runs higher or not at all get a ledge to land on
    for (x, y) in sketch.get("spawn_supports", []):
        r = support_row(sketch, rows, budget, windows, x, y)
        if r:
            rows.append(r)
            budget[r[2]] -= 1
            sketch["_clear_boxes"].append((r[0] - 32, y - 32, r[0] + size(r[2])[0] + 32, r[1]))
    if any(n < 0 for n in budget.values()):
        raise SystemExit(f"coll: the sketch uses more rows than the facts give: {budget}")
    structural = list(rows)
    # the rest hangs over the route; first the rows that meet the ends of a type's window
    plats = []
    for types, x in ends:
        if any(r[0] == x and r[2] in types for r in structural + plats):
            continue
        t = max(types, key=lambda t: (budget.get(t, 0), -t))
        if budget.get(t, 0) <= 0:
            raise SystemExit(f"coll: nothing left of {types} for the end at {x}")
        budget[t] -= 1
        plats.append(hang(sketch, route, structural + plats, x, t, rng, x, x))
    for t, k in sorted(sketch.get("runs", {}).items()):
        # a run of k blocks of 32 x 32 hangs as one row k blocks wide
        n = budget[t] // k
        lo, hi = windows[t]
        a, b = lo + 96, hi - 96 - 32 * k
        SHAPES[900 + k] = (32 * k, 32)
        # the blocks drawn on them stay inside the scenery's rows
        sketch["_min_top"] = 32
        for i in range(n):
            x = a + (b - a) * (i + 1) // (n + 1)
            l, top, _ = hang(sketch, route, structural + plats, x - x % 32, t // 1000 * 1000 + 900 + k, rng, lo, hi - 32 * k)
            plats += [(l + 32 * j, top, t) for j in range(k)]
        budget[t] -= n * k
        sketch["_min_top"] = 0
    for t, n in sorted(budget.items()):
        if n <= 0:
            continue
        lo, hi = windows[t]
        lo = max(lo, sketch["start"])
        a, b = lo + 96, hi - 96 - size(t)[0]
        if b <= a:
            a, b = lo, hi
        for i in range(n):
            x = a + (b - a) * (i + 1) // (n + 1) + rng.randrange(-3, 4) * 32
            x = min(max(x - x % 32, lo), hi)
            plats.append(hang(sketch, route, structural + plats, x, t, rng, lo, hi))
    rows = structural + plats
    ends_at = {x for _, x in ends}
    movable = {p for p in plats if p[0] not in ends_at}
    rows = place_rows(rows, pins, count, left_counts(facts, "coll", "left") + sketch.get("coll_lines", []), movable,
                      lambda r, x, a, b, now: hang(sketch, route, [q for q in now if q != r], x, r[2], rng,
                                                   max(a, windows[r[2]][0]), min(b, windows[r[2]][1]),
                                                   wide=sketch.get("wide_moves", False)),
                      windows)
    return rows, route


def types_left(budget, shape):
    """The types of a shape with rows still to place, the most plentiful first."""
    return sorted((t for t in budget if t % 1000 == shape and budget[t] > 0), key=lambda t: -budget[t])


STAIR_RISE = 64  # the most a step may rise over the one below: a full jump clears 70 px


def chest_stair(sketch, route, others, budget, windows, x, y, side=1):
    """A perch whose top lies up to 32 px under the chest point (so the player standing on it holds
    the point in its box), and steps down from it, each 64 px lower and 96 px further along, until the
    route is a jump below; the side (`side` first: 1 right, -1 left) and step type that fit clear
    of the other rows."""
    def fits(rows):
        spent = {}
        for (l, t, ty) in rows:
            w, h = size(ty)
            spent[ty] = spent.get(ty, 0) + 1
            if spent[ty] > budget.get(ty, 0) or not windows[ty][0] <= l <= windows[ty][1] or t > sketch["_top_max"]:
                return False
            g = route.min_top(l, l + w)
            if g is None or t + h > g:
                return False
            # head room over the step and open air down to the route under it
            room = (l - 16, t - 48, l + w + 16, t)
            below = (l, t + h, l + w, g)
            for o in others:
                ow, oh = size(o[2])
                for (a, b, c, d) in (room, below):
                    if o[0] < c and a < o[0] + ow and o[1] < d and b < o[1] + oh:
                        return False
        return True

    for shape in sketch.get("chest_shapes", (8, 6)):
        for direction in (side, -side):
            for ty in types_left(budget, shape):
                w, _ = size(ty)
                left = x - w // 2
                left -= left % 32
                top = (y + 32) // 32 * 32  # on the grid, 1 to 32 px under the point
                rows = [(left, top, ty)]
                while (route.min_top(left, left + w) or 0) - top > STAIR_RISE and len(rows) < 8:
                    left += direction * (w - 32)
                    top += STAIR_RISE
                    rows.append((left, top, ty))
                if fits(rows):
                    return rows
    print(f"coll: no stair up to the chest at ({x}, {y})", file=sys.stderr)
    return []


def support_row(sketch, others, budget, windows, x, y):
    """A ledge under the spawn point (x, y): its top the first grid line below the point (or the
    lowest top the facts allow), clear of the other rows."""
    top = min(y - y % 32 + 32, sketch["_top_max"])
    if top < y:
        print(f"coll: no room for a ledge under the spawn at ({x}, {y})", file=sys.stderr)
        return None
    for shape in (8, 6):
        for ty in types_left(budget, shape):
            w, h = size(ty)
            for dx in (w // 2, 32, w - 32):
                left = x - dx
                left -= left % 32
                cand = (left, top, ty)
                if windows[ty][0] <= left <= windows[ty][1] and not any(overlaps(cand, o) for o in others):
                    return cand
    print(f"coll: no ledge fits under the spawn at ({x}, {y})", file=sys.stderr)
    return None


def in_boxes(sketch, row):
    l, t, ty = row
    w, h = size(ty)
    return any(l < b[2] and b[0] < l + w and t < b[3] and b[1] < t + h for b in sketch.get("_clear_boxes", []))


def hang(sketch, route, others, x, ty, rng, lo, hi, wide=False):
    """A platform of type ty near x: over the route with head room, clear of the other rows; when
    there is no room over the route, sunk flush into the ground."""
    w, h = size(ty)
    dxs = sorted(range(-512, 513, 32), key=abs)
    if wide:
        # anywhere in the window, nearest first
        dxs = sorted((c - x for c in range(lo + (-lo) % 32, hi + 1, 32)), key=lambda d: (abs(d), d))
    for dx in dxs:
        xx = x + dx
        if not lo <= xx <= hi:
            continue
        g = route.min_top(xx - 96, xx + w + 96)
        if g is None:
            continue
        for lift in rng.sample(range(8), 8):
            y = g - (CLEAR + h + 32 + 32 * lift)
            if y < sketch.get("_min_top", 0):
                continue
            cand = (xx, y - y % 32, ty)
            lo_b, hi_b = sketch.get("_bottoms", (0, 1024))
            if not any(overlaps(cand, o, 32) for o in others) and not in_boxes(sketch, cand) \
                    and lo_b <= cand[1] + h <= hi_b:
                return cand
    for dx in dxs:
        xx = x + dx
        if not lo <= xx <= hi:
            continue
        tops = [route.top_at(c) for c in range(xx, xx + w, 16)]
        if None in tops:
            continue
        cand = (xx, min(max(tops), sketch.get("_top_max", 640), sketch.get("_bottoms", (0, 1024))[1] - h), ty)
        # never above the ground it sinks into
        if cand[1] >= max(tops) and not any(o[0] == cand[0] and o[1] == cand[1] for o in others):
            return cand
    raise SystemExit(f"coll: no place for {ty} near {x}")


def place_rows(rows, pins, count, lines, movable, rehang, windows):
    """Sorts the rows by (left, top) and moves movable rows across the lines until every pinned row
    sits at its row number and every count of rows left of a line holds."""
    rows = list(rows)
    cons = sorted({((x, -1), n) for x, n in lines} | {((p[0], p[1]), r) for r, p in pins.items()})
    for _ in range(5000):
        rows.sort(key=lambda r: (r[0], r[1]))
        bad = None
        for key, want in cons:
            have = sum(1 for r in rows if (r[0], r[1]) < key)
            if have != want:
                bad = (key, want, have)
                break
        if bad is None:
            break
        key, want, have = bad
        x = key[0]
        prev = max([c[0] for c, _ in cons if c[0] < x], default=-1)
        nxt = min([c[0] for c, _ in cons if c[0] > x], default=1 << 30)
        if have > want:
            cand = [r for r in rows if r in movable and prev <= r[0] < x and windows[r[2]][1] > x]
            if not cand:
                # a row at the line's own x counts as left of it when it lies higher than the pinned row
                cand = [r for r in rows if r in movable and r[0] == x and (r[0], r[1]) < key and windows[r[2]][1] > x]
            if not cand:
                raise SystemExit(f"rows left of {x}: {have}, wanted {want}, none to move right")
            r = max(cand, key=lambda r: r[0])
            new = rehang(r, x + 32, x + 32 if r[0] == x else x, nxt - 32, rows)
        else:
            cand = [r for r in rows if r in movable and x <= r[0] < nxt and windows[r[2]][0] < x]
            if not cand:
                cand = [r for r in rows if r in movable and r[0] >= x and windows[r[2]][0] < x]
            if not cand:
                raise SystemExit(f"rows left of {x}: {have}, wanted {want}, none to move left")
            r = min(cand, key=lambda r: r[0])
            nx = max(prev + 32, x - 64 - size(r[2])[0])
            nx -= nx % 32
            new = rehang(r, nx, prev + 32, x - 32, rows)
        rows[rows.index(r)] = new
        movable.discard(r)
        movable.add(new)
    rows.sort(key=lambda r: (r[0], r[1]))
    for key, want in cons:
        if sum(1 for r in rows if (r[0], r[1]) < key) != want:
            raise SystemExit(f"coll: {want} rows wanted before {key}")
    for r, p in pins.items():
        if rows[r] != p:
            raise SystemExit(f"coll row {r} is {rows[r]}, pinned {p}")
    if len(rows) != count:
        raise SystemExit(f"coll: {len(rows)} rows for {count}")
    return rows


def check_route(route, coll, x0, x1, scan_end=None):
    """Prints every place where a runner could not pass: a rise of more than 64 px or a gap (from x0
    to scan_end, or x1), or a row off the route between x0 and x1 that leaves less than the head
    room over it (the rows outside are the walls that close the area)."""
    prev = None
    for x in range(x0, scan_end or x1, 16):
        g = route.top_at(x)
        if g is None:
            print(f"route: gap at {x}", file=sys.stderr)
        elif prev is not None and prev - g > 64:
            print(f"route: rise of {prev - g} at {x}", file=sys.stderr)
        prev = g
    on_route = set(route.pieces)
    for (l, t, ty) in coll:
        if (l, t, ty) in on_route or l < x0 or l >= x1:
            continue
        w, h = size(ty)
        g = route.min_top(l - 32, l + w + 32)
        if g is not None and t < g and t + h > g - CLEAR:
            print(f"route: {(l, t, ty)} leaves {g - (t + h)} px over the ground at {g}", file=sys.stderr)


# ---- placements -----------------------------------------------------------------------------------

def kind_ranges(facts, table, field):
    out = {}
    for f in facts:
        if f["form"] == "range" and f["table"] == table and f.get("field") == field and "of" in f:
            of = f["of"]
            if list(of) == ["kind"] and len(of["kind"]) == 1 and isinstance(of["kind"][0], int) and "min" in f:
                out[of["kind"][0]] = (f["min"], f["max"])
    return out


def xr_given(facts, k):
    return k in kind_ranges(facts, "placements", "x")


def solid_at(coll, x, y):
    for (l, t, ty) in coll:
        w, h = size(ty)
        if l <= x < l + w and t <= y < t + h:
            return True
    return False


def ground_under(coll, x, y):
    """Whether a solid row lies under the point (x, y), its top at y or lower."""
    for (l, t, ty) in coll:
        w, _ = size(ty)
        if ty < 9999 and not 4000 <= ty <= 4999 and l <= x <= l + w and t >= y:
            return True
    return False


def build_placements(sketch, facts, route, coll):
    count = total(facts, "placements")
    pins = pinned(facts, "placements", ("kind", "x", "y"))
    hist = {int(k): v for k, v in next(f for f in facts if f["form"] == "histogram" and f["table"] == "placements")["counts"].items()}
    xr = kind_ranges(facts, "placements", "x")
    yr = kind_ranges(facts, "placements", "y")
    fixed = set(pins.values())
    for f in facts:
        if f["form"] == "rows_are" and f["table"] == "placements":
            kinds = f["of"]["kind"]
            for r in f["rows"]:
                rec = dict(zip(f["fields"], r))
                rec.setdefault("x", (f["of"].get("x") or [None])[0])
                fixed.add((kinds[0], rec["x"], rec["y"]))
    for (k, x, ys) in sketch.get("columns", []):
        for y in ys:
            fixed.add((k, x, y))
    for r in sketch.get("fixed_spawns", []):
        fixed.add(tuple(r))
    gx = next(f for f in facts if f["form"] == "range" and f["table"] == "placements" and f["field"] == "x" and "of" not in f)
    gy = next(f for f in facts if f["form"] == "range" and f["table"] == "placements" and f["field"] == "y" and "of" not in f)
    for k in hist:
        xr.setdefault(k, (gx["min"], gx["max"]))
        yr.setdefault(k, (gy["min"], gy["max"]))
    rows = list(fixed)
    taken = {(x, y) for (_, x, y) in rows}
    spawns = []
    for k, n in sorted(hist.items()):
        mine = [r for r in rows if r[0] == k]
        n -= len(mine)
        if n < 0:
            raise SystemExit(f"placements: {-n} fixed rows of kind {k} too many")
        if n == 0:
            continue
        lo, hi = xr[k]
        ylo, yhi = yr[k]
        given = sketch.get("spawns", {}).get(k)
        if given:
            xs = list(given)
        else:
            ends = [e for e in (lo, hi) if e not in [r[1] for r in mine]]
            inner = n - len(ends)
            xs = ends[:n] + [lo + (hi - lo) * (i + 1) // (inner + 1) for i in range(max(inner, 0))]
            xs = [x - x % 32 for x in xs]
        assert len(xs) == n, (k, len(xs), n)
        h = sketch["heights"].get(k, 64)
        new = []
        pin_x = {p[1] for p in pins.values()}
        own_y = set()
        for x in xs:
            if isinstance(x, tuple):
                x, y = x
                own_y.add((x, y))
                new.append([k, x, y])
                continue
            # off the pinned rows' columns, so the pinned rows keep their row numbers
            while x in pin_x and x not in (lo, hi):
                x += 32 if x + 32 < hi else -32
            g = route.min_top(x - 32, x + 32) or 576
            y = g - h
            y = min(max(y - y % 32, ylo), yhi)
            new.append([k, x, y])
        for p in new:
            # heights the sketch sets by hand
            p[2] = sketch.get("spawn_y", {}).get((k, p[1]), p[2])
        if "spawns" in sketch and k in sketch["spawns"] and not xr_given(facts, k):
            # placed by hand: only kept out of the solids
            for p in new:
                while (p[1], p[2]) not in own_y and (solid_at(coll, p[1], p[2]) or (p[1], p[2]) in taken):
                    p[2] -= 32
            spawns += [tuple(p) for p in new]
            taken |= {(p[1], p[2]) for p in new}
            continue
        # both ends of the y range are met
        ys = [r[2] for r in mine] + [p[2] for p in new]
        for end in (ylo, yhi):
            if end not in ys and new:
                # a spawn that falls goes to the end where there is ground under it
                min((p for p in new if p[2] not in (ylo, yhi) or len(new) == 1),
                    key=lambda p: (solid_at(coll, p[1], end), k in LANDING_KINDS and not ground_under(coll, p[1], end),
                                   abs(p[2] - end), p[1]), default=new[0])[2] = end
                ys = [r[2] for r in mine] + [p[2] for p in new]
        for p in new:
            # never inside a solid: up while the range allows, else aside
            for _ in range(64):
                if not solid_at(coll, p[1], p[2]) and (p[1], p[2]) not in taken:
                    break
                if p[2] - 32 >= ylo and p[2] not in (ylo, yhi):
                    p[2] -= 32
                elif p[1] not in (lo, hi):
                    p[1] += 32 if p[1] + 32 < hi else -32
                else:
                    break
            while p[1] in pin_x and p[1] not in (lo, hi):
                p[1] += 32
            taken.add((p[1], p[2]))
        spawns += [tuple(p) for p in new]
    pin_x = {p[1] for p in pins.values()}
    movable = {s for s in spawns if s[1] not in xr[s[0]]}
    rows += spawns
    lines = left_counts(facts, "placements", "x")
    cons = sorted({((x, -1), n) for x, n in lines} | {((p[1], p[2]), r) for r, p in pins.items()})
    for _ in range(400):
        rows.sort(key=lambda r: (r[1], r[2], r[0]))
        bad = None
        for key, want in cons:
            have = sum(1 for r in rows if (r[1], r[2]) < key)
            if have != want:
                bad = (key[0], want, have)
                break
        if bad is None:
            break
        x, want, have = bad
        prev = max([c[0] for c, _ in cons if c[0] < x], default=-1)
        nxt = min([c[0] for c, _ in cons if c[0] > x], default=1 << 30)
        if have > want:
            cand = [r for r in rows if r in movable and prev < r[1] < x and xr[r[0]][1] > x]
            if not cand:
                raise SystemExit(f"placements left of {x}: {have}, wanted {want}, none to move right ({len(rows)} rows)")
            r = max(cand, key=lambda r: r[1])
            new = (r[0], x + 32, r[2])
        else:
            cand = [r for r in rows if r in movable and x <= r[1] < nxt and xr[r[0]][0] < x]
            if not cand:
                raise SystemExit(f"placements left of {x}: {have}, wanted {want}, none to move left")
            r = min(cand, key=lambda r: r[1])
            new = (r[0], max(x - 32, prev + 32), r[2])
        while (new[1], new[2]) in taken or solid_at(coll, new[1], new[2]) or new[1] in pin_x:
            new = (new[0], new[1] + (32 if have > want else -32), new[2])
        taken.discard((r[1], r[2]))
        taken.add((new[1], new[2]))
        rows[rows.index(r)] = new
        movable.discard(r)
        movable.add(new)
    rows.sort(key=lambda r: (r[1], r[2], r[0]))
    for r, p in pins.items():
        if rows[r] != p:
            raise SystemExit(f"placement row {r} is {rows[r]}, pinned {p}")
    if len(rows) != count:
        raise SystemExit(f"placements: {len(rows)} rows for {count}")
    return rows


# Stage-object kinds that fall until the blocks stop them (their set-up gives them gravity and
# block stopping); the layout tests read the same from the game.
LANDING_KINDS = {0, 1, 4, 5, 7, 9, 10, 11, 12, 17, 19, 23, 25, 26, 29, 31, 32, 33, 35, 36, 37, 38, 41, 42,
                 43, 44, 47, 50, 51, 52, 53}


def settle_spawns(rows, coll, facts):
    """Spawns that lie inside a solid, or that fall with no ground under them, moved to the nearest
    point that is open (and over ground for a falling kind): up or down first, then aside, within
    the kind's ranges, between the row's neighbours in x and on the same side of every left-count
    line, so the row numbers and the counts stay. Rows the facts place are left alone, and a row at
    an end of a range keeps that coordinate."""
    count = len(rows)
    fixed = set(pinned(facts, "placements", ("kind", "x", "y")))
    fixed_pts = set()
    for f in facts:
        if f["form"] == "rows_are" and f["table"] == "placements":
            for r in f["rows"]:
                fixed_pts.add(tuple(r[-2:]))
    lines = [x for x, _ in left_counts(facts, "placements", "x")]
    xr = kind_ranges(facts, "placements", "x")
    yr = kind_ranges(facts, "placements", "y")
    gx = next(f for f in facts if f["form"] == "range" and f["table"] == "placements" and f["field"] == "x" and "of" not in f)
    gy = next(f for f in facts if f["form"] == "range" and f["table"] == "placements" and f["field"] == "y" and "of" not in f)
    solids = []
    for (l, t, ty) in coll:
        if ty < 9999 and not 4000 <= ty <= 4999:
            w, h = size(ty)
            solids.append((l, t, l + w, t + h))

    def inside(x, y):
        return any(l < x < r and t < y < b for (l, t, r, b) in solids)

    def over_ground(x, y):
        return any(l <= x <= r and t >= y for (l, t, r, b) in solids)

    def fits(k, x, y):
        return not inside(x, y) and (k not in LANDING_KINDS or over_ground(x, y))

    rows = list(rows)
    taken = {(x, y) for (_, x, y) in rows}
    for i, (k, x, y) in enumerate(rows):
        if i in fixed or (x, y) in fixed_pts or fits(k, x, y):
            continue
        xlo, xhi = xr.get(k, (gx["min"], gx["max"]))
        ylo, yhi = yr.get(k, (gy["min"], gy["max"]))
        prev_x = rows[i - 1][1] if i > 0 else xlo
        next_x = rows[i + 1][1] if i + 1 < count else xhi
        # a row at an end of a range the facts give keeps that coordinate
        keep_x = x in (xlo, xhi, gx["min"], gx["max"])
        keep_y = y in (ylo, yhi, gy["min"], gy["max"])
        best = None
        for dx in [0] if keep_x else sorted(range(-512, 513, 32), key=lambda d: (abs(d), d)):
            nx = x + dx
            if not (max(prev_x, xlo) <= nx <= min(next_x, xhi)) or any((nx < line) != (x < line) for line in lines):
                continue
            for dy in [0] if keep_y else sorted(range(-256, 257, 32), key=lambda d: (abs(d), d)):
                ny = y + dy
                if ylo <= ny <= yhi and (nx, ny) not in taken and fits(k, nx, ny):
                    best = (k, nx, ny)
                    break
            if best:
                break
        if best is None:
            print(f"placements: row {i} {rows[i]} has no open point near it", file=sys.stderr)
            continue
        taken.discard((x, y))
        taken.add(best[1:])
        rows[i] = best
    return rows


# ---- blocks ---------------------------------------------------------------------------------------

def block_needs(facts):
    count = total(facts, "blocks")
    hist = next((f for f in facts if f["form"] == "histogram" and f["table"] == "blocks" and f["field"] == "kind"), None)
    if hist:
        return {int(k): v for k, v in hist["counts"].items()}
    allowed = members(next(f for f in facts if f["form"] == "values" and f["table"] == "blocks"
                           and f["field"] == "kind" and "all" in f)["all"])
    top = next(f for f in facts if f["form"] == "most_frequent" and f["table"] == "blocks")["top"]
    need = {k: n for k, n in top}
    for f in facts:
        if f["form"] == "count" and f["table"] == "blocks" and list(f.get("of", {})) == ["kind"] \
                and len(f["of"]["kind"]) == 1 and isinstance(f["of"]["kind"][0], int):
            need[f["of"]["kind"][0]] = f["rows"]
    cap = top[-1][1]
    others = [k for k in allowed if k not in need]
    rest = count - sum(need.values())
    for i, k in enumerate(others):
        need[k] = rest // len(others) + (1 if i < rest % len(others) else 0)
        if need[k] > cap or need[k] < 1:
            raise SystemExit(f"blocks: kind {k} gets {need[k]} rows")
    return need


def block_groups(facts, need):
    """[(kinds, lo, hi)]: kinds grouped by the x window their range facts give, narrowest first;
    kinds in no window share the whole span."""
    xr = next(f for f in facts if f["form"] == "range" and f["table"] == "blocks" and f["field"] == "x" and "of" not in f)
    wins = []
    for f in facts:
        if f["form"] == "range" and f["table"] == "blocks" and f["field"] == "x" and list(f.get("of", {})) == ["kind"]:
            lo = f.get("min", f.get("ge"))
            hi = f.get("max", f.get("le"))
            wins.append((hi - lo, set(members(f["of"]["kind"])), lo - lo % 32, hi - hi % 32))
    wins.sort(key=lambda w: w[0])
    seen = set()
    groups = []
    for _, ks, lo, hi in wins:
        mine = sorted(k for k in ks if k in need and k not in seen)
        seen |= set(mine)
        if mine:
            groups.append([mine, lo, hi])
    rest = sorted(k for k in need if k not in seen)
    if rest:
        groups.append([rest, xr["min"], xr["max"]])
    return groups


def build_blocks(sketch, facts, coll, route, placements, rng):
    count = total(facts, "blocks")
    need = block_needs(facts)
    yh = next((f for f in facts if f["form"] == "histogram" and f["table"] == "blocks" and f["field"] == "y"), None)
    ybudget = {int(k): v for k, v in yh["counts"].items()} if yh else None
    xr = next(f for f in facts if f["form"] == "range" and f["table"] == "blocks" and f["field"] == "x" and "of" not in f)
    yrange = next(f for f in facts if f["form"] == "range" and f["table"] == "blocks" and f["field"] == "y" and "of" not in f)
    pins = pinned(facts, "blocks", ("x", "y", "kind"))
    fixed = set(pins.values())
    for f in facts:
        if f["form"] in ("rows_include", "rows_are") and f["table"] == "blocks":
            for r in f["rows"]:
                rec = dict(zip(f["fields"], r))
                if "kind" not in rec:
                    rec["kind"] = f["of"]["kind"][0]
                fixed.add((rec["x"], rec["y"], rec["kind"]))
        if f["form"] == "pairing" and f["to"]["table"] == "blocks" and f["from"]["table"] == "coll":
            ty = f["from"]["of"]["type"][0]
            kind = f["to"]["of"]["kind"][0]
            for (l, t, tt) in coll:
                if tt == ty:
                    fixed.add((l, t, kind))
        if f["form"] == "pairing" and f["to"]["table"] == "blocks" and f["from"]["table"] == "placements":
            pk = f["from"]["of"]["kind"][0]
            kind = f["to"]["of"]["kind"][0]
            for (k, x, y) in placements:
                if k == pk:
                    fixed.add((x, y, kind))
    for (x, y, k) in fixed:
        need[k] -= 1
        if ybudget is not None:
            ybudget[y] -= 1
    if any(n < 0 for n in need.values()):
        raise SystemExit(f"blocks: more fixed rows than the kind counts give: {[k for k, n in need.items() if n < 0]}")
    taken = {(x, y) for (x, y, _) in fixed}
    pin_cols = {x for (x, _, _) in pins.values()}
    groups = block_groups(facts, need)
    for g in groups:
        g.append(sum(need[k] for k in g[0]))
    # cells between the lines the counts of rows before fix
    lines = left_counts(facts, "blocks", "x")
    cons = sorted({(x, n - sum(1 for f in fixed if f[0] < x)) for x, n in lines} |
                  {(p[0], r - sum(1 for f in fixed if (f[0], f[1]) < (p[0], p[1]))) for r, p in pins.items()})
    free_total = count - len(fixed)
    bounds = [xr["min"]] + [x for x, _ in cons] + [xr["max"] + 1]
    quotas = []
    prev = 0
    for x, n in cons:
        quotas.append(n - prev)
        prev = n
    quotas.append(free_total - prev)
    cells = [(bounds[i], bounds[i + 1], quotas[i]) for i in range(len(quotas)) if bounds[i + 1] > bounds[i] or quotas[i]]
    # greedy sweep: each cell takes its quota from the groups that reach into it
    remaining = {i: g[3] for i, g in enumerate(groups)}
    alloc = {}
    for ci, (a, b, q) in enumerate(cells):
        if q < 0:
            raise SystemExit(f"blocks: cell {a}-{b} has quota {q}")
        live = [i for i, g in enumerate(groups) if g[1] < b and g[2] >= a and remaining[i] > 0]
        want = {}
        for i in live:
            lo, hi = max(groups[i][1], a), min(groups[i][2] + 1, b)
            span = groups[i][2] + 1 - max(groups[i][1], a)
            want[i] = remaining[i] if groups[i][2] < b else round(remaining[i] * (hi - lo) / max(span, 1))
        s = sum(want.values())
        order = sorted(live, key=lambda i: groups[i][2])
        k = 0
        while s < q and order:
            i = order[k % len(order)]
            if want[i] < remaining[i]:
                want[i] += 1
                s += 1
            k += 1
            if k > 100000:
                raise SystemExit(f"blocks: cell {a}-{b} cannot be filled")
        k = 0
        while s > q:
            i = order[::-1][k % len(order)]
            if want[i] > 0 and groups[i][2] >= b:
                want[i] -= 1
                s -= 1
            k += 1
            if k > 100000:
                raise SystemExit(f"blocks: cell {a}-{b} holds too many")
        for i in live:
            alloc[(i, ci)] = want[i]
            remaining[i] -= want[i]
    if any(remaining.values()):
        raise SystemExit(f"blocks: groups left over {remaining}")
    # spots: natural places by height
    natural = {}

    dark = sketch.get("no_blocks", [])

    def lit(x):
        return not any(a <= x <= b for a, b in dark)

    def nat(x, y, rank):
        if (x, y) not in taken and x not in pin_cols and yrange["min"] <= y <= yrange["max"] and lit(x):
            natural.setdefault(y, []).append((rank, x))

    for x in range(xr["min"], xr["max"] + 1, 32):
        g = route.top_at(x)
        if g is not None:
            nat(x, g - g % 32, 0 if x % 64 == 0 else 2)
            nat(x, g - g % 32 + 32, 3)
            nat(x, g - g % 32 + 64, 4)
    for (l, t, ty) in coll:
        w, h = size(ty)
        for x in range(l, l + w, 32):
            nat(x, t, 1 if (x - l) % 64 == 0 else 2)
            if h >= 64:
                nat(x, t + 32, 3)
    for y in natural:
        natural[y].sort()
    chosen = []  # (x, y, group, rank)

    def pick(gi, a, b, y):
        """A free spot at height y in [a, b): natural ones first, else spread over the backdrop."""
        for j, (rank, x) in enumerate(natural.get(y, [])):
            if a <= x < b and (x, y) not in taken:
                taken.add((x, y))
                return (x, y, gi, rank)
        cols = [x for x in range(a - a % 32, b, 32) if x >= a and (x, y) not in taken and x not in pin_cols and lit(x)]
        if not cols:
            return None
        x = cols[rng.randrange(len(cols))]
        taken.add((x, y))
        return (x, y, gi, 5)

    def take_y(m):
        """m heights in proportion to what is left of the rows per y."""
        if ybudget is None:
            return [None] * m
        tot = sum(ybudget.values())
        share = {y: ybudget[y] * m / tot for y in ybudget if ybudget[y] > 0}
        ys = {y: int(v) for y, v in share.items()}
        left = m - sum(ys.values())
        for y in sorted(share, key=lambda y: -(share[y] - ys[y]))[:left]:
            ys[y] += 1
        out = []
        for y, n in ys.items():
            ybudget[y] -= n
            out += [y] * n
        return out

    # each group meets both ends of its window first
    for gi, g in enumerate(groups):
        for end in (g[1], g[2]):
            if any(f[0] == end and f[2] in g[0] for f in fixed) or end in pin_cols:
                continue
            ci = next(ci for ci, (a, b, q) in enumerate(cells) if a <= end < b)
            if alloc.get((gi, ci), 0) == 0:
                continue
            ys = [y for (r, y) in sorted((r, y) for y in natural for (r, x) in natural[y] if x == end)]
            ys = [y for y in ys if ybudget is None or ybudget.get(y, 0) > 0] or \
                [y for y in sorted(ybudget or {}, key=lambda y: -ybudget[y])]
            y = ys[0]
            if ybudget is not None:
                ybudget[y] -= 1
            taken.add((end, y))
            chosen.append((end, y, gi, -1))
            alloc[(gi, ci)] -= 1
    for (gi, ci), m in sorted(alloc.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        if m == 0:
            continue
        a, b, _ = cells[ci]
        a, b = max(a, groups[gi][1]), min(b, groups[gi][2] + 1)
        for y in take_y(m):
            if y is None:
                ys = sorted(natural, key=lambda yy: min((r for (r, x) in natural[yy] if a <= x < b and (x, yy) not in taken), default=9))
                y = ys[0]
            s = pick(gi, a, b, y)
            if s is None and ybudget is None:
                def rank(yy):
                    r = min((r for (r, x) in natural.get(yy, []) if a <= x < b and (x, yy) not in taken), default=9)
                    free = any((x, yy) not in taken for x in range(a - a % 32, b, 32)
                               if x >= a and x not in pin_cols and lit(x))
                    return r if free else 99
                y = min(range(yrange["min"], yrange["max"] + 1, 32), key=lambda yy: (rank(yy), -yy))
                s = pick(gi, a, b, y)
            if s is None:
                raise SystemExit(f"blocks: no room at y {y} in {a}-{b}")
            chosen.append(s)
    # kinds: the most common kinds of a group dress its ground, the rarest its backdrop
    rows = list(fixed)
    for gi, g in enumerate(groups):
        spots = sorted([c for c in chosen if c[2] == gi], key=lambda c: (c[3], c[0], c[1]))
        kinds = [k for k in sorted(g[0], key=lambda k: -need[k]) for _ in range(need[k])]
        if len(kinds) != len(spots):
            raise SystemExit(f"blocks: group {g[0][:3]}...: {len(spots)} spots for {len(kinds)} kinds")
        # spread each kind over the stretch rather than in one clump
        by_rank = {}
        for s in spots:
            by_rank.setdefault(min(s[3], 3), []).append(s)
        ordered = []
        for r in sorted(by_rank):
            lst = by_rank[r]
            rng.shuffle(lst)
            ordered += lst
        for (x, y, _, _), k in zip(ordered, kinds):
            rows.append((x, y, k))
    rows.sort(key=lambda r: (r[0], r[1]))
    for r, p in pins.items():
        if rows[r] != p:
            raise SystemExit(f"block row {r} is {rows[r]}, pinned {p}")
    if len(rows) != count:
        raise SystemExit(f"blocks: {len(rows)} rows for {count}")
    return rows
