// How the free set's build writes its files into its build folder, and packs a part into an archive.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tools/placeholder_data.h"

// A stop signal came: the build stops there as on a failure.
bool stop_seen(std::string* error);

// Writes the file at relative below the folder open at root, making its folders, never through a
// link: whatever stands by its name but a folder is replaced. *error_no receives a failure's errno.
bool write_file(int root, const std::string& relative, const void* data, size_t size, PlaceholderSummary* summary,
                std::string* error, int* error_no);

// Packs dir/top into dir/top.qvk with the game's key, compressed, and removes the folder; root is dir,
// open. File times are left out so the same files give the same archive.
bool pack_top_folder(const std::filesystem::path& dir, int root, const std::string& top, std::string* error,
                     int* error_no);
