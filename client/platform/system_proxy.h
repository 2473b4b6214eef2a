#pragma once
// The desktop's proxy setting as the proxy-list text the proxy dialog reads: "host:port" for
// one proxy for every protocol, or "http=host:port;https=host:port" per protocol. Empty when
// the desktop names no proxy server.

#include <optional>
#include <string>
#include <string_view>

namespace kx {

// http_proxy / HTTP_PROXY first, then GNOME's manual proxy (through gsettings).
std::string SystemProxyListText();

// "http://user:secret@host:port/" (or "host:port") → "host:port"; the port defaults to 80
// (443 for https://) when the value names none. Empty for an empty or unusable value.
std::string ProxyListFromEnvironmentValue(std::string_view value);

// Tests put their own answer here; nullopt asks the desktop again.
void SetSystemProxyOverride(std::optional<std::string> text);

} // namespace kx
