"""Where the player comes in: the start and checkpoint points the game fixes, and the check that a
laid-out stage part fits them."""
import os
import re

import layout_builder

# The game places the camera of a start point and puts the player's centre at (camera x + 200,
# camera y + 110); a respawn after a death moves it 48 px lower. The layout has to fit those fixed
# points: the player must not come in inside a solid, and must land on ground before it falls out
# of the area (the camera does not follow a falling player up, so the camera of the start point is
# the one the fall-out test sees).

GAME = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PLAYER_HALF_W, PLAYER_HALF_H = 10, 16
ENTRY_DROPS = (0, 48)  # a fresh or carried entry, and a respawn
MAX_FALL = 256  # from the player's feet to the ground it lands on
FALL_OUT_BELOW_LIMIT, FALL_OUT_BELOW_VIEW = 252, 420


def _game_source(path):
    with open(os.path.join(GAME, path)) as f:
        return f.read()


def start_cameras(stage):
    """[(start point, camera x, camera y)] of a stage part, as the game places them."""
    text = _game_source("stage/area_entry.cpp")
    body = re.search(r"kStagePartStarts\[\d+\] = \{(.*?)\n\};", text, re.S)
    if not body:
        raise SystemExit("start points: kStagePartStarts not found in stage/area_entry.cpp")
    parts = re.findall(r"\{(-?\d+), \{(\{-?\d+, -?\d+\}(?:, \{-?\d+, -?\d+\})*)\}\}", body.group(1))
    if stage >= len(parts):
        raise SystemExit(f"start points: no entry for stage {stage}")
    cams = [tuple(map(int, c)) for c in re.findall(r"\{(-?\d+), (-?\d+)\}", parts[stage][1])]
    return [(i, x, y) for i, (x, y) in enumerate(cams) if x >= 0]


def chest_points(stage, character):
    """[(x, y) or None for chest 0 and chest 1] of a stage part for a character, as the game places
    them (a chest with x of 0 or less is absent)."""
    text = _game_source("stage/area_entry.cpp")
    body = re.search(r"kChestTable\[2\]\[7\]\[4\] = \{(.*?)\n\};", text, re.S)
    if not body:
        raise SystemExit("chests: kChestTable not found in stage/area_entry.cpp")
    quads = re.findall(r"\{(-?\d+), (-?\d+), (-?\d+), (-?\d+)\}", body.group(1))
    q = [int(v) for v in quads[character * 7 + stage]]
    return [(q[2 * k], q[2 * k + 1]) if q[2 * k] > 0 else None for k in (0, 1)]


def casket_points():
    """The caskets of area 0, in the order the game places them."""
    text = _game_source("stage/area_entry.cpp")
    body = re.search(r"kArea0Treasure\[\d+\] = \{(.*?)\};", text, re.S)
    if not body:
        raise SystemExit("caskets: kArea0Treasure not found in stage/area_entry.cpp")
    return [(int(x), int(y)) for x, y in re.findall(r"\{(-?\d+), (-?\d+)\}", body.group(1))]


def camera_bottom_limit(area, x):
    """The camera's bottom limit of an area where the player's centre is at x."""
    text = _game_source("stage/camera_zones.cpp")
    cam = re.search(r"\{%d, (-?\d+), (-?\d+), (-?\d+), (-?\d+), (\w+), " % area, text)
    if not cam:
        raise SystemExit(f"camera zones: area {area} not found in stage/camera_zones.cpp")
    bottom = int(cam.group(4))
    if cam.group(5) != "nullptr":
        zones = re.search(r"%s\[\] = \{(.*?)\};" % cam.group(5), text, re.S)
        for zx, _, zbottom in re.findall(r"\{(-?\d+), (-?\d+), (-?\d+)\}", zones.group(1)):
            if int(zx) <= x:
                bottom = int(zbottom)
            else:
                break
    return bottom


def entry_boxes(stage):
    """The room the player needs where it comes in, from the higher entry down to the lower."""
    return [(x + 200 - PLAYER_HALF_W, y + 110 - PLAYER_HALF_H, x + 200 + PLAYER_HALF_W, y + 110 + max(ENTRY_DROPS) + PLAYER_HALF_H)
            for _, x, y in start_cameras(stage)]


def solid_on_entry(ty):
    # every entry sets the switch state to 0, which leaves the 4000s open
    return not 4000 <= ty <= 4999 and ty < 9999


def entry_faults(stage, coll):
    """What is wrong where the player comes in, one line per fault (none when all is well)."""
    solids = [r for r in coll if solid_on_entry(r[2])]

    def overlapping(cx, cy):
        # feet that come in a little inside the ground are lifted onto it; a row that reaches the
        # player's middle or higher is one it is inside of
        box = (cx - PLAYER_HALF_W, cy - PLAYER_HALF_H, cx + PLAYER_HALF_W, cy + PLAYER_HALF_H)
        return [r for r in solids if r[1] <= cy and r[0] < box[2] and box[0] < r[0] + layout_builder.size(r[2])[0]
                and r[1] < box[3] and box[1] < r[1] + layout_builder.size(r[2])[1]]

    def under_feet(r, cx):
        # the feet are probed 1 px inside each side of the box
        return any(r[0] <= px <= r[0] + layout_builder.size(r[2])[0] for px in (cx - PLAYER_HALF_W + 1, cx + PLAYER_HALF_W - 1))

    faults = []
    for point, cam_x, cam_y in start_cameras(stage):
        for drop in ENTRY_DROPS:
            cx, cy = cam_x + 200, cam_y + 110 + drop
            where = f"stage {stage} start point {point}{' after a death' if drop else ''} at ({cx}, {cy})"
            feet = cy + PLAYER_HALF_H
            # a respawn lower down may put the feet inside a row: the first such row lifts them onto its top
            lift = next((r for r in sorted(solids) if drop and under_feet(r, cx) and r[1] <= feet + 1 <= r[1] + layout_builder.size(r[2])[1]), None)
            if lift:
                ground = lift
            else:
                inside = overlapping(cx, cy)
                if inside:
                    faults.append(f"{where}: inside {inside[0]}")
                    continue
                under = [r for r in solids if r[1] > cy and under_feet(r, cx)]
                if not under:
                    faults.append(f"{where}: no ground below")
                    continue
                ground = min(under, key=lambda r: r[1])
            landed_cy = ground[1] - 1 - PLAYER_HALF_H
            inside = overlapping(cx, landed_cy)
            if inside:
                faults.append(f"{where}: lands on {ground} inside {inside[0]}")
            elif ground[1] - feet > MAX_FALL:
                faults.append(f"{where}: a fall of {ground[1] - feet} px to {ground}")
            elif landed_cy > camera_bottom_limit(2 * stage, cx) + FALL_OUT_BELOW_LIMIT \
                    and landed_cy - cam_y > FALL_OUT_BELOW_VIEW:
                faults.append(f"{where}: falls out of the area before it lands on {ground}")
    return faults


def check_entries(stage, coll):
    faults = entry_faults(stage, coll)
    if faults:
        raise SystemExit("\n".join(faults))
