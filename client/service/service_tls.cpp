/*
 * Keeps the HTTPS setting in one mutex-guarded, process-wide record and applies it to each libcurl
 * transfer. SetServiceTls stores the setting and the scheme helpers read it. ConfigureTransferTls
 * restricts the protocols, forces verification and, when an extra CA file is set, builds a
 * combined bundle that is cached until the setting changes.
 */
#include "service/service_tls.h"

#include "service/http_error.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace kx {
namespace {

struct Shared {
    std::mutex mutex;
    ServiceTls tls;
    // The system's bundle and the extra file joined, read once per setting.
    std::string bundle;
    // The caFile path the cached bundle was built for; empty means no bundle is cached.
    std::string bundleFor;
};

Shared& State()
{
    // A function-local static is built on first use, so callers on every thread share the same
    // record.
    static Shared shared;
    return shared;
}

bool ReadWhole(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

} // namespace

void SetServiceTls(const ServiceTls& tls)
{
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    // Any change to the setting, not only to caFile, drops the cached bundle, so the next transfer
    // rereads both files.
    if (!(s.tls == tls)) {
        s.bundle.clear();
        s.bundleFor.clear();
    }
    s.tls = tls;
}

ServiceTls CurrentServiceTls()
{
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    return s.tls;
}

const char* ServiceScheme() { return CurrentServiceTls().https ? "https://" : "http://"; }

bool HasScheme(std::string_view url, std::string_view scheme)
{
    // The scheme letters plus "://" must fit in url. Only url is folded to lower case, so scheme
    // must be passed in lower case.
    if (url.size() < scheme.size() + 3)
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    return url.substr(scheme.size(), 3) == "://";
}

void RequireServiceScheme(std::string_view url)
{
    if (!CurrentServiceTls().https || HasScheme(url, "https"))
        return;
    // Only the scheme and host go into the message: the rest may carry a session key.
    std::string_view shown = url.substr(0, url.find_first_of("/?#", url.find("://") + 3));
    throw HttpError(
        HttpErrorKind::Insecure, "Refused to send a request in the clear to " + std::string(shown));
}

HttpErrorKind ServiceFailureKind(int curlCode, bool viaProxy, long verifyResult)
{
    // With HTTPS on, https is the only allowed protocol, so an unsupported-protocol failure means
    // an address or redirect outside it.
    if (curlCode == CURLE_UNSUPPORTED_PROTOCOL && CurrentServiceTls().https)
        return HttpErrorKind::Insecure;
    return TransferFailureKind(curlCode, viaProxy, verifyResult);
}

void ConfigureTransferTls(CURL* easy, CurlSetopt setopt, CurlGetinfo getinfo)
{
    Shared& s = State();
    // The lock stays held while the files are read, so concurrent transfers build the bundle only
    // once.
    std::unique_lock lock(s.mutex);
    const ServiceTls tls = s.tls;
    const char* protocols = tls.https ? "https" : "http,https";
    setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (tls.caFile.empty())
        return;
    if (s.bundleFor != tls.caFile) {
        // The blob replaces the bundle libcurl would read: it holds the system's bundle first.
        std::string system;
        char* systemPath = nullptr;
        // If libcurl names no default bundle, or that file cannot be read, the blob holds only the
        // extra file.
        if (getinfo(easy, CURLINFO_CAINFO, &systemPath) == CURLE_OK && systemPath)
            ReadWhole(systemPath, system);
        std::string extra;
        if (!ReadWhole(tls.caFile, extra)
            || extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
            throw HttpError(
                HttpErrorKind::TlsCaFile, "Cannot read certificates from " + tls.caFile);
        s.bundle = system + "\n" + extra;
        s.bundleFor = tls.caFile;
    }
    // CURL_BLOB_COPY has libcurl keep its own copy, so a later rebuild of s.bundle does not change
    // this handle.
    curl_blob blob {s.bundle.data(), s.bundle.size(), CURL_BLOB_COPY};
    setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
}

} // namespace kx
