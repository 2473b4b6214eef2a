#pragma once
// The embedded browser's second opinion on a service certificate it could not verify itself:
// Chromium trusts the system's authorities only, so a service whose certificate comes from the
// authorities of the settings' servicecafile is checked here, with OpenSSL, the way the HTTP
// client checks it (chain, name, dates).

#include "service/http_error.h"

#include <optional>
#include <string>
#include <vector>

namespace kx {

// Whether `chain` (DER, the server's certificate first, then what the server sent with it)
// leads to an authority of `caFile` (PEM), names `host` (a DNS name or an IP address) and is
// valid now. Nothing when it does; otherwise why not (TlsUntrusted, TlsExpired, TlsWrongName,
// TlsCaFile).
std::optional<HttpErrorKind> CheckServiceCertificate(
    const std::vector<std::string>& chain, const std::string& host, const std::string& caFile);

} // namespace kx
