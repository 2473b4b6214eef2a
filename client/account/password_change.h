#pragma once
// What the account window does with the service's answer to a password change, and keeping a
// remembered password in step with the service.

#include "text/gb_text.h"

#include <string_view>

namespace kx {

struct TDe;

enum class PasswordChangeOutcome {
    Changed, // "0"
    PasswordRefused, // "1": the new password does not meet the service's rules
    ContactRefused, // "2": the mobile number or e-mail address was refused
    Refused, // any other answer
};

struct PasswordChangeReply {
    PasswordChangeOutcome outcome = PasswordChangeOutcome::Refused;
    // For an answer that is neither empty nor a bare number: the service's own words.
    GbString reason;
};

// Reads the trimmed reply of pw_edit.
PasswordChangeReply ReadPasswordChangeReply(std::string_view reply);

// After a change the service accepted: when the password of the logged-in user is remembered,
// the new password replaces it where the login keeps it (saved_passwords.h). A password that
// was not remembered stays unremembered. Answers whether it wrote.
bool RememberChangedPassword(const TDe& state, std::string_view newPassword);

} // namespace kx
