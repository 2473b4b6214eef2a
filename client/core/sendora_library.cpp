/*
 * Opens the SMS assistant library with dlopen, resolves RunSendora, and calls it with a user
 * record copied out of a TUserBlock built from the state. Run does nothing until Load has
 * succeeded, and the handle is closed when the object is destroyed.
 */
#include "core/sendora_library.h"

#include "core/client_state.h"
#include "core/tuser_block.h"

#include <cstring>
#include <dlfcn.h>

namespace kx {

SendoraLibrary::~SendoraLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

std::string SendoraLibrary::DefaultPath(const std::string& appDir)
{
    return appDir + "dll/libSendora.so";
}

bool SendoraLibrary::Load(const std::string& path)
{
    // A second Load ignores its path; a handle is kept only once its entry point was found, so
    // this answers true.
    if (m_handle)
        return IsLoaded();
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = why ? why : "cannot open " + path;
        return false;
    }
    // Clears any pending dlerror state before the lookup.
    dlerror();
    void* entry = dlsym(m_handle, KX_SENDORA_ENTRY);
    if (!entry) {
        m_error = "no entry point " KX_SENDORA_ENTRY " in " + path;
        dlclose(m_handle);
        m_handle = nullptr;
        return false;
    }
    m_run = reinterpret_cast<RunSendoraFunction>(entry);
    return true;
}

bool SendoraLibrary::Run(std::uint32_t window, const TDe& state, HttpClient& http) const
{
    if (!m_run)
        return false;
    const TUserBlock block(state.user);
    if (!block.Valid())
        return false;
    SendoraUserRecord record;
    // Only the fixed 127 bytes are copied; the texts and lists they refer to stay in the block's
    // mapping, which lives until Run returns.
    std::memcpy(record.bytes, block.Data(), sizeof record.bytes);
    const std::string commandBase = state.commandBase;
    m_run(window, commandBase.c_str(), state.user.uid, record, &http);
    return true;
}

} // namespace kx
