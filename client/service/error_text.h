#pragma once
// The text of an error as the user reads it. A failed request is named in plain words first
// (无法连接服务器, 连接超时, ...), the technical detail after them; a reply that could not be read
// is quoted in the service's own text, GB2312; every other error speaks UTF-8.

#include "service/http_error.h"

#include <QString>

#include <exception>

namespace kx {

// The plain words for a failed request of this kind, without the detail; for an encrypted
// connection that could not be made, "无法建立加密连接：" and the reason.
QString NetworkFailureText(HttpErrorKind kind);

// What went wrong in a few words: the words of a failed request, or of a reply that could not
// be read; the error's own text for anything else.
QString FailureSummary(const std::exception& error);

// The summary, then (for a failed request) the detail on a line of its own.
QString ErrorText(const std::exception& error);

} // namespace kx
