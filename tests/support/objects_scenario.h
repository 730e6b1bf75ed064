// Stage play in miniature for the object and player tests: a room of collision rectangles, a
// player placed with a save slot of chosen character, difficulty, start options and upgrades, and
// frames stepped in the stage's order (update, drawing with the animation step, then control).
// Buttons are written straight into g_buttons as hold counters, one frame at a time.
#pragma once

#include <initializer_list>
#include <vector>

#include "objects/objects.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

// The effect sheets' frame records as the sprite loader leaves them (timing only, no pictures), so
// the animation step keeps the frames the behaviours set and plays the chains they start.
void load_effect_frame_records();
// The same for one (sheet, variant), e.g. a stage-object sheet in the variant an area draws.
void load_sheet_frame_records(int sheet, int variant);

struct ScenarioSetup {
  int character = 0;
  int difficulty = 1;
  int purchase_mode = 2;  // button only, so nothing is bought behind a test's back
  int area = 2;
  std::vector<std::pair<int, int>> start_options = {};  // {entry, value}
  std::vector<std::pair<int, int>> shop_levels = {};   // {item, level}
};

class ObjectsScenario {
 public:
  explicit ObjectsScenario(const ScenarioSetup& setup = {});

  SaveSlot& slot() { return g_save_slots[0]; }
  GameObject& player() { return g_objects[0]; }

  // The room: a floor with its top at y 192 from x -64 to 1600 and walls left of x 0 and right
  // of x 1600; extra rectangles are added with add_block. rebuild() sorts them into the table.
  void add_block(float left, float top, float right, float bottom, int type);
  void rebuild();
  // Spawns the player standing on the floor at x (its feet at y 192).
  void place_player(float x, float y = 176.0f);
  // A live effect or stage object with a box, not set up by a behaviour (kind 200 runs nothing).
  int place_object(int type, int kind, float x, float y, int half_w = 8, int half_h = 8);

  // One frame in the stage's order with these buttons held (g_buttons indices).
  void frame(std::initializer_list<int> held = {});
  void frames(int n, std::initializer_list<int> held = {});
  // Frames until the player stands (at most `limit`).
  void settle(int limit = 120);
  // Frames stepped until the row no longer holds its effect (the removing frame counts); limit + 1
  // when it is still there.
  int effect_lifetime(int row, int limit);

  static constexpr float kFloorTop = 192.0f;

 private:
  std::vector<BlockColl> blocks_;
  int counters_[32] = {};
};
