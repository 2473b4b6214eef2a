#pragma once
// The SMS assistant library, opened once at start from <appDir>/dll/libSendora.so. When it is
// missing (or lacks its entry point) the client runs without it and the menu entry stays
// disabled.

#include "core/sendora_abi.h"

#include <cstdint>
#include <string>

namespace kx {

struct TDe;
class HttpClient;

class SendoraLibrary {
public:
    SendoraLibrary() = default;
    ~SendoraLibrary();
    SendoraLibrary(const SendoraLibrary&) = delete;
    SendoraLibrary& operator=(const SendoraLibrary&) = delete;

    static std::string DefaultPath(const std::string& appDir);

    // Opens the library and finds RunSendora; false (with Error() saying why) otherwise.
    bool Load(const std::string& path);
    bool IsLoaded() const { return m_run != nullptr; }
    const std::string& Error() const { return m_error; }

    // Calls RunSendora with the window handle, the state's commandBase and uid, the user
    // record built from the state, and the shared client. False when the library is not
    // loaded or the record cannot be built.
    bool Run(std::uint32_t window, const TDe& state, HttpClient& http) const;

private:
    void* m_handle = nullptr;
    RunSendoraFunction m_run = nullptr;
    std::string m_error;
};

} // namespace kx
