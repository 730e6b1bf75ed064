// Loading every picture once, in the loading scene: sprite sheets cut into frames by their stage
// functions and the generic cut, and whole pictures stored straight into the handle table.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

char g_path_buffer[256];

namespace {

constexpr int kPictureSheetsOfPass = 63;  // a sprite-sheet pass of language > 0 frees sources 0..63

// While a group's paths are gathered, the loaders only note each picture they would load and
// change nothing else.
std::vector<std::string>* g_gathered = nullptr;
bool g_decoding_ahead = false;

// Runs a group of loads with its pictures decoded ahead on worker threads: a dry run gathers the
// paths in the order the loads will ask for them, then the loads run for real and take the decoded
// pictures, so every handle and cut is what the plain run gives. Nested groups join the outer one.
template <typename Loads>
void decode_ahead(Loads loads) {
  if (g_gathered != nullptr || g_decoding_ahead || g_load_image_file != LoadImageFile) {
    loads();
    return;
  }
  std::vector<std::string> paths;
  const int language = g_language;
  g_gathered = &paths;
  loads();
  g_gathered = nullptr;
  g_language = language;
  std::vector<const char*> list;
  list.reserve(paths.size());
  for (const std::string& path : paths) list.push_back(path.c_str());
  g_decoding_ahead = list.size() > 1 && BeginPictureBatch(list.data(), list.size()) == 0;
  loads();
  if (g_decoding_ahead) EndPictureBatch();
  g_decoding_ahead = false;
}

// Formats the path of the next load into g_path_buffer.
const char* format_path(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(g_path_buffer, sizeof g_path_buffer, pattern, args);
  va_end(args);
  return g_path_buffer;
}

// Stage functions by (sheet, variant).
const FrameTableEntry* find_stage_entry(int sheet, int variant) {
  static const std::unordered_map<int, FrameTableEntry> entries = [] {
    std::unordered_map<int, FrameTableEntry> map;
    for (const FrameTableEntry& e : all_frame_tables()) map.emplace(e.sheet * kVariantCount + e.variant, e);
    return map;
  }();
  const auto it = entries.find(sheet * kVariantCount + variant);
  return it == entries.end() ? nullptr : &it->second;
}

void stage_and_cut(int sheet, int variant) {
  if (g_gathered != nullptr) return;
  const FrameTableEntry* entry = find_stage_entry(sheet, variant);
  if (entry == nullptr) return;
  entry->stage(variant);
  cut_sheet(sheet, variant);
}

void load_source(int sheet, const char* path) {
  if (g_gathered != nullptr) {
    g_gathered->push_back(path);
    return;
  }
  load_sheet_source(sheet, path);
}

void finish_source(int sheet, int variant) {
  if (g_gathered == nullptr) finish_sheet_source(sheet, variant);
}

// One sheet picture of the current language's folder: load, stage, cut, release or keep.
void load_and_cut(int sheet, int variant, const char* path) {
  load_source(sheet, path);
  stage_and_cut(sheet, variant);
  finish_source(sheet, variant);
}

// A whole picture into its frame; the picture it replaces is released.
void store_whole_picture(int language, int variant, int sheet, int frame, const char* path) {
  if (language < 0 || language >= kLanguageCount || frame < 0 || frame >= kFrameCount) return;
  if (g_gathered != nullptr) {
    g_gathered->push_back(path);
    return;
  }
  const int old = get_sprite_handle(language, variant, sheet, frame);
  const int handle = g_load_image_file(path, 0);
  if (old > 0 && old != handle) g_delete_image(old);
  set_sprite_handle(language, variant, sheet, frame, handle);
}

void set_record_size(int variant, int sheet, int frame, int w, int h) {
  if (g_gathered != nullptr) return;
  SpriteFrame* record = sprite_frame_slot(g_language, variant, sheet, frame);
  if (record == nullptr) return;
  record->w = w;
  record->h = h;
}

// Runs a per-language loader for languages 0, 1 and 2, then returns to language 0.
void for_each_language(void (*loader)()) {
  for (int language = 0; language < kLanguageCount; ++language) {
    g_language = language;
    loader();
  }
  g_language = 0;
}

void load_sprite_sheets_now() {
  const int L = g_language;
  if (L != 0 && g_gathered == nullptr) release_sheet_sources(0, kPictureSheetsOfPass);
  load_and_cut(28, 0, format_path("%02d/img/Number.png", L));
  for (int v = 0; v <= 7; ++v) load_and_cut(2, v, format_path("%02d/img/Block%02d.tga", L, v));
  for (int v = 0; v <= 8; ++v) load_and_cut(24, v, format_path("%02d/img/Boss%02d.tga", L, v));
  load_and_cut(25, 6, format_path("%02d/img/Boss06_2.tga", L));
  load_and_cut(23, 0, format_path("%02d/img/EnemyCommon.tga", L));
  for (int v = 0; v <= 7; ++v) load_and_cut(22, v, format_path("%02d/img/Enemy%02d.tga", L, v));
  for (int v : {0, 2, 6}) load_and_cut(21, v, format_path("%02d/img/Enemy%02d_2.tga", L, v));
  for (int v = 0; v <= 10; ++v) load_and_cut(33, v, format_path("%02d/img/BattleCutIn%02d.png", L, v));
  load_and_cut(7, 0, format_path("%02d/img/DataSelect.png", L));
  // Both effect pictures are loaded before their common table stages and cuts them.
  load_source(36, format_path("%02d/img/Effect.tga", L));
  load_source(35, format_path("%02d/img/Effect2.tga", L));
  stage_and_cut(36, 0);
  stage_and_cut(35, 0);
  finish_source(36, 0);
  finish_source(35, 0);
  load_and_cut(27, 0, format_path("%02d/img/ui00.png", L));
  load_and_cut(42, 0, format_path("%02d/img/ui01.tga", L));
  load_and_cut(19, 0, format_path("%02d/img/ui02.tga", L));
  load_and_cut(43, 0, format_path("%02d/img/uichara.tga", L));
  load_and_cut(17, 0, format_path("%02d/img/OpGraph.png", L));
  load_and_cut(29, 0, format_path("%02d/img/SkillName.tga", L));
  load_and_cut(13, 0, format_path("%02d/img/StageItem.png", L));
  for (int v = 0; v <= 1; ++v) load_and_cut(65, v, format_path("%02d/img/Start%02d.png", L, v));
  load_and_cut(8, 0, format_path("%02d/img/TitleCommon.png", L));
  load_and_cut(11, 0, format_path("%02d/img/TitleText.png", L));
  load_and_cut(66, 0, format_path("%02d/img/TitleText2.png", L));
  load_and_cut(45, 0, format_path("%02d/img/TrophyText.png", L));
  load_and_cut(31, 0, format_path("%02d/img/Window.tga", L));
  // Variant = character + 2 x alternative costume.
  load_and_cut(20, 0, format_path("%02d/img/Player00_00.png", L));
  load_and_cut(20, 1, format_path("%02d/img/Player01_00.png", L));
  load_and_cut(20, 2, format_path("%02d/img/Player00_01.png", L));
  load_and_cut(20, 3, format_path("%02d/img/Player01_01.png", L));
  load_and_cut(5, 0, format_path("%02d/img/Card.png", L));
}

void load_scene_images_now() {
  const int L = g_language;
  load_and_cut(34, 0, format_path("%02d/img/BattleCutIn.png", L));
  load_and_cut(34, 1, format_path("%02d/img/BattleCutInZazi.png", L));
  load_and_cut(37, 0, format_path("%02d/img/Block_2.tga", L));
  load_and_cut(16, 0, format_path("%02d/img/Clear.png", L));
  load_and_cut(14, 0, format_path("%02d/img/Ending.png", L));
  load_and_cut(68, 0, format_path("%02d/img/EndingText.png", L));
  load_and_cut(68, 1, format_path("%02d/img/EndingText2.png", L));
  load_and_cut(48, 0, format_path("%02d/img/OpText.png", L));
  load_and_cut(38, 0, format_path("%02d/img/ExpText.png", L));
  load_and_cut(41, 0, format_path("%02d/img/TextSyega.png", L));
  for (int v = 0; v <= 18; ++v) {
    if (v == 9) continue;  // there is no TalkText09
    load_and_cut(32, v, format_path("%02d/img/TalkText%02d.jpg", L, v));
  }
  store_whole_picture(L, 0, 15, 0, format_path("%02d/img/GameOver.png", L));
  set_record_size(0, 15, 0, 780, 69);
  for (int k = 0; k <= 5; ++k) {
    store_whole_picture(L, 0, 46, k, format_path("%02d/img/GameManual%02d.png", L, k));
    set_record_size(0, 46, k, 768, 384);
  }
  load_and_cut(69, 1, format_path("%02d/img/EndingCG2.jpg", L));
  load_and_cut(70, 0, format_path("%02d/img/PlayerSelect.png", L));
}

void load_stage_decide_images_now() {
  for (int v = 0; v <= 8; ++v) load_and_cut(12, v, format_path("%02d/img/StageDecide%02d.png", g_language, v));
}

void load_colour_cells_now() {
  for (int sheet : {10, 18, 39, 44}) load_and_cut(sheet, 0, format_path("00/img/color.tga"));
}

void load_front_end_pictures_now() {
  for (int language = 0; language < kLanguageCount; ++language) {
    g_language = language;
    load_picture(6, 0, 0);
    load_picture(6, 0, 1);
    load_picture(1, 0, 0);
    load_picture(3, 0, 0);
    load_picture(3, 0, 1);
    for (int i = 0; i <= 8; ++i) load_picture(0, 0, i);
    for (int i = 0; i <= 22; ++i) load_picture(47, 0, i);
    for (int i = 0; i <= 8; ++i) load_picture(47, 1, i);
    load_picture(69, 0, 0);
  }
  g_language = 0;
}

void load_stage_portraits_now() {
  for (int i = 0; i <= 8; ++i) {
    for (int variant = 0; variant <= 1; ++variant) {
      format_path(variant == 0 ? "%02d/img/StageChara%02d.png" : "%02d/img/StageChara%02dm.png", g_language, i);
      for (int language = 0; language < kLanguageCount; ++language) {
        store_whole_picture(language, variant, 9, i, g_path_buffer);
      }
    }
  }
}

}  // namespace

void load_sprite_sheets() { decode_ahead(load_sprite_sheets_now); }

void load_text_strips(int n) {
  if (n < 0 || n > 6) return;
  if (n == 6) {
    format_path("%02d/img/Roll.png", g_language);
  } else {
    format_path("%02d/img/Text%d.png", g_language, n);
  }
  load_and_cut(40, n, g_path_buffer);
}

void load_scene_images() { decode_ahead(load_scene_images_now); }

void load_stage_decide_images() { decode_ahead(load_stage_decide_images_now); }

// Folder 00's colour picture in every language, one copy per colour sheet.
void load_colour_cells() { decode_ahead(load_colour_cells_now); }

void load_talk_portraits() { load_and_cut(30, 0, format_path("%02d/img/TalkChara.tga", g_language)); }

void load_picture(int sheet, int group, int index) {
  const int L = g_language;
  int target = sheet;
  switch (sheet) {
    case 0:
      if (index < 0 || index > 8) return;
      format_path("%02d/img/bg%02d.jpg", L, index < 8 ? index : 7);  // index 8 repeats bg07
      break;
    case 1: format_path("%02d/img/Aurora.jpg", L); break;
    case 3: format_path(index == 1 ? "%02d/img/DataBack.jpg" : "%02d/img/TitleBase.jpg", L); break;
    case 6: format_path(index == 0 ? "%02d/img/TitleLogo.jpg" : "%02d/img/TitleLogo2.jpg", L); break;
    case 47:
      if (group == 1) {
        target = 67;
        format_path("%02d/img/Manual%02d.jpg", L, index);
      } else if (group == 0) {
        format_path("%02d/img/Omake%02d.jpg", L, index);
      } else {
        return;
      }
      break;
    case 69:
      if (index != 0) return;
      format_path("%02d/img/EndingCG.jpg", L);
      break;
    default: return;
  }
  store_whole_picture(L, 0, target, index, g_path_buffer);
}

void load_front_end_pictures() { decode_ahead(load_front_end_pictures_now); }

// The current language's portraits (the loading scene runs this in language 0) for all three.
void load_stage_portraits() { decode_ahead(load_stage_portraits_now); }

void load_sound_effects() {
  for (int n = 0; n < 64; ++n) {
    g_se_handles[n] = LoadSoundFile(format_path("sound/se%02d.ogg", n), 3, -1);
    if (g_se_handles[n] == -1) break;
    SetSoundVolume255(127, g_se_handles[n]);
  }
}

void load_action_voices() {
  for (int n = 0; n < 8; ++n) {
    g_action_voice_handles[n] = LoadSoundFile(format_path("sound/cv/act%02d.ogg", n), 3, -1);
    if (g_action_voice_handles[n] == -1) break;
    SetSoundVolume255(127, g_action_voice_handles[n]);
  }
}

void run_loading_schedule(int frame) {
  switch (frame) {
    case 30:
      // Each strip in the three languages before the next strip.
      decode_ahead([] {
        for (int n = 0; n <= 6; ++n) {
          for (int language = 0; language < kLanguageCount; ++language) {
            g_language = language;
            load_text_strips(n);
          }
          g_language = 0;
        }
      });
      break;
    case 31: case 32: case 33:
      g_language = frame - 31;
      load_sprite_sheets();
      g_language = 0;
      break;
    case 34: load_front_end_pictures(); break;
    case 35:
      g_language = 0;
      load_stage_portraits();
      break;
    case 36: load_music(); break;
    case 37: decode_ahead([] { for_each_language(load_colour_cells); }); break;
    case 38: decode_ahead([] { for_each_language(load_scene_images); }); break;
    case 39: decode_ahead([] { for_each_language(load_stage_decide_images); }); break;
    case 40: decode_ahead([] { for_each_language(load_talk_portraits); }); break;
    case 41: load_sound_effects(); break;
    case 42: load_action_voices(); break;
    case 90: g_language = checked_language(); break;
    default: break;
  }
}
