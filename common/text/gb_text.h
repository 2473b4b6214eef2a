#pragma once
// GB2312 text as the service speaks it: byte strings in code page 936 (GBK, the superset
// that Windows calls GB2312). Everything exchanged with the service, stored in the settings
// file or counted in bytes stays a GbString; conversion to display text happens only at the
// widget boundary (gb_qstring.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

using GbString = std::string;

// A byte that starts a double-byte character in code page 936.
constexpr bool IsGbLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length in bytes (1 or 2) of the character that starts at text[pos]. A lead byte at the
// very end of the text counts as one byte.
inline std::size_t GbCharLength(std::string_view text, std::size_t pos)
{
    return (IsGbLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

// Code page 936 → UTF-8. Bytes that are not valid GBK become U+FFFD.
std::string GbToUtf8(std::string_view gb);

// UTF-8 → code page 936. Characters GBK cannot hold become '?'. For texts of our own making
// only: what a user typed goes through Utf8ToGbExact.
GbString Utf8ToGb(std::string_view utf8);

// UTF-8 → code page 936 without loss: every character must have a code there that reads back
// as the same character (so the bytes pass IsValidGb and GbToUtf8 gives the text back).
// Otherwise nothing, and `unencodable` (when given) receives each character that has none,
// once, in the order of first appearance, as UTF-8; a byte sequence that is no UTF-8 counts as
// U+FFFD.
std::optional<GbString> Utf8ToGbExact(
    std::string_view utf8, std::vector<std::string>* unencodable = nullptr);

// True when every byte sequence of the text is valid GBK and names a character.
bool IsValidGb(std::string_view gb);

// Removes spaces and control characters (codes 0 to 32) at both ends.
std::string_view TrimView(std::string_view text);
inline std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

// Replaces every occurrence of `from` by `to`, left to right, without rescanning replaced
// text. Matches start only on whole characters: the second byte of a double-byte character
// never begins one.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace kx
