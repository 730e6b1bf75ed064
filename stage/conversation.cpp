// The in-stage conversation. Stand-in until built: does nothing.
#include "shell/shell.h"
#include "stage/stage.h"

// Stand-in: a press of A, or B, ends the conversation at once.
void update_stage_talk() {
  if (g_boss_phase != kPhaseConversation) return;
  if (g_buttons[kButtonA] != 1 && g_buttons[kButtonB] % 3 != 1) return;
  play_character_voice(-1, -1, -1.0f);
  g_talk_line = 0;
  g_boss_phase_timer = 0;
  g_boss_phase = g_final_second_fight > 0 ? kPhaseFinalEvent : kPhaseCutIn;
}
void spawn_final_talk_effects() {}
