#include "shell/files/wx_file_clipboard.h"

#include "platform/file_uri.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/evtloop.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>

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

// GDK, GTK and GObject are in the process with wx, but their headers are not installed with
// wx's: what this file needs of them is looked up by name.
struct GtkCalls {
    void* (*ownerGet)(void* selection) = nullptr;             // gdk_selection_owner_get
    int (*windowType)(void* window) = nullptr;                // gdk_window_get_window_type
    void (*userData)(void* window, void** data) = nullptr;    // gdk_window_get_user_data
    void* (*eventNew)(int type) = nullptr;                    // gdk_event_new
    void (*eventFree)(void* event) = nullptr;                 // gdk_event_free
    void* (*widgetWindow)(void* widget) = nullptr;            // gtk_widget_get_window
    int (*widgetEvent)(void* widget, void* event) = nullptr;  // gtk_widget_event
    unsigned long (*widgetType)() = nullptr;                  // gtk_widget_get_type
    unsigned (*signalLookup)(const char* name, unsigned long type) = nullptr;
    using Matched = unsigned (*)(void* instance, int mask, unsigned signal, unsigned detail, void* closure,
                                 void* func, void* data);
    Matched block = nullptr;               // g_signal_handlers_block_matched
    Matched unblock = nullptr;             // g_signal_handlers_unblock_matched
    void* (*ref)(void* object) = nullptr;  // g_object_ref
    void* clipboard = nullptr;             // the CLIPBOARD atom

    bool ok() const {
        return ownerGet != nullptr && windowType != nullptr && userData != nullptr && eventNew != nullptr &&
               eventFree != nullptr && widgetWindow != nullptr && widgetEvent != nullptr &&
               widgetType != nullptr && signalLookup != nullptr && block != nullptr && unblock != nullptr &&
               ref != nullptr && clipboard != nullptr;
    }
};

template <typename F>
void Find(F& call, const char* name) {
    call = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

const GtkCalls& Gtk() {
    static const GtkCalls calls = [] {
        GtkCalls g;
        Find(g.ownerGet, "gdk_selection_owner_get");
        Find(g.windowType, "gdk_window_get_window_type");
        Find(g.userData, "gdk_window_get_user_data");
        Find(g.eventNew, "gdk_event_new");
        Find(g.eventFree, "gdk_event_free");
        Find(g.widgetWindow, "gtk_widget_get_window");
        Find(g.widgetEvent, "gtk_widget_event");
        Find(g.widgetType, "gtk_widget_get_type");
        Find(g.signalLookup, "g_signal_lookup");
        Find(g.block, "g_signal_handlers_block_matched");
        Find(g.unblock, "g_signal_handlers_unblock_matched");
        Find(g.ref, "g_object_ref");
        void* (*intern)(const char* name, int onlyIfExists) = nullptr;
        Find(intern, "gdk_atom_intern");
        if (intern != nullptr) g.clipboard = intern("CLIPBOARD", 0);
        return g;
    }();
    return calls;
}

// GdkEventSelection, as GTK 3 lays it out.
struct SelectionEvent {
    int type;
    void* window;
    signed char sendEvent;
    void* selection;
    void* target;
    void* property;
    std::uint32_t time;
    void* requestor;
};
constexpr int kSelectionClear = 17;  // GDK_SELECTION_CLEAR
constexpr int kForeignWindow = 4;    // GDK_WINDOW_FOREIGN
// G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA: GObject matches no handler by its signal alone, and
// wx connected its handler without data.
constexpr int kMatchWxHandler = 1 | 16;

// The GTK window through which wx holds the clipboard, once this program has held it.
void* g_clipboardWidget = nullptr;

// Notes wx's clipboard window while it owns the clipboard (just after wx took it).
void NoteClipboardWidget() {
    const GtkCalls& gtk = Gtk();
    if (g_clipboardWidget != nullptr || !gtk.ok()) return;
    void* const owner = gtk.ownerGet(gtk.clipboard);
    if (owner == nullptr || gtk.windowType(owner) == kForeignWindow) return;
    gtk.userData(owner, &g_clipboardWidget);
}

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
    if (!wxTheClipboard->SetData(data)) return -1;
    NoteClipboardWidget();
    return 0;
}

int CWxFileClipboard::GetFiles(std::vector<std::string>& paths, FileMark* mark) {
    paths.clear();
    if (mark != nullptr) *mark = FileMark::kNone;
    wxClipboardLocker locker;
    if (!locker) return 1;
    HandleALostClipboardsNotice();
    std::string bytes;
    if (ReadFormat(kUriListFormat, bytes)) paths = PathsOfUriList(bytes);
    // The GNOME list is read for its mark even beside a URI list.
    FileMark said = FileMark::kNone;
    if ((paths.empty() || mark != nullptr) && ReadFormat(kGnomeFormat, bytes)) {
        bool gnomeCut = false;
        std::vector<std::string> gnome = PathsOfGnomeCopiedFiles(bytes, &gnomeCut);
        // Its first line says "cut" or "copy"; a text that says neither gives no paths.
        if (!gnome.empty()) said = gnomeCut ? FileMark::kCut : FileMark::kCopy;
        if (paths.empty()) paths = std::move(gnome);
    }
    if (mark != nullptr && said != FileMark::kCut && ReadFormat(kKdeCutFormat, bytes)) {
        // "1" or "0", which some senders end with a NUL or a line break.
        while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == '\n' || bytes.back() == '\r')) {
            bytes.pop_back();
        }
        if (bytes == "1") said = FileMark::kCut;
        if (bytes == "0" && said == FileMark::kNone) said = FileMark::kCopy;
    }
    if (mark != nullptr && !paths.empty()) *mark = said;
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
    if (wxTheClipboard->SetData(taken)) NoteClipboardWidget();
    wxTheClipboard->Clear();
}

bool CWxFileClipboard::ProgramOwnsClipboard() {
    const GtkCalls& gtk = Gtk();
    if (gtk.ownerGet == nullptr || gtk.windowType == nullptr || gtk.clipboard == nullptr) return true;
    // GDK names an owner it knows: a window of this program, or another program's window it
    // once wrapped as foreign (a requestor of ours, whose id a new program may have taken).
    void* const owner = gtk.ownerGet(gtk.clipboard);
    return owner != nullptr && gtk.windowType(owner) != kForeignWindow;
}

CWxFileClipboard::~CWxFileClipboard() {
    // wx answers the notice that another program took the clipboard and tells GTK the notice
    // was handled, so GTK's own handler never runs and GTK still lists wx's window as the
    // clipboard's owner. As wx destroys that window at the program's end, GTK gives up every
    // selection it lists for it, at the current time: the X server then takes the clipboard
    // from whoever owns it by then (text copied elsewhere, another program's cut). GTK is
    // given the notice wx kept from it, with wx's handler held back.
    // A notice on its way is handled first, so that wx lets go of its data; no cut is watched
    // any more.
    m_watch->gone = nullptr;
    HandleALostClipboardsNotice();
    const GtkCalls& gtk = Gtk();
    if (g_clipboardWidget == nullptr || !gtk.ok() || ProgramOwnsClipboard()) return;
    void* const window = gtk.widgetWindow(g_clipboardWidget);
    if (window == nullptr) return;
    const unsigned signal = gtk.signalLookup("selection-clear-event", gtk.widgetType());
    auto* event = static_cast<SelectionEvent*>(gtk.eventNew(kSelectionClear));
    event->window = gtk.ref(window);
    event->selection = gtk.clipboard;
    event->time = 0;
    if (gtk.block(g_clipboardWidget, kMatchWxHandler, signal, 0, nullptr, nullptr, nullptr) > 0) {
        gtk.widgetEvent(g_clipboardWidget, event);
        gtk.unblock(g_clipboardWidget, kMatchWxHandler, signal, 0, nullptr, nullptr, nullptr);
    }
    gtk.eventFree(event);
}

void CWxFileClipboard::SetCutGone(CutGone handler) {
    m_watch->gone = std::move(handler);
}
