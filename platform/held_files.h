// Whether another program has a file open right now. A program that pastes a cut reads the
// file, or copies it and then removes it, through an open descriptor; moving the file away
// under it would leave it in two places. Linux tells through /proc/<pid>/fd, whose entries
// lead to the open files: each is matched by device and inode, so a file that was renamed
// or moved within its file system is still recognised.
#pragma once

#include <string>
#include <vector>

// For each path, whether a process other than this one holds it open through a descriptor;
// for a folder, also whether one holds anything below it (links are never followed). Only
// processes whose descriptors this one may read are looked at: the user's own (all of them
// for root). A path that does not exist is held by nobody. One look through /proc for the
// whole list.
std::vector<bool> PathsHeldOpenElsewhere(const std::vector<std::string>& paths);
