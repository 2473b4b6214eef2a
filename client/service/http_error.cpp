#include "service/http_error.h"

#include <curl/curl.h>

namespace kx {

HttpError::HttpError(HttpErrorKind kind, const std::string& message, int status)
    : std::runtime_error(message)
    , m_kind(kind)
    , m_status(status)
{
}

HttpErrorKind TransferFailureKind(int curlCode, bool viaProxy)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpErrorKind::Timeout;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return HttpErrorKind::Proxy;
    case CURLE_COULDNT_CONNECT:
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
