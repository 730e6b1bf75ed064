#!/usr/bin/env python3
"""Lays out the stage parts 0-6 and writes their constant lists to layouts/stageN.cpp.

Every stage part is built in layers, each from a hand-written sketch below and a fixed seed:

1. route: the ground a runner walks (1005 floor pieces per section), pillars sunk under it, steps and
   ledges that carry the route over obstacles, then platforms above it; pinned rows go in first and
   the rest is counted out between them so every pinned row keeps its row number;
2. placements: each kind's spawns on that route, quiet before checkpoints, pressure in between;
3. scenery: blocks that dress the collision (surface kinds on top, fill kinds below, behind-kinds
   as backdrop), meeting the kind counts;
4. cover (block_cover.py): blocks the facts leave free move onto walked-on ground no block draws yet,
   then out of the open into solids, and kinds trade places so each kind lies on solids or in the
   open (the free set paints a tile by where most of its blocks lie);
5. roles (block_roles.py): every free block is laid again by the part its kind's frame size gives it,
   top pieces tiling the open tops, scenery in the open, starting from where the cover step left it.

    tools/layouts/design_stages.py [--out DIR] [STAGE...]   (default: every stage that has a sketch,
                                                            written to layouts/)

Same input, same output: the only randomness is random.Random(seed) per stage.

A stage gets a sketch (STAGEn in stage_sketches.py, added to SKETCHES): the ground sections, the
steps and ledges that carry the route over its obstacles, the spawns by kind and the dressing roles.
Everything the facts file fixes (counts, type and kind counts, pinned rows and their row numbers) is
read from tools/layouts/facts/stageN.json, so a sketch only holds the design. After a run, check with
`quillmoor-data check-layouts N` and walk it with the StageLayouts tests. The route check printed
here (rises over 64 px, gaps, too little head room) is what a runner who jumps about 70 px needs.

A "laid" sketch (stage 4) takes another path: its ground is a list of floor pieces (F, 1005) and
bridges (B, 1006, each on a 1007 pillar, at the near end on a rise) laid end to end, hurdles sit on
chosen floors, the other pieces hang over the route with head room; spawns are spread evenly over
each kind's x range from the facts; blocks come from the full kind histogram, each kind inside its
stretch of x.

A "generic" sketch (stages 1, 2, 3, 5 and 6) goes through layout_builder.py: its ground is a list of
typed pieces laid end to end (so landing-sound, ice and thick pieces are part of the route), pillars
go under bridges and rises, the pinned rows and the rows placed by hand come in, and every other row
hangs over the route inside its type's x window; rows are moved across the lines that fix row counts
(pinned row numbers, rows left of a line). Switch blocks hang in runs ("runs") and get their blocks
from the facts' pairings; columns of spawns ("columns") keep the platforms clear of them; "no_blocks"
keeps scenery out of a stretch. Spawns are spread over each kind's x range or placed by hand
("spawns", "fixed_spawns"); blocks go by the stretches, the row counts per height and the lines of
the facts.

Every stage is then checked where the player comes in: the start and each checkpoint, whose cameras
the game fixes (stage/area_entry.cpp), on a fresh entry and on a respawn 48 px lower. The player must
not come in inside a solid and must land on ground within a short fall, before it falls out of the
area by the camera zones (stage/camera_zones.cpp); generation stops otherwise. The generic path also
hangs no platform there.

Not handled yet: pits a runner jumps (the walk test's runner only jumps when blocked, so a pit would
need a smarter runner); every route here is walked or hopped, pads and switches only add to it.
"""
import json
import os
import random
import sys

import block_cover
import block_roles
import entry_points
import layout_builder
from stage_sketches import SKETCHES
# The sizes of the collision shapes, the head room kept over the route under anything that hangs
# above it (the runner is 32 tall) and the walked surface are the builder's.
from layout_builder import CLEAR, Route, size

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fact_ranges(facts, table, field):
    """{kind: (min, max)} of the per-kind range facts of a field."""
    out = {}
    for f in facts:
        if f["form"] == "range" and f["table"] == table and f.get("field") == field and "of" in f:
            kinds = f["of"].get("kind")
            if kinds and len(kinds) == 1 and isinstance(kinds[0], int):
                out[kinds[0]] = (f["min"], f["max"])
    return out


def build_placements(sketch, facts, route):
    count = layout_builder.total(facts, "placements")
    pinned = {}
    for f in facts:
        if f["form"] == "rows_at" and f["table"] == "placements":
            first = f["first"] if f["first"] >= 0 else count + f["first"]
            for i, r in enumerate(f["rows"]):
                rec = dict(zip(f["fields"], r))
                kind = rec.get("kind", sketch["pin_kinds"].get(first + i))
                pinned[first + i] = (kind, rec["x"], rec["y"])
    yr = fact_ranges(facts, "placements", "y")
    free = []
    for kind, xs in sketch["placements"].items():
        lo, hi = yr[kind]
        for x in xs:
            g = route.min_top(x - 32, x + 32) or 576
            y = g - sketch["heights"][kind]
            y = min(max(y - y % 32, -(-lo // 32) * 32), hi - hi % 32)
            free.append([kind, x, y])
    # every kind's y range is met at both ends: the nearest spawn is moved to each end
    for kind, (lo, hi) in yr.items():
        ys = [p[2] for p in free if p[0] == kind] + [p[2] for p in pinned.values() if p[0] == kind]
        mine = [p for p in free if p[0] == kind]
        for end in (lo, hi):
            if end not in ys and mine and end % 32 == 0:
                # a spawn that falls goes to the end where the route runs under it
                min(mine, key=lambda p: (kind in layout_builder.LANDING_KINDS and (route.top_at(p[1]) or 0) < end,
                                         abs(p[2] - end), p[1]))[2] = end
                ys = [p[2] for p in mine] + [p[2] for p in pinned.values() if p[0] == kind]
    free.sort(key=lambda p: (p[1], p[0]))
    rows = []
    it = iter(free)
    for r in range(count):
        rows.append(tuple(pinned[r]) if r in pinned else tuple(next(it)))
    if next(it, None) is not None:
        raise SystemExit("more spawns than rows")
    # pinned groups given in any order take their places by x
    rows.sort(key=lambda p: p[1])
    return rows


def build_blocks(sketch, facts, coll, route, rng):
    count = layout_builder.total(facts, "blocks")
    pinned = {}
    for f in facts:
        if f["form"] == "rows_at" and f["table"] == "blocks":
            first = f["first"] if f["first"] >= 0 else count + f["first"]
            for i, r in enumerate(f["rows"]):
                rec = dict(zip(f["fields"], r))
                pinned[first + i] = [rec["x"], rec.get("y"), rec["kind"]]
    # open heights of pinned rows: on the ground (or the ledge) under them
    for r, p in pinned.items():
        if p[1] is None:
            g = route.top_at(p[0] + 2) or 576
            p[1] = g if g % 32 == 0 else g - g % 32
    need = {int(k): v for k, v in next(f for f in facts if f["form"] == "most_frequent")["top"]}
    allowed = []
    for v in next(f for f in facts if f["form"] == "values" and f["table"] == "blocks" and f["field"] == "kind")["all"]:
        allowed += list(range(v[0], v[1] + 1)) if isinstance(v, list) else [v]
    for f in facts:
        if f["form"] == "count" and f["table"] == "blocks" and "of" in f:
            need[f["of"]["kind"][0]] = f["rows"]
    fixed = next(f for f in facts if f["form"] == "rows_are" and f["table"] == "blocks")
    fixed_kind = fixed["of"]["kind"][0]
    need[fixed_kind] = len(fixed["rows"])
    cap = next(f for f in facts if f["form"] == "most_frequent")["top"][-1][1]
    others = [k for k in allowed if k not in need]
    rest = count - sum(need.values())
    for i, k in enumerate(others):
        need[k] = rest // len(others) + (1 if i < rest % len(others) else 0)
        assert need[k] <= cap
    for (_, _, k) in pinned.values():
        need[k] -= 1

    taken = {(p[0], p[1]) for p in pinned.values()}
    spots = {}  # (x, y) -> (priority, role, kinds hint)

    def add(x, y, prio, role, hint=None):
        if 0 <= y <= 640 and 0 <= x < 18688 and (x, y) not in taken and (x, y) not in spots:
            spots[(x, y)] = (prio, role, hint)

    for (x, y) in fixed["rows"]:
        taken.add((x, y))
    breakables = [(l, t) for (l, t, ty) in coll if ty == 1004]
    for b in breakables:
        taken.add(b)
    # the leaf ends (before anything else claims their spots), on the ground even where a hurdle
    # stands on it
    for x in (sketch["dress"]["leaf_ends"]):
        add(x, max(t for (l, t, ty) in route.pieces if ty == 1005 and l <= x < l + size(ty)[0]), -1, "ground")
    # ground tiles along the route's top, every 64 px
    for x in range(160, 18688, 64):
        g = route.top_at(x)
        if g is not None:
            add(x, g, 0, "ground")
            add(x, g + 64, 3, "under")
            add(x, g + 32, 4, "under")
    for (l, t, ty) in coll:
        w, h = size(ty)
        if ty in sketch["dress"]["platform"]:
            add(l, t, 1, "platform", ty)
            if w > 128:
                add(l + 128, t, 2, "platform", ty)
        elif ty == 1007 and (l, t, ty) in route.pieces:
            add(l, t, 1, "hurdle")
            add(l + 64, t, 2, "hurdle")
    # one hanging at the top edge over the door hints
    add(sketch["dress"]["top_hanging"], 0, -1, "backdrop")
    # backdrop: trunks and hangings clear of the route, from the top edge down
    for x in range(192, 18688, 160):
        g = route.top_at(x) or 576
        for y in range(0, g - 128, 96):
            add(x, y, 5 + (y // 96) % 3, "backdrop")
    bounds = sorted([(r, p[0]) for r, p in pinned.items()] + [(count, 1 << 30)])
    chosen = []
    fixed_pts = {tuple(p) for p in fixed["rows"]} | set(breakables)
    prev_r, prev_x = -1, -1
    for r, x in bounds:
        if r <= prev_r + 1:
            prev_r, prev_x = r, max(prev_x, x) if r < count else prev_x
            continue
        quota = r - prev_r - 1
        lo, hi = prev_x, x
        inside_fixed = [p for p in fixed_pts if lo < p[0] < hi]
        pool = sorted(((v[0], (k[0] * 7919) % 1009, k) for k, v in spots.items() if lo < k[0] < hi))
        take = quota - len(inside_fixed)
        if take < 0 or take > len(pool):
            raise SystemExit(f"blocks {lo}-{hi}: {take} to place from {len(pool)} spots")
        picked = [k for (_, _, k) in pool[:take]]
        chosen += [(k, spots[k][1], spots[k][2]) for k in picked]
        prev_r, prev_x = r, x
    chosen += [((x, y), "fixed", None) for (x, y) in fixed_pts]
    # kinds: constrained ones first, then each role from its own kinds, the rest from what is left
    kinds = {}
    for (x, y) in fixed["rows"]:
        kinds[(x, y)] = fixed_kind
        need[fixed_kind] -= 1
    for b in breakables:
        kinds[b] = sketch["dress"]["breakable"]
        need[kinds[b]] -= 1
    leaf = sketch["dress"]["leaf"]
    lr = next(f for f in facts if f["form"] == "range" and f.get("of") == {"kind": [leaf]} and f["field"] == "x")
    leaf_spots = sorted(k for (k, role, _) in chosen
                        if role == "ground" and lr["min"] <= k[0] <= lr["max"] and k[1] in (544, 576))
    want = need[leaf]
    ends = [s for s in leaf_spots if s[0] in (lr["min"], lr["max"])]
    middle = [s for s in leaf_spots if s not in ends]
    picks = ends + [middle[i * len(middle) // (want - len(ends))] for i in range(want - len(ends))]
    for k in picks:
        kinds[k] = leaf
    need[leaf] = 0

    def take_kind(prefs):
        for k in prefs:
            if need.get(k, 0) > 0:
                need[k] -= 1
                return k
        return None

    d = sketch["dress"]
    for (k, role, hint) in sorted(chosen, key=lambda c: (c[1] != "platform", c[0])):
        if k in kinds:
            continue
        prefs = {"ground": d["ground"], "under": d["under"], "hurdle": d["hurdle"], "backdrop": d["backdrop"],
                 "platform": d["platform"].get(hint, [])}.get(role, [])
        kind = take_kind(prefs)
        if kind is not None:
            kinds[k] = kind
    left = [k for (k, _, _) in chosen if k not in kinds]
    leftover = [k for k in sorted(need) for _ in range(need[k])]
    rng.shuffle(leftover)
    if len(left) != len(leftover):
        raise SystemExit(f"blocks: {len(left)} places for {len(leftover)} kinds")
    for k, kind in zip(sorted(left), leftover):
        kinds[k] = kind
    rows = [(x, y, kinds[(x, y)]) for (x, y) in kinds] + [tuple(p) for p in pinned.values()]
    rows.sort(key=lambda r: (r[0], r[1]))
    return rows


def pinned_coll(facts, tops=None):
    """Rows the facts fix by number: {row: (left, top, type)} with negative rows resolved."""
    count = layout_builder.total(facts, "coll")
    rows = {}
    for f in facts:
        if f["form"] == "rows_at" and f["table"] == "coll":
            first = f["first"] if f["first"] >= 0 else count + f["first"]
            for i, r in enumerate(f["rows"]):
                rec = dict(zip(f["fields"], r))
                if "left" not in rec:
                    continue  # right and bottom follow from the shape
                rows[first + i] = (rec["left"], rec.get("top", (tops or {}).get(first + i)), rec["type"])
    return count, rows


def type_budget(facts):
    for f in facts:
        if f["form"] == "histogram" and f["table"] == "coll" and f["field"] == "type":
            return {int(k): v for k, v in f["counts"].items()}
    raise SystemExit("no type histogram")


def between(rows, count):
    """The free row numbers between pins: [(lo_left, hi_left, [row...])]."""
    spans = []
    prev = None
    free = []
    for r in range(count):
        if r in rows:
            if free:
                spans.append((rows[prev][0] if prev is not None else 0, rows[r][0], free))
            free = []
            prev = r
        else:
            free.append(r)
    if free:
        spans.append((rows[prev][0], 1 << 30, free))
    return spans


def build_coll(stage, sketch, facts, rng):
    count, pins = pinned_coll(facts, sketch.get("pin_tops"))
    budget = type_budget(facts)
    for (_, _, ty) in pins.values():
        budget[ty] -= 1
    ground = []
    for (x0, x1, top, n) in sketch["ground"]:
        span = x1 - x0 - 768
        for i in range(n):
            left = x0 + (span * i // (n - 1) if n > 1 else 0)
            ground.append((left - left % 32, top, 1005))
    steps = [(x, t, ty) for (x, t, ty) in sketch["steps"]]
    carry = [p for p in pins.values() if p[2] in (1005,)] + ground
    route = Route(carry + steps + [pins[r] for r in sketch["route_pins"]])
    for ty in [1005] * len(ground) + [s[2] for s in steps]:
        budget[ty] -= 1
    # the caskets and chests the sketch names get a perch under their point and a stair down to the
    # route; the platforms then hang over the stairs like over the rest of the route
    windows, _ = layout_builder.type_windows(facts)
    sketch["_top_max"] = 640
    for perch in sketch.get("chest_perches", []):
        for r in layout_builder.chest_stair(sketch, route, carry + steps + list(pins.values()), budget, windows, *perch):
            steps.append(r)
            budget[r[2]] -= 1
    route = Route(carry + steps + [pins[r] for r in sketch["route_pins"]])
    pillars = []
    for x in sketch["pillars"]:
        pillars.append((x, 544, 1007))
    budget[1007] -= len(pillars)
    structural = ground + steps + pillars
    spans = between(pins, count)
    entries = entry_points.entry_boxes(stage)
    out = dict(pins)
    # rows the route brings into each span; the rest of the span is hurdles and platforms
    for lo, hi, free in spans:
        mine = sorted(r for r in structural if lo < r[0] < hi)
        need = len(free) - len(mine)
        if need < 0:
            raise SystemExit(f"span {lo}-{hi}: {len(mine)} route rows for {len(free)} places")
        width = min(hi, sketch["route_end"]) - lo
        # hurdles shared out by the width of the spans still to come
        rest = sum(min(h2, sketch["route_end"]) - l2 for (l2, h2, _) in spans if l2 >= lo)
        n_hurdles = 0 if width < 768 else min(need, round(budget[1007] * width / max(rest, 1)))
        budget[1007] -= n_hurdles
        types = [1007] * n_hurdles + [pick_type(budget, rng, no_hurdles=True) for _ in range(need - n_hurdles)]
        rng.shuffle(types)
        xs = []
        for k in range(need):
            x = lo + 32 + max(0, width - 320) * (k + 1) // (need + 1)
            x -= x % 32
            while xs and x <= xs[-1] or x <= lo:
                x += 32
            xs.append(x)
        extra = []
        # hurdles first: the platforms keep their head room over them too
        order = sorted(range(need), key=lambda k: (types[k] != 1007, types[k] != 1003))
        for k in order:
            ty, x = types[k], xs[k]
            w, h = size(ty)
            if ty == 1007:
                g = route.top_at(x)
                flat = route.min_top(x, x + w) == g and route.top_at(x + w - 1) == g
                if flat and g <= 544 and rng.random() < 0.5:
                    y = g  # sunk: the ground is deep enough to hide it
                else:
                    def fits(c):
                        g = route.top_at(c)
                        return (g is not None and route.min_top(c - 64, c + w + 64) == g
                                and route.top_at(c + w + 63) == g and route.top_at(c - 64) == g
                                and not any(e[2] == 1007 and abs(e[0] - c) < 320 for e in extra))
                    spots = [c for c in range(lo + 32 - lo % 32, min(hi, sketch["route_end"]) - w, 32) if fits(c)]
                    if not spots:
                        raise SystemExit(f"no flat ground for a hurdle in span {lo}-{hi}")
                    x = min(spots, key=lambda c: (abs(c - x), c))
                    y = route.top_at(x) - 64  # a hurdle of two blocks
                route.pieces.append((x, y, ty))
            elif (ty == 1003 and route.top_at(x) == route.min_top(x - 64, x + 96) == route.top_at(x + 95)
                  and route.top_at(x - 64) == route.top_at(x)):
                y = route.top_at(x) - 32  # a step: up to the low platforms from the ground
                route.pieces.append((x, y, ty))
            else:
                # the neighbouring ground counts too: a runner comes off a ledge at its height
                g = route.min_top(x - 32, x + w + 32)
                if g is None:
                    g = 448
                # the lowest platforms are a hop from a step or a hurdle, the others a hop from them
                y = g - (CLEAR + h + 32 * rng.choice([0, 0, 1, 2, 3]))
                y = max(y - y % 32, 64)
            # never where the player comes in
            while any(x < b[2] and b[0] < x + w and y < b[3] and b[1] < y + h for b in entries) and x + 32 < hi:
                x += 32
            extra.append((x, y, ty))
        rows = sorted(mine + extra, key=lambda r: r[0])
        for r, row in zip(free, rows):
            out[r] = row
    # the highest ledge of the area: one platform moved up to the top edge
    if not any(t == 64 for (_, t, _) in out.values()):
        r = max((r for r in out if r not in pins and out[r][2] == 1006 and 9600 < out[r][0] < 10300),
                default=None)
        if r is not None:
            out[r] = (out[r][0], 64, out[r][2])
    rows = [out[r] for r in range(count)]
    for ty, n in budget.items():
        if n != 0:
            print(f"coll type {ty}: {n} left over", file=sys.stderr)
    return rows, route


def pick_type(budget, rng, no_hurdles=False):
    pool = [ty for ty, n in budget.items() if n > 0 and ty not in (1004, 1005) and not (no_hurdles and ty == 1007)]
    weights = [budget[ty] for ty in pool]
    ty = rng.choices(pool, weights)[0]
    budget[ty] -= 1
    return ty


KIND_NAMES = {0: "kWalker", 1: "kHopper", 2: "kFallingSpinner", 3: "kWaveFlyer", 4: "kLeaper", 5: "kSlowWalker",
              6: "kTurret", 7: "kSpearThrower", 8: "kBobbingHazard", 9: "kBookThrower", 10: "kInvisibleFountain",
              11: "kSnowballThrower", 12: "kFireBreather", 13: "kStationary", 14: "kWindBlower", 15: "kIceDropper",
              17: "kLeapingRunner", 18: "kCeilingDropper", 19: "kFallingHazard", 20: "kRisingSlammer",
              21: "kTimedHazardLate", 22: "kTimedHazardEarly", 23: "kThrower", 24: "kHoveringArcher",
              25: "kTripleSpearThrower", 26: "kNest", 27: "kLiftPad", 28: "kDownPad", 29: "kStraightSpearThrower",
              30: "kShooter", 31: "kSitter", 32: "kBouncer", 33: "kSkeletonWalker", 34: "kAimingFlyer",
              35: "kSpawningNest", 37: "kPlainShooter", 38: "kShootingRunner", 39: "kTripleShooter", 40: "kBird",
              41: "kLauncher", 43: "kHoppingWalker", 45: "kHoveringCaster", 46: "kDormantFlyer",
              47: "kFacingSitter", 48: "kDiagonalFlyer", 49: "kLightningHazard", 50: "kEmerger",
              51: "kLightningSwitch", 52: "kEffectThrower", 53: "kBoneThrower", 54: "kJumpingHazard"}


def rows_text(rows, per_line, fmt):
    cells = [fmt(r) for r in rows]
    lines = []
    for i in range(0, len(cells), per_line):
        lines.append("    " + " ".join(c + "," for c in cells[i:i + per_line]))
    return "\n".join(lines)


def write_cpp(stage, sketch, blocks, coll, placements, out_dir=None):
    area = stage * 2
    kinds = sorted({p[0] for p in placements})
    text = f"""// Made by tools/layouts/design_stages.py (stage {stage}); edit the sketch there and run it again,
// then search the stage's routes anew (tools/layouts/find_routes.py --only {stage}).
// Stage {stage}, area {area}: {sketch["summary"]}
#include <array>

#include "layouts/fills.h"
#include "layouts/layouts.h"

namespace {{

constexpr std::array<SceneryRow, {len(blocks)}> kBlocks{{{{
{rows_text(blocks, 6, lambda r: "{%d, %d, %d}" % r)}
}}}};

constexpr std::array<CollisionRow, {len(coll)}> kColls{{{{
{rows_text(coll, 5, lambda r: "{%d, %d, %d}" % r)}
}}}};

// Stage-object kinds placed here.
{chr(10).join(f"constexpr int {KIND_NAMES[k]} = {k};" for k in kinds)}

constexpr std::array<PlacementListRow, {len(placements)}> kPlacements{{{{
{rows_text(placements, 4, lambda r: "{%s, %d, %d}" % (KIND_NAMES[r[0]], r[1], r[2]))}
}}}};

}}  // namespace

void fill_block_position_stage{stage}() {{ fill_block_positions(kBlocks); }}
void fill_block_coll_stage{stage}() {{ fill_block_colls(kColls); }}
void fill_placement_table_stage{stage}() {{ fill_placement_table(kPlacements); }}
"""
    with open(os.path.join(out_dir or os.path.join(ROOT, "layouts"), f"stage{stage}.cpp"), "w") as f:
        f.write(text)


def build_laid_coll(sketch, facts, rng):
    count, pins = pinned_coll(facts)
    budget = type_budget(facts)
    for (_, _, ty) in pins.values():
        budget[ty] -= 1
    x = sketch["start"]
    ground, pillars = [], []
    floors = 0
    for (kind, top) in sketch["ground"]:
        if kind == "F":
            ground.append((x, top, 1005))
            if floors in sketch["hurdles"]:
                pillars.append((x + 352, top - 64, 1007))
            floors += 1
            x += 768
        else:
            ground.append((x, top, 1006))
            # the bridge's pillar; on a rise it stands at the near end, so nobody walks in under the deck
            rise = ground[-2][1] - top if len(ground) > 1 else 0
            pillars.append((x if rise > 0 else x + 64, top + 32, 1007))
            x += 256
    for (_, _, ty) in ground + pillars:
        budget[ty] -= 1
    route = Route(ground + [p for p in pillars if any(g[1] > p[1] for g in ground if g[0] <= p[0] < g[0] + 768)])
    route.pieces = ground + [p for p in pillars if p[1] < route_top_plain(ground, p[0])]
    # the chests the sketch names get a perch under their point and a stair down to the route
    windows, _ = layout_builder.type_windows(facts)
    sketch["_top_max"] = next((f["max"] for f in facts if f["form"] == "range" and f["table"] == "coll"
                               and f["field"] == "top" and "of" not in f and "max" in f), 640)
    stairs = []
    for perch in sketch.get("chest_perches", []):
        for r in layout_builder.chest_stair(sketch, route, ground + pillars + list(pins.values()) + stairs, budget, windows,
                                            *perch):
            stairs.append(r)
            budget[r[2]] -= 1
    types = [ty for ty, n in sorted(budget.items()) for _ in range(n) if n > 0]
    if any(n < 0 for n in budget.values()):
        raise SystemExit(f"stage ground uses more pieces than there are: {budget}")
    rng.shuffle(types)
    x0, x1 = sketch["platforms_from"], sketch["platforms_to"]
    plats = []
    for k, ty in enumerate(types):
        w, h = size(ty)
        x = x0 + (x1 - x0) * k // max(len(types) - 1, 1)
        x -= x % 32
        lift = rng.choice([0, 1, 2])
        band = 0 if k % 2 == 0 else 128
        for _ in range(64):
            # a runner jumps onto the next rise from below, so the rises around count too
            g = route.min_top(x - 96, x + w + 96)
            y = g - (CLEAR + h + 32 * lift + band)
            cand = (x, max(y - y % 32, 32), ty)
            # clear of the stairs and the air a runner climbs them through
            if not any(layout_builder.overlaps(cand, st, 64) for st in stairs):
                break
            x += 32
        plats.append(cand)
    rows = sorted(ground + pillars + stairs + plats, key=lambda r: r[0])
    free = [r for r in range(count) if r not in pins]
    if len(rows) != len(free):
        raise SystemExit(f"coll: {len(rows)} rows for {len(free)} places")
    out = dict(pins)
    for r, row in zip(free, rows):
        out[r] = row
    return [out[r] for r in range(count)], route


def route_top_plain(ground, x):
    tops = [t for (l, t, ty) in ground if l <= x < l + size(ty)[0]]
    return min(tops) if tops else 1 << 30


def spread_placements(sketch, facts):
    """Spawns spread evenly over each kind's x range, the pinned ones counted in."""
    xr = fact_ranges(facts, "placements", "x")
    hist = next(f for f in facts if f["form"] == "histogram" and f["table"] == "placements")["counts"]
    pinned = []
    for f in facts:
        if f["form"] == "rows_at" and f["table"] == "placements":
            pinned += [dict(zip(f["fields"], r)) for r in f["rows"]]
    first_free = max(p["x"] for p in pinned if p["x"] < 9000) + 32
    last_free = min(p["x"] for p in pinned if p["x"] > 9000) - 32
    out = {}
    for k, n in hist.items():
        kind = int(k)
        mine = [p["x"] for p in pinned if p["kind"] == kind]
        n -= len(mine)
        lo, hi = xr[kind]
        lo = max(lo, first_free) if lo in mine or lo < first_free else lo
        hi = min(hi, last_free) if hi in mine or hi > last_free else hi
        xs = [lo + (hi - lo) * i // max(n - 1, 1) for i in range(n)]
        out[kind] = [x - x % 32 + (16 if kind % 2 else 0) * 0 for x in xs]
    # no two spawns share an x: later kinds step aside by 32
    # the ends of the ranges first, so that each kind keeps its range
    used = {p["x"] for p in pinned}
    ends = [(kind, i) for kind in sorted(out) for i in (0, len(out[kind]) - 1)]
    rest = [(kind, i) for kind in sorted(out) for i in range(1, len(out[kind]) - 1)]
    for kind, i in ends + rest:
        x = out[kind][i]
        step = 32 if i < len(out[kind]) - 1 else -32
        while x in used:
            x += step
        used.add(x)
        out[kind][i] = x
    # spawns the sketch moves by hand (onto the ground a range's end needs)
    for (kind, x), to in sketch.get("spawn_moves", {}).items():
        out[kind][out[kind].index(x)] = to
    sketch["placements"] = out


def build_stretch_blocks(sketch, facts, coll, route, rng):
    count = layout_builder.total(facts, "blocks")
    pinned = {}
    for f in facts:
        if f["form"] == "rows_at" and f["table"] == "blocks":
            first = f["first"] if f["first"] >= 0 else count + f["first"]
            for i, r in enumerate(f["rows"]):
                pinned[first + i] = tuple(dict(zip(f["fields"], r))[k] for k in ("x", "y", "kind"))
    need = {int(k): v for k, v in next(f for f in facts if f["form"] == "histogram" and f["table"] == "blocks")["counts"].items()}
    for (_, _, k) in pinned.values():
        need[k] -= 1
    taken = {(x, y) for (x, y, _) in pinned.values()}
    rows = list(pinned.values())
    for kinds, x0, x1 in sketch["stretches"]:
        mine = sorted(((k, need[k]) for k in kinds if need.get(k, 0) > 0), key=lambda kv: -kv[1])
        total = sum(n for _, n in mine)
        if total == 0:
            continue
        spots = []

        def add(x, y, prio):
            if x0 <= x <= x1 and 0 <= y <= 640 and (x, y) not in taken:
                spots.append((prio, (x * 7919 + y) % 1009, x, y))

        # the stretch's ends are always dressed, so the kinds meet their x ranges
        for x in (x0, x1):
            g = route.top_at(x) or 576
            add(x, g - g % 32, -1)
        for x in range(x0 - x0 % 64, x1 + 1, 32):
            g = route.top_at(x)
            if g is None:
                continue
            add(x, g - g % 32, 0 if x % 64 == 0 else 2)
            add(x, g - g % 32 + 32, 1)
            add(x, g - g % 32 + 64, 3)
        for (l, t, ty) in coll:
            w, _ = size(ty)
            for x in range(l, l + w, 64):
                add(x, t, 1)
        for x in range(x0 - x0 % 160, x1 + 1, 160):
            g = route.top_at(x) or 576
            for y in range(0, g - 160, 96):
                add(x, y, 4)
        spots.sort()
        seen = set()
        picked = []
        for (_, _, x, y) in spots:
            if (x, y) not in seen:
                seen.add((x, y))
                picked.append((x, y))
            if len(picked) == total:
                break
        if len(picked) < total:
            raise SystemExit(f"blocks {x0}-{x1}: {len(picked)} spots for {total}")
        # the most common kinds dress the ground, the rarest the backdrop
        ks = [k for k, n in mine for _ in range(n)]
        for (x, y), k in zip(picked, ks):
            rows.append((x, y, k))
            taken.add((x, y))
            need[k] -= 1
    # the lowest edge: one under-ground tile at the very bottom
    if not any(y == 640 for (_, y, _) in rows):
        i = next(i for i, r in enumerate(rows) if r[0] >= 9568 and r[2] == 50 and r[1] >= 576)
        rows[i] = (rows[i][0], 640, rows[i][2])
    rows.sort(key=lambda r: (r[0], r[1]))
    return rows


def main(argv):
    out_dir = None
    if argv[:1] == ["--out"]:
        if len(argv) < 2:
            raise SystemExit("--out needs a folder")
        out_dir, argv = argv[1], argv[2:]
        os.makedirs(out_dir, exist_ok=True)
    stages = [int(a) for a in argv] or sorted(SKETCHES)
    for s in stages:
        if s not in SKETCHES:
            raise SystemExit(f"stage {s} has no sketch yet")
        with open(os.path.join(ROOT, "tools/layouts/facts", f"stage{s}.json")) as f:
            facts = json.load(f)["facts"]
        rng = random.Random(SKETCHES[s]["seed"])
        if SKETCHES[s].get("generic"):
            coll, route = layout_builder.build_coll(s, SKETCHES[s], facts, rng)
            layout_builder.check_route(route, coll, SKETCHES[s]["start"], layout_builder.lay_ground(SKETCHES[s])[-1][0])
            placements = layout_builder.build_placements(SKETCHES[s], facts, route, coll)
            placements = layout_builder.settle_spawns(placements, coll, facts)
            blocks = layout_builder.build_blocks(SKETCHES[s], facts, coll, route, placements, rng)
        elif SKETCHES[s].get("laid"):
            coll, route = build_laid_coll(SKETCHES[s], facts, rng)
            layout_builder.check_route(route, coll, 320, 18560, 18600)
            spread_placements(SKETCHES[s], facts)
            placements = layout_builder.settle_spawns(build_placements(SKETCHES[s], facts, route), coll, facts)
            blocks = build_stretch_blocks(SKETCHES[s], facts, coll, route, rng)
        else:
            coll, route = build_coll(s, SKETCHES[s], facts, rng)
            layout_builder.check_route(route, coll, 320, 18560, 18600)
            placements = layout_builder.settle_spawns(build_placements(SKETCHES[s], facts, route), coll, facts)
            blocks = build_blocks(SKETCHES[s], facts, coll, route, rng)
        blocks = block_cover.cover_ground(s, facts, blocks, coll)
        blocks = block_roles.lay_by_role(s, facts, blocks, coll, block_cover.frame_sizes(s))
        # the player comes in at points the game fixes; the layout has to fit them
        entry_points.check_entries(s, coll)
        write_cpp(s, SKETCHES[s], blocks, coll, placements, out_dir)


if __name__ == "__main__":
    main(sys.argv[1:])
