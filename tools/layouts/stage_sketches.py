"""The hand-written sketches of stages 0-6 that design_stages.py lays out: the ground sections, the
steps and ledges over the route's obstacles, spawns by kind, and which block kinds dress what. What
each key means is told in design_stages.py."""

# ---- stage 0 sketch ---------------------------------------------------------------------------------

STAGE0 = {
    "seed": 1000,
    "summary": ("a forest run from x 32 to the exit at 18560; steps and hurdles, a ledge over the key\n"
                "// nook at 8928, a climb to the high ledges near the door hints, and low ground under the hanging\n"
                "// breakable blocks."),
    # (x_from, x_to, top, pieces): the ground under the route, 1005 pieces spread over the section
    "ground": [
        (800, 2336, 608, 2), (2336, 3872, 576, 3), (3872, 5408, 608, 2), (5408, 6944, 576, 2),
        (6944, 7712, 544, 1), (7712, 10592, 576, 4), (10592, 11360, 448, 1), (11360, 12128, 512, 1),
        (12128, 13664, 608, 3), (13664, 16576, 576, 4), (16576, 17344, 544, 1), (17344, 18112, 512, 1),
    ],
    # steps and ledges of the route: over the key nook at 8928 (the ledge high enough that both
    # caskets at 8896 can be struck, one from the ground, one from the ledge) and up to the block
    # at 10560
    "steps": [
        (8640, 512, 1008), (8736, 480, 1008), (8896, 448, 1008),
        (10176, 544, 1008), (10304, 512, 1008), (10432, 480, 1008),
    ],
    # caskets and chests no run passes near: a perch under each and a stair down to the route
    "chest_perches": [(10080, 224), (12704, 448), (14176, 352), (16640, 288)],
    # tops of pinned rows the facts leave open: the ledge at 8510 is the first step to the nook
    "pin_tops": {70: 544},
    # pinned rows the runner walks on (the other breakable blocks hang over the route)
    "route_pins": [2, 70, 77, 103],
    # pillars sunk under the ground (one reaches the lowest bottom of the area)
    "pillars": [7040],
    # where the ground sections end and the exit floor begins
    "route_end": 18112,
}


# Spawns by kind, in route order: (x, y or None). y None: the kind's height over the ground there,
# kept inside its range. Quiet after the opening pack, pressure through the flyer fields, a rest
# before the checkpoint at 7328 and before the exit climb.
STAGE0["placements"] = {
    1: [3456, 9632, 11200, 16640],
    2: [4384, 4544, 4704, 4864, 5024, 5152],
    3: [3808, 3872, 6048, 6112, 8224, 8288],
    4: [10176, 10944, 11456, 12160, 12544, 13696, 14400, 16224],
    5: [2880, 3392],
    6: [8544, 9792, 11072, 12416, 12960, 14848, 16960, 17376, 17664, 17792],
    8: [8992, 10368, 11648, 13856, 17536],
    9: [5280, 5760, 6240, 6624, 6912],
    10: [6368, 11808, 15616, 17120],
}
# Per kind: how high over the ground a spawn sits.
STAGE0["heights"] = {1: 160, 2: 224, 3: 96, 4: 96, 5: 64, 6: 224, 8: 192, 9: 64, 10: 64}
STAGE0["pin_kinds"] = {61: 4, 67: 4, 70: 4}

# Scenery roles: which kinds dress what. Ground tiles are 64 px; platform kinds follow the width of
# the platform they sit on; backdrop kinds are drawn behind or stand clear of the route.
STAGE0["dress"] = {
    "ground": [79, 21, 28, 33],
    "under": [22, 79, 28],
    "platform": {1006: [2, 10], 1008: [11, 9, 12, 3, 4, 1], 1003: [7, 6, 14], 1002: [15, 16, 18], 1001: [19, 20]},
    "hurdle": [33, 28],
    "backdrop": [86, 46, 84],
    "breakable": 34,
    "leaf": 85,
    "leaf_ends": [9024, 17088],
    "top_hanging": 10048,
}


# ---- stage 4 sketch ---------------------------------------------------------------------------------
# Few floor pieces for a long stage: the ground is laid end to end from floor pieces (F, 768 wide) and
# bridges (B, 256 wide, each on a pillar), so no stretch is left open under the route.

STAGE4 = {
    "seed": 4000,
    "laid": True,
    # chests no run passes near: a perch under each and a stair down to the route
    "chest_perches": [(17616, 48), (4736, 416), (14656, 320)],
    # the lowest walker (y 608) stands on the low bridge at 4096
    "spawn_moves": {(0, 4064): 4128},
    "summary": ("a long run over floors and bridges from x 256 to the right edge; a quiet intro to\n"
                "// 3808 with two hurdles, nine more on the floors after it, a dip at the bridge at 608, a climb of bridges to the exit ledge."),
    "start": 256,
    # the ground from left to right: (F or B, top)
    "ground": [
        ("F", 576), ("F", 576), ("B", 576), ("F", 544), ("B", 544), ("B", 576), ("F", 576), ("B", 608),
        ("B", 576), ("F", 544), ("B", 512), ("B", 544), ("F", 576), ("B", 576), ("F", 544), ("B", 544),
        # the floor the checkpoint puts the player on sits low, clear of hurdles
        ("B", 512), ("F", 512), ("B", 544), ("F", 608), ("B", 576), ("B", 576), ("F", 544), ("B", 544),
        ("F", 576), ("B", 576), ("F", 544), ("B", 544), ("B", 512), ("F", 544), ("F", 576),
        # the exit climb: bridge by bridge up to the high ledge under the exit
        ("F", 576), ("F", 544), ("B", 512), ("B", 448), ("B", 384), ("B", 320), ("B", 256), ("F", 224),
    ],
    # floor pieces (by their number among the floors) that carry a hurdle of two blocks in the middle
    "hurdles": [2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 15],
    # platforms hang over the route from here to here
    "platforms_from": 640,
    "platforms_to": 17280,
    # per kind: how high over the ground a spawn sits
    "heights": {0: 32, 3: 96, 5: 64, 7: 128, 41: 192, 43: 96, 45: 192, 46: 256},
    "pin_kinds": {},
    # kinds of blocks by stretch of x: (kinds, x from, x to); the first matching stretch holds a kind
    "stretches": [
        ([51], 4608, 18880), ([53], 4704, 18880),
        (list(range(0, 9)), 352, 4480),
        (list(range(9, 46)) + [55, 57] + list(range(64, 69)) + [71, 72, 73], 4224, 9536),
        ([46, 47, 48, 50, 52, 56, 69, 70, 75], 9568, 18880),
    ],
}


# ---- stage 1 sketch ---------------------------------------------------------------------------------
# The general path (layout_builder.py): the ground is a list of pieces laid end to end, each with its
# own type, so the landing-sound floors of the first part and the ice of the second half are part of
# the route itself.

STAGE1 = {
    "seed": 1001,
    "generic": True,
    # chests no run passes near: a perch under each and a stair down to the route
    "chest_perches": [(6272, 160), (14000, 192)],
    "summary": ("a snow run from x 352 to the exit at 18976: landing-sound floors down into the\n"
                "// valley of the intro, a climb to the narrow camera band at 8608 with the first chest at the\n"
                "// top, the ice from 10976 on with the second chest on a rise at 15328, a ledge to the exit."),
    "start": 352,
    # (type, top), laid end to end from "start"; the tops follow the camera zones of area 2
    "ground": [
        (6001, 480), (6006, 480), (6008, 512), (6005, 512), (6005, 640), (6005, 640), (6005, 640),
        (6006, 640), (6006, 608), (6002, 608), (6005, 640), (6006, 608), (6006, 576),
        # past the class-6 floors: a steady climb to the band at 8608
        (1005, 576), (1006, 576), (1005, 608), (1006, 576), (1006, 544), (1006, 512), (1006, 480),
        (1005, 480), (1006, 512), (1006, 544), (1005, 576), (1006, 576),
        # the ice
        (2006, 576), (1005, 608), (2006, 608), (1005, 608), (2006, 576), (1005, 576), (2006, 576),
        (1005, 576), (2006, 544), (2006, 480), (1005, 544), (2006, 512), (1005, 512), (2006, 512),
        (1005, 480), (1006, 448), (1006, 448), (1008, 448),
    ],
    # rows placed by hand: the floor under the first long one, the ceiling of the droppers
    "coll_rows": [(928, 608, 1005), (12384, 0, 1008)],
    # the last spear thrower stands on the ground, clear of the ledge over it
    "spawn_y": {(7, 3520): 448},
    # per kind: how high over the ground a spawn sits
    "heights": {0: 32, 3: 128, 5: 32, 7: 96, 11: 64, 12: 64, 13: 32, 14: 192, 15: 96, 17: 32, 18: 64, 19: 64},
    # the hard kinds kept 300 px apart, one spawn at most in each low corridor: the snowball
    # thrower under the block at 5024 (the fire breather on top of it, the wind blower over the
    # ledges), the stationary one under the block at 6848 (the leaping runner and a slow walker on
    # top), the ice dropper under the block at 11584, none under the ledges from 14240 (a fire
    # breather on top of each); no walker in the maze's low rooms from 7648 nor under the ledges at 4576;
    # no fire breather beside the snowball thrower at 9088 or the slow walker at 11008
    "spawns": {
        0: [(2272, 608), (3488, 608), (4224, 608), (4544, 544), (9568, 480), (10112, 544), (10624, 544),
            (10816, 544)],
        5: [(3872, 576), (6240, 256), (7424, 352), (11008, 544)],
        11: [(5184, 544), (6112, 512), (6464, 512), (7776, 512), (8224, 448), (8736, 384), (9088, 416)],
        12: [(5728, 320), (11296, 544), (12288, 352), (12896, 576), (14400, 352), (15616, 480), (16512, 448)],
        14: [(5568, 96), (7104, 352), (8640, 96), (10208, 384), (11744, 384), (13280, 544), (14848, 384)],
        17: [(7040, 352), (9472, 480), (13472, 544), (14080, 544), (16864, 96)],
    },
}


# ---- stage 3 sketch ---------------------------------------------------------------------------------

STAGE3 = {
    "seed": 3003,
    "generic": True,
    # spawns at the ends of their ranges, where the route runs higher or not at all: a ledge under each
    "spawn_supports": [(17824, 320), (17888, 384)],
    # chests no run passes near: a perch under each and a stair down to the route
    "chest_perches": [(4960, 320), (3744, 352)],
    "summary": ("a run from the walls at the left edge to the exit ledge at 18464: a post to hop at\n"
                "// 2976, pits with lifting pads from 9280 on, the skeletons' trench at 12608, the high road at\n"
                "// 448 under the low camera band, a bridge over the last column of pads up to the exit ledge."),
    "start": 192,
    "ground": [
        (1005, 576), (1005, 608), (1006, 576), (1006, 544), (1005, 544), (1006, 512), (1003, 512), (1006, 512),
        (1005, 576), (1006, 576), (1005, 576), (1006, 608), (1005, 608), (1006, 576), (1005, 544), (1006, 544),
        (1005, 576),
        # quiet before the checkpoint at 8064, then the first pits of pads
        (1006, 576), (1006, 576), (1006, 576), (1000, 576), (1006, 640), (1002, 608), (1006, 608),
        (1005, 576), (1000, 576), (1000, 576), (1005, 576), (1006, 640), (1005, 576),
        # the skeletons' trench, then up to the high road
        (1005, 640), (1006, 576), (1006, 512), (1005, 448), (1006, 448), (1005, 448), (1006, 448),
        (1005, 448), (1006, 448), (1006, 448),
        # the climb over the last column of pads to the exit ledge
        (1007, 384), (1007, 320), (1000, 256), (1006, 192), (1006, 192), (1005, 224),
    ],
    # columns of air pads besides the pinned ones: (kind, x, heights)
    "columns": [
        (27, 11648, list(range(384, 609, 32))), (27, 14208, list(range(288, 417, 32))),
        (27, 15232, list(range(256, 417, 32))), (27, 16256, list(range(224, 417, 32))),
        (27, 16704, list(range(288, 417, 32))),
        (28, 13824, list(range(256, 417, 32))), (28, 14720, list(range(288, 417, 32))),
        (28, 16960, list(range(256, 417, 32))),
        (27, 17952, list(range(224, 385, 32))),
    ],
    # the block that hangs from the top edge over the exit ledge
    "coll_rows": [(17792, 0, 1000)],
    # the last spawns stand under the bridge to the exit ledge
    "no_pillar": [17760],
    "heights": {0: 32, 1: 32, 7: 96, 19: 192, 29: 64, 30: 224, 31: 32, 32: 64, 33: 32},
}


# ---- stage 2 sketch ---------------------------------------------------------------------------------

STAGE2 = {
    "seed": 2002,
    "generic": True,
    # spawns at the ends of their ranges, where the route runs higher or not at all: a ledge under each
    "spawn_supports": [(6880, 640), (16320, 512)],
    # chests no run passes near: a perch under each and a stair down to the route
    "chest_perches": [(15072, 256)],
    "chest_shapes": (6, 8),
    "summary": ("a switch-block run from the floor at 288 to the exit ledge at 17184: landing-sound\n"
                "// ground from 2080, the spike trench at 5152, a high stretch under the low camera band with the\n"
                "// chests above it, spike steps at 10112-11616 under the slammers, the switch yards, a trench of\n"
                "// spikes at 14720 and a bridge climb over the nests to the exit."),
    "start": 288,
    "ground": [
        (1005, 640), (1006, 608), (1005, 608),
        # the landing-sound stretch
        (5006, 576), (5005, 576), (5006, 576), (5006, 544), (5005, 544), (5006, 576), (5006, 608), (1006, 640),
        # the first spikes, then up under the low camera band
        (1005, 640), (5006, 576), (5006, 512), (1006, 448), (1005, 416), (1006, 384), (1006, 320), (1006, 256),
        (1006, 320), (1006, 384),
        # steps down into the dip the checkpoint puts the player in, and back up out of it
        (1002, 448), (1002, 512), (1002, 576), (1006, 640), (1002, 576), (1002, 576), (1002, 576), (1002, 576),
        (1002, 512),
        (1006, 512), (1006, 576), (1000, 608),
        # the spike steps under the slammers
        (1006, 640), (1006, 576), (1006, 512), (1006, 480), (1005, 448),
        # the switch yards
        (1006, 448), (1005, 512), (1006, 512), (1005, 512), (1005, 512),
        # the trench of spikes, then over the nests to the exit ledge
        (1006, 640), (1006, 640), (1006, 576), (1006, 512), (1006, 448), (1006, 448), (1002, 384), (1006, 384),
        (1006, 352), (1006, 352), (1000, 288), (1006, 288),
    ],
    # pillars go to the rises before the other bridges
    "rises_first": True,
    # the floors the nests sit on, under the bridges of the climb
    "coll_rows": [(16000, 640, 1006), (16768, 640, 1006)],
    # a thick piece on a rise leaves no gap under it and needs no pillar
    "open_gaps_only": True,
    # switch blocks hang in runs of four
    "runs": {3003: 4, 4003: 4},
    "fixed_spawns": [
        # spikes: the first group alternates early and late, the steps are late only, the trench alternates
        (21, 5280, 608), (22, 5376, 576), (21, 5472, 608), (22, 5568, 576),
        (21, 10240, 608), (21, 10272, 608), (21, 10304, 608), (21, 10624, 480), (21, 10656, 480),
        (21, 10688, 480), (21, 11040, 448), (21, 11072, 448), (21, 11104, 448), (21, 11584, 416),
        (21, 11616, 416),
        (21, 14720, 608), (22, 14784, 608), (21, 14848, 608), (22, 14912, 608), (21, 14976, 608),
    ],
    # spawns by kind in route order, quiet before the end of the intro at 4320 and the switch yards
    "spawns": {
        0: [1696, 1856, 2624, 3488, 3680, (6880, 640)],
        1: [2976, 4096, 9056, 12480],
        3: [1440, 1504, 1568, 2400, 2464, 2528, 3936, 4000, 4064, 8832, 8896, 8960],
        5: [3232, 7104],
        7: [2048, 2816, 3104, 3840, 4512, 6272, 9312, 12736],
        23: [5824, 6560, 7584, 8288, 9664, 10432, 11264, 12032, 13440, 13760, 15872],
        24: [7360, 9920, 12224, 13600, (15104, 192)],
        25: [8608, 11808, 13312, 15616],
    },
    "heights": {0: 32, 1: 32, 3: 128, 5: 32, 7: 96, 23: 64, 24: 224, 25: 64},
}


# ---- stage 5 sketch ---------------------------------------------------------------------------------

STAGE5 = {
    "seed": 5005,
    "generic": True,
    # spawns at the ends of their ranges, where the route runs higher or not at all: a ledge under each
    "spawn_supports": [(8192, 448), (11424, 384), (13376, 480), (14048, 448)],
    # chests no run passes near: a perch under each and a stair down to the route
    "chest_perches": [(6080, 352)],
    "summary": ("a run under the lightning from the walls at the left edge to the exit at 18608:\n"
                "// landing-sound ground low in the narrow camera band of the intro, a climb to the ledge at 8544,\n"
                "// the lightning poles and their switches from 10080 to 13344 on ground that follows the camera\n"
                "// bands, then a long run down and up again to the exit at the height of the player."),
    "start": 352,
    "ground": [
        (7001, 480), (7006, 512), (7005, 512), (7006, 512), (7005, 544), (7006, 544), (7005, 544), (7006, 544),
        (7005, 544), (7006, 512), (7001, 512), (7006, 512), (7001, 480), (7006, 480), (7006, 480), (7001, 480),
        (7006, 480), (1006, 480), (7001, 480),
        # the climb to the ledge at 8544
        (1006, 480), (1006, 448), (1006, 448), (1006, 448), (1006, 384), (1006, 352), (1002, 320), (7008, 320),
        # one step down where the checkpoint puts the player, clear of the ledge at 320
        (1006, 352), (1005, 320),
        # the lightning poles and their switches
        (1006, 384), (1005, 416), (1006, 384), (1006, 352), (1006, 320), (1006, 320), (1006, 352), (1005, 384),
        (1006, 416), (1006, 416), (1005, 384),
        # down and up again to the exit
        (1006, 384), (1005, 416), (1006, 416), (1005, 448), (1006, 416), (1005, 416), (1006, 384), (1005, 384),
        (1006, 352), (1006, 352),
    ],
    "heights": {0: 32, 3: 128, 5: 32, 7: 96, 47: 32, 48: 224, 50: 32, 52: 64, 53: 64, 54: 160},
}


# ---- stage 6 sketch ---------------------------------------------------------------------------------

STAGE6 = {
    "seed": 6006,
    "generic": True,
    # spawns at the ends of their ranges, where the route runs higher or not at all: a ledge under each
    "spawn_supports": [(1120, 576)],
    # chests no run passes near: a perch under each and a stair down to the route
    "chest_perches": [(12704, 160, -1), (13120, 224)],
    "summary": ("a long run from the wall at the left edge to the exit at 22848: down to the switch\n"
                "// yard at 4480, a field of lifting pads over flat ground at 5984-6848, the checkpoint at 8436,\n"
                "// the unlit middle on thick ground from 9344 to 15744, the last part and a bridge climb to the exit."),
    "start": 128,
    "ground": [
        (1005, 480), (1006, 480), (1006, 512), (1005, 544), (1006, 512), (1010, 448), (1005, 416), (1006, 480),
        (1010, 544), (1010, 608),
        # one floor under the whole switch yard, then up under the low camera band and over the field of pads
        (1005, 608), (1010, 544), (1010, 480), (1005, 448), (1005, 448), (1010, 480), (1005, 480),
        (1010, 512), (1005, 512), (1010, 544),
        # the unlit middle
        (1010, 544), (1010, 576), (1010, 512), (1010, 480), (1010, 448), (1005, 448), (1010, 448), (1010, 480),
        (1005, 512), (1010, 512), (1010, 480), (1005, 480), (1010, 480), (1005, 480), (1010, 480), (1010, 480),
        (1010, 480),
        # the last part and the climb to the exit
        (1005, 480), (1006, 480), (1005, 480), (1006, 512), (1005, 480), (1006, 480), (1005, 544), (1006, 512),
        (1005, 512), (1006, 480), (1005, 480), (1006, 448), (1006, 416), (1006, 384), (1006, 352), (1006, 320),
    ],
    # the nests, the last at the end of their stretch; the one on the dip at 17536 sits lowest
    "spawns": {35: [16448, 16736, 17024, 17312, 17600, 17888]},
    "spawn_y": {(35, 17888): 448},
    # a thick piece on a rise leaves no gap under it and needs no pillar
    "open_gaps_only": True,
    # the thick platforms crowd the unlit middle: 309 rows left of its end at 15648
    "platform_windows": {1010: (9216, 15360)},
    "coll_lines": [(15648, 309)],
    "wide_moves": True,
    # the lowest row: a block under the dip at 9600
    "coll_rows": [(9632, 640, 1003)],
    # no scenery over the field of pads or in the unlit middle
    "no_blocks": [(5985, 6847), (9185, 15647)],
    "columns": [
        (27, 6112, list(range(256, 417, 32))), (27, 6336, list(range(224, 385, 32))),
        (27, 6560, list(range(192, 353, 32))), (27, 6784, list(range(160, 321, 32))),
    ],
    "heights": {0: 32, 3: 128, 5: 32, 7: 96, 8: 160, 9: 64, 12: 64, 13: 192, 19: 96, 21: 352, 24: 224, 25: 64,
                28: 96, 30: 256, 32: 64, 34: 160, 35: 64, 37: 64, 38: 32, 39: 64, 40: 224},
}


SKETCHES = {0: STAGE0, 1: STAGE1, 2: STAGE2, 3: STAGE3, 4: STAGE4, 5: STAGE5, 6: STAGE6}
