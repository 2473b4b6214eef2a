// idle_x_driver: drives programs on the X display in $DISPLAY as a user (and a desktop) would,
// for benchmarks/idle_cost.sh. Only core X requests and the XTEST extension, sent by hand, so
// nothing beyond libxcb is needed.
//
//   idle_x_driver tray
//       Owns the system tray selection of the screen (prints "ready"), so that programs find a
//       tray to hide into, until it is ended.
//   idle_x_driver window PID MIN_WIDTH TIMEOUT_MS
//       Waits for a mapped, painted top-level window of process PID at least MIN_WIDTH wide;
//       prints its id.
//   idle_x_driver keys WINDOW KEY...
//       Gives WINDOW the input focus and presses the keys: a word of lower-case letters and
//       digits is typed letter by letter; Return, Tab, Escape, Alt, Up, Down, Left, Right are
//       keys of their own; "pause" waits 300 ms.
//   idle_x_driver login PID WINDOW USER PASSWORD X Y W H TIMEOUT_MS
//       Types USER, Return, PASSWORD, Return into the login window WINDOW of process PID, then
//       waits for a top-level window of PID at least 1000 pixels wide whose rectangle X Y W H
//       (window coordinates) shows text (see `text`); prints the milliseconds from the last
//       Return and the window's id.
//   idle_x_driver start X Y W H TIMEOUT_MS PROGRAM [ARGS...]
//       Starts PROGRAM and waits for its first top-level window to show text in the rectangle;
//       prints the milliseconds from the start and the program's process id, and leaves it
//       running.
//   idle_x_driver close WINDOW
//       Asks WINDOW to close, as a window manager's close button does (WM_DELETE_WINDOW).
//   idle_x_driver cover
//       Maps a window over the whole screen (prints "ready") and keeps it there until it is ended.
//   idle_x_driver mapped WINDOW
//       Exits 0 when WINDOW is mapped (viewable), 1 when it is not.
//
// "Shows text": at least 60 pixels of the rectangle are dark (every channel below 0x70).
// Exits 1 when what it waits for does not come within the time-out.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

using Clock = std::chrono::steady_clock;
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* g_c = nullptr;
xcb_screen_t* g_screen = nullptr;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

xcb_atom_t Atom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(g_c, xcb_intern_atom(g_c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<uint32_t> WindowPid(xcb_window_t window)
{
    static const xcb_atom_t pidAtom = Atom("_NET_WM_PID");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            g_c, xcb_get_property(g_c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
}

struct Geometry {
    int width = 0;
    int height = 0;
};

std::optional<Geometry> WindowGeometry(xcb_window_t window)
{
    Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(g_c, xcb_get_geometry(g_c, window), nullptr), &std::free);
    if (!g)
        return std::nullopt;
    return Geometry {g->width, g->height};
}

// Viewable top-level windows (children of the root, not override-redirect), bottom to top.
std::vector<xcb_window_t> TopLevels()
{
    std::vector<xcb_window_t> out;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(g_c, xcb_query_tree(g_c, g_screen->root), nullptr), &std::free);
    if (!tree)
        return out;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(
                g_c, xcb_get_window_attributes(g_c, children[i]), nullptr),
            &std::free);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
            out.push_back(children[i]);
    }
    return out;
}

// Dark pixels (every channel below 0x70) in a rectangle of the window, clipped to the window.
int DarkPixels(xcb_window_t window, int x, int y, int w, int h)
{
    const std::optional<Geometry> g = WindowGeometry(window);
    if (!g)
        return 0;
    if (w <= 0 || x + w > g->width)
        w = g->width - x;
    if (h <= 0 || y + h > g->height)
        h = g->height - y;
    if (w <= 0 || h <= 0)
        return 0;
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(
            g_c, xcb_get_image(g_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, w, h, ~0u), nullptr),
        &std::free);
    if (!image)
        return 0;
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    int dark = 0;
    for (int i = 0; i + 3 < length; i += 4) {
        if (data[i] < 0x70 && data[i + 1] < 0x70 && data[i + 2] < 0x70)
            ++dark;
    }
    return dark;
}

bool Painted(xcb_window_t window)
{
    const std::optional<Geometry> g = WindowGeometry(window);
    if (!g)
        return false;
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(g_c,
                                           xcb_get_image(g_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                               g->width / 2, g->height / 2, 1, 1, ~0u),
                                           nullptr),
        &std::free);
    if (!image)
        return false;
    const uint8_t* data = xcb_get_image_data(image.get());
    return xcb_get_image_data_length(image.get()) >= 3 && (data[0] | data[1] | data[2]) != 0;
}

constexpr int kTextPixels = 60;

// The first viewable top-level window of `pid` at least `minWidth` wide, once painted.
xcb_window_t WaitWindow(
    uint32_t pid, int minWidth, int timeoutMs, const std::vector<xcb_window_t>& skip = {})
{
    const auto start = Clock::now();
    while (MsSince(start) < timeoutMs) {
        for (xcb_window_t w : TopLevels()) {
            if (std::find(skip.begin(), skip.end(), w) != skip.end() || WindowPid(w) != pid)
                continue;
            const std::optional<Geometry> g = WindowGeometry(w);
            if (g && g->width >= minWidth && Painted(w))
                return w;
        }
        Sleep(5);
    }
    return 0;
}

// XTEST FakeInput, built by hand.
struct FakeInput {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint8_t pad0[2];
    uint32_t time;
    xcb_window_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
static_assert(sizeof(FakeInput) == 36);

xcb_extension_t g_xtest = {"XTEST", 0};

bool SendFake(uint8_t type, uint8_t keycode)
{
    FakeInput request {};
    request.type = type;
    request.detail = keycode;
    request.root = g_screen->root;
    xcb_protocol_request_t info {1, &g_xtest, 2 /* FakeInput */, 1};
    // xcb_send_request keeps the two entries before the request for itself.
    iovec parts[3] {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    xcb_void_cookie_t cookie {xcb_send_request(g_c, XCB_REQUEST_CHECKED, parts + 2, &info)};
    Reply<xcb_generic_error_t> error(xcb_request_check(g_c, cookie), &std::free);
    return !error;
}

uint8_t Keycode(uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(g_c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(
            g_c, xcb_get_keyboard_mapping(g_c, setup->min_keycode, count), nullptr),
        &std::free);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        if (per > 0 && syms[k * per] == keysym)
            return static_cast<uint8_t>(setup->min_keycode + k);
    return 0;
}

bool Press(uint32_t keysym)
{
    const uint8_t code = Keycode(keysym);
    if (code == 0) {
        std::fprintf(stderr, "no key for keysym 0x%x\n", keysym);
        return false;
    }
    const bool ok = SendFake(XCB_KEY_PRESS, code) && SendFake(XCB_KEY_RELEASE, code);
    xcb_flush(g_c);
    Sleep(15);
    return ok;
}

std::optional<uint32_t> NamedKey(const std::string& name)
{
    static const struct {
        const char* name;
        uint32_t keysym;
    } keys[] = {{"Return", 0xff0d}, {"Tab", 0xff09}, {"Escape", 0xff1b}, {"Alt", 0xffe9},
        {"Up", 0xff52}, {"Down", 0xff54}, {"Left", 0xff51}, {"Right", 0xff53}};
    for (const auto& k : keys)
        if (name == k.name)
            return k.keysym;
    return std::nullopt;
}

bool TypeKey(const std::string& key)
{
    if (key == "pause") {
        Sleep(300);
        return true;
    }
    if (const std::optional<uint32_t> named = NamedKey(key))
        return Press(*named);
    for (char ch : key) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) {
            std::fprintf(stderr, "cannot type '%c'\n", ch);
            return false;
        }
        if (!Press(static_cast<unsigned char>(ch)))
            return false;
    }
    return true;
}

void Focus(xcb_window_t window)
{
    xcb_set_input_focus(g_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(g_c);
    Sleep(100);
}

xcb_window_t ParseWindow(const char* text)
{
    return static_cast<xcb_window_t>(std::strtoul(text, nullptr, 0));
}

int Tray()
{
    char name[32];
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", 0);
    const xcb_atom_t selection = Atom(name);
    const xcb_window_t owner = xcb_generate_id(g_c);
    xcb_create_window(g_c, XCB_COPY_FROM_PARENT, owner, g_screen->root, -1, -1, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(g_c, owner, selection, XCB_CURRENT_TIME);
    // Tell the clients that a tray manager is there.
    xcb_client_message_event_t manager {};
    manager.response_type = XCB_CLIENT_MESSAGE;
    manager.format = 32;
    manager.window = g_screen->root;
    manager.type = Atom("MANAGER");
    manager.data.data32[0] = XCB_CURRENT_TIME;
    manager.data.data32[1] = selection;
    manager.data.data32[2] = owner;
    xcb_send_event(g_c, 0, g_screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&manager));
    xcb_flush(g_c);
    std::printf("ready\n");
    std::fflush(stdout);
    // Docking requests are read and dropped: the icons stay unmapped.
    while (xcb_generic_event_t* event = xcb_wait_for_event(g_c))
        std::free(event);
    return 0;
}

int Cover()
{
    const xcb_window_t window = xcb_generate_id(g_c);
    const uint32_t values[] = {g_screen->white_pixel};
    xcb_create_window(g_c, XCB_COPY_FROM_PARENT, window, g_screen->root, 0, 0,
        g_screen->width_in_pixels, g_screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(g_c, window);
    std::free(xcb_get_input_focus_reply(g_c, xcb_get_input_focus(g_c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(g_c))
        std::free(event);
    return 0;
}

int Close(xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_PROTOCOLS");
    message.data.data32[0] = Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    Reply<xcb_generic_error_t> error(
        xcb_request_check(g_c,
            xcb_send_event_checked(
                g_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message))),
        &std::free);
    if (error)
        std::fprintf(stderr, "closing 0x%x failed: X error %d\n", window, error->error_code);
    return error ? 1 : 0;
}

bool WaitText(
    xcb_window_t window, int x, int y, int w, int h, Clock::time_point start, int timeoutMs)
{
    while (MsSince(start) < timeoutMs) {
        if (DarkPixels(window, x, y, w, h) >= kTextPixels)
            return true;
        Sleep(2);
    }
    return false;
}

int Login(int argc, char** argv)
{
    if (argc < 11)
        return 2;
    const uint32_t pid = std::strtoul(argv[2], nullptr, 10);
    const xcb_window_t login = ParseWindow(argv[3]);
    const int x = std::atoi(argv[6]), y = std::atoi(argv[7]), w = std::atoi(argv[8]),
              h = std::atoi(argv[9]);
    const int timeoutMs = std::atoi(argv[10]);
    Focus(login);
    if (!TypeKey(argv[4]) || !TypeKey("Return") || !TypeKey(argv[5]))
        return 1;
    const uint8_t enter = Keycode(0xff0d);
    const auto start = Clock::now();
    SendFake(XCB_KEY_PRESS, enter);
    SendFake(XCB_KEY_RELEASE, enter);
    xcb_flush(g_c);
    xcb_window_t main = 0;
    while (main == 0 && MsSince(start) < timeoutMs) {
        main = WaitWindow(pid, 1000, 5, {login});
    }
    if (main == 0 || !WaitText(main, x, y, w, h, start, timeoutMs)) {
        std::fprintf(stderr, "no main window with its list within %d ms\n", timeoutMs);
        return 1;
    }
    std::printf("%.1f 0x%x\n", MsSince(start), main);
    return 0;
}

int Start(int argc, char** argv)
{
    if (argc < 8)
        return 2;
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]),
              h = std::atoi(argv[5]);
    const int timeoutMs = std::atoi(argv[6]);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setsid();
        execv(argv[7], argv + 7);
        _exit(127);
    }
    const xcb_window_t window = WaitWindow(static_cast<uint32_t>(pid), 1, timeoutMs);
    if (window == 0 || !WaitText(window, x, y, w, h, start, timeoutMs)) {
        std::fprintf(stderr, "%s showed no text within %d ms\n", argv[7], timeoutMs);
        kill(pid, SIGTERM);
        return 1;
    }
    std::printf("%.1f %d\n", MsSince(start), static_cast<int>(pid));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(
            stderr, "usage: %s tray|window|keys|login|start|close|cover|mapped ...\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    g_c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(g_c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(g_c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    g_screen = it.data;

    const std::string command = argv[1];
    int status = 2;
    if (command == "tray") {
        status = Tray();
    } else if (command == "window" && argc >= 5) {
        const xcb_window_t w = WaitWindow(
            std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]), std::atoi(argv[4]));
        if (w != 0)
            std::printf("0x%x\n", w);
        status = w != 0 ? 0 : 1;
    } else if (command == "keys" && argc >= 3) {
        Focus(ParseWindow(argv[2]));
        status = 0;
        for (int i = 3; i < argc && status == 0; ++i)
            status = TypeKey(argv[i]) ? 0 : 1;
    } else if (command == "login") {
        status = Login(argc, argv);
    } else if (command == "start") {
        status = Start(argc, argv);
    } else if (command == "close" && argc >= 3) {
        status = Close(ParseWindow(argv[2]));
    } else if (command == "cover") {
        status = Cover();
    } else if (command == "mapped" && argc >= 3) {
        const xcb_window_t w = ParseWindow(argv[2]);
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(g_c, xcb_get_window_attributes(g_c, w), nullptr),
            &std::free);
        status = a && a->map_state == XCB_MAP_STATE_VIEWABLE ? 0 : 1;
    }
    // A round trip, so the server has handled every request before the connection closes.
    std::free(xcb_get_input_focus_reply(g_c, xcb_get_input_focus(g_c), nullptr));
    xcb_disconnect(g_c);
    return status;
}
