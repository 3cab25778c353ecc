#include "shell/files/wx_file_clipboard.h"

#include "platform/file_uri.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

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

// A cut's data on the clipboard: the clipboard deletes it when it lets the data go.
class CCutData : public wxDataObjectComposite {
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
    auto* data = cut ? new CCutData(paths, m_watch) : new wxDataObjectComposite;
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
    return wxTheClipboard->IsSupported(wxDataFormat(kUriListFormat)) ||
           wxTheClipboard->IsSupported(wxDataFormat(kGnomeFormat));
}

void CWxFileClipboard::Clear() {
    wxClipboardLocker locker;
    if (!locker) return;
    const COwnChange own(*m_watch);
    // wx lets go only of a clipboard it holds: it takes it first, from whichever program.
    wxTheClipboard->SetData(MakeData(kTakenFormat, ""));
    wxTheClipboard->Clear();
}

void CWxFileClipboard::SetCutGone(CutGone handler) {
    m_watch->gone = std::move(handler);
}
