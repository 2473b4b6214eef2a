/*
 * Runs one service per test and holds the helpers that talk to it the way the client does. The
 * constructor builds the service options: the extra arguments, a new PostgreSQL database when
 * KX_TEST_POSTGRES is 1, and, given a PKI, an https scheme whose host hook issues a certificate
 * and passes its files. SetUp sets the probes' CA before the service starts, and TearDown clears
 * it. LogIn turns the login reply into a Session, whose script path later commands use on the
 * login port. Rows reads the database directly, from the SQLite file or by a PostgreSQL query, so
 * tests can check stored data behind the service.
 */
#include "service_fixture.h"

#include "client_reader.h"
#include "gb_text.h"
#include "url_codec.h"

#include <cstdlib>
#include <ctime>
#include <sqlite3.h>
#include <sys/wait.h>

namespace kx::test {

using testsupport::StandInService;

std::string DateTimeFromNow(int seconds)
{
    // A negative count gives a past time; localtime_r renders it in the machine's local zone.
    std::time_t t = std::time(nullptr) + seconds;
    std::tm tm {};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

bool UsePostgres()
{
    // Only the exact value "1" selects PostgreSQL; any other value, or none, means SQLite.
    const char* env = std::getenv("KX_TEST_POSTGRES");
    return env && std::string(env) == "1";
}

testsupport::TestPostgres* SharedPostgres(std::string* error)
{
    // These function-local statics start the server once per program, on first use. A failed start
    // is not retried, and every later caller gets the same error.
    static testsupport::TestPostgres server;
    static const bool started = server.Start();
    if (!started && error)
        *error = server.Error();
    return started ? &server : nullptr;
}

std::vector<std::string> DatabaseArgs(std::string* url)
{
    if (!UsePostgres())
        return {};
    std::string error;
    testsupport::TestPostgres* server = SharedPostgres(&error);
    // Each call creates a new empty database, so two services share data only when they are given
    // the same URL.
    const std::string made = server ? server->NewDatabase() : std::string();
    if (made.empty())
        ADD_FAILURE() << "no PostgreSQL database: " << (server ? server->Error() : error);
    if (url)
        *url = made;
    return {"--database", made};
}

// For example, ClientCommand("get_smsnum", {{"uid", "7"}}) gives "shttp.get_smsnum?uid=7". A
// second pair would follow after "%26", and any space left in the whole command ends up as "%20".
std::string ClientCommand(const std::string& name, const Pairs& pairs)
{
    std::string command = "shttp." + name + "?";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            command += "%26";
        command += pairs[i].first + "=" + EncodeCommandValue(pairs[i].second);
    }
    return ReplaceAll(command, " ", "%20");
}

namespace {

StandInService::Options ServiceOptions(std::vector<std::string> extraArgs,
    testsupport::TestPki* pki, std::shared_ptr<testsupport::TestPki::Issued> certificate,
    std::string* databaseUrl)
{
    StandInService::Options options;
    options.extraArgs = std::move(extraArgs);
    for (auto& arg : DatabaseArgs(databaseUrl))
        options.extraArgs.push_back(std::move(arg));
    if (pki) {
        options.scheme = "https";
        // The hook is given the service's host and issues a certificate for it. It writes the
        // result into the shared Issued object, so m_certificate names the same files. Capturing
        // the shared_ptr by value keeps that object alive for as long as the hook.
        options.hostArgs = [pki, certificate](const std::string& host) {
            *certificate = pki->Issue(host);
            return std::vector<std::string> {"--tls-cert", certificate->certificate.string(),
                "--tls-key", certificate->key.string()};
        };
    }
    return options;
}

} // namespace

// The members are built in declaration order, so m_databaseUrl and m_certificate already exist
// when m_service's options write into the one and capture the other. Moving m_service above them
// would break this.
ServiceFixture::ServiceFixture(std::vector<std::string> extraArgs, testsupport::TestPki* pki)
    : m_pki(pki)
    , m_certificate(std::make_shared<testsupport::TestPki::Issued>())
    , m_service(ServiceOptions(std::move(extraArgs), pki, m_certificate, &m_databaseUrl))
{
}

void ServiceFixture::SetUp()
{
    // The CA is set before Start. TearDown clears it, so the next fixture runs plain HTTP unless
    // it sets a CA of its own.
    UseTlsForProbes(m_pki ? m_pki->CaFile().string() : std::string());
    ASSERT_TRUE(m_service.Start()) << m_service.Error();
}

void ServiceFixture::TearDown() { UseTlsForProbes({}); }

std::string ServiceFixture::LoginReply(const std::string& user, const std::string& password)
{
    const std::string command = ClientCommand("login_in",
        {{"ua", user}, {"cpid", "0"}, {"pw", password}, {"sn", "00-11-22-33-44-55"}, {"ip", "0"},
            {"version", "3"}});
    ProbeResponse r = Get(Host(), StandInService::kLoginPort, "/login.php?http=" + command);
    EXPECT_EQ(r.status, 200) << r.head;
    return r.body;
}

Session ServiceFixture::LogIn(const std::string& user, const std::string& password)
{
    Session s;
    const std::string reply = LoginReply(user, password);
    auto fields = ReadLoginFields(reply);
    EXPECT_TRUE(fields.has_value()) << "login of " << user << " answered " << reply;
    // On a bad reply the Session comes back with uid 0 and an empty script; the EXPECT above has
    // already failed the test.
    if (!fields || fields->size() < 15)
        return s;
    s.fields = *fields;
    s.uid = std::stoll(s.fields[1]);
    const std::string address = UnescapeField(s.fields[13]);
    const std::string prefix = (m_pki ? "https://" : "http://") + Host() + ":10012";
    EXPECT_EQ(address.rfind(prefix, 0), 0u) << address;
    s.script = address.substr(prefix.size());
    // The script has the form "/s/<token>/cmd.php", so the token is the 32 characters after "/s/".
    s.token = s.script.substr(3, 32);
    return s;
}

ProbeResponse ServiceFixture::Run(
    const Session& session, const std::string& command, const Headers& headers)
{
    return Get(Host(), StandInService::kLoginPort, session.script + "?http=" + command, headers);
}

std::string ServiceFixture::Ok(const Session& session, const std::string& command)
{
    ProbeResponse r = Run(session, command);
    EXPECT_EQ(r.status, 200) << command << "\n" << r.body;
    return r.body;
}

ProbeResponse ServiceFixture::PostNote(
    const Session& session, const std::string& command, const std::string& sessionField)
{
    // The command and the session field are form-encoded separately and posted to /info.php on the
    // balance port. The Session argument is unused; the session travels only in sessionField.
    const std::string body = "http=" + FormEncode(command) + "&session=" + FormEncode(sessionField);
    Headers headers = {{"Content-Type", "application/x-www-form-urlencoded"},
        {"Content-Version", "QV0200"}, {"User-Agent", "ZODE Devuvo ver1.0 Build0402"}};
    (void)session;
    return Post(Host(), StandInService::kBalancePort, "/info.php", body, headers);
}

ProbeResponse ServiceFixture::Content(const std::string& path)
{
    return Get(Host(), StandInService::kContentPort, path, {});
}

int ServiceFixture::Administer(const std::vector<std::string>& args)
{
    // Every part is wrapped in single quotes for the shell, and all output is discarded. The
    // result is -1 when the program did not exit normally, for example when a signal killed it.
    std::string command
        = "'" + StandInService::ProgramPath() + "' --data '" + m_service.DataDir().string() + "'";
    if (!m_databaseUrl.empty())
        command += " --database '" + m_databaseUrl + "'";
    for (const auto& a : args)
        command += " '" + a + "'";
    command += " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ServiceFixture::Rows(const std::string& sql)
{
    std::vector<std::string> rows;
    // An empty URL means SQLite: kestrix.db in the data folder is opened read-only. A failed open
    // or prepare gives no rows, and NULL columns become empty strings.
    if (m_databaseUrl.empty()) {
        sqlite3* db = nullptr;
        const auto file = m_service.DataDir() / "kestrix.db";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    std::string row;
                    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                        const unsigned char* text = sqlite3_column_text(stmt, i);
                        row += (i ? "|" : "") + std::string(text ? (const char*)text : "");
                    }
                    rows.push_back(row);
                }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return rows;
    }
    // The output is split on newlines. For "a\nb\n" this gives two rows and no empty third one,
    // and empty output gives no rows.
    const std::string out = SharedPostgres()->Query(m_databaseUrl, sql);
    for (std::size_t start = 0; start < out.size();) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        rows.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

} // namespace kx::test
