/*
 * Builds the error that the shared client raises and sorts libcurl's failure codes into its kinds.
 * TransferFailureKind reads a CURLcode, whether a proxy was used, and OpenSSL's verdict on the
 * certificate. IsTlsFailure groups the kinds that are about encryption.
 */
#include "service/http_error.h"

#include <curl/curl.h>

namespace kx {

HttpError::HttpError(HttpErrorKind kind, const std::string& message, int status)
    : std::runtime_error(message)
    , m_kind(kind)
    , m_status(status)
{
}

bool IsTlsFailure(HttpErrorKind kind)
{
    // The six kinds from TlsUntrusted through Insecure count as encryption failures; Timeout,
    // Proxy and every other kind do not.
    switch (kind) {
    case HttpErrorKind::TlsUntrusted:
    case HttpErrorKind::TlsExpired:
    case HttpErrorKind::TlsWrongName:
    case HttpErrorKind::TlsCaFile:
    case HttpErrorKind::TlsFailed:
    case HttpErrorKind::Insecure:
        return true;
    default:
        return false;
    }
}

HttpErrorKind TransferFailureKind(int curlCode, bool viaProxy, long verifyResult)
{
    // OpenSSL's verification results (X509_V_ERR_...).
    constexpr long kUnspecified = 1, kNotYetValid = 9, kExpired = 10, kHostMismatch = 62,
                   kIpMismatch = 64;
    // The int is cast back to CURLcode; a value with no case here falls to Other.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_PEER_FAILED_VERIFICATION:
        // For example, a verify result of 10 gives TlsExpired, 62 or 0 gives TlsWrongName, and any
        // other value, such as 20, gives TlsUntrusted.
        if (verifyResult == kNotYetValid || verifyResult == kExpired)
            return HttpErrorKind::TlsExpired;
        // A chain that verified but does not name the host: libcurl's own name check, which
        // leaves the result unspecified.
        if (verifyResult == 0 || verifyResult == kUnspecified || verifyResult == kHostMismatch
            || verifyResult == kIpMismatch)
            return HttpErrorKind::TlsWrongName;
        return HttpErrorKind::TlsUntrusted;
    case CURLE_SSL_CACERT_BADFILE:
        return HttpErrorKind::TlsCaFile;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return HttpErrorKind::TlsFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpErrorKind::Timeout;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return HttpErrorKind::Proxy;
    case CURLE_COULDNT_CONNECT:
        // The same refused connection is the proxy's fault when viaProxy is set, since the proxy
        // was the host being dialled.
        return viaProxy ? HttpErrorKind::Proxy : HttpErrorKind::Unreachable;
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpErrorKind::Unreachable;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpErrorKind::TooLarge;
    default:
        return HttpErrorKind::Other;
    }
}

} // namespace kx
