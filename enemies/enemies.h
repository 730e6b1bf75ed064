// Stage objects (enemies and gimmicks) and bosses: their behaviours and dispatchers.
#pragma once

extern int g_boss_attack_counter;

// Behaviour of stage-object kind 0-54 on the row; a kind above 54 runs nothing.
void update_stage_object(int kind, int row);
// Behaviour of boss kind 0-8 on the row; a kind above 8 runs nothing.
void update_boss(int row, int kind);
