// The line a boss room plays when a fight starts or starts again.
#include "stage/stage.h"

VoiceLine boss_fight_line(int boss_kind, int character) {
  static constexpr VoiceLine kLines[9][2] = {
      {{0, 10}, {0, 9}},  {{1, 9}, {1, 14}},  {{2, 8}, {2, 12}},   {{3, 10}, {3, 12}},  {{4, 11}, {4, 10}},
      {{5, 13}, {5, 11}}, {{6, 10}, {6, 20}}, {{7, 22}, {-1, -1}}, {{-1, -1}, {7, 14}},
  };
  if (boss_kind < 0 || boss_kind > 8 || character < 0 || character > 1) return {-1, -1};
  return kLines[boss_kind][character];
}
