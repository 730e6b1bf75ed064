// Framed windows of the front-end menus, built from the window pieces of the title sheet.
#pragma once

// A window of `style` over (x1, y1)-(x2, y2) in virtual pixels, right and bottom exclusive. Styles
// 0-4 each have their own pieces; 16 and up take the pieces of (style % 16) over the plain
// background. Only draws.
void draw_menu_window(int style, int x1, int y1, int x2, int y2);
