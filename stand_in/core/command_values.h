#pragma once
// Checks and conversions of the values that arrive in commands and forms.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kx::standin {

// A decimal integer, optionally signed, of at most 18 digits, nothing else.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// "1,2,3": ids joined by ","; empty pieces are skipped. Nothing when a piece is not a positive
// integer or there are more than `maxIds` ids.
std::optional<std::vector<std::int64_t>> ParseIdList(
    std::string_view text, std::size_t maxIds = 1000);

// Account names: 1 to 32 ASCII letters and digits.
bool IsValidAccountName(std::string_view name);
// Passwords: 6 to 64 bytes without control characters.
bool IsValidPassword(std::string_view password);
// The e-mail rule of the sign-up form: exactly one "@", neither first nor last; after it at
// least 3 characters with a "." that is neither first nor last of that part. At most 100 bytes.
bool IsValidMail(std::string_view mail);
// Mobile numbers: exactly 11 digits.
bool IsValidMobile(std::string_view mobile);

} // namespace kx::standin
