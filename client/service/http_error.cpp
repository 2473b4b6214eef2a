#include "service/http_error.h"

namespace kx {

HttpError::HttpError(HttpErrorKind kind, const std::string& message, int status)
    : std::runtime_error(message)
    , m_kind(kind)
    , m_status(status)
{
}

} // namespace kx
