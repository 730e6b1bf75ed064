// The attacks of boss 6: the ground wave (an unseen runner with two harmful body pieces and a trail
// of flashes along the floor), the unseen slash box, the landing slash and the air shots of its
// spinning leap. The boss is read only through live_boss_row(), and a body piece only through a
// row that still holds its runner.
#include "effects/effect_helpers.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kZerodShot = 93;

// Parts of the ground wave (mtyp).
constexpr int kRunner = 0;
constexpr int kGroundFlash = 1;
constexpr int kShortFlash = 2;
constexpr int kHeldFlash = 3;
constexpr int kBodyPiece = 10;

constexpr float kRunnerSpeed = 8.0f;
constexpr int kLowEffectRow = 20;
constexpr int kFlashRowsAbove = 10;  // the flashes keep clear of the runner's own rows
constexpr float kFlashHeight = 200.0f;  // from the view's top: the floor line
constexpr float kPieceSpacing = 64.0f;
constexpr float kPieceOffset = -16.0f;

int clamp_row(int row, int lo, int hi) { return row < lo ? lo : row > hi ? hi : row; }

// ---- kind 93, the ground wave --------------------------------------------------------------------

// Never drawn and never set up: its first frame is the one with no speed yet.
void wave_runner(int row) {
  GameObject& o = g_objects[row];
  if (o.xmov == 0) {
    const float x = o.cx, y = o.cy;
    for (int k = 0; k < 2; ++k) spawn_effect(kZerodShot, kBodyPiece, x, y, k, row, kLowEffectRow);
    if (!still_holds(row, kZerodShot, kRunner)) return;
    g_objects[row].xmov = kRunnerSpeed * sign_of(boss_facing(o.facing));
  }
  if (g_objects[row].afra % 2 == 0) {
    const int start = clamp_row(row + kFlashRowsAbove, kLowEffectRow, kObjectRows - 1);
    spawn_effect(kZerodShot, kGroundFlash, g_objects[row].cx, wy + kFlashHeight, 0, 0, start);
  }
}

// Follows its runner with no width, so it hits what straddles its centre line; it goes with the
// runner.
void wave_body_piece(int row) {
  if (!set_up_effect(row, [row](GameObject& p) {
        p.angl = 192;
        p.img = 36;
        p.ext = 0;
        set_effect_box(row, 56, 30);
        p.contact = 1;
      }))
    return;
  GameObject& o = g_objects[row];
  if (!object_row_valid(o.parent) || o.parent == row || !still_holds(o.parent, kZerodShot, kRunner)) {
    clear_object(row);
    return;
  }
  if (o.ext < 1.0f) o.ext += 0.25f;
  const float x = g_objects[o.parent].cx + kPieceOffset + kPieceSpacing * static_cast<float>(o.mty2);
  o.cx = x;
  o.left = x;
  o.right = x;
}

void ground_flash(int row) {
  if (!set_up_effect(row, [](GameObject& f) {
        f.facing = boss_facing(f.facing);
        f.img = 24;
      }))
    return;
  const GameObject& o = g_objects[row];
  end_when(row, o.img == 27 && o.fram == 1);
}

void short_flash(int row, bool held) {
  if (!set_up_effect(row, [](GameObject& f) {
        f.facing = boss_facing(f.facing);
        f.img = 28;
      }))
    return;
  GameObject& o = g_objects[row];
  if (held) {
    o.img = 28;
    o.fram = 0;
  }
  end_when(row, o.afra > 4);
}

}  // namespace

void effect::zerod_shot(int row) {
  switch (g_objects[row].mtyp) {
    case kRunner: wave_runner(row); return;
    case kGroundFlash: ground_flash(row); return;
    case kShortFlash: short_flash(row, false); return;
    case kHeldFlash: short_flash(row, true); return;
    case kBodyPiece: wave_body_piece(row); return;
    default: return;  // no such part: it waits for the cull
  }
}

// Never drawn, so it sets itself up on every call: harmful for its first five frames.
void effect::zerod_slash(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp != 0) return;
  set_effect_box(row, 40, 50);
  o.contact = 1;
  end_when(row, o.afra > 4);
}

// Lives for its animation.
void effect::zerod_jump_slash(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 30;
        set_effect_box(row, 48, 32);
        s.contact = 1;
      }))
    return;
  const GameObject& o = g_objects[row];
  end_when(row, o.img == 35 && o.fram == 3);
}

// mtyp is the direction; the shot slows for its first frames and then keeps its speed.
void effect::zerod_air_shot(int row) {
  if (!set_up_effect(row, [row](GameObject& s) {
        s.img = 71;
        s.contact = 1;
        s.block_mode = 2;
        set_velocity_from_angle(wrap_angle(s.mtyp), 12.0f, row);
        set_effect_box(row, 10, 10);
        s.angl = static_cast<float>(wrap_angle(s.mtyp + 128));
      }))
    return;
  if (g_objects[row].afra < 23) scale_object_velocity(row, 0.95f);
}
