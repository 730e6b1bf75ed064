// A small JSON reader for the layout facts files: numbers, strings, arrays, objects, true, false
// and null, nested at most 64 deep.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;
  // A pair would need Json complete here; a struct of its own does not.
  std::vector<JsonMember> members;

  const Json* find(std::string_view key) const;
};

struct JsonMember {
  std::string first;
  Json second;
};

// Reads one JSON value that fills the whole text; false with the offset and what went wrong.
bool read_json(std::string_view text, Json* out, std::string* error);
