// Printers through the CUPS spooler: the installed queues, the default one, one queue's
// details and its settings (PrnDevMode: orientation, paper, copies...). Every call opens one
// connection to the spooler and bounds each wait on it (PrnSetTimeoutMs), so a missing or
// hung spooler gives a code, never a hang. Nothing here draws or prints.
#pragma once

#include <string>
#include <vector>

// One queue of the spooler.
struct PrinterInfo {
    std::string name;      // queue name, the name every other call takes
    std::string port;      // device URI ("cups-pdf:/", "usb://..."), shown as the port
    std::string driver;    // make and model
    std::string comment;   // the queue's description
    std::string location;  // where it stands
    bool isDefault = false;
    bool accepting = false;  // accepts jobs
    int state = 0;           // IPP printer-state: 3 idle, 4 printing, 5 stopped; 0 unknown
};

// Which fields of a PrnDevMode a caller asks for (the Windows DM_ bits).
inline constexpr unsigned kDmOrientation = 0x1;
inline constexpr unsigned kDmPaperSize = 0x2;
inline constexpr unsigned kDmCopies = 0x100;
inline constexpr unsigned kDmCollate = 0x8000;
inline constexpr unsigned kDmMergeFields = kDmOrientation | kDmPaperSize | kDmCopies | kDmCollate;

inline constexpr int kDmOrientPortrait = 1;
inline constexpr int kDmOrientLandscape = 2;

// A paper a printer offers.
struct PrnPaper {
    std::string name;         // PWG media name ("iso_a4_210x297mm"): what the spooler takes
    std::string displayName;  // short name for people ("A4"); the PWG name when there is none
    int widthTenthMm = 0;     // portrait width and length, 0.1 mm
    int lengthTenthMm = 0;
};

// The settings of one printer that printing asks for: a fixed-size record (no pointers),
// so that a print layout can carry it and be copied whole. Texts are NUL-terminated UTF-8.
struct PrnDevMode {
    char deviceName[128] = {};            // queue name
    char formName[64] = {};               // the paper's short name ("A4")
    char paperName[64] = {};              // the paper's PWG media name; this is the paper-size choice
    unsigned fields = 0;                  // kDm* bits of the fields that hold a value
    int orientation = kDmOrientPortrait;  // kDmOrientPortrait or kDmOrientLandscape
    int copies = 1;
    int collate = 1;            // 1 collated copies
    int paperWidthTenthMm = 0;  // size of that paper, portrait, 0.1 mm
    int paperLengthTenthMm = 0;
};

// Every queue with its details, in the spooler's order (one entry per queue; instances
// of lpoptions are not separate printers here). 0; -1 no printer, or the spooler cannot
// be reached (out empty).
int PrnEnumPrinters(std::vector<PrinterInfo>& out);
// The queue names only. 0 with the list replaced; -1 no printer (the list untouched).
int PrnEnumNames(std::vector<std::string>& out);
// The printer that printing starts on: the default as the user's settings and the spooler
// name it (LPDEST, PRINTER, lpoptions, the server's default), else the first queue, as the
// system's print dialog chooses (a network queue, or one added without being made the
// default, is often the only one and not marked). 0; -9 no queue or no spooler (name empty).
int PrnGetDefaultName(std::string& name);
// Which of the queues (in the spooler's order) printing starts on: the first marked default,
// else the first. Its index; -1 for an empty list.
int PrnChooseDefault(const std::vector<PrinterInfo>& printers);
// One queue's details. 0; -1 no such queue or no spooler (info reset).
int PrnGetPrinter(const std::string& name, PrinterInfo& info);
// The papers a queue offers, in its order. 0; -1 no such queue or no spooler (out empty).
int PrnListPapers(const std::string& name, std::vector<PrnPaper>& out);

// Where a queue cannot print on one size of paper: the paper's size and how far in from each
// of its edges printing starts, the paper lying as in portrait, in hundredths of a millimetre
// (the spooler's unit). A driver's printable area (a PPD's ImageableArea) reaches clients so.
struct PrnMediaBorder {
    int widthHmm = 0;
    int lengthHmm = 0;
    int leftHmm = 0;
    int bottomHmm = 0;
    int rightHmm = 0;
    int topHmm = 0;
};

// The border of each paper size the queue lists, in its order; empty when it tells none (its
// papers are then printable to the edge). 0; -1 no such queue or no spooler (out empty).
int PrnListMediaBorders(const std::string& name, std::vector<PrnMediaBorder>& out);
// The border of a paper of widthHmm x lengthHmm (portrait) among a queue's sizes within 1 mm of
// it on each side (a PPD gives sizes in whole points): the widest border, since a borderless
// variant is a choice a person makes in the print dialog, and of equal ones the nearest size.
// False when no size is that near (out unchanged).
bool PrnFindMediaBorder(const std::vector<PrnMediaBorder>& media, int widthHmm, int lengthHmm,
                        PrnMediaBorder& out);

// The queue's current settings: its defaults with the user's lpoptions over them; every
// field of kDmMergeFields set. 0; -1 no such queue or no spooler (out reset).
int PrnGetDevMode(const std::string& name, PrnDevMode& out);
// The queue's current settings with the fields of wanted.fields (kDmMergeFields only)
// taken from wanted, then checked against what the queue supports: an orientation other
// than portrait or landscape, a paper it does not offer, or copies outside its range keep
// the queue's own value (copies are clamped). 0; -1 no such queue or no spooler.
int PrnMergeDevMode(const std::string& name, const PrnDevMode& wanted, PrnDevMode& out);

// A paper's short name and size from a PWG, legacy or PPD media name. False when the
// name names no known size (out unchanged).
bool PrnPaperFromName(const std::string& mediaName, PrnPaper& out);

// The longest a single wait on the spooler may take (connecting, or one reply), in ms;
// the default is 3000. A call that runs into it gives up the rest of its work.
void PrnSetTimeoutMs(int ms);
int PrnTimeoutMs();
