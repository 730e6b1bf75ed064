// Stage objects (enemies and gimmicks) and bosses: their behaviours and dispatchers.
#pragma once

extern int g_boss_attack_counter;

// Runs stage-object kind 0-54 on the row; higher kinds do nothing.
void update_stage_object(int kind, int row);
// Runs boss kind 0-8 on the row; higher kinds do nothing.
void update_boss(int row, int kind);
