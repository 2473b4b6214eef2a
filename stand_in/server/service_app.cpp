/*
 * Builds the service's four HTTP servers, gives each its routes, and binds, starts and stops them
 * as a group. Script handlers turn request parameters into a ScriptReply from the login or command
 * service and copy it into the response, mostly inside Guarded, which maps exceptions to 503 or
 * 500. The two script ports refuse requests that lack the configured header tokens, while the
 * content and web ports fill a bare 404 with the HTML not-found page. All four servers are handed
 * the same shared TlsCertificates object.
 */
#include "service_app.h"

#include "db_error.h"
#include "feed_writer.h"
#include "gb_text.h"

#include <algorithm>
#include <cstdio>

namespace kx::standin {
namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";
constexpr const char* kHtml = "text/html; charset=GB2312";
constexpr const char* kXml = "text/xml; charset=GB2312";

void Send(HttpResponse& res, const ScriptReply& reply)
{
    res.Set(reply.status, reply.body, reply.contentType);
}

// rfind from position 0 can only match at the start, so this is a prefix test that never scans the
// rest of the text.
bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Runs a script handler; database failures become 503 (busy) or 500.
template <typename Fn> void Guarded(HttpResponse& res, Fn&& fn)
{
    // Any exception escaping fn overwrites whatever the response holds: a DbError that reports
    // busy gives 503 "busy", every other failure 500, with the detail written to stderr and never
    // into the body.
    try {
        fn();
    } catch (const DbError& e) {
        std::fprintf(stderr, "kestrix-service: database: %s\n", e.what());
        res.Set(e.IsBusy() ? 503 : 500, e.IsBusy() ? "busy" : "internal error", "text/plain");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrix-service: %s\n", e.what());
        res.Set(500, "internal error", "text/plain");
    }
}

} // namespace

ServiceApp::ServiceApp(ServiceContext& context, AccessLog& log)
    : m_context(context)
    , m_log(log)
    , m_login(context)
    , m_commands(context)
    , m_pages(context.Urls().ContentBase())
{
    const int threads = context.Options().threads;
    // The order of these pushes fixes the indexes used just below: 0 balance, 1 login, 2 content,
    // 3 web. The balance and web ports keep four threads; only the login and content ports follow
    // the threads option.
    m_ports.push_back({ServiceUrls::kBalancePort, std::make_unique<HttpServer>(4)});
    m_ports.push_back({ServiceUrls::kLoginPort, std::make_unique<HttpServer>(threads)});
    m_ports.push_back({ServiceUrls::kContentPort, std::make_unique<HttpServer>(threads)});
    m_ports.push_back({ServiceUrls::kWebPort, std::make_unique<HttpServer>(4)});
    SetUpBalancePort(*m_ports[0].server);
    SetUpLoginPort(*m_ports[1].server);
    SetUpContentPort(*m_ports[2].server);
    SetUpWebPort(*m_ports[3].server);
    // TLS is attached after all routes are set, and every server receives the same shared
    // certificate object.
    if (context.Options().Tls()) {
        m_tls = std::make_shared<TlsCertificates>(
            context.Options().tlsCert, context.Options().tlsKey);
        for (auto& port : m_ports)
            port.server->SetTls(m_tls);
    }
}

// Stop waits for the servers' threads, so no handler capturing this can run once the members it
// uses are being destroyed.
ServiceApp::~ServiceApp() { Stop(); }

void ServiceApp::SetUpCommon(HttpServer& server, bool checkHeaders)
{
    // Logs each request with its final status; an empty target is written as "-" so that field is
    // never blank.
    server.SetLogger([this](const HttpRequest& req, const HttpResponse& res) {
        m_log.Write(
            req.remoteAddress, req.method, req.target.empty() ? "-" : req.target, res.status);
    });
    if (checkHeaders) {
        const std::string type = m_context.Options().contentTypeToken;
        const std::string version = m_context.Options().contentVersionToken;
        server.SetFilter([type, version](const HttpRequest& req, HttpResponse& res) {
            const std::string contentType = req.HeaderValue("Content-Type");
            // The filter returns false to pass the request on to its route and true after
            // answering 403 itself; it passes only with an accepted Content-Type (the configured
            // token, or anything starting with the form type) and an exact Content-Version match.
            const bool typeOk = contentType == type || StartsWith(contentType, kFormType);
            if (typeOk && req.HeaderValue("Content-Version") == version)
                return false;
            res.Set(403, "forbidden", "text/plain");
            return true;
        });
    } else {
        // Only a 404 is rewritten: the content handlers set status 404 with no body and rely on
        // this page to supply it.
        server.SetErrorPage([this](const HttpRequest&, HttpResponse& res) {
            if (res.status == 404)
                res.Set(404, m_pages.NotFoundPage(), kHtml);
        });
    }
}

void ServiceApp::SetUpBalancePort(HttpServer& server)
{
    SetUpCommon(server, true);
    server.Get("/balance.php", [this](const HttpRequest& req, HttpResponse& res) {
        const std::string* command = req.Param("http");
        Send(res,
            command ? m_login.BalanceScript(*command) : ScriptReply::Error(400, "missing command"));
    });
    server.Post("/info.php", [this](const HttpRequest& req, HttpResponse& res) {
        const std::string* command = req.Param("http");
        // The note is taken only as a form POST that carries http; anything else is answered 400
        // before the command service is called.
        if (!command || !StartsWith(req.HeaderValue("Content-Type"), kFormType)) {
            Send(res, ScriptReply::Error(400, "missing form"));
            return;
        }
        Guarded(res, [&] {
            Send(res, m_commands.Note(*command, req.ParamValue("session"), NowWallTime()));
        });
    });
}

void ServiceApp::SetUpLoginPort(HttpServer& server)
{
    SetUpCommon(server, true);
    // A session's commands take turns with everyone else's, and one session runs on at most a
    // quarter of the handler threads: one user's flood of searches neither queues ahead of
    // another user's login nor takes the processor time it needs.
    const auto quarter = static_cast<std::size_t>(std::max(1, m_context.Options().threads / 4));
    server.SetFairnessKey(
        [](const HttpRequest& req) {
            // Command paths are keyed by the 32 characters after "/s/", which the command route
            // requires to be hex; every other request, login and sign-up included, is keyed by the
            // client address.
            if (req.path.rfind("/s/", 0) == 0)
                return "session " + req.path.substr(3, 32);
            return "address " + req.remoteAddress;
        },
        quarter);
    server.Get("/login.php", [this](const HttpRequest& req, HttpResponse& res) {
        const std::string* command = req.Param("http");
        if (!command) {
            Send(res, ScriptReply::Error(400, "missing command"));
            return;
        }
        Guarded(res, [&] { Send(res, m_login.LoginScript(*command, NowWallTime())); });
    });
    server.Get(R"(/s/([0-9a-f]{32})/cmd\.php)", [this](const HttpRequest& req, HttpResponse& res) {
        const std::string* command = req.Param("http");
        if (!command) {
            Send(res, ScriptReply::Error(400, "missing command"));
            return;
        }
        // matches holds capture groups from index 0, so matches[0] is the 32-hex-digit token from
        // the path, passed on with the command.
        Guarded(res, [&] { Send(res, m_commands.Run(req.matches[0], *command, NowWallTime())); });
    });
    // One factory serves both sign-up scripts; only the partner flag differs, false for
    // newloginZeph.php and true for loginZeph.php.
    auto signUp = [this](bool partner) {
        return [this, partner](const HttpRequest& req, HttpResponse& res) {
            const std::string name = req.ParamValue("ua"), password = req.ParamValue("pw"),
                              mail = req.ParamValue("mail"), mobile = req.ParamValue("mobile");
            Guarded(res, [&] {
                Send(res, m_login.SignUp({name, password, mail, mobile}, partner, NowWallTime()));
            });
        };
    };
    server.Get("/newloginZeph.php", signUp(false));
    server.Get("/loginZeph.php", signUp(true));
}

void ServiceApp::SetUpContentPort(HttpServer& server)
{
    SetUpCommon(server, false);
    const DemoContent& content = m_context.Content();
    server.Get(R"(/content/xml/(tzrl|ckzx)/(\d{8})\.xml)",
        [&content](const HttpRequest& req, HttpResponse& res) {
            // matches[1] is the second capture, the eight-digit day; a value that does not parse
            // or lies outside the demo range becomes a bare 404 that the error page fills.
            auto day = ParseCompactDay(req.matches[1]);
            if (!day || !DemoContent::InRange(*day)) {
                res.status = 404;
                return;
            }
            Channel channel = req.matches[0] == "tzrl" ? Channel::Tzrl : Channel::Ckzx;
            res.Set(200, WriteFeed(content.DayItems(channel, *day)), kXml);
        });
    server.Get(
        R"(/content/xml/qzxx/(\d{6})\.xml)", [&content](const HttpRequest& req, HttpResponse& res) {
            auto month = ParseCompactMonth(req.matches[0]);
            if (!month || !DemoContent::InRange(*month)) {
                res.status = 404;
                return;
            }
            res.Set(200, WriteFeed(content.MonthItems(month->year, month->month)), kXml);
        });
    server.Get("/content/xml/jchg/jchg\\.xml", [&content](const HttpRequest&, HttpResponse& res) {
        res.Set(200, WriteFeed(content.JchgItems()), kXml);
    });
    server.Get(R"(/content/html/(tzrl|ckzx|qzxx|jchg)/(\d{1,10})\.html)",
        [this, &content](const HttpRequest& req, HttpResponse& res) {
            // At most ten digits reach stoll, so it cannot overflow; an item is served only under
            // the folder of its own channel, so a valid id under another folder is still 404.
            auto item = content.FindItem(std::stoll(req.matches[1]));
            if (!item || DemoContent::Folder(item->channel) != req.matches[0]) {
                res.status = 404;
                return;
            }
            res.Set(200, m_pages.ContentPage(*item, content.PageParagraphs(*item)), kHtml);
        });
    server.Get("/zxkf\\.html", [this](const HttpRequest&, HttpResponse& res) {
        res.Set(200, m_pages.ServicePage(DateOf(NowWallTime())), kHtml);
    });
    server.Get("/css\\.css", [](const HttpRequest&, HttpResponse& res) {
        res.Set(200, PageWriter::StyleSheet(), "text/css");
    });
    server.Get("/images/banner\\.svg", [](const HttpRequest&, HttpResponse& res) {
        res.Set(200, PageWriter::BannerSvg(), "image/svg+xml");
    });
}

void ServiceApp::SetUpWebPort(HttpServer& server)
{
    SetUpCommon(server, false);
    server.Get("/|/index\\.html", [this](const HttpRequest&, HttpResponse& res) {
        res.Set(200, m_pages.SiteIndexPage(), kHtml);
    });
    server.Get("/forgetPw\\.jsp", [this](const HttpRequest& req, HttpResponse& res) {
        res.Set(200, m_pages.ForgotPasswordPage(req.ParamValue("mobile").substr(0, 64)), kHtml);
    });
    server.Get("/stock\\.jsp", [this](const HttpRequest& req, HttpResponse& res) {
        // The search runs only when the code, cut to 40 bytes, is valid GB text; otherwise the
        // page is still a 200 listing no items. At most 30 results are requested.
        const std::string code = req.ParamValue("code").substr(0, 40);
        Guarded(res, [&] {
            std::vector<ItemRow> items;
            if (IsValidGb(code))
                items = m_context.Search().Search(GbToUtf8(code), NowWallTime(), 30);
            res.Set(200, m_pages.StockPage(code, items), kHtml);
        });
    });
}

bool ServiceApp::ReloadTls(std::string& error) { return !m_tls || m_tls->Reload(error); }

bool ServiceApp::Bind(std::string& error)
{
    const std::string& host = m_context.Options().host;
    for (auto& port : m_ports)
        if (!port.server->Bind(host, port.number, error))
            return false;
    return true;
}

void ServiceApp::Start()
{
    for (auto& port : m_ports)
        port.server->Start();
}

void ServiceApp::Stop()
{
    for (auto& port : m_ports)
        port.server->Stop();
}

} // namespace kx::standin
