// Where files lie after an operation, for tests that count every file once both programs ended.
//
//   FilesBelow(dir);          // {"sub/a.tif" -> its bytes, ...}: every regular file below dir
//   NamesBelow(dir);          // {"sub/a.tif", ...}: the same files' paths alone (large files)
//   PlacesOf(dir, bytes);     // {"sub/a.tif", ...}: each file below dir holding exactly bytes
//   EntriesBelow(dir);        // FilesBelow plus {"sub" -> "<folder>", "l" -> "-> target"}
//
// Links are never followed, and counted only by EntriesBelow; paths are relative to dir, sorted.
#pragma once

#include <map>
#include <string>
#include <vector>

using FileBytes = std::map<std::string, std::string>;

FileBytes FilesBelow(const std::string& folder);
std::vector<std::string> NamesBelow(const std::string& folder);
std::vector<std::string> PlacesOf(const std::string& folder, const std::string& bytes);
FileBytes EntriesBelow(const std::string& folder);
