// Another program on the clipboard, for the GUI tests: takes the clipboard and offers each
// given format with the bytes of its file, several at once as a file manager or a clipboard
// manager does (xclip offers one), until another program takes the clipboard from it.
//
//   folvio_clip_offer [-r READY] FORMAT FILE [FORMAT FILE ...]
//
// READY is created once the clipboard is taken. Exit status 0 when the clipboard was taken
// away, 2 for wrong arguments, 3 without a display, 4 when the clipboard could not be taken.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Offer {
    Atom format;
    std::string bytes;
};

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The server's time now: the owner must answer TIMESTAMP with the time it took the clipboard.
Time ServerTime(Display* display, Window window) {
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != PropertyNotify);
    return event.xproperty.time;
}

void Answer(Display* display, const XSelectionRequestEvent& request, const std::vector<Offer>& offers,
            Time taken) {
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom timestamp = XInternAtom(display, "TIMESTAMP", False);
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const Atom property = request.property == None ? request.target : request.property;
    if (request.target == targets) {
        std::vector<Atom> list = {targets, timestamp};
        for (const Offer& o : offers) list.push_back(o.format);
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        reply.property = property;
    } else if (request.target == timestamp) {
        const long time = static_cast<long>(taken);
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        reply.property = property;
    } else {
        for (const Offer& o : offers) {
            if (o.format != request.target) continue;
            XChangeProperty(display, request.requestor, property, o.format, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(o.bytes.data()),
                            static_cast<int>(o.bytes.size()));
            reply.property = property;
            break;
        }
    }
    XEvent event{};
    event.xselection = reply;
    XSendEvent(display, request.requestor, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const char* ready = nullptr;
    if (argc > 2 && std::string(argv[1]) == "-r") {
        ready = argv[2];
        first = 3;
    }
    if (argc - first < 2 || (argc - first) % 2 != 0) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 3;
    std::vector<Offer> offers;
    for (int i = first; i < argc; i += 2)
        offers.push_back({XInternAtom(display, argv[i], False), ReadWhole(argv[i + 1])});
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Time taken = ServerTime(display, window);
    XSetSelectionOwner(display, clipboard, window, taken);
    if (XGetSelectionOwner(display, clipboard) != window) return 4;
    if (ready != nullptr) {
        const int fd = open(ready, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear) break;
        if (event.type == SelectionRequest) Answer(display, event.xselectionrequest, offers, taken);
    }
    XCloseDisplay(display);
    return 0;
}
