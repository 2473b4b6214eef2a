/*
 * Turns the command line into ServiceOptions, checking each value as it is read and stopping at
 * the first error with a message. Options files are expanded in place: their lines become argument
 * pairs inserted right after the file name, so they are parsed next and a later occurrence of an
 * option overrides an earlier one. After the loop the default data folder is filled in and the
 * rules joining options are checked: both TLS files or neither, no --copy-to with --database, and
 * a non-empty host.
 */
#include "service_options.h"

#include "command_values.h"

#include <cstddef>
#include <cstdlib>
#include <fstream>

namespace kx::standin {
namespace {

// Accepts only what ParseInteger reads and lies within lo..hi inclusive, so the narrowing cast
// cannot overflow.
bool ReadInt(const std::string& text, int lo, int hi, int& out)
{
    auto v = ParseInteger(text);
    if (!v || *v < lo || *v > hi)
        return false;
    out = static_cast<int>(*v);
    return true;
}

// A token is 1 to 64 bytes of visible ASCII: space, control characters, DEL and any byte of 0x80
// or more are refused, since the value is compared with a request header.
bool IsToken(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

} // namespace

std::filesystem::path DefaultDataDir()
{
    // The variables are tried in order and an empty one counts as unset; with neither, the folder
    // is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "kestrix-service";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/kestrix-service";
    return "kestrix-data";
}

std::string ServiceUsage()
{
    return "Usage: kestrix-service [--host ADDR] [--data DIR] [options]\n"
           "\n"
           "Serves the information service on ADDR (default 127.0.0.1):\n"
           "  10011 balance and note scripts, 10012 login, command and sign-up scripts,\n"
           "  10021 content server, 10009 web pages.\n"
           "\n"
           "Options:\n"
           "  --host ADDR                address to listen on\n"
           "  --data DIR                 data folder (database, access log); default\n"
           "                             $XDG_DATA_HOME/kestrix-service\n"
           "  --public-host NAME         host name handed to clients (default: ADDR)\n"
           "  --database URL             keep the data in this PostgreSQL database (libpq\n"
           "                             connection string or postgresql://user@host/db)\n"
           "                             instead of the SQLite file of the data folder\n"
           "  --options-file FILE        more options, one name=value a line\n"
           "  --content-type TOKEN       expected Content-Type token (default QVCLNT)\n"
           "  --content-version TOKEN    expected Content-Version token (default QV0200)\n"
           "  --demo-user NAME           demo account created on first start (default demo)\n"
           "  --demo-password PASSWORD   its password (default demo123)\n"
           "  --max-failures N           failed logins in a row that lock an account (default 5)\n"
           "  --lockout-minutes N        how long a locked account stays locked (default 15)\n"
           "  --max-sessions N           sessions open at once before logins answer busy (default "
           "10000)\n"
           "  --session-idle-days N      days without a request after which a session ends "
           "(default 30)\n"
           "  --maintenance-ms N         interval of SMS dispatch and housekeeping (default 5000)\n"
           "  --threads N                request threads per port (default 8)\n"
           "  --tls-cert FILE            serve HTTPS on every port with this certificate chain\n"
           "                             (PEM, server certificate first); needs --tls-key\n"
           "  --tls-key FILE             the certificate's private key (PEM); SIGHUP reads both\n"
           "                             files again\n"
           "\n"
           "Administration (with --data or --database, then exits):\n"
           "  --suspend NAME | --resume NAME | --unlock NAME\n"
           "  --copy-to URL              copy the SQLite data folder into an empty PostgreSQL\n"
           "                             database and report the rows copied\n"
           "\n"
           "  --help, --version\n";
}

namespace {

// The lines of an options file as arguments: "name=value" becomes "--name" "value".
bool ReadOptionsFile(const std::string& file, std::vector<std::string>& args, std::string& error)
{
    // A file that cannot be opened stops parsing, with its name in the error.
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Trailing carriage returns and spaces are stripped so files with CRLF endings work;
        // leading spaces only move the start.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::size_t equals = line.find('=', start);
        // Nothing else is trimmed: "threads = 4" gives "--threads " and " 4", and that name then
        // fails as an unknown argument. A line starting with '=' is an error naming the file and
        // line.
        if (equals == std::string::npos || equals == start) {
            error = file + ":" + std::to_string(number) + ": expected name=value";
            return false;
        }
        args.push_back("--" + line.substr(start, equals - start));
        args.push_back(line.substr(equals + 1));
    }
    return true;
}

} // namespace

std::optional<ServiceOptions> ParseServiceOptions(
    const std::vector<std::string>& given, std::string& error)
{
    ServiceOptions o;
    // A copy, because options files grow the list while it is walked.
    std::vector<std::string> args = given;
    int filesRead = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--options-file") {
            // The count includes nested files, since an options file may itself name options-file;
            // the ninth file is refused, which bounds a file that includes itself.
            if (i + 1 >= args.size() || ++filesRead > 8) {
                error = "--options-file needs a file (and at most 8 of them)";
                return std::nullopt;
            }
            std::vector<std::string> more;
            if (!ReadOptionsFile(args[i + 1], more, error))
                return std::nullopt;
            // Example: given {--options-file, f, --threads, 2} with f holding threads=4, the list
            // becomes {--options-file, f, --threads, 4, --threads, 2}; ++i skips f and the final 2
            // wins.
            args.insert(
                args.begin() + static_cast<std::ptrdiff_t>(i) + 2, more.begin(), more.end());
            ++i;
            continue;
        }
        // value takes the next argument and moves i past it; both helpers set error themselves, so
        // each branch below only has to return nullopt.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](int lo, int hi, int& out) {
            std::string text;
            if (!value(text))
                return false;
            if (!ReadInt(text, lo, hi, out)) {
                error = a + " needs a number from " + std::to_string(lo) + " to "
                    + std::to_string(hi);
                return false;
            }
            return true;
        };
        std::string text;
        // Help and version only set flags; parsing goes on, so a later bad argument still fails.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--host") {
            if (!value(o.host))
                return std::nullopt;
        } else if (a == "--public-host") {
            if (!value(o.publicHost))
                return std::nullopt;
        } else if (a == "--database" || a == "--copy-to") {
            // Both options share this branch and pick their field by name; an empty value is
            // refused.
            if (!value(a == "--database" ? o.database : o.copyTo))
                return std::nullopt;
            if ((a == "--database" ? o.database : o.copyTo).empty()) {
                error = a + " needs a PostgreSQL connection string";
                return std::nullopt;
            }
        } else if (a == "--data") {
            if (!value(text))
                return std::nullopt;
            o.dataDir = text;
        } else if (a == "--content-type" || a == "--content-version") {
            if (!value(text))
                return std::nullopt;
            if (!IsToken(text)) {
                error = a + " needs a printable ASCII token";
                return std::nullopt;
            }
            (a == "--content-type" ? o.contentTypeToken : o.contentVersionToken) = text;
        } else if (a == "--demo-user") {
            if (!value(o.demoUser))
                return std::nullopt;
            if (!IsValidAccountName(o.demoUser)) {
                error = "--demo-user needs 1 to 32 letters and digits";
                return std::nullopt;
            }
        } else if (a == "--demo-password") {
            if (!value(o.demoPassword))
                return std::nullopt;
            if (!IsValidPassword(o.demoPassword)) {
                error = "--demo-password needs 6 to 64 printable characters";
                return std::nullopt;
            }
        } else if (a == "--max-failures") {
            if (!number(1, 1000, o.maxFailures))
                return std::nullopt;
        } else if (a == "--lockout-minutes") {
            // Zero minutes is allowed here, while the other counts start at 1 (or 10 ms).
            if (!number(0, 100000, o.lockoutMinutes))
                return std::nullopt;
        } else if (a == "--max-sessions") {
            if (!number(1, 10000000, o.maxSessions))
                return std::nullopt;
        } else if (a == "--session-idle-days") {
            if (!number(1, 3650, o.sessionIdleDays))
                return std::nullopt;
        } else if (a == "--maintenance-ms") {
            if (!number(10, 3600000, o.maintenanceIntervalMs))
                return std::nullopt;
        } else if (a == "--threads") {
            if (!number(1, 256, o.threads))
                return std::nullopt;
        } else if (a == "--tls-cert" || a == "--tls-key") {
            if (!value(text))
                return std::nullopt;
            if (text.empty()) {
                error = a + " needs a file";
                return std::nullopt;
            }
            (a == "--tls-cert" ? o.tlsCert : o.tlsKey) = text;
        } else if (a == "--suspend" || a == "--resume" || a == "--unlock") {
            if (!value(o.adminAccount))
                return std::nullopt;
            // The action is the option without its dashes, e.g. "--unlock" becomes "unlock"; a
            // later admin option replaces both action and account.
            o.adminAction = a.substr(2);
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    // The default is applied only after all arguments, so --data anywhere wins.
    if (o.dataDir.empty())
        o.dataDir = DefaultDataDir();
    // Either TLS file given alone is an error.
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (!o.copyTo.empty() && !o.database.empty()) {
        error = "--copy-to copies the SQLite data folder: leave out --database";
        return std::nullopt;
    }
    // Reached only through an explicit empty --host, since the default is an address.
    if (o.host.empty()) {
        error = "--host needs an address";
        return std::nullopt;
    }
    return o;
}

} // namespace kx::standin
