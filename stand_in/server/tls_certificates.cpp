/*
 * Builds a new Boost.Asio server TLS context from the certificate chain and key files on each
 * Reload, and publishes it only when every step has succeeded. Until then, Current keeps answering
 * the previous context. OpenSSL's error queue supplies the message where no Asio error code
 * exists.
 */
#include "tls_certificates.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace kx::standin {
namespace ssl = boost::asio::ssl;

namespace {

// Drains OpenSSL's per-thread error queue and keeps the text of its last entry. An empty queue
// answers "unknown error" rather than an empty message.
std::string OpenSslError()
{
    std::string text;
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text = buffer; // the last one is the most specific
    }
    return text.empty() ? "unknown error" : text;
}

} // namespace

TlsCertificates::TlsCertificates(
    std::filesystem::path certificateChain, std::filesystem::path privateKey)
    : m_chain(std::move(certificateChain))
    , m_key(std::move(privateKey))
{
}

bool TlsCertificates::Reload(std::string& error)
{
    // Clears entries left by earlier calls on this thread, so that OpenSslError reports only what
    // this attempt caused.
    ERR_clear_error();
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1) {
        error = "cannot restrict TLS versions: " + OpenSslError();
        return false;
    }
    context->set_options(ssl::context::default_workarounds | ssl::context::no_compression);
    boost::system::error_code ec;
    context->use_certificate_chain_file(m_chain.string(), ec);
    if (ec) {
        error = "cannot read the certificate " + m_chain.string() + ": " + ec.message();
        return false;
    }
    context->use_private_key_file(m_key.string(), ssl::context::pem, ec);
    if (ec) {
        error = "cannot read the key " + m_key.string() + ": " + ec.message();
        return false;
    }
    if (SSL_CTX_check_private_key(native) != 1) {
        error = "the key " + m_key.string() + " does not belong to the certificate "
            + m_chain.string();
        // Leaves nothing in the queue for the next OpenSSL caller on this thread.
        ERR_clear_error();
        return false;
    }
    // Reached only after all checks have passed. Connections still holding the old context keep it
    // alive through their own shared_ptr copies.
    std::lock_guard lock(m_mutex);
    m_current = std::move(context);
    return true;
}

std::shared_ptr<ssl::context> TlsCertificates::Current() const
{
    std::lock_guard lock(m_mutex);
    return m_current;
}

} // namespace kx::standin
