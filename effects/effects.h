// Effects and shots: behaviours, their dispatcher and the table of effect-kind names.
#pragma once

extern char g_effect_kind_names[256][256];

void init_effect_kind_names();

// Frames the charge auras of each kind have waited since the charge was let go; all auras of a kind
// count on the one counter.
extern int g_cobalt_charge_release;
extern int g_sword_charge_release;

// Runs effect kind 0-138 on the row (higher kinds do nothing), then drops the effect if its centre
// has left its kind's margins around the screen.
void update_effect(int kind, int row);
// The removal step alone: x and y are tested apart, each against the range of the row's kind.
void cull_effect(int row);
// Sheet 35 or 36 for an effect of this kind and mtyp.
int effect_sheet(int kind, int mtyp);

// Moves play through an area exit (portal: the portal number in the hall) into the next area.
void take_area_exit(int portal);
