#pragma once
// What a cut owes: beside each cut's folder "velcut/cut-XXXXXX" a small record
// "cut-XXXXXX.origin" names, for every copy in the folder, the path the file was cut from
// and whether it has been pasted. A copy never pasted belongs back at its origin; the record
// is written whole (temporary file, sync, rename) before any original is deleted, so that
// after a crash the next start still knows where each file goes. It is first written before
// the copies are made, every entry marked as being copied: a crash while copying leaves a
// record that tells the next start which originals to look at before it removes the copies.

#include <string>
#include <vector>

struct CutEntry {
    std::string copyName;  // the copy's name inside the cut's folder
    std::string origin;    // the absolute path the file was cut from
    bool pasted = false;   // pasted at least once: the copy may go with the next cut
    bool copying = false;  // the cut was still copying: its original was never touched
};

// The record's path for a cut's folder.
std::string CutRecordPath(const std::string& cutFolder);

// Reads the record of a cut's folder: 0 with its entries; 1 when there is none; -1 when it
// cannot be read or is damaged (entries then holds those read up to the damage).
int CutRecordRead(const std::string& cutFolder, std::vector<CutEntry>& entries);

// Writes the record whole; true when it is on disk.
bool CutRecordWrite(const std::string& cutFolder, const std::vector<CutEntry>& entries);
