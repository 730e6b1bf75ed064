// The front end's frame: a rising particle now and then, the current scene, the object update.
#include "frontend/frontend.h"
#include "frontend/scenes.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "stage/stage.h"

int g_front_end_scene;
int g_scene_frame;
int g_menu_cursor;
int g_menu_values[7];
int g_menu_substate;
int g_cursor_idle_frames;

namespace {

constexpr int kTitleParticle = 57;
// One particle every 90 scene frames, on frames 0, 90, 180 and so on, because the check is
// g_scene_frame % 90 == 0.
constexpr int kParticlePeriod = 90;

using Scene = void (*)();
// Indexed by FrontEndScene, so the order must match the enum's values. A new scene needs an entry
// here and a larger kFrontEndScenes.
constexpr Scene kScenes[kFrontEndScenes] = {
    run_loading_scene,     run_opening,          run_title_screen,   run_title_menu,
    run_new_or_continue,   run_data_select,      run_start_options,  run_options_menu,
    run_trophy_list,       run_extras_menu,      run_character_select, run_records,
    run_music_room,        run_enemy_book,       run_boss_book,      run_manual,
    run_button_config,     run_jump_option,      run_camera_options, run_sound_options,
    run_system_options,    run_difficulty_select, run_stage_select,  run_lower_difficulty,
    run_upgrade_shop,      run_unlock_shop,      run_poker_scene,    run_object_viewer,
};

// Loading and opening fall below kSceneTitle, and four more scenes are left out by name.
bool scene_has_particles(int scene) {
  return scene >= kSceneTitle && scene < kFrontEndScenes && scene != kSceneEnemyBook && scene != kSceneManual &&
         scene != kScenePoker && scene != kSceneObjectViewer;
}

}  // namespace

void run_front_end() {
  if (scene_has_particles(g_front_end_scene) && g_scene_frame % kParticlePeriod == 0)
    spawn_object(30, kEffectClass, 0, wx + GetRandomUpTo(400), wy + 245, kTitleParticle, 0, 0);
  // An out-of-range scene runs no handler, but objects still update and the frame count still
  // rises.
  if (g_front_end_scene >= 0 && g_front_end_scene < kFrontEndScenes) kScenes[g_front_end_scene]();
  update_objects();
  // Raised after the scene ran. A scene that sets g_scene_frame to -1 for the next scene has that
  // scene see 0 on its first frame.
  g_scene_frame += 1;
}
