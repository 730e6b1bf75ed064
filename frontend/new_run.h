// The road from the title menu into a run: new game or continue, the slot list, difficulty,
// character and the start transition that hands over to the stage select.
#pragma once

extern int g_slot_select_mode;        // 0 new game, 1 continue (chosen on scene 4)
extern int g_slot_list_top;           // first of the three slots the list shows
extern int g_start_curtain;           // scenes 10 and 6: transition running; scene 5: detail page open
extern int g_curtain_timer;           // frames of the start transition
extern int g_character_select_state;  // 0 not entered, 1 running, 2 the frame it is left backwards

// The start transition's picture for frame g_curtain_timer: strips, the character, the wash-out.
void draw_start_curtain();
// One frame of the start transition: true once its 60 frames are over.
bool start_transition_over();
// The end of the start transition: the slot in use and the last slot, the kept old slot forgotten,
// every file saved (with autosave), and the stage select opened on its first stage with track 2.
void open_map_for_new_run();

// A used slot whose overwrite was confirmed keeps its old contents here until its new run starts,
// so backing out of the new game gives the slot back.
void keep_overwritten_slot(int slot);
// Puts the kept contents back into the slot, when it is the one that was overwritten.
void restore_overwritten_slot(int slot);
// The new run has started: the old contents are gone for good.
void forget_overwritten_slot();
