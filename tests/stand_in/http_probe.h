#pragma once
// A raw HTTP/1.1 client for the service tests: sends exactly the bytes given (no encoding, no
// normalising) on a fresh connection and reads the answer until the server closes it. After
// UseTlsForProbes every connection is TLS, verified against the given CA file.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::test {

struct ProbeResponse {
    int status = 0; // 0: no HTTP answer
    std::string head;
    std::string body;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// Empty: plain HTTP again.
void UseTlsForProbes(const std::string& caFile);

// The two identifying headers the client sends.
Headers ClientHeaders();

ProbeResponse SendRaw(
    const std::string& host, int port, std::string_view bytes, int timeoutMs = 10000);
// Sends `first`, waits up to `waitMs` for an interim answer ("100 Continue"), then sends `second`
// and reads the rest. The result's status is that of the first answer; `body` holds everything
// after its head (the final answer included).
ProbeResponse SendInTwoParts(
    const std::string& host, int port, std::string_view first, std::string_view second, int waitMs);
ProbeResponse Get(const std::string& host, int port, std::string_view target,
    const Headers& headers = ClientHeaders());
ProbeResponse Post(const std::string& host, int port, std::string_view target,
    std::string_view body, const Headers& headers);

// "%XX" for every byte that is not a letter or digit (a GB2312 value in a URL).
std::string HexEscape(std::string_view bytes);

} // namespace kx::test
