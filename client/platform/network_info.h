#pragma once
// What the client asks of the machine's network: whether it is connected at all, and the
// hardware address that identifies the machine to the service.

#include <optional>
#include <string>

namespace kx {

// True when some interface other than loopback is up and has an address. The environment
// variable KESTRIX_FORCE_ONLINE ("1" or "0") and SetOnlineOverride decide instead, for tests
// and for machines whose only network is a private one.
bool IsOnline();
void SetOnlineOverride(std::optional<bool> online);

// The first hardware address of a non-loopback interface as "XX-XX-XX-XX-XX-XX" (upper-case
// hexadecimal), or empty when the machine has none.
std::string ReadMachineId();

// Formats six bytes as above.
std::string FormatMachineId(const unsigned char bytes[6]);

} // namespace kx
