#pragma once
// Whom the proxy servers run as when a test starts them as root.

#include <string>

namespace kx::test {

bool RunningAsRoot();
std::string UnprivilegedUser(); // "nobody"
std::string UnprivilegedGroup(); // "nogroup" where it exists, else "nobody"

} // namespace kx::test
