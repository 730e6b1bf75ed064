#!/usr/bin/env python3
"""The role step of the layout generator on the smallest scene that shows a body piece's part: a
pillar 64 wide standing on a floor 128 deep, its own top pieces drawing only the 64 px under its top,
the floor's on either side. A free block whose kind has a 96-wide frame reaching 64 px
below its point is a body piece, whether its frame starts at the point or 3 px above it: it goes
into the hole under the pillar, wholly inside the solid, and never into the open.

A wall 32 or 64 wide standing on that floor, drawn only at its top: a free block whose kind is as
narrow as the wall and deeper than 128 goes down the wall's bare sides under its top piece.

And a floor whose middle lies between two pinned rows, where no free block may stand: a 384-wide top
piece stands level in x with the first pinned row, counted before it, and draws the floor across.

And a platform right of the last spot its kinds' stretch allows: a top piece drawn 64 px right of
its point stands on that spot and draws the platform, its lead in the open; where a pillar fills
the lead's place, it is laid nowhere near the platform. Laid on thick ground beside top pieces, such a
piece draws its top where it is drawn, not at its point: no body piece goes over its light edge.

And an unlit middle, where the game tints the rectangles that start in it (from its left edge on)
and blocks must draw only the solid that reaches in from the left: the open tops where no block may
stand are kept only over that untinted solid.

  block_roles_test.py [CLASS]
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "tools/layouts"))
import block_roles  # noqa: E402

STAGE = 1  # no block of this stage part takes part in play
TOP, SCENERY, BODY = 1, 2, 3
FLOOR = (0, 256, 512, 384)
PILLAR = (192, 192, 256, 256)
UNDER_PILLAR = (192, 256, 256, 320)  # the floor's face band the pillar's own piece leaves bare
PILLAR_BY_PLATFORM = (192, 224, 256, 288)


def frames(body_offset_y):
    return {TOP: (0, 0, 32, 64), SCENERY: (0, 0, 32, 16),
            BODY: (0, body_offset_y, 96, 64 - body_offset_y)}


def scene():
    # shape 10 is 256 x 64, shape 2 is 64 x 64
    coll = [(0, 256, 10), (256, 256, 10), (0, 320, 10), (256, 320, 10), (192, 192, 2)]
    # every top piece the floor and the pillar need, laid away from them; a scenery block at each end
    # of the height range, which the facts keep in place; the body block last, off in the open
    rows = [(1024 + 32 * n, 96, TOP) for n in range(16)]
    rows += [(2048, 0, SCENERY), (2048, 640, SCENERY), (640, 96, BODY)]
    facts = [{"form": "count", "table": "blocks", "rows": len(rows)}]
    return facts, rows, coll


def inside(q, r):
    return r[0] <= q[0] and q[2] <= r[2] and r[1] <= q[1] and q[3] <= r[3]


def meets(q, r):
    return q[0] < r[2] and r[0] < q[2] and q[1] < r[3] and r[1] < q[3]


class BodyPieceUnderAPillar(unittest.TestCase):
    def test_a_body_piece_fills_the_hole_under_the_pillar(self):
        for offset_y in (0, -3):
            with self.subTest(offset_y=offset_y):
                facts, rows, coll = scene()
                f = frames(offset_y)
                out = block_roles.lay_by_role(STAGE, facts, rows, coll, f)
                self.assertEqual(sorted(r[2] for r in out), sorted(r[2] for r in rows))
                (x, y, _), = [r for r in out if r[2] == BODY]
                ox, oy, w, h = f[BODY]
                drawn = (x + ox, y + oy, x + ox + w, y + oy + h)
                solids = block_roles.Solids([FLOOR, PILLAR])
                self.assertFalse(solids.clear(*drawn), f"the body piece at ({x}, {y}) lies in the open")
                self.assertTrue(inside(drawn, FLOOR) or inside(drawn, (192, 192, 256, 384)),
                                f"the body piece at ({x}, {y}) reaches out of the solid")
                self.assertTrue(meets(drawn, UNDER_PILLAR), f"the body piece at ({x}, {y}) is not under the pillar")
                # the floor and the pillar keep their top pieces
                tops = sorted((r[0], r[1]) for r in out if r[2] == TOP)
                self.assertEqual(tops, sorted([(x, 256) for x in range(0, 512, 32) if not 192 <= x < 256] +
                                              [(192, 192), (224, 192)]))


class NarrowBodyPieceInAWall(unittest.TestCase):
    """A wall as narrow as the piece stands on the floor; its top piece draws only its top 64 px. A
    free block whose kind is that narrow and 160 deep goes under the wall's top piece, down its
    bare sides to the floor, and never into the open."""

    def test_a_narrow_body_piece_fills_the_wall_under_its_top(self):
        for width in (32, 64):
            with self.subTest(width=width):
                coll = [(0, 256, 10), (256, 256, 10), (0, 320, 10), (256, 320, 10)]
                coll += [(x, y, 3) for x in range(192, 192 + width, 32) for y in range(32, 256, 32)]  # 32 x 32
                f = {**frames(0), BODY: (0, 0, width, 160)}
                rows = [(1024 + 32 * n, 96, TOP) for n in range(16)]
                rows += [(2048, 0, SCENERY), (2048, 640, SCENERY), (640, 96, BODY)]
                facts = [{"form": "count", "table": "blocks", "rows": len(rows)}]
                out = block_roles.lay_by_role(STAGE, facts, rows, coll, f)
                (x, y, _), = [r for r in out if r[2] == BODY]
                self.assertEqual((x, y), (192, 96), "the narrow body piece does not fill the wall under its top")
                self.assertIn((192, 32), [(r[0], r[1]) for r in out if r[2] == TOP])


class WidePieceBetweenPinnedRows(unittest.TestCase):
    SPAN = 4

    def test_a_wide_piece_spans_the_floor_no_block_may_stand_on(self):
        f = {**frames(0), self.SPAN: (0, 0, 384, 64)}
        coll = [(x, y, 10) for x in (0, 256, 512) for y in (256, 320)]  # a floor 768 x 128
        first, second = (256, 128, SCENERY), (640, 128, SCENERY)
        rows = [(0, 0, SCENERY), (0, 640, SCENERY), (32, 0, self.SPAN)] + [(32 * n, 32, TOP) for n in range(8)]
        k = len(rows)
        rows += [first, second] + [(800 + 32 * n, 0, TOP) for n in range(4)]
        facts = [{"form": "count", "table": "blocks", "rows": len(rows)},
                 {"form": "rows_at", "table": "blocks", "first": k, "fields": ["x", "y", "kind"],
                  "rows": [list(first), list(second)]}]
        out = block_roles.lay_by_role(STAGE, facts, rows, coll, f)
        self.assertEqual(out[k:k + 2], [first, second])
        self.assertIn((256, 256, self.SPAN), out[:k])
        self.assertEqual(sorted(r[0] for r in out if r[2] == TOP and r[1] == 256),
                         [32 * n for n in range(8)] + [640 + 32 * n for n in range(4)])
        self.assertEqual([r[0] for r in out], sorted(r[0] for r in out))


class LeadPieceBeforeAnUnreachedTop(unittest.TestCase):
    LEAD = 4

    def test_a_piece_drawn_past_its_point_covers_the_platform_from_the_open(self):
        f = {**frames(0), self.LEAD: (64, 0, 256, 32)}
        platform = (256, 256, 512, 288)
        # the stretch of kinds 1-4 ends at x 192, left of the platform
        facts = [{"form": "count", "table": "blocks", "rows": 3},
                 {"form": "range", "table": "blocks", "of": {"kind": [[1, 4]]}, "field": "x", "min": 0, "max": 192}]
        rows = [(0, 0, SCENERY), (192, 640, SCENERY), (96, 96, self.LEAD)]
        for pillar in (False, True):
            with self.subTest(pillar=pillar):
                # shape 6 is 256 x 32, shape 2 is 64 x 64
                coll = [(256, 256, 6)] + ([(192, 224, 2)] if pillar else [])
                solids = block_roles.Solids([platform] + ([PILLAR_BY_PLATFORM] if pillar else []))
                out = block_roles.lay_by_role(STAGE, facts, rows, coll, f)
                self.assertEqual(sorted(r[2] for r in out), sorted(r[2] for r in rows))
                (x, y, _), = [r for r in out if r[2] == self.LEAD]
                if pillar:
                    self.assertFalse(meets((x, y, x + 64, y + 32), PILLAR_BY_PLATFORM),
                                     f"the piece at ({x}, {y}) draws its lead over the pillar")
                else:
                    self.assertEqual((x, y), (192, 256))
                    self.assertTrue(solids.clear(x, y, x + 64, y + 32))

    def test_a_second_piece_with_no_spot_of_its_own_stacks_on_the_first(self):
        # anywhere else its picture would be voted open air, and the platform's top dark
        f = {**frames(0), self.LEAD: (64, 0, 256, 32)}
        facts = [{"form": "count", "table": "blocks", "rows": 4},
                 {"form": "range", "table": "blocks", "of": {"kind": [[1, 4]]}, "field": "x", "min": 0, "max": 192}]
        rows = [(0, 0, SCENERY), (192, 640, SCENERY), (96, 96, self.LEAD), (160, 96, self.LEAD)]
        out = block_roles.lay_by_role(STAGE, facts, rows, [(256, 256, 6)], f)
        self.assertEqual(sorted(r[:2] for r in out if r[2] == self.LEAD), [(192, 256), (192, 256)])

    def test_no_body_piece_hides_the_top_a_piece_draws_past_its_point(self):
        # a 128-wide top drawn 96 px right of its point, then 32-px top pieces to the floor's end
        f = {**frames(0), self.LEAD: (96, 0, 128, 64)}
        floor = (256, 256, 768, 384)
        coll = [(x, y, 10) for x in (256, 512) for y in (256, 320)]  # shape 10 is 256 x 64
        rows = [(0, 0, SCENERY), (1024, 640, SCENERY), (96, 96, self.LEAD), (640, 96, BODY)]
        rows += [(1024 + 32 * n, 96, TOP) for n in range(12)]
        facts = [{"form": "count", "table": "blocks", "rows": len(rows)}]
        out = block_roles.lay_by_role(STAGE, facts, rows, coll, f)
        (x, y, _), = [r for r in out if r[2] == self.LEAD]
        self.assertEqual((x, y), (160, 256))
        (bx, by, _), = [r for r in out if r[2] == BODY]
        self.assertTrue(inside((bx, by, bx + 96, by + 64), floor), f"the body piece at ({bx}, {by}) is not in the floor")
        self.assertFalse(meets((bx, by, bx + 96, by + 64), (256, 256, 384, 260)),
                         f"the body piece at ({bx}, {by}) hides the light edge drawn from ({x}, {y})")


class UnlitMiddle(unittest.TestCase):
    MIDDLE = (1024, 2048)
    REACHING_IN = (512, 384, 1280, 448)  # starts left of the middle: untinted inside it
    AT_THE_EDGE = (1024, 256, 1536, 320)  # starts exactly where the middle does: tinted
    INSIDE = (1600, 128, 1920, 192)  # starts inside: tinted

    def test_a_rectangle_is_tinted_from_the_middles_left_edge_on(self):
        solids = block_roles.Solids([self.REACHING_IN, self.AT_THE_EDGE, self.INSIDE])
        cases = [((1024, 256), True), ((1535, 300), True), ((1600, 128), True),
                 ((1024, 384), False), ((1279, 447), False), ((1000, 384), False),
                 ((1536, 256), False)]
        for (x, y), tint in cases:
            with self.subTest(x=x, y=y):
                self.assertEqual(block_roles.tinted(solids, self.MIDDLE, x, y), tint)

    def test_open_tops_where_no_block_may_stand_are_kept_only_over_untinted_solid(self):
        solids = block_roles.Solids([self.REACHING_IN, self.AT_THE_EDGE, self.INSIDE])
        runs = block_roles.open_tops(solids, [(0, 4096)], self.MIDDLE)
        # the floor reaching in keeps the columns inside the middle; outside it and over the two
        # tinted rectangles no top is kept
        self.assertEqual(runs, [(384, 1024, 1280, 64)])
        # where blocks may stand, every open top is kept, tinted or not
        free = block_roles.open_tops(solids, [], self.MIDDLE)
        self.assertEqual(free, [(128, 1600, 1920, 64), (256, 1024, 1536, 64), (384, 512, 1280, 64)])


if __name__ == "__main__":
    unittest.main()
