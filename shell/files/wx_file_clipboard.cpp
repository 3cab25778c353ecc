#include "shell/files/wx_file_clipboard.h"

#include "platform/file_uri.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/evtloop.h>

#include <dlfcn.h>

#include <chrono>

namespace {

const char* const kUriListFormat = "text/uri-list";
const char* const kGnomeFormat = "x-special/gnome-copied-files";
// KDE's file managers take a cut from this mark beside the URI list.
const char* const kKdeCutFormat = "application/x-kde-cutselection";
// What this program briefly offers to take the clipboard before it empties it.
const char* const kTakenFormat = "application/x-folvio-taken";

wxCustomDataObject* MakeData(const char* format, const std::string& bytes) {
    auto* data = new wxCustomDataObject(wxDataFormat(format));
    data->SetData(bytes.size(), bytes.data());
    return data;
}

// How many of the data this program put on the clipboard wx still holds. wx lets them go when
// this program empties the clipboard, or once it has handled the notice that another program
// took it.
int g_offersHeld = 0;

// Data this program puts on the clipboard.
class COffer : public wxDataObjectComposite {
public:
    COffer() { ++g_offersHeld; }
    ~COffer() override { --g_offersHeld; }
    COffer(const COffer&) = delete;
    COffer& operator=(const COffer&) = delete;
};

// A cut's data on the clipboard: the clipboard deletes it when it lets the data go.
class CCutData : public COffer {
public:
    CCutData(std::vector<std::string> paths, std::weak_ptr<CWxFileClipboard::Watch> watch)
        : m_paths(std::move(paths)), m_watch(std::move(watch)) {}
    ~CCutData() override {
        const auto watch = m_watch.lock();
        if (watch && !watch->ownChange && watch->gone) watch->gone(m_paths);
    }

private:
    std::vector<std::string> m_paths;
    std::weak_ptr<CWxFileClipboard::Watch> m_watch;
};

// Marks a change this program makes itself, whose command settles the cut it replaces.
class COwnChange {
public:
    explicit COwnChange(CWxFileClipboard::Watch& watch) : m_watch(watch) { m_watch.ownChange = true; }
    ~COwnChange() { m_watch.ownChange = false; }
    COwnChange(const COwnChange&) = delete;
    COwnChange& operator=(const COwnChange&) = delete;

private:
    CWxFileClipboard::Watch& m_watch;
};

// Another program may have taken the clipboard a moment before a read, its notice not yet
// handled: wx then ends the read that waits for the new owner's answer at that notice, and takes
// the late answer for the next read's, so the read would see a cut as no files or a copy. Where
// wx still holds this program's data but the X server names no window of it as the owner, the
// notice is on its way (it came before the server's answer) and is handled first.
void HandleALostClipboardsNotice() {
    if (g_offersHeld == 0 || CWxFileClipboard::ProgramOwnsClipboard()) return;
    wxEventLoopGuarantor loop;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (g_offersHeld > 0 && std::chrono::steady_clock::now() < until) {
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_CLIPBOARD);
    }
}

// The clipboard's bytes in format; false when it does not offer them.
bool ReadFormat(const char* format, std::string& bytes) {
    wxCustomDataObject data{wxDataFormat(format)};
    if (!wxTheClipboard->IsSupported(data.GetFormat()) || !wxTheClipboard->GetData(data)) return false;
    bytes.assign(static_cast<const char*>(data.GetData()), data.GetSize());
    return true;
}

}  // namespace

int CWxFileClipboard::PutFiles(const std::vector<std::string>& paths, bool cut) {
    const std::string uris = UriListOf(paths);
    if (uris.empty()) return -1;
    wxClipboardLocker locker;
    if (!locker) return -1;
    const COwnChange own(*m_watch);
    auto* data = cut ? new CCutData(paths, m_watch) : new COffer;
    data->Add(MakeData(kUriListFormat, uris), true);
    data->Add(MakeData(kGnomeFormat, GnomeCopiedFilesOf(paths, cut)));
    if (cut) data->Add(MakeData(kKdeCutFormat, "1"));
    return wxTheClipboard->SetData(data) ? 0 : -1;
}

int CWxFileClipboard::GetFiles(std::vector<std::string>& paths, bool* cut) {
    paths.clear();
    if (cut != nullptr) *cut = false;
    wxClipboardLocker locker;
    if (!locker) return 1;
    HandleALostClipboardsNotice();
    std::string bytes;
    if (ReadFormat(kUriListFormat, bytes)) paths = PathsOfUriList(bytes);
    // The GNOME list is read for its mark even beside a URI list.
    if ((paths.empty() || cut != nullptr) && ReadFormat(kGnomeFormat, bytes)) {
        bool gnomeCut = false;
        std::vector<std::string> gnome = PathsOfGnomeCopiedFiles(bytes, &gnomeCut);
        if (paths.empty()) paths = std::move(gnome);
        if (cut != nullptr) *cut = gnomeCut;
    }
    if (cut != nullptr && !*cut && ReadFormat(kKdeCutFormat, bytes)) {
        // "1", which some senders end with a NUL or a line break.
        while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == '\n' || bytes.back() == '\r')) {
            bytes.pop_back();
        }
        *cut = bytes == "1";
    }
    if (paths.empty() && cut != nullptr) *cut = false;
    return paths.empty() ? 1 : 0;
}

bool CWxFileClipboard::HasFiles() {
    wxClipboardLocker locker;
    if (!locker) return false;
    HandleALostClipboardsNotice();
    return wxTheClipboard->IsSupported(wxDataFormat(kUriListFormat)) ||
           wxTheClipboard->IsSupported(wxDataFormat(kGnomeFormat));
}

void CWxFileClipboard::Clear() {
    wxClipboardLocker locker;
    if (!locker) return;
    const COwnChange own(*m_watch);
    // wx lets go only of a clipboard it holds: it takes it first, from whichever program.
    auto* taken = new COffer;
    taken->Add(MakeData(kTakenFormat, ""), true);
    wxTheClipboard->SetData(taken);
    wxTheClipboard->Clear();
}

bool CWxFileClipboard::ProgramOwnsClipboard() {
    // GTK is in the process with wx, but its headers are not installed with wx's.
    struct Gdk {
        void* (*ownerGet)(void* selection) = nullptr;
        int (*windowType)(void* window) = nullptr;
        void* clipboard = nullptr;  // the CLIPBOARD atom
    };
    static const Gdk gdk = [] {
        Gdk g;
        g.ownerGet = reinterpret_cast<decltype(g.ownerGet)>(dlsym(RTLD_DEFAULT, "gdk_selection_owner_get"));
        g.windowType =
            reinterpret_cast<decltype(g.windowType)>(dlsym(RTLD_DEFAULT, "gdk_window_get_window_type"));
        using Intern = void* (*)(const char* name, int onlyIfExists);
        if (const auto intern = reinterpret_cast<Intern>(dlsym(RTLD_DEFAULT, "gdk_atom_intern"))) {
            g.clipboard = intern("CLIPBOARD", 0);
        }
        return g;
    }();
    if (gdk.ownerGet == nullptr || gdk.windowType == nullptr || gdk.clipboard == nullptr) return true;
    // GDK names an owner it knows: a window of this program, or another program's window it
    // once wrapped as foreign (a requestor of ours, whose id a new program may have taken).
    constexpr int kForeignWindow = 4;  // GDK_WINDOW_FOREIGN
    void* const owner = gdk.ownerGet(gdk.clipboard);
    return owner != nullptr && gdk.windowType(owner) != kForeignWindow;
}

void CWxFileClipboard::SetCutGone(CutGone handler) {
    m_watch->gone = std::move(handler);
}
