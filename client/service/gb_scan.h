#pragma once
// Fast searches over GBK text that find bytes only where a character starts: the second byte
// of a double-byte character never matches. Used by the reply readers, which walk megabytes.
//
// The rule behind them: a byte below 0x81 is never a first byte, so a character always starts
// right after one; within a run of bytes 0x81 and above, characters pair up from the start of
// the run. A byte therefore starts a character exactly when the run of bytes >= 0x81 just
// before it (counted from a known character start) has even length.

#include <cstddef>
#include <string_view>

namespace kx {

// The first position at or after `from` (a character start) where a character starts with a
// byte of code 0 to 32 or with `delimiter`; text.size() when there is none.
std::size_t FindFieldEnd(std::string_view text, std::size_t from, char delimiter);

// The first position at or after `from` (a character start) where a character starts with
// byte `a` or byte `b`; text.size() when there is none.
std::size_t FindCharStart(std::string_view text, std::size_t from, char a, char b);

} // namespace kx
