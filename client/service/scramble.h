#pragma once
// The disguise of the user name and remembered password in the settings file: each byte
// becomes two capital letters under a running key. It keeps the values from showing at a
// glance; it is not encryption.

#include "text/gb_text.h"

#include <string_view>

namespace kx {

// Any bytes → twice as many letters "A".."Z" (the first of each pair "A".."J").
std::string ScrambleText(std::string_view plain);

// The reverse; never fails: any input (lower case, digits, an odd length) gives some bytes.
GbString UnscrambleText(std::string_view scrambled);

} // namespace kx
