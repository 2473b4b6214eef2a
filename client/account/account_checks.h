#pragma once
// The checks and text readings of the account dialogs that need no window: the sign-up's
// e-mail address check and the proxy dialog's reading of the desktop's proxy-list text.

#include <string>
#include <string_view>

namespace kx {

// Exactly one "@", neither first nor last; after it at least 3 characters holding a "."
// whose first occurrence is neither the first nor the last character of that part.
bool IsValidMailAddress(std::string_view address);

struct ProxyAddress {
    std::string server;
    int port = 0; // 0: no proxy found
};

// Reads a proxy-list text: with "http=" in it, the part after that "=" up to the next ";";
// then the server is the text before the first ":" and the port the whole number after it (0
// when that is not a whole number). Without ":" the port is 0 and the server empty.
ProxyAddress ReadHttpProxyFromList(std::string_view text);

} // namespace kx
