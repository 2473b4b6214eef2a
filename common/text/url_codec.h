#pragma once
// How typed values travel inside service requests, shared by the client and the stand-in
// service so both sides agree byte for byte.
//
// A command is the value of the query parameter "http" of a service script. The service URL-
// decodes that parameter once (outer decoding), splits the result at "&" into key=value pairs
// and URL-decodes each value once more (inner decoding, "+" left as it is). The client keeps
// plain values exactly as they are (letters, digits, Chinese bytes, spaces) and escapes only
// the characters that would change the request's structure, twice, so that the outer decoding
// leaves a "%XX" that the inner decoding turns back into the typed character.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Escapes '%', '&', '#', '+', '=', '?', '"' and control characters of a value placed inside a
// command ("a&b" → "a%2526b"); everything else is kept byte for byte.
std::string EncodeCommandValue(std::string_view value);

// Escapes the same characters once ("a&b" → "a%26b"), for parameters sent with plain "&"
// separators straight in a query string or inside a form-posted command.
std::string EncodeQueryValue(std::string_view value);

// Form encoding of a posted field: ASCII letters and digits as they are, space as "+", every
// other byte as "%" and two upper-case hexadecimal digits.
std::string FormEncode(std::string_view bytes);

// Decodes %XX sequences (a malformed one is kept as it stands); with plusIsSpace a "+"
// becomes a space.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// A command as the service reads it: "shttp.NAME?k=v&k=v" after outer decoding.
struct ParsedCommand {
    std::string name; // "login_in", "getinfo_search", ...
    std::vector<std::pair<std::string, std::string>> params; // in order, values decoded
    // The value of the first parameter named `key`, or nullptr.
    const std::string* Find(std::string_view key) const;
};

// Parses an outer-decoded command text. The name ends at the first '?'; further '?' right
// after it are skipped (one command is sent as "shttp.pw_edit??uid="). Pairs without '='
// get an empty value. Returns false when the text does not start with "shttp.".
bool ParseCommand(std::string_view text, ParsedCommand& out);

} // namespace kx
