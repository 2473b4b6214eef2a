#pragma once
// Reading the desktop's font configuration is a good part of the time to the first window. A
// FontWarmup has fontconfig read it on a helper thread while the application object starts,
// so the first text a window lays out finds it ready.

#include <thread>

namespace kx {

class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Waits until the configuration is read; call it before the first font is used.
    void Wait();

private:
    std::thread m_thread;
};

} // namespace kx
