/*
 * Asks the CUPS spooler about its queues and turns the answers into plain records: printers,
 * papers, margins and print settings. A query opens a session of its own, lists the destinations
 * over it, finds the queue by name and, where the list is not enough, requests attributes from the
 * queue. The session must come before the list, and pointers to a destination hold only while the
 * list lives. Settings are built in layers: queue defaults, then the user's options, then what the
 * caller wants. The timeout is the one state shared between calls; nothing from the spooler is
 * kept from one call to the next.
 */
#include "platform/printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace {

// Atomic, so one thread may set it while another opens a session. A session reads it once, when it
// is made, and keeps that value.
std::atomic<int> g_timeoutMs{3000};

// One connection to the spooler. A wait that runs past the timeout gives up, and the
// session then refuses further requests: a server that did not answer once will not
// answer the next request either, and several waits in a row would add up to a hang.
// One small request first proves that the spooler answers, because libcups's own
// enumeration makes several requests, each with a wait of its own.
class CupsSession {
public:
    CupsSession() {
        const int ms = PrnTimeoutMs();
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ms, nullptr);
        if (m_http == nullptr) return;
        // httpConnect2 takes milliseconds and this call takes seconds, so 3000 becomes 3.0. The
        // callback gets this object's address, which must therefore stay the same while the
        // connection is open.
        httpSetTimeout(m_http, ms / 1000.0, &CupsSession::OnTimeout, this);
        ipp_t* reply = cupsDoRequest(m_http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        // Only a missing reply counts against the spooler. The status is not looked at, so one
        // that answers that it has no default printer passes too.
        if (reply == nullptr) m_timedOut = true;
        ippDelete(reply);
    }
    ~CupsSession() {
        if (m_http != nullptr) httpClose(m_http);
    }
    CupsSession(const CupsSession&) = delete;
    CupsSession& operator=(const CupsSession&) = delete;

    // The connection while the spooler still answers; null after a timeout.
    http_t* Http() const { return m_timedOut ? nullptr : m_http; }

private:
    static int OnTimeout(http_t*, void* self) {
        // The flag is never cleared, so from here on Http() gives null and the callers that ask it
        // send nothing more over this session.
        static_cast<CupsSession*>(self)->m_timedOut = true;
        return 0;  // give up this wait
    }

    http_t* m_http = nullptr;
    bool m_timedOut = false;
};

// The destinations of the spooler, freed on every path.
class CupsDests {
public:
    explicit CupsDests(CupsSession& session) {
        // The session is asked again after the call, because the timeout can strike during the
        // listing and leave m_dests with only some of the queues.
        if (session.Http() != nullptr) m_count = cupsGetDests2(session.Http(), &m_dests);
        if (session.Http() == nullptr) Free();  // a reply cut off half way is not a list
    }
    ~CupsDests() { Free(); }
    CupsDests(const CupsDests&) = delete;
    CupsDests& operator=(const CupsDests&) = delete;

    int Count() const { return m_count; }
    // The caller keeps i within 0 to Count() - 1. The reference, like the pointer from Find, ends
    // with this object.
    const cups_dest_t& At(int i) const { return m_dests[i]; }
    // The queue itself (not an lpoptions instance) of that name; null when missing.
    const cups_dest_t* Find(const std::string& name) const {
        for (int i = 0; i < m_count; ++i) {
            if (m_dests[i].instance == nullptr && name == m_dests[i].name) return &m_dests[i];
        }
        return nullptr;
    }

private:
    void Free() {
        if (m_dests != nullptr) cupsFreeDests(m_count, m_dests);
        // Clearing both members lets the destructor run after the constructor has already freed
        // the list, without freeing it twice.
        m_dests = nullptr;
        m_count = 0;
    }
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

// A missing option and an empty one both come back as empty text, so callers test for empty to
// mean "not set".
std::string Option(const cups_dest_t& dest, const char* key) {
    const char* v = cupsGetOption(key, dest.num_options, dest.options);
    return v != nullptr ? std::string(v) : std::string();
}

PrinterInfo InfoOf(const cups_dest_t& dest) {
    PrinterInfo info;
    info.name = dest.name;
    info.port = Option(dest, "device-uri");
    info.driver = Option(dest, "printer-make-and-model");
    info.comment = Option(dest, "printer-info");
    info.location = Option(dest, "printer-location");
    info.isDefault = dest.is_default != 0;
    // A queue that does not report this option counts as not accepting.
    info.accepting = Option(dest, "printer-is-accepting-jobs") == "true";
    info.state = ParseIntPrefix(Option(dest, "printer-state"));
    return info;
}

// Copies text into a fixed field without cutting a character; the field stays terminated.
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
    // N - 1 leaves a byte for the terminator; with N itself, a text that fills the field would put
    // the zero past its end.
    const std::string_view fit = Utf8Truncate(text, N - 1);
    std::memcpy(field, fit.data(), fit.size());
    field[fit.size()] = '\0';
}

// What the queue itself reports: its defaults and what it supports.
struct QueueAttributes {
    std::string mediaDefault;
    std::vector<std::string> mediaSupported;
    int orientationDefault = 3;  // IPP: 3 portrait, 4 landscape, 5 reverse landscape, 6 reverse portrait
    int copiesDefault = 1;
    // Stays 1 when the queue names no range, which holds copies at 1. It must never drop below 1,
    // because std::clamp needs its lower bound to be no greater than its upper one.
    int copiesMax = 1;
    std::string documentHandling;
};

std::string PrinterUri(const cups_dest_t& dest) {
    std::string uri = Option(dest, "printer-uri-supported");
    if (!uri.empty()) return uri;
    char buf[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, buf, sizeof buf, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     dest.name);
    return buf;
}

// The queue's answer to a request for the named attributes; null when the spooler did not
// answer in time or refused. The caller deletes it.
ipp_t* QueryAttributes(CupsSession& session, const cups_dest_t& dest, const char* const* names, int count) {
    if (session.Http() == nullptr) return nullptr;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const std::string uri = PrinterUri(dest);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, names);
    ipp_t* reply = cupsDoRequest(session.Http(), request, "/");  // frees the request
    // A reply can be there and still be incomplete when the timeout struck while it was read, so
    // the session is checked as well. Status codes up to this one are the successful ones;
    // ippDelete accepts null.
    if (reply == nullptr || session.Http() == nullptr ||
        ippGetStatusCode(reply) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(reply);
        return nullptr;
    }
    return reply;
}

bool ReadAttributes(CupsSession& session, const cups_dest_t& dest, QueueAttributes& out) {
    static const char* const kWanted[] = {
        "media-default",  "media-supported",  "orientation-requested-default",
        "copies-default", "copies-supported", "multiple-document-handling-default"};
    ipp_t* reply = QueryAttributes(session, dest, kWanted, static_cast<int>(std::size(kWanted)));
    if (reply == nullptr) return false;
    // IPP_TAG_ZERO matches a value of whatever type, since a media name may be sent as a keyword
    // or as a name. Attributes the queue leaves out keep the defaults of QueueAttributes. The
    // strings belong to the reply and are copied before it is deleted.
    if (ipp_attribute_t* a = ippFindAttribute(reply, "media-default", IPP_TAG_ZERO);
        a && ippGetString(a, 0, nullptr))
        out.mediaDefault = ippGetString(a, 0, nullptr);
    if (ipp_attribute_t* a = ippFindAttribute(reply, "media-supported", IPP_TAG_ZERO)) {
        for (int i = 0, n = ippGetCount(a); i < n; ++i) {
            if (const char* s = ippGetString(a, i, nullptr)) out.mediaSupported.emplace_back(s);
        }
    }
    if (ipp_attribute_t* a = ippFindAttribute(reply, "orientation-requested-default", IPP_TAG_ENUM))
        out.orientationDefault = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(reply, "copies-default", IPP_TAG_INTEGER))
        out.copiesDefault = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(reply, "copies-supported", IPP_TAG_RANGE)) {
        int upper = 1;
        // The lower end is the return value and is not used. A range of 1 to 99 sets copiesMax to
        // 99.
        ippGetRange(a, 0, &upper);
        out.copiesMax = std::max(1, upper);
    }
    if (ipp_attribute_t* a = ippFindAttribute(reply, "multiple-document-handling-default", IPP_TAG_KEYWORD);
        a && ippGetString(a, 0, nullptr))
        out.documentHandling = ippGetString(a, 0, nullptr);
    ippDelete(reply);
    return true;
}

// A member of a collection as a whole number; false when it is missing or not one (a
// custom size gives its sides as ranges).
bool MemberInt(ipp_t* collection, const char* name, int& value) {
    ipp_attribute_t* a = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    if (a == nullptr) return false;
    value = ippGetInteger(a, 0);
    return true;
}

// One entry of media-col-database: its size and margins. False for an entry without a fixed
// size or with a margin that is not a length.
bool MediaBorderOf(ipp_t* col, PrnMediaBorder& out) {
    ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* sides = size != nullptr ? ippGetCollection(size, 0) : nullptr;
    // The sides are in hundredths of a millimetre, so A4 is 21000 by 29700. They are written
    // straight into out, which can be half filled when the result is false; the caller must then
    // drop it.
    if (sides == nullptr || !MemberInt(sides, "x-dimension", out.widthHmm) ||
        !MemberInt(sides, "y-dimension", out.lengthHmm) || out.widthHmm <= 0 || out.lengthHmm <= 0)
        return false;
    // A margin the queue does not name is none.
    int* const margins[] = {&out.leftHmm, &out.bottomHmm, &out.rightHmm, &out.topHmm};
    // The order must match margins above, since one index serves both arrays.
    const char* const names[] = {"media-left-margin", "media-bottom-margin", "media-right-margin",
                                 "media-top-margin"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        *margins[i] = 0;
        // The first lookup takes any type, which tells a margin that is absent (0) from one that
        // is present but no whole number or negative. The latter rejects the whole entry.
        if (ippFindAttribute(col, names[i], IPP_TAG_ZERO) != nullptr &&
            (!MemberInt(col, names[i], *margins[i]) || *margins[i] < 0))
            return false;
    }
    return true;
}

bool PaperSupported(const QueueAttributes& attrs, const std::string& pwgName) {
    // An exact text match against the names as the queue sent them, so the caller passes the full
    // PWG name and not a short one such as "A4".
    return std::find(attrs.mediaSupported.begin(), attrs.mediaSupported.end(), pwgName) !=
           attrs.mediaSupported.end();
}

void SetPaper(PrnDevMode& mode, const PrnPaper& paper) {
    SetField(mode.paperName, paper.name);
    SetField(mode.formName, paper.displayName);
    mode.paperWidthTenthMm = paper.widthTenthMm;
    mode.paperLengthTenthMm = paper.lengthTenthMm;
}

int OrientationFromIpp(int ipp) {
    // Both landscape values (4 and 5) become landscape and everything else portrait, so whether
    // the page was reversed is not kept.
    return (ipp == IPP_ORIENT_LANDSCAPE || ipp == IPP_ORIENT_REVERSE_LANDSCAPE) ? kDmOrientLandscape
                                                                                : kDmOrientPortrait;
}

// The queue's defaults, then the user's options (lpoptions) over them.
void CurrentMode(const cups_dest_t& dest, const QueueAttributes& attrs, PrnDevMode& mode) {
    mode = PrnDevMode{};
    SetField(mode.deviceName, dest.name);
    mode.fields = kDmMergeFields;
    PrnPaper paper;
    std::string media = Option(dest, "media");
    if (media.empty()) media = Option(dest, "PageSize");
    // The user's paper is tried first. If its name is missing or unknown, the queue's default is
    // tried, and if that fails too the paper fields stay as a new PrnDevMode has them.
    if (PrnPaperFromName(media, paper) || PrnPaperFromName(attrs.mediaDefault, paper)) SetPaper(mode, paper);

    const std::string orient = Option(dest, "orientation-requested");
    mode.orientation = OrientationFromIpp(orient.empty() ? attrs.orientationDefault : ParseIntPrefix(orient));
    // Comes after orientation-requested and so wins over it, but only towards landscape: another
    // value leaves the orientation alone.
    if (Option(dest, "landscape") == "true") mode.orientation = kDmOrientLandscape;

    const int copies = ParseIntPrefix(Option(dest, "copies"));
    // A count of zero or less gives way to the queue's default, and the result is held to what the
    // queue can do: 500 copies with a maximum of 99 become 99.
    mode.copies = std::clamp(copies > 0 ? copies : attrs.copiesDefault, 1, attrs.copiesMax);

    std::string handling = Option(dest, "multiple-document-handling");
    if (handling.empty()) handling = attrs.documentHandling;
    // "separate-documents-uncollated-copies" gives 0; other values, and none at all, give 1. The
    // plain collate option, when set, overrides this.
    mode.collate = handling.find("uncollated") == std::string::npos ? 1 : 0;
    if (const std::string c = Option(dest, "collate"); !c.empty()) mode.collate = c == "true" ? 1 : 0;
}

// Takes from wanted only what its field bits mark as set. An unknown orientation or an unsupported
// paper is passed over and the current value stays, while copies are clamped.
void MergeWanted(const PrnDevMode& wanted, const QueueAttributes& attrs, PrnDevMode& mode) {
    if ((wanted.fields & kDmOrientation) &&
        (wanted.orientation == kDmOrientPortrait || wanted.orientation == kDmOrientLandscape))
        mode.orientation = wanted.orientation;
    if (wanted.fields & kDmCopies) mode.copies = std::clamp(wanted.copies, 1, attrs.copiesMax);
    if (wanted.fields & kDmCollate) mode.collate = wanted.collate != 0 ? 1 : 0;
    PrnPaper paper;
    // The name is looked up first so that the queue's list is searched for its PWG form: "A4" is
    // compared as "iso_a4_210x297mm".
    if ((wanted.fields & kDmPaperSize) && PrnPaperFromName(wanted.paperName, paper) &&
        PaperSupported(attrs, paper.name))
        SetPaper(mode, paper);
}

// wanted must not point to out, because CurrentMode resets out before MergeWanted reads the
// wishes. On -1 out has not been touched.
int ReadMode(const std::string& name, const PrnDevMode* wanted, PrnDevMode& out) {
    CupsSession session;
    CupsDests dests(session);
    const cups_dest_t* dest = dests.Find(name);
    QueueAttributes attrs;
    if (dest == nullptr || !ReadAttributes(session, *dest, attrs)) return -1;
    CurrentMode(*dest, attrs, out);
    if (wanted != nullptr) MergeWanted(*wanted, attrs, out);
    return 0;
}

}  // namespace

void PrnSetTimeoutMs(int ms) {
    // Zero and negative values become 1 ms. Sessions already open keep the timeout they started
    // with.
    g_timeoutMs = std::max(1, ms);
}
int PrnTimeoutMs() {
    return g_timeoutMs;
}

int PrnEnumPrinters(std::vector<PrinterInfo>& out) {
    out.clear();
    CupsSession session;
    CupsDests dests(session);
    for (int i = 0; i < dests.Count(); ++i) {
        if (dests.At(i).instance == nullptr) out.push_back(InfoOf(dests.At(i)));
    }
    // The default may be an instance ("TestPDF/draft"): its queue is then the default.
    for (int i = 0; i < dests.Count(); ++i) {
        if (dests.At(i).instance == nullptr || !dests.At(i).is_default) continue;
        for (PrinterInfo& p : out) p.isDefault = p.isDefault || p.name == dests.At(i).name;
    }
    // An empty list gives -1 whether the spooler did not answer or has no queues; the two cases
    // look the same to the caller.
    return out.empty() ? -1 : 0;
}

int PrnEnumNames(std::vector<std::string>& out) {
    std::vector<PrinterInfo> printers;
    if (PrnEnumPrinters(printers) != 0) return -1;
    // Cleared only after the listing succeeded, so on -1 the caller's old names are still there.
    out.clear();
    for (const PrinterInfo& p : printers) out.push_back(p.name);
    return 0;
}

// Gives an index: the first printer marked as default, else the first of the list, else -1 for an
// empty list.
int PrnChooseDefault(const std::vector<PrinterInfo>& printers) {
    for (std::size_t i = 0; i < printers.size(); ++i) {
        if (printers[i].isDefault) return static_cast<int>(i);
    }
    return printers.empty() ? -1 : 0;
}

int PrnGetDefaultName(std::string& name) {
    name.clear();
    std::vector<PrinterInfo> printers;
    // The result can be ignored, since a failed listing leaves printers empty and the choice below
    // is then -1.
    PrnEnumPrinters(printers);
    const int chosen = PrnChooseDefault(printers);
    if (chosen < 0) return -9;
    name = printers[static_cast<std::size_t>(chosen)].name;
    return 0;
}

int PrnGetPrinter(const std::string& name, PrinterInfo& info) {
    info = PrinterInfo{};
    CupsSession session;
    CupsDests dests(session);
    const cups_dest_t* dest = dests.Find(name);
    if (dest == nullptr) return -1;
    // The options that came with the destination list are enough here, so no attribute request is
    // made.
    info = InfoOf(*dest);
    return 0;
}

int PrnListPapers(const std::string& name, std::vector<PrnPaper>& out) {
    out.clear();
    CupsSession session;
    CupsDests dests(session);
    const cups_dest_t* dest = dests.Find(name);
    QueueAttributes attrs;
    if (dest == nullptr || !ReadAttributes(session, *dest, attrs)) return -1;
    for (const std::string& media : attrs.mediaSupported) {
        PrnPaper paper;
        // Names that libcups cannot resolve to a size are left out, so out may be shorter than the
        // queue's own list, or empty with a result of 0.
        if (PrnPaperFromName(media, paper)) out.push_back(paper);
    }
    return 0;
}

int PrnListMediaBorders(const std::string& name, std::vector<PrnMediaBorder>& out) {
    out.clear();
    CupsSession session;
    CupsDests dests(session);
    const cups_dest_t* dest = dests.Find(name);
    static const char* const kWanted[] = {"media-col-database"};
    ipp_t* reply = dest != nullptr ? QueryAttributes(session, *dest, kWanted, 1) : nullptr;
    if (reply == nullptr) return -1;
    // A queue that answers without this attribute gives an empty list and 0; -1 is kept for a
    // missing queue or a failed request.
    if (ipp_attribute_t* a = ippFindAttribute(reply, "media-col-database", IPP_TAG_BEGIN_COLLECTION)) {
        for (int i = 0, n = ippGetCount(a); i < n; ++i) {
            PrnMediaBorder media;
            if (ipp_t* col = ippGetCollection(a, i); col != nullptr && MediaBorderOf(col, media))
                out.push_back(media);
        }
    }
    ippDelete(reply);
    return 0;
}

bool PrnFindMediaBorder(const std::vector<PrnMediaBorder>& media, int widthHmm, int lengthHmm,
                        PrnMediaBorder& out) {
    // One millimetre, allowed on each side separately. The sides are not swapped, so the caller
    // passes them in the order the entries use.
    constexpr int kNearHmm = 100;
    const PrnMediaBorder* best = nullptr;
    int bestOff = 0;
    int bestBorder = 0;
    for (const PrnMediaBorder& m : media) {
        const int off = std::abs(m.widthHmm - widthHmm) + std::abs(m.lengthHmm - lengthHmm);
        if (std::abs(m.widthHmm - widthHmm) > kNearHmm || std::abs(m.lengthHmm - lengthHmm) > kNearHmm)
            continue;
        const int border = m.leftHmm + m.bottomHmm + m.rightHmm + m.topHmm;
        // The widest total border wins, and the closer size only breaks a tie; a full tie keeps
        // the earlier entry. For 21000 by 29700, an exact entry without margins loses to one of
        // 20990 by 29704 with four margins of 423 (border 1692, off 14), so a borderless variant
        // does not hide the margins of the ordinary paper.
        if (best == nullptr || border > bestBorder || (border == bestBorder && off < bestOff)) {
            best = &m;
            bestOff = off;
            bestBorder = border;
        }
    }
    if (best == nullptr) return false;
    out = *best;
    return true;
}

int PrnGetDevMode(const std::string& name, PrnDevMode& out) {
    // Resets out before asking, so a failure leaves a blank record here, whereas PrnMergeDevMode
    // leaves out as it was.
    out = PrnDevMode{};
    return ReadMode(name, nullptr, out);
}

int PrnMergeDevMode(const std::string& name, const PrnDevMode& wanted, PrnDevMode& out) {
    PrnDevMode merged;
    // wanted and out may be one record: read it before out changes.
    const PrnDevMode ask = wanted;
    if (ReadMode(name, &ask, merged) != 0) return -1;
    out = merged;
    return 0;
}

bool PrnPaperFromName(const std::string& mediaName, PrnPaper& out) {
    if (mediaName.empty()) return false;
    pwg_media_t* media = pwgMediaForPWG(mediaName.c_str());
    // The PWG name is tried first, then the older IPP name, then the PPD name, so the spellings
    // found in queue attributes and in user options lead to the same paper.
    if (media == nullptr) media = pwgMediaForLegacy(mediaName.c_str());
    if (media == nullptr) media = pwgMediaForPPD(mediaName.c_str());
    if (media == nullptr || media->pwg == nullptr || media->width <= 0 || media->length <= 0) return false;
    out.name = media->pwg;
    out.displayName = media->ppd != nullptr ? media->ppd : media->pwg;
    // Rounds hundredths of a millimetre to the nearest tenth: 10477 becomes 1048, where a plain
    // division would give 1047. out is first written after the checks above, so it is unchanged
    // when the result is false.
    out.widthTenthMm = (media->width + 5) / 10;
    out.lengthTenthMm = (media->length + 5) / 10;
    return true;
}
