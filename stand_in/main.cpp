// kestrix-service: the stand-in for the information service that kestrix talks to.

#include "access_log.h"
#include "database_copy.h"
#include "maintenance.h"
#include "service_app.h"
#include "service_context.h"
#include "service_options.h"
#include "tls_certificates.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace kx::standin;

namespace {

// --copy-to: the SQLite data folder into an empty PostgreSQL database.
int CopyTo(const ServiceOptions& options)
{
    // The copy reads the SQLite file in the data folder. When that file is absent it ends with
    // status 1 before the target database is opened.
    const std::filesystem::path file = options.dataDir / "kestrix.db";
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "kestrix-service: no database in %s\n", options.dataDir.c_str());
        return 1;
    }
    Database from(file);
    Database to(PostgresUrl {options.copyTo});
    std::int64_t all = 0;
    // CopyDatabase yields each table name with its row count. Each one is printed on its own line
    // and added into the total for the closing line.
    for (const auto& [table, rows] : CopyDatabase(from, to)) {
        std::printf("%-14s %lld\n", table.c_str(), static_cast<long long>(rows));
        all += rows;
    }
    std::printf("copied %lld rows\n", static_cast<long long>(all));
    return 0;
}

int Administer(const ServiceOptions& options)
{
    ServiceContext context(options);
    bool done = false;
    // Only suspend, resume and unlock are acted on. Any other action leaves done false, so it is
    // reported as an unknown account with status 1.
    if (options.adminAction == "suspend")
        done = context.Accounts().SetSuspended(options.adminAccount, true);
    else if (options.adminAction == "resume")
        done = context.Accounts().SetSuspended(options.adminAccount, false);
    else if (options.adminAction == "unlock")
        done = context.Accounts().Unlock(options.adminAccount);
    if (!done) {
        std::fprintf(
            stderr, "kestrix-service: no account named %s\n", options.adminAccount.c_str());
        return 1;
    }
    std::printf("%s: %s\n", options.adminAccount.c_str(), options.adminAction.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    // The arguments after the program name are parsed. On failure the reason and the usage are
    // printed and the exit status is 2.
    auto options = ParseServiceOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "kestrix-service: %s\n\n%s", error.c_str(), ServiceUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(ServiceUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::puts("kestrix-service 2.0");
        return 0;
    }

    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP); // reopens the access log, reads the certificate again
    // Threads created afterwards inherit this mask, so none of them takes these three signals and
    // they reach only the sigwait loop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a closed peer returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor, and idle peers may hold many: take all the system allows.
    if (rlimit files {}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // The database holds password hashes and session data: owner only.
    umask(077);

    try {
        // The copy and administration modes return before any certificate, access log or listener
        // is touched.
        if (!options->copyTo.empty())
            return CopyTo(*options);
        if (!options->adminAction.empty())
            return Administer(*options);

        // Certificates that cannot be used end the start before the database is opened, so the
        // answer does not wait on a database another process is busy with.
        if (options->Tls()) {
            // This TlsCertificates object exists only to load the pair once as a check. The app
            // loads its own copy through ReloadTls further down.
            TlsCertificates check(options->tlsCert, options->tlsKey);
            if (!check.Reload(error)) {
                std::fprintf(stderr, "kestrix-service: %s\n", error.c_str());
                return 4;
            }
        }
        ServiceContext context(*options);
        AccessLog log(options->dataDir / "access.log");
        ServiceApp app(context, log);
        // Exit status 4 marks a certificate problem, 3 a failed bind, and 1 any exception.
        if (!app.ReloadTls(error)) {
            std::fprintf(stderr, "kestrix-service: %s\n", error.c_str());
            return 4;
        }
        if (!app.Bind(error)) {
            std::fprintf(stderr, "kestrix-service: %s\n", error.c_str());
            return 3;
        }
        // Maintenance is started before the app, and it is stopped after the app on shutdown.
        Maintenance maintenance(context, options->maintenanceIntervalMs);
        maintenance.Start();
        app.Start();

        const ServiceUrls& urls = context.Urls();
        // This is only a warning. The service still starts when the login server address has fewer
        // than 15 characters.
        if (urls.LoginServer().size() < 15)
            std::fprintf(stderr,
                "kestrix-service: warning: the balance reply \"%s\" is shorter than the 15 "
                "characters "
                "clients accept; use --public-host with a longer host name\n",
                urls.LoginServer().c_str());
        std::printf("kestrix-service listening on %s%s\n"
                    "  balance and note scripts  %s/balance.php, /info.php\n"
                    "  login and commands        %s/login.php\n"
                    "  content server            %s/\n"
                    "  web pages                 %s/\n"
                    "  data folder               %s\n"
                    "  database                  %s\n"
                    "ready\n",
            options->host.c_str(), urls.Tls() ? " (HTTPS)" : "", urls.BalanceBase().c_str(),
            urls.LoginBase().c_str(), urls.ContentBase().c_str(), urls.WebBase().c_str(),
            options->dataDir.c_str(),
            options->database.empty() ? "SQLite, kestrix.db in the data folder" : "PostgreSQL");
        std::fflush(stdout);

        int signal = 0;
        // SIGHUP keeps the loop going: it reopens the log and, with TLS, reloads the certificate.
        // SIGTERM or SIGINT leave the loop, and so does a failing sigwait.
        while (sigwait(&stopSignals, &signal) == 0 && signal == SIGHUP) {
            // One line per SIGHUP, once everything is read again.
            std::string said = "access log reopened";
            // A failed reopen replaces the whole message and keeps the old file. The certificate
            // result is then appended to whichever message stands.
            if (!log.Reopen(error))
                said = "kestrix-service: " + error + "; the old access log stays";
            if (options->Tls()) {
                if (app.ReloadTls(error))
                    said += ", certificate reloaded";
                else
                    said += "; kestrix-service: " + error + "; the old certificate stays";
            }
            std::printf("%s\n", said.c_str());
            std::fflush(stdout);
        }
        std::printf("stopping (signal %d)\n", signal);
        std::fflush(stdout);
        // The app stops first and maintenance second, the reverse of the order in which they
        // started.
        app.Stop();
        maintenance.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrix-service: %s\n", e.what());
        return 1;
    }
}
