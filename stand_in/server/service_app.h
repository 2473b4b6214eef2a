#pragma once
// The four HTTP servers of the service on one address:
//   10011  /balance.php, /info.php (note form POST)
//   10012  /login.php, /s/<token>/cmd.php, /newloginZeph.php, /loginZeph.php
//   10021  /content/xml/..., /content/html/..., /zxkf.html, /css.css, /images/banner.svg
//   10009  /, /forgetPw.jsp, /stock.jsp
// The scripts on 10011 and 10012 answer 403 unless the request carries the two identifying
// header tokens (a Content-Type of the form type is also accepted, since the client keeps that
// value once it has posted a note). Every request goes to the access log. With a certificate in
// the options every port serves HTTPS instead.

#include "access_log.h"
#include "command_service.h"
#include "http_server.h"
#include "login_service.h"
#include "page_writer.h"
#include "service_context.h"
#include "tls_certificates.h"

#include <memory>
#include <string>
#include <vector>

namespace kx::standin {

class ServiceApp {
public:
    ServiceApp(ServiceContext& context, AccessLog& log);
    ~ServiceApp();
    ServiceApp(const ServiceApp&) = delete;
    ServiceApp& operator=(const ServiceApp&) = delete;

    // Binds every port on the host; on failure nothing stays bound and `error` says why.
    bool Bind(std::string& error);
    // Reads the certificate and key (again) for the connections to come; false (the old ones
    // stay) with `error` set when they cannot be used. True without TLS. Before Start with TLS.
    bool ReloadTls(std::string& error);
    // Starts answering requests: an accept thread and a worker pool per port.
    void Start();
    // Stops every server and waits for its threads.
    void Stop();

private:
    struct Port {
        int number;
        std::unique_ptr<HttpServer> server;
    };
    void SetUpBalancePort(HttpServer& server);
    void SetUpLoginPort(HttpServer& server);
    void SetUpContentPort(HttpServer& server);
    void SetUpWebPort(HttpServer& server);
    void SetUpCommon(HttpServer& server, bool checkHeaders);

    ServiceContext& m_context;
    AccessLog& m_log;
    LoginService m_login;
    CommandService m_commands;
    PageWriter m_pages;
    std::shared_ptr<TlsCertificates> m_tls;
    std::vector<Port> m_ports;
};

} // namespace kx::standin
