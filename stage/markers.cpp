// Off-screen markers: a blinking warning on the play field's top or bottom edge, in line with a
// danger that is within the view's width but above or below it.
#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kEffectSheet = 36;
constexpr int kMarkerFrame = 21;
constexpr int kTopMarkerY = -24;
constexpr int kBottomMarkerY = 180;
constexpr int kLandedStageObjectClass = 23;

bool marked_stage_object_kind(int kind) {
  switch (kind) {
    case 2: case 4: case 17: case 18: case 19: case 21: case 22: case 29: case 30: case 33: case 36: case 46:
    case 48:
      return true;
    default:
      return false;
  }
}

void draw_marker(const GameObject& o, int y) { draw_sprite(kEffectSheet, 0, kMarkerFrame, static_cast<int>(o.cx - wx - 32), y, 0, 0); }

}  // namespace

void draw_offscreen_markers() {
  if (Area % 2 != 0 || g_stage_substate != 0 || GameCount % 3 == 2 || ObjectMax < 2) return;
  const float top = wy + wyof;
  for (int i = 1; i < ObjectMax && i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.contact <= 0 || !(wx < o.cx && o.cx < wx + 400)) continue;
    if ((o.type == kStageObjectClass || o.type == kLandedStageObjectClass) && marked_stage_object_kind(o.kind)) {
      if (o.cy < top - 10) draw_marker(o, kTopMarkerY);
      if (o.cy > top + 230) draw_marker(o, kBottomMarkerY);
    } else if (o.type == kEffectClass) {
      // Effects only warn while they head for the view from just outside it.
      if (o.ymov >= 0 && top - 40 < o.cy && o.cy < top - 10) draw_marker(o, kTopMarkerY);
      if (o.ymov <= 0 && top + 230 < o.cy && o.cy < top + 260) draw_marker(o, kBottomMarkerY);
    }
  }
}
