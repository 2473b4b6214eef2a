#pragma once
// Fast searches over GBK text that find bytes only where a character starts: the second byte
// of a double-byte character never matches. Used by the reply readers, which walk megabytes.
//
// The rule behind them: a lead byte (0x81 to 0xFE) takes the byte after it, whatever that is,
// and any other byte is a character by itself. Walking forward from a known character start,
// characters therefore pair up from the start of each run of lead bytes; the searches work
// this out sixteen bytes at a time.

#include <cstddef>
#include <string_view>

namespace kx {

// The first position at or after `from` (a character start) where a character starts with a
// byte of code 0 to 32 or with `delimiter`; text.size() when there is none.
std::size_t FindFieldEnd(std::string_view text, std::size_t from, char delimiter);

// The first position at or after `from` (a character start) where a character starts with
// byte `a` or byte `b`; text.size() when there is none.
std::size_t FindCharStart(std::string_view text, std::size_t from, char a, char b);

// The first position at or after `from` holding CR, LF, TAB or space; text.size() when there
// is none. None of these bytes can be the second byte of a character, so any position will do
// for `from` and no character walk is needed.
std::size_t FindBreakOrSpace(std::string_view text, std::size_t from);

// How many bytes of `text` equal `byte`, wherever they stand.
std::size_t CountByte(std::string_view text, char byte);

} // namespace kx
