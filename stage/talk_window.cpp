// The talk window of a boss room's conversation: the player's side at the top left, the other
// speaker at the bottom right; the page being spoken wipes in line by line, the silent side dims.
#include "platform/platform.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kTalkTextSheet = 32;
constexpr int kTalkFaceSheet = 30;
constexpr int kWindowStyle = 2;
constexpr int kLineFrames = 10;  // frames a line takes to wipe in

struct Box {
  int left, top, right, bottom;
};

// Places of one side of the talk window in view pixels: the face and text frames, where the face
// and the first line go, and the box laid over the text to dim it.
struct Side {
  Box face_window;
  int face_x, face_y;
  Box text_window;
  int line_x, line_y;
  Box dimming;
};

constexpr Side kSides[2] = {
    {{10, 14, 70, 74}, 16, 20, {72, 14, 344, 74}, 80, 21, {78, 20, 338, 68}},
    {{332, 76, 392, 136}, 338, 82, {56, 76, 328, 136}, 64, 83, {62, 82, 322, 130}},
};

// The first column of a page row; rows beyond the table read as the end.
int page_kind(int p) { return p >= 0 && p < kTalkPageRows ? g_talk_pages[p].page_kind : -1; }
int page_first_line(int p) { return p > 0 && p < kTalkPageRows ? g_talk_pages[p - 1].end_line : 0; }
int page_line_count(int p) {
  if (p < 0 || p >= kTalkPageRows) return 0;
  return g_talk_pages[p].end_line - page_first_line(p);
}

void draw_page(const Side& side, int table, int q) {
  const int first = page_first_line(q);
  const int lines = page_line_count(q);
  const bool speaking = q == g_talk_line;
  const int d = g_boss_phase_timer;
  for (int w = 0; w < lines; ++w) {
    const int x = side.line_x;
    const int y = side.line_y + 15 * w;
    if (speaking && d < kLineFrames * (w + 1)) {
      const float f = static_cast<float>(d - kLineFrames * w) * 0.1f;
      // On the line's first frame the fraction is 0, so nothing is drawn.
      if (f > 0) draw_sprite_part(kTalkTextSheet, table, first + w, x, y, 0.0f, 0.0f, f, 1.0f);
      break;
    }
    draw_sprite(kTalkTextSheet, table, first + w, x, y, 0, 0);
  }
}

void draw_side(int s, int table, int face) {
  const Side& side = kSides[s];
  draw_window_frame(kWindowStyle, side.face_window.left, side.face_window.top, side.face_window.right,
                    side.face_window.bottom, 0);
  draw_sprite(kTalkFaceSheet, 0, face, side.face_x, side.face_y, 0, 0);
  draw_window_frame(kWindowStyle, side.text_window.left, side.text_window.top, side.text_window.right,
                    side.text_window.bottom, 0);
  // Each side keeps its last page, so the silent side still shows its text under the dimming box;
  // below 0, its text is left empty.
  const int q = g_talk_last_line[s];
  if (q >= 0) draw_page(side, table, q);
  if (q != g_talk_line) {
    SetBlendMode(1, 64);
    // View positions plus the draw offset, times three, give screen pixels; the blend mode is
    // turned off again so later drawing is not dimmed.
    DrawBox((g_draw_offset_x + side.dimming.left) * 3, (g_draw_offset_y + side.dimming.top) * 3,
            (g_draw_offset_x + side.dimming.right) * 3, (g_draw_offset_y + side.dimming.bottom) * 3, g_color_black, 1);
    SetBlendMode(0, 0);
  }
}

}  // namespace

void draw_talk_window() {
  const int p = g_talk_line;
  const int kind = page_kind(p);
  // Kind 0 pages belong to the top side and kinds 1 and up to the bottom; a row past the table
  // (kind -1) moves neither.
  if (kind == 0) g_talk_last_line[0] = p;
  else if (kind >= 1) g_talk_last_line[1] = p;

  const int ch = stage_character();
  int table, top_face, bottom_face;
  // Area 17 takes its table and faces from the character and from which final fight it is; in the
  // second fight, pages 7 to 12 show top face 7 for character 0.
  if (Area == 17) {
    table = ch * 10 + 7 + (g_final_second_fight > 0 ? 1 : 0);
    top_face = ch == 0 ? ((g_final_second_fight > 0 && p >= 7 && p <= 12) ? 7 : 0) : 8;
    bottom_face = ch == 0 ? 8 : 0;
  } else {
    table = ch * 10 + Area / 2;
    top_face = ch == 0 ? 0 : 8;
    bottom_face = Area / 2 + 1;
  }

  // The last pages are recorded above before this check, so they follow g_talk_line even on frames
  // where nothing is drawn.
  if (Area % 2 == 0 || g_boss_phase != kPhaseConversation) return;
  draw_side(0, table, top_face);
  draw_side(1, table, bottom_face);
}
