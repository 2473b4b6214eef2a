// kestrix-service with a certificate: every port speaks HTTPS and nothing else, the addresses it
// hands out are https://, and SIGHUP takes a renewed certificate without a restart.

#include "client_reader.h"
#include "service_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <thread>

using namespace kx::test;
using kx::testsupport::StandInService;
using kx::testsupport::TestPki;

namespace {

class ServiceOverTls : public ServiceFixture {
protected:
    ServiceOverTls()
        : ServiceFixture({}, &m_authority)
    {
    }

    // Sends SIGHUP and waits for the service to say it has read its files again.
    std::string Reload()
    {
        const std::size_t before = m_service.Output().size();
        ::kill(m_service.Pid(), SIGHUP);
        for (int i = 0; i < 1000; ++i) {
            const std::string said = m_service.Output().substr(before);
            if (said.find('\n') != std::string::npos)
                return said;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    int CssStatus() { return Content("/css.css").status; }

    TestPki m_authority;
};

} // namespace

TEST_F(ServiceOverTls, EveryPortServesHttpsAndHandsOutHttpsAddresses)
{
    const std::string https = "https://" + Host();
    EXPECT_EQ(
        Get(Host(), StandInService::kBalancePort, "/balance.php?http=shttp.balance?version=3").body,
        https + ":10012");
    Session s = LogIn(); // checks the command script is https://HOST:10012/s/...
    ASSERT_FALSE(s.token.empty());
    const std::string uid = std::to_string(s.uid);

    // The note form over TLS, then a reminder on what it added: the poll's link is https too.
    EXPECT_EQ(PostNote(s,
                  "shttp.addinfo?uid=" + uid
                      + "&insert=1&type=5&htime=2026%2F5%2F1%209%3A30%3A00&title=601318&info=",
                  https + ":10012" + s.script)
                  .body,
        "1");
    auto stocks = ReadStocks(Ok(s, ClientCommand("getinfo_userstock", {{"uid", uid}})));
    ASSERT_FALSE(stocks.empty());
    const std::string at = DateTimeFromNow(-60);
    EXPECT_EQ(
        Ok(s,
            ClientCommand("notice_add",
                {{"uid", uid}, {"type", "5"}, {"infoid", std::to_string(stocks.back().id)},
                    {"date", at}, {"time", "9:30:00"}, {"issms", "0"}, {"iscall", "1"}, {"lv", "0"},
                    {"pernum", "1"}, {"per", "4"}, {"btime", at}, {"etime", at.substr(0, 10)}})),
        "1");
    auto call = ReadCall(Ok(s, ClientCommand("getinfo_call", {{"uid", uid}})));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->link, https + ":10009/stock.jsp?code=601318");

    // Content and web pages; the service page's links point at the content server over https.
    const ProbeResponse servicePage = Content("/zxkf.html");
    EXPECT_EQ(servicePage.status, 200);
    EXPECT_EQ(servicePage.body.find("http://" + Host()), std::string::npos);
    EXPECT_EQ(Get(Host(), StandInService::kWebPort, "/", {}).status, 200);

    // Plain HTTP gets no HTTP answer on any port.
    UseTlsForProbes({});
    for (int port : {StandInService::kBalancePort, StandInService::kLoginPort,
             StandInService::kContentPort, StandInService::kWebPort})
        EXPECT_EQ(Get(Host(), port, "/css.css").status, 0) << port;
}

TEST_F(ServiceOverTls, SighupTakesARenewedCertificateAndKeepsTheOldOneWhenTheNewIsBroken)
{
    ASSERT_EQ(CssStatus(), 200);
    TestPki renewedAuthority("renewed test CA");
    const auto renewed = renewedAuthority.Issue(Host());
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;

    // A broken file: the service says so and goes on with what it has.
    std::ofstream(m_certificate->certificate) << "not a certificate\n";
    EXPECT_NE(Reload().find("the old certificate stays"), std::string::npos);
    EXPECT_EQ(CssStatus(), 200);

    std::filesystem::copy_file(renewed.certificate, m_certificate->certificate, overwrite);
    std::filesystem::copy_file(renewed.key, m_certificate->key, overwrite);
    EXPECT_NE(Reload().find("certificate reloaded"), std::string::npos);
    EXPECT_EQ(CssStatus(), 0) << "the old authority no longer verifies";
    UseTlsForProbes(renewedAuthority.CaFile().string());
    EXPECT_EQ(CssStatus(), 200);
    EXPECT_TRUE(m_service.Running());
}

TEST_F(ServiceOverTls, CertificateOptionsAreCheckedAtStart)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"--tls-cert", m_certificate->certificate.string()}, 2},
        {{"--tls-key", m_certificate->key.string()}, 2},
        {{"--tls-cert", "/nonexistent/cert.pem", "--tls-key", m_certificate->key.string()}, 4},
        // the key of another certificate
        {{"--tls-cert", m_authority.Issue(Host()).certificate.string(), "--tls-key",
             m_certificate->key.string()},
            4},
    };
    for (auto& c : cases) {
        c.args.insert(c.args.end(), {"--host", "127.0.0.1"});
        EXPECT_EQ(Administer(c.args), c.exitCode) << c.args[1];
    }
}
