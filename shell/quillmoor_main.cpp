#include "shell/shell.h"

int main() {
  if (!folder_has_game_data(".")) return report_missing_game_data("quillmoor", ".", true);
  return WinMain();
}
