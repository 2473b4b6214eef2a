// Every test program runs in a home of its own, made before main() and removed when the
// program ends, so that a program started by hand behaves as it does under ctest and never
// reads or writes the user's own settings, keyrings or offline copies:
// - HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME point into a fresh temporary folder;
// - XDG_CACHE_HOME names a folder that cannot be made (a file stands there): no offline copies
//   unless a test asks for them in a folder of its own (SetContentCacheFolder), so one case's
//   copies never stand in for another's failed fetch, whatever order the cases run in;
// - Qt draws offscreen unless the program chose a platform, and Qt WebEngine runs without its
//   sandbox (which refuses root and needs user namespaces a build machine may not offer).
// Linked into every test program by kx_add_gtest and kx_add_qtest (cmake/Testing.cmake).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class OwnEnvironment {
public:
    OwnEnvironment()
        : m_owner(::getpid())
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kx-test-home-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("kx test environment: mkdtemp");
            std::abort();
        }
        m_home = pattern;
        const fs::path config = m_home / ".config";
        const fs::path data = m_home / ".local/share";
        const fs::path state = m_home / ".local/state";
        const fs::path noCache = m_home / "no-cache";
        std::error_code error;
        for (const fs::path& folder : {config, data, state})
            fs::create_directories(folder, error);
        std::ofstream(noCache) << "no offline copies in tests\n";
        Set("HOME", m_home);
        Set("XDG_CONFIG_HOME", config);
        Set("XDG_DATA_HOME", data);
        Set("XDG_STATE_HOME", state);
        Set("XDG_CACHE_HOME", noCache);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    ~OwnEnvironment()
    {
        // A forked child that ends without exec must not take the parent's home with it.
        if (::getpid() != m_owner)
            return;
        std::error_code error;
        fs::remove_all(m_home, error);
    }
    OwnEnvironment(const OwnEnvironment&) = delete;
    OwnEnvironment& operator=(const OwnEnvironment&) = delete;

private:
    static void Set(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }

    pid_t m_owner;
    fs::path m_home;
};

const OwnEnvironment ownEnvironment;

} // namespace
