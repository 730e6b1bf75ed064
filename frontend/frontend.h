// Front end and ending: loading, title, menus, shops, extras and the ending.
#pragma once

// Front-end scenes (g_front_end_scene).
enum FrontEndScene {
  kSceneLoading = 0,
  kSceneOpening = 1,
  kSceneTitle = 2,
  kSceneTitleMenu = 3,
  kSceneNewOrContinue = 4,
  kSceneDataSelect = 5,
  kSceneStartOptions = 6,
  kSceneOptionsMenu = 7,
  kSceneTrophyList = 8,
  kSceneExtrasMenu = 9,
  kSceneCharacterSelect = 10,
  kSceneRecords = 11,
  kSceneMusicRoom = 12,
  kSceneEnemyBook = 13,
  kSceneBossBook = 14,
  kSceneManual = 15,
  kSceneButtonConfig = 16,
  kSceneJumpOption = 17,
  kSceneCameraOptions = 18,
  kSceneSoundOptions = 19,
  kSceneSystemOptions = 20,
  kSceneDifficultySelect = 21,
  kSceneStageSelect = 22,
  kSceneLowerDifficulty = 23,
  kSceneUpgradeShop = 24,
  kSceneUnlockShop = 25,
  kScenePoker = 26,
  kSceneObjectViewer = 27,
};
constexpr int kFrontEndScenes = 28;

extern int g_front_end_scene;
extern int g_scene_frame;       // frames of the current scene, raised after the scene ran
// The cursor of the current menu; on the stage select, the position in its list of stages.
extern int g_menu_cursor;
extern int g_menu_values[7];    // work values after the cursor; [0] is a yes/no choice (0 yes, 1 no)
extern int g_menu_substate;     // 0 the list itself, above for confirmations, pop-ups, transitions
extern int g_cursor_idle_frames;

// One front-end frame: the rising particle, the scene, the object update, the scene's frame count.
void run_front_end();
void run_ending_mode();

// Everything the loading scene loads, then save slot 0 made fresh for this character and
// difficulty and a run started in `area` (what `quillmoor-headless --play` does).
void start_fresh_run(int area, int character, int difficulty);
