#include "run_as.h"

#include <grp.h>
#include <unistd.h>

namespace kx::test {

bool RunningAsRoot() { return ::geteuid() == 0; }

std::string UnprivilegedUser() { return "nobody"; }

std::string UnprivilegedGroup() { return ::getgrnam("nogroup") ? "nogroup" : "nobody"; }

} // namespace kx::test
