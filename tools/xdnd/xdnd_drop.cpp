// Drops one file on an X window with the XDND protocol, as a file manager does when the
// user lets go of a dragged file. Wine turns such a drop into a real WM_DROPFILES for the
// window, which is how the end-to-end tests drop archives on the running program.
//
//   xdnd_drop [--window ID] [--timeout MS] [--status FILE] X Y PATH
//
// X Y are root-window coordinates of the drop; the target is the XdndAware window found
// there, or the window ID (decimal or 0x hex) when given. PATH must be absolute. The drop
// offers one type, text/uri-list. Success (exit 0) means the target fetched the file list
// and then finished the drop; anything else, or the deadline (default 10 000 ms), fails
// with exit 1 (2 for a wrong command line). With --status the outcome is also written to
// FILE as one line, "ok" or "error: <reason>", once everything is over: a caller that
// cannot see the exit status waits for that line.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The protocol version spoken at most; the target's XdndAware may ask for less.
constexpr long kVersion = 5;

struct Options {
    Window window = None;
    long timeoutMs = 10000;
    const char* statusFile = nullptr;
    int x = 0, y = 0;
    std::string path;
};

struct Atoms {
    Atom aware, enter, position, status, drop, finished, leave, selection, actionCopy, uriList, targets;
};

// Unreserved bytes and '/' stay; everything else (blanks, non-ASCII, '%') is escaped.
std::string FileUri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~/", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "\r\n";
}

bool ParseOptions(int argc, char** argv, Options* options) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--window" && hasValue) {
            options->window = static_cast<Window>(std::strtoul(argv[++i], nullptr, 0));
        } else if (arg == "--timeout" && hasValue) {
            options->timeoutMs = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--status" && hasValue) {
            options->statusFile = argv[++i];
        } else if (arg.compare(0, 2, "--") == 0) {
            return false;  // an unknown option, or one without its value
        } else if (positional == 0) {
            options->x = std::atoi(argv[i]);
            ++positional;
        } else if (positional == 1) {
            options->y = std::atoi(argv[i]);
            ++positional;
        } else if (positional == 2) {
            options->path = arg;
            ++positional;
        } else {
            return false;
        }
    }
    return positional == 3 && !options->path.empty() && options->path[0] == '/' && options->timeoutMs > 0;
}

// The XDND version the window announces, or 0 when it takes no drops.
long AwareVersion(Display* display, Window window, Atom aware) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(display, window, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &left, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && count == 1)
        version = static_cast<long>(*reinterpret_cast<Atom*>(data));
    if (data)
        XFree(data);
    return version;
}

// The topmost window at the root position that takes drops: the top-level window there or
// one of its descendants (a window manager's frame does not, its client does).
Window FindTarget(Display* display, Window root, int x, int y, Atom aware) {
    Window parent = root;
    for (int depth = 0; depth < 16; ++depth) {
        int childX = 0, childY = 0;
        Window child = None;
        if (!XTranslateCoordinates(display, root, parent, x, y, &childX, &childY, &child) || child == None)
            return None;
        if (AwareVersion(display, child, aware) > 0)
            return child;
        parent = child;
    }
    return None;
}

void SendClientMessage(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Hands the file list (or the list of types) to whoever asked for the drop's data.
// Returns whether the file list itself was handed over.
bool AnswerSelectionRequest(Display* display,
                            const XSelectionRequestEvent& request,
                            const Atoms& atoms,
                            const std::string& uriList) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Obsolete clients name no property: the target atom serves as one.
    Atom property = request.property != None ? request.property : request.target;
    reply.xselection.property = None;
    bool handedOver = false;
    if (request.selection == atoms.selection && request.target == atoms.uriList) {
        XChangeProperty(display, request.requestor, property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
        reply.xselection.property = property;
        handedOver = true;
    } else if (request.selection == atoms.selection && request.target == atoms.targets) {
        Atom offered[] = {atoms.targets, atoms.uriList};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
        reply.xselection.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
    return handedOver;
}

// Waits for the next event until the deadline; false when the time is up.
bool NextEvent(Display* display, std::chrono::steady_clock::time_point deadline, XEvent* event) {
    while (!XPending(display)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display, event);
    return true;
}

// One drop from enter to finish. Returns an empty text on success, else the reason.
std::string Drop(Display* display, const Options& options) {
    const Atoms atoms{
        XInternAtom(display, "XdndAware", False),      XInternAtom(display, "XdndEnter", False),
        XInternAtom(display, "XdndPosition", False),   XInternAtom(display, "XdndStatus", False),
        XInternAtom(display, "XdndDrop", False),       XInternAtom(display, "XdndFinished", False),
        XInternAtom(display, "XdndLeave", False),      XInternAtom(display, "XdndSelection", False),
        XInternAtom(display, "XdndActionCopy", False), XInternAtom(display, "text/uri-list", False),
        XInternAtom(display, "TARGETS", False),
    };
    Window root = DefaultRootWindow(display);
    Window target =
        options.window != None ? options.window : FindTarget(display, root, options.x, options.y, atoms.aware);
    if (target == None)
        return "no window that takes drops at that position";
    long version = AwareVersion(display, target, atoms.aware);
    if (version <= 0)
        return "the window takes no drops";
    if (version > kVersion)
        version = kVersion;

    // The source window only owns the selection and receives the target's answers.
    Window source = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
    if (XGetSelectionOwner(display, atoms.selection) != source)
        return "could not own the drop selection";

    const std::string uriList = FileUri(options.path);
    const long position = (static_cast<long>(options.x) << 16) | (options.y & 0xFFFF);
    SendClientMessage(display, target, atoms.enter, static_cast<long>(source), version << 24,
                      static_cast<long>(atoms.uriList), 0, 0);
    SendClientMessage(display, target, atoms.position, static_cast<long>(source), 0, position, CurrentTime,
                      static_cast<long>(atoms.actionCopy));

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    bool dropped = false, handedOver = false;
    XEvent event;
    while (NextEvent(display, deadline, &event)) {
        if (event.type == SelectionRequest) {
            handedOver = AnswerSelectionRequest(display, event.xselectionrequest, atoms, uriList) || handedOver;
            continue;
        }
        if (event.type != ClientMessage || static_cast<Window>(event.xclient.data.l[0]) != target)
            continue;
        if (event.xclient.message_type == atoms.status && !dropped) {
            if (!(event.xclient.data.l[1] & 1)) {
                SendClientMessage(display, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
                return "the window refused the drop";
            }
            SendClientMessage(display, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.xclient.message_type == atoms.finished && dropped) {
            // The finished message's own success bit is not looked at: some targets leave
            // it clear. What counts is that the file list was fetched.
            return handedOver ? std::string() : "the window never fetched the file list";
        }
    }
    if (!dropped)
        SendClientMessage(display, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
    return dropped ? "no XdndFinished before the deadline" : "no XdndStatus before the deadline";
}

// A window that went away between two calls is an error of this drop, not a reason for
// Xlib's default handler to end the program before the status is written.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

int Report(const Options& options, const std::string& error) {
    if (!error.empty())
        std::fprintf(stderr, "xdnd_drop: %s\n", error.c_str());
    if (options.statusFile) {
        // Written whole under another name and renamed, so a reader never sees half a line.
        std::string temporary = std::string(options.statusFile) + ".part";
        if (FILE* f = std::fopen(temporary.c_str(), "w")) {
            std::fprintf(f, "%s\n", error.empty() ? "ok" : ("error: " + error).c_str());
            std::fclose(f);
            std::rename(temporary.c_str(), options.statusFile);
        }
    }
    return error.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: xdnd_drop [--window ID] [--timeout MS] [--status FILE] X Y /ABSOLUTE/PATH\n");
        Report(options, "bad command line");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Report(options, "cannot open the X display");
    XSetErrorHandler(IgnoreXError);
    std::string error = Drop(display, options);
    XCloseDisplay(display);
    return Report(options, error);
}
