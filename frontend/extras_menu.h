// Extras menu (scene 9): the staff-roll viewer, records, the two books and the music room.
#pragma once

// 1 while the staff roll runs as the extras menu's viewer (it hands control back on B).
extern int g_staff_roll_from_menu;
