// Drawing objects near the view, with the animation step along the frame records.
#include <cmath>

#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Effects listed here are drawn as visibility / 32 overlapping copies instead of blinking. For
// example, visibility 255 draws 7 copies.
bool is_stacked_kind(const GameObject& o) {
  if (o.type != 36) return false;
  switch (o.kind) {
    case 67: case 52: return o.mtyp == 0;
    case 10: case 73: case 15: return o.mtyp == 1;
    case 110: return o.mtyp == 4;
    case 97: case 122: case 115: case 136: case 27: case 117: return true;
    default: return false;
  }
}

// Guards the index into the frame records before get_sprite_frame is called.
bool valid_frame(int language, int variant, int sheet, int frame) {
  return language >= 0 && language < kLanguageCount && variant >= 0 && variant < kVariantCount &&
         sheet >= 0 && sheet < kSheetCount && frame >= 0 && frame < kFrameCount;
}

// Angle of a float rotation, wrapped into one turn before it becomes an int.
int draw_angle(float angl) {
  // fmod keeps the sign, and wrap_angle then folds negatives: -10.5 becomes -10, which becomes
  // 246.
  const double a = std::fmod(static_cast<double>(angl), 256.0);
  return wrap_angle(static_cast<int>(a));
}

// The picture of boss 7 that the kind-127 effect carries in the final room.
void draw_final_boss_figure(const GameObject& o) {
  // While mty2 is 0 the frame runs 120..129, one step every 4 afra counts. The double modulo keeps
  // it in range for negative afra.
  const int frame = o.mty2 == 0 ? 120 + (o.afra / 4 % 10 + 10) % 10 : 130;
  int handle = get_sprite_handle(g_language, 7, 24, frame);
  // Falls back to language 0 when the current language has no picture. Handles of 0 or below are
  // not drawn.
  if (handle == -1) handle = get_sprite_handle(0, 7, 24, frame);
  if (handle <= 0) return;
  SetClipRect(39, 0, 1239, 720);
  const int sx = (13 + static_cast<int>(o.cx - wx)) * 3;
  const int sy = (0 + static_cast<int>(o.cy - wy - 11)) * 3;
  const bool mirror = o.facing != 0;
  // A rotation of 2 pi looks the same as no rotation, so `mirror` only changes the flip flag.
  DrawImageRotated(sx, sy, 3.0, mirror ? 2 * 3.14159265358979323846 : 0.0, handle, 1, mirror ? 1 : 0);
  ResetClipRect();
}

}  // namespace

int object_sprite_variant(int sheet, int row) {
  const GameObject& o = g_objects[row];
  switch (sheet) {
    case 20:
      // In main mode 0 the variant is the object's parent field. Otherwise it comes from the area
      // or the slot. For sheet 20 two slot flags combine into 0..3, and for sheets 21 and 22, Area
      // 5 gives variant 2.
      if (g_main_mode == 0) return o.parent;
      return (get_slot_int(11) != 0 ? 1 : 0) + (get_slot_int(676 + 14) != 0 ? 2 : 0);
    case 21:
    case 22:
      return g_main_mode == 0 ? o.parent : Area / 2;
    case 23:
      return 0;
    case 24:
      if (g_main_mode == 0) return o.parent;
      if (Area == 15) return g_rematch_boss;
      if (Area == 17) return get_slot_int(11) == 0 ? 7 : 8;
      return Area / 2;
    case 25:
      return 6;
    default:
      return 0;
  }
}

void draw_objects_in_layer(int layer) {
  for (int i = 0; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    // Only rows whose centre lies within 64 pixels outside the 400-unit region from wx and wy +
    // wyof are drawn. Screen positions subtract the view and the look offset.
    if (!(wx - 64 <= o.cx && o.cx <= wx + 464)) continue;
    if (!(wy + wyof - 64 <= o.cy && o.cy <= wy + wyof + 464)) continue;
    if (o.life <= 0 || o.draw_layer != layer) continue;
    draw_object(o.cx - wx, o.cy - wy - wyof, o.type, o.img, i);
  }
}

// Also advances the animation. Once fram reaches the record's wait, img moves to the record's next
// frame (or img + 1 when next is negative) and fram restarts. The frame drawn is the one passed
// in, so the new img shows on the next call.
void draw_object(float x, float y, int sheet, int frame, int row) {
  if (!object_row_valid(row)) return;
  GameObject& o = g_objects[row];
  const int v = object_sprite_variant(sheet, row);
  const int ix = static_cast<int>(x);
  const int iy = static_cast<int>(y);
  // The substitution comes after the variant, so the variant is chosen by the original sheet.
  if (sheet == 24 && o.kind == 6 && o.img >= 60) sheet = 25;
  if (sheet == 36 && is_low_row_effect(o.kind, o.mtyp)) sheet = 35;

  if (valid_frame(g_language, v, sheet, frame)) {
    const SpriteFrame& rec = get_sprite_frame(g_language, v, sheet, frame);
    if (o.fram >= rec.wait && o.img >= 0) {
      if (rec.next >= 0) {
        int base = 0;
        // Effect frames keep their block of 128. For example, frame 130 with next 5 becomes img
        // 133.
        if (sheet == 36) base = frame >= 256 ? 256 : frame >= 128 ? 128 : 0;
        o.img = rec.next + base;
      } else {
        o.img += 1;
      }
      o.fram = 0;
    }
    const float s = get_facing_sign(row);
    const int hw = rec.w / 2, hh = rec.h / 2;
    auto draw_once = [&]() {
      // Unrotated, unscaled sprites are placed by their top-left corner, hence the half sizes. The
      // rotated path is given the centre.
      if (o.angl == 0 && o.ext == 1.0f) {
        draw_sprite(sheet, v, frame, static_cast<int>(ix + s * rec.offset_x - hw), iy + rec.offset_y - hh,
                    o.facing, 0);
      } else {
        draw_sprite_rotated(sheet, v, frame, static_cast<int>(ix + s * rec.offset_x), iy + rec.offset_y,
                            o.ext, draw_angle(o.angl), o.facing);
      }
    };
    if (is_stacked_kind(o)) {
      const int copies = o.visibility / 32;
      for (int k = 0; k < copies; ++k) draw_once();
    } else if (o.visibility > 0 && o.muteki % 4 <= 1) {
      draw_once();
    }
  }
  // Drawn even when the frame failed the bounds check.
  if (Area == 17 && o.type == 36 && o.kind == 127) draw_final_boss_figure(o);
}
