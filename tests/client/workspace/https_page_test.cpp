// Service pages over HTTPS in the embedded browser: a certificate of the settings' own
// authority (servicecafile) is trusted, one of an unknown authority or an expired one is refused
// and the page shows the client's own message, never the browser's error page.
#include "page_text.h"
#include "service/error_text.h"
#include "service/service_tls.h"
#include "stand_in_service.h"
#include "test_pki.h"
#include "web/content_page.h"

#include <QWebEngineView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kx {
namespace {

using testsupport::StandInService;
using testsupport::TestPki;

TEST(HttpsServicePages, TrustTheSettingsAuthorityAndShowTheClientsOwnRefusal)
{
    // stranger is a second, separate authority whose certificates the client is never told to
    // trust.
    TestPki pki, stranger("an authority the client does not know");
    struct Case {
        const char* what;
        std::function<TestPki::Issued(const std::string&)> issue;
        QString expected;
    } cases[] = {
        {"own authority", [&](const std::string& host) { return pki.Issue(host); },
            QStringLiteral("资讯已更新")},
        {"unknown authority", [&](const std::string& host) { return stranger.Issue(host); },
            NetworkFailureText(HttpErrorKind::TlsUntrusted)},
        {"expired",
            [&](const std::string& host) {
                // Both validity offsets lie in the past, so the certificate has already expired.
                return pki.Issue(host, -30 * TestPki::kDay, -TestPki::kDay);
            },
            NetworkFailureText(HttpErrorKind::TlsExpired)},
    };
    for (const auto& c : cases) {
        StandInService::Options options;
        options.scheme = "https";
        options.hostArgs = [&c](const std::string& host) {
            const TestPki::Issued issued = c.issue(host);
            return std::vector<std::string> {
                "--tls-cert", issued.certificate.string(), "--tls-key", issued.key.string()};
        };
        StandInService service(options);
        ASSERT_TRUE(service.Start()) << service.Error();
        // The client trusts only pki's CA file, in every case; the reset after the loop keeps this
        // setting from reaching later tests.
        SetServiceTls({true, pki.CaFile().string()});

        QWebEngineView view;
        auto* page = new ContentPage(ContentPage::Links::InView, &view);
        view.setPage(page);
        view.resize(600, 400);
        view.show();
        view.load(
            QUrl(QString::fromStdString(service.Url(StandInService::kContentPort, "/zxkf.html"))));
        // Waits up to 15 s for the expected text to appear.
        const QString text = test::WaitForPageText(*view.page(), c.expected, 15000);
        EXPECT_TRUE(text.contains(c.expected)) << c.what << ": " << text.toStdString();
        // Refusal messages begin with 无法 and must make up the whole page. The trusted page must
        // hold more than the expected text alone.
        EXPECT_EQ(text.trimmed() == c.expected, c.expected.startsWith(QStringLiteral("无法")))
            << c.what << ": only the client's message, nothing of the browser's";
    }
    SetServiceTls({});
}

} // namespace
} // namespace kx
