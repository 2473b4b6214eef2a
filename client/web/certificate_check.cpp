#include "web/certificate_check.h"

#include <arpa/inet.h>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace kx {
namespace {

struct Freer {
    void operator()(X509* x) const { X509_free(x); }
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};

X509* FromDer(const std::string& der)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    return d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
}

bool IsAddress(const std::string& host)
{
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1
        || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

} // namespace

std::optional<HttpErrorKind> CheckServiceCertificate(
    const std::vector<std::string>& chain, const std::string& host, const std::string& caFile)
{
    if (chain.empty() || host.empty())
        return HttpErrorKind::TlsUntrusted;
    std::unique_ptr<X509_STORE, Freer> store(X509_STORE_new());
    if (caFile.empty() || !store || X509_STORE_load_file(store.get(), caFile.c_str()) != 1)
        return HttpErrorKind::TlsCaFile;
    std::unique_ptr<X509, Freer> leaf(FromDer(chain.front()));
    if (!leaf)
        return HttpErrorKind::TlsUntrusted;
    std::unique_ptr<STACK_OF(X509), Freer> sent(sk_X509_new_null());
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (X509* cert = FromDer(chain[i]); cert && !sk_X509_push(sent.get(), cert))
            X509_free(cert);

    std::unique_ptr<X509_STORE_CTX, Freer> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), sent.get()) != 1)
        return HttpErrorKind::TlsUntrusted;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    const bool nameSet = IsAddress(host) ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1
                                         : X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1;
    if (!nameSet)
        return HttpErrorKind::TlsWrongName;
    if (X509_verify_cert(context.get()) == 1)
        return std::nullopt;
    switch (X509_STORE_CTX_get_error(context.get())) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return HttpErrorKind::TlsExpired;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return HttpErrorKind::TlsWrongName;
    default:
        return HttpErrorKind::TlsUntrusted;
    }
}

} // namespace kx
