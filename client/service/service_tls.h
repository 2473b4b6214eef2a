#pragma once
// Encrypted connections to the service: whether the service is reached over HTTPS, and the
// certificate authorities trusted for it besides the system's. Set once from the settings file
// (and again from the proxy dialog); every transfer to the service (the shared HTTP client and
// the feed reader) takes it from here, and every address of the service is built with
// ServiceScheme().
//
// With HTTPS on, no request goes out as plain HTTP: an http:// address, whoever built it (a
// balance reply or a command script handed out by the service), is refused before anything is
// sent, redirects may lead to https:// only, and certificates are always verified (chain, name,
// dates) against the system's store plus the extra file. There is no way to skip verification.

#include "service/proxy_settings.h"

#include <curl/curl.h>
#include <string>
#include <string_view>

namespace kx {

enum class HttpErrorKind;

void SetServiceTls(const ServiceTls& tls);
ServiceTls CurrentServiceTls();

// "https://" or "http://".
const char* ServiceScheme();

// Whether `url` begins with the scheme `scheme` ("https") followed by "://", in any letter case.
bool HasScheme(std::string_view url, std::string_view scheme);

// With HTTPS on, raises HttpError (kind Insecure) for an address that is not https://.
void RequireServiceScheme(std::string_view url);

// The kind of a failed transfer to the service (TransferFailureKind), where with HTTPS on a
// redirect to a plain address is refused as Insecure.
HttpErrorKind ServiceFailureKind(int curlCode, bool viaProxy, long verifyResult);

// The libcurl functions of the caller (the shared client opens libcurl at run time).
using CurlSetopt = CURLcode (*)(CURL*, CURLoption, ...);
using CurlGetinfo = CURLcode (*)(CURL*, CURLINFO, ...);

// Sets the protocols and certificate checks of a transfer after the current setting. Raises
// HttpError (kind TlsCaFile) when the extra file cannot be read.
void ConfigureTransferTls(CURL* easy, CurlSetopt setopt, CurlGetinfo getinfo);

} // namespace kx
