// pendrix_startup_probe PROGRAM [ARGS...]
// Starts PROGRAM on the X display in $DISPLAY and prints the milliseconds from the start until
// its first top-level window is mapped and painted (its middle pixel is no longer the black of
// the root window), then ends it. A second column gives the processor time (user + system, in
// milliseconds) the program had used by its end, which a busy machine disturbs less. Exits 1
// when no window is painted within 10 seconds.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(10);

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

pid_t Start(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv);
        _exit(127);
    }
    return pid;
}

bool Exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// The first top-level window mapped on the root, or 0.
xcb_window_t MappedWindow(xcb_connection_t* c, xcb_window_t root)
{
    xcb_window_t found = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (map->event == root && !map->override_redirect && found == 0)
                found = map->window;
        }
        std::free(event);
    }
    return found;
}

bool Painted(xcb_connection_t* c, xcb_window_t window)
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    if (!geometry)
        return false;
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, geometry->width / 2,
                geometry->height / 2, 1, 1, ~0u),
            nullptr),
        &std::free);
    if (!image)
        return false;
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    for (int i = 0; i < length && i < 3; ++i) {
        if (data[i] != 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));

    const auto start = Clock::now();
    const pid_t pid = Start(argv + 1);
    xcb_window_t window = 0;
    bool painted = false;
    bool exited = false;
    pollfd fd {xcb_get_file_descriptor(c), POLLIN, 0};
    while (!painted && Clock::now() - start < kTimeout && !(exited = Exited(pid))) {
        if (window == 0) {
            poll(&fd, 1, 5);
            window = MappedWindow(c, root);
        }
        if (window != 0) {
            painted = Painted(c, window);
            if (!painted)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    rusage usage {};
    if (!exited) {
        kill(pid, SIGTERM);
        wait4(pid, nullptr, 0, &usage);
    }
    const auto toMs = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    const double cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
    xcb_disconnect(c);
    if (!painted) {
        std::fprintf(stderr, "%s showed no window\n", argv[1]);
        return 1;
    }
    std::printf("%.2f %.2f\n", ms, cpuMs);
    return 0;
}
