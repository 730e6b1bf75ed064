// Stand-in for the effect-kind name table until the effects are built: the table stays empty.
#include "effects/effects.h"

char g_effect_kind_names[256][256];

void init_effect_kind_names() {}
