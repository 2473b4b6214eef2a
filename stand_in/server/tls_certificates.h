#pragma once
// The certificate and key every port of the service serves HTTPS with. They are read at start
// and again on Reload (SIGHUP): connections that are open keep the context they began with, new
// ones get the new one, so a renewed certificate takes effect without dropping anyone.

#include <boost/asio/ssl/context.hpp>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace kx::standin {

class TlsCertificates {
public:
    TlsCertificates(std::filesystem::path certificateChain, std::filesystem::path privateKey);

    // Reads both files into a new context (TLS 1.2 and 1.3 only). On failure the context in use
    // stays and `error` says why.
    bool Reload(std::string& error);
    // The context for a new connection; null before the first successful Reload.
    std::shared_ptr<boost::asio::ssl::context> Current() const;

private:
    std::filesystem::path m_chain;
    std::filesystem::path m_key;
    mutable std::mutex m_mutex;
    std::shared_ptr<boost::asio::ssl::context> m_current;
};

} // namespace kx::standin
