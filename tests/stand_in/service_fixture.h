#pragma once
// A running kestrix-service for one test, with helpers that send commands the way the client
// builds them: "shttp." + name + "?" + pairs joined by "%26", values escaped with
// EncodeCommandValue, spaces of the whole command as "%20".
//
// With the environment variable KX_TEST_POSTGRES=1 (the ctest entries labelled "postgres") every
// service keeps its data in an empty PostgreSQL database of its own (--database), on a server
// the test program starts once (tests/support/postgres); otherwise in SQLite.

#include "http_probe.h"
#include "stand_in_service.h"
#include "test_pki.h"
#include "test_postgres.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kx::test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string ClientCommand(const std::string& name, const Pairs& pairs);

// Local time `seconds` from now as "yyyy-MM-dd HH:mm:ss", the form reminder plans are sent in.
std::string DateTimeFromNow(int seconds);

// Whether this run keeps the services' data in PostgreSQL (KX_TEST_POSTGRES=1).
bool UsePostgres();
// The PostgreSQL server of this test program, started on first use; nullptr when it cannot start
// (a failed test says why).
testsupport::TestPostgres* SharedPostgres(std::string* error = nullptr);
// ["--database", URL of a new empty database] with PostgreSQL, else nothing.
std::vector<std::string> DatabaseArgs(std::string* url = nullptr);

struct Session {
    long long uid = 0;
    std::string script; // "/s/<token>/cmd.php"
    std::string token;
    std::vector<std::string> fields;
};

class ServiceFixture : public ::testing::Test {
protected:
    // With `pki`, the service serves HTTPS with a certificate of that authority for its address,
    // and every probe goes over TLS.
    explicit ServiceFixture(
        std::vector<std::string> extraArgs = {}, testsupport::TestPki* pki = nullptr);
    void SetUp() override;
    void TearDown() override;

    // The login command's reply body.
    std::string LoginReply(const std::string& user, const std::string& password);
    // Logs in and checks that it worked.
    Session LogIn(const std::string& user = testsupport::StandInService::kDemoUser,
        const std::string& password = testsupport::StandInService::kDemoPassword);
    ProbeResponse Run(const Session& session, const std::string& command,
        const Headers& headers = ClientHeaders());
    // Runs and expects HTTP 200; answers the body.
    std::string Ok(const Session& session, const std::string& command);
    ProbeResponse PostNote(
        const Session& session, const std::string& command, const std::string& sessionField);
    ProbeResponse Content(const std::string& path);
    // Runs kestrix-service once with --data of this service and the given arguments; its exit code.
    int Administer(const std::vector<std::string>& args);

    const std::string& Host() const { return m_service.Host(); }
    // The service's tables, one row a line, columns joined by '|': in SQLite or PostgreSQL.
    std::vector<std::string> Rows(const std::string& sql);

    std::string m_databaseUrl; // with PostgreSQL
    testsupport::TestPki* m_pki;
    // With TLS: the files the service was started with.
    std::shared_ptr<testsupport::TestPki::Issued> m_certificate;
    testsupport::StandInService m_service;
};

} // namespace kx::test
