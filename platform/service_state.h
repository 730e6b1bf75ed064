// Marks a global of the layers beneath the game: the file and archive readers, the writers' hooks, the
// log and the screen log, the stores of pictures, sounds, fonts and text, the window and the drawing
// scratch. They serve the game but are not its state: the same question gets the same answer whatever
// they hold. The machine player copies the game's globals and puts them back again and again; it
// leaves everything in this section alone, so a layer's tables and the heap blocks they own always
// stay as that layer left them.
#pragma once

#define SERVICE_STATE __attribute__((section("qm_service_state")))
