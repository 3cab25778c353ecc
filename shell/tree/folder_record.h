#pragma once
// The folder chosen in the folder tree, handed to the views with HINT_FOLDERSELECTED and the
// tree-refresh hints. It lives on the sender's stack: receivers copy what they keep.

#include <string>

struct FolderRecord {
    int valid = 0;               // 1 once filled
    const void* item = nullptr;  // the tree item that reported it (identity only)
    std::string path;            // absolute folder path
};
