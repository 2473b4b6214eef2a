#pragma once
// What the service takes in the fields users type, and the words that tell the user the rule.
// Lengths are counted as the service counts them: in GB2312 bytes, a Chinese character being
// two. A field whose characters are all ASCII counts alike on both sides and carries its limit
// as a maximum length; the others are checked before anything is sent.

#include "text/gb_text.h"

#include <cstddef>
#include <string_view>

namespace kx::field {

// Login name: the login answers "用户不存在！" beyond this; account names are ASCII.
inline constexpr int kLoginNameMax = 64;

// Sign-up user name: 1 to 32 letters and digits.
inline constexpr int kAccountNameMax = 32;
inline constexpr char kAccountNameRule[] = "用户帐号最多32个字母或数字";

// Passwords chosen at sign-up or in a password change: 6 to 64 bytes, no control characters.
inline constexpr std::size_t kPasswordMin = 6;
inline constexpr std::size_t kPasswordMax = 64;
inline constexpr char kPasswordLengthRule[] = "密码长度为6到64个字符（一个汉字算2个字符）";
inline constexpr char kPasswordControlRule[] = "密码不能含有制表符等控制字符";

// E-mail address: at most 100 bytes.
inline constexpr std::size_t kMailMax = 100;
inline constexpr char kMailLengthRule[] = "邮箱地址不能超过100个字符（一个汉字算2个字符）";

// Mobile number: exactly 11 digits (in the account window it may stay empty).
inline constexpr int kMobileLength = 11;
inline constexpr char kMobileRule[] = "手机号码长度为11位!";

// Search word: at most 200 bytes.
inline constexpr std::size_t kSearchWordMax = 200;
inline constexpr char kSearchWordRule[] = "查询条件不能超过200个字符（一个汉字算2个字符）";

// Note editor: a title (or stock name or code) of at most 200 bytes, trimmed, and a remark of at
// most 4000 bytes as sent, each line break written "huiche".
inline constexpr std::size_t kNoteTitleMax = 200;
inline constexpr std::size_t kNoteRemarkMax = 4000;
inline constexpr char kNoteTitleRule[] = "标题不能超过200个字符（一个汉字算2个字符）";
inline constexpr char kNoteRemarkRule[]
    = "备注不能超过4000个字符（一个汉字算2个字符，每次换行算6个字符）";

// The rule a new password (GB2312 bytes) breaks, or nullptr when it keeps them.
inline const char* BrokenPasswordRule(std::string_view password)
{
    if (password.size() < kPasswordMin || password.size() > kPasswordMax)
        return kPasswordLengthRule;
    for (unsigned char c : password)
        if (c < 0x20 || c == 0x7F)
            return kPasswordControlRule;
    return nullptr;
}

} // namespace kx::field
