#pragma once
// One item of a channel list.

#include "text/gb_text.h"

#include <cstdint>

namespace kx {

struct InfoItem {
    std::int32_t id = 0; // names the content page and identifies the item in commands
    GbString title; // the text shown in the list

    friend bool operator==(const InfoItem&, const InfoItem&) = default;
};

} // namespace kx
