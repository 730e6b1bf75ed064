// libFuzzer target: the headless runner's key scripts. A script that parses is asked for the keys
// of a few passes, including the first and last it names.
#include <cstdint>
#include <string>

#include "shell/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KeyScript script;
  std::string error;
  if (!parse_key_script(text, script, error)) return 0;
  uint8_t keys[256];
  for (const KeyScriptLine& line : script) {
    if (line.from < 1 || line.to < line.from) __builtin_trap();
    for (int code : line.codes)
      if (code < 0 || code > 255) __builtin_trap();
    key_script_keys_for_pass(script, line.from, keys);
    key_script_keys_for_pass(script, line.to, keys);
  }
  key_script_keys_for_pass(script, 0x7fffffff, keys);
  return 0;
}
