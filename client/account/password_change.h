#pragma once
// What the account window makes of the service's answer to a password change.

#include "text/gb_text.h"

#include <string_view>

namespace kx {

enum class PasswordChangeOutcome {
    Changed,         // "0"
    PasswordRefused, // "1": the new password does not meet the service's rules
    ContactRefused,  // "2": the mobile number or e-mail address was refused
    Refused,         // any other answer
};

struct PasswordChangeReply {
    PasswordChangeOutcome outcome = PasswordChangeOutcome::Refused;
    // For an answer that is neither empty nor a bare number: the service's own words.
    GbString reason;
};

// Reads the trimmed reply of pw_edit.
PasswordChangeReply ReadPasswordChangeReply(std::string_view reply);

} // namespace kx
