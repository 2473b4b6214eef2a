#include "test_postgres.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::testsupport {
namespace {

std::string Bin(const char* program)
{
    const char* env = std::getenv("KX_PG_BIN");
    return std::string(env && *env ? env : "/usr/lib/postgresql/15/bin") + "/" + program;
}

// 'text' for the shell.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

constexpr const char* kSuperuser = "kestrix";

} // namespace

bool TestPostgres::Available() { return ::access(Bin("initdb").c_str(), X_OK) == 0; }

TestPostgres::~TestPostgres()
{
    Stop();
    if (!m_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
}

bool TestPostgres::Run(const std::string& commandLine, std::string* output)
{
    std::string line = commandLine;
    if (::geteuid() == 0)
        line = "setpriv --reuid=nobody --regid=nogroup --clear-groups -- sh -c " + Quoted(line);
    // From the root folder: the server's tools complain into their output when they cannot
    // return to a working folder that the unprivileged user may not enter (a private checkout).
    line = "cd / && " + line + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) {
        m_error = "cannot run " + commandLine;
        return false;
    }
    std::string said;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        said.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (output)
        *output = said;
    if (status != 0) {
        m_error = commandLine + ": " + said;
        return false;
    }
    return true;
}

bool TestPostgres::Start()
{
    if (m_running)
        return true;
    if (!Available()) {
        m_error = Bin("initdb") + " is missing";
        return false;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kx-pg-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_error = "cannot make a temporary folder";
        return false;
    }
    m_dir = pattern;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(m_dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_error = "cannot hand " + m_dir.string() + " to nobody";
            return false;
        }
    }
    const std::string data = (m_dir / "data").string(), dir = m_dir.string();
    if (!Run(Bin("initdb") + " -D " + Quoted(data) + " -U " + kSuperuser
            + " --auth=trust --encoding=UTF8 --locale=C.UTF-8 --no-sync"))
        return false;
    // A unix socket in the folder only; fsync off, as the folder is thrown away.
    const std::string options = "-c listen_addresses= -c unix_socket_directories=" + dir
        + " -c fsync=off -c max_connections=200 -c shared_buffers=32MB";
    if (!Run(Bin("pg_ctl") + " -D " + Quoted(data) + " -l " + Quoted(dir + "/server.log") + " -o "
            + Quoted(options) + " -w -t 60 start"))
        return false;
    m_running = true;
    return true;
}

void TestPostgres::Stop()
{
    if (!m_running)
        return;
    Run(Bin("pg_ctl") + " -D " + Quoted((m_dir / "data").string()) + " -m fast -w -t 60 stop");
    m_running = false;
}

std::string TestPostgres::NewDatabase()
{
    const std::string name = "kx" + std::to_string(++m_databases);
    if (!Run(Bin("createdb") + " -h " + Quoted(m_dir.string()) + " -U " + kSuperuser + " " + name))
        return {};
    return "host=" + m_dir.string() + " user=" + kSuperuser + " dbname=" + name;
}

std::string TestPostgres::Query(const std::string& url, const std::string& sql)
{
    std::string out;
    if (!Run(Bin("psql") + " -X -q -A -t -v ON_ERROR_STOP=1 -d " + Quoted(url) + " -c "
                + Quoted(sql),
            &out))
        return "error: " + m_error;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace kx::testsupport
