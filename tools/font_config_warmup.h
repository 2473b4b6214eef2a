#pragma once
// Reading the font configuration is a good part of the time to the first window. This object
// has fontconfig do it on a helper thread while Qt starts, so the first text the windows lay
// out finds it ready.

#include <thread>

namespace kx {

class FontConfigWarmup {
public:
    FontConfigWarmup();
    ~FontConfigWarmup();

    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

    // Waits until the configuration is loaded; call it before the first font is used.
    void Wait();

private:
    std::thread m_thread;
};

} // namespace kx
