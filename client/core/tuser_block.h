#pragma once
// The 127-byte user record as the SMS assistant library receives it: packed, little-endian,
// with 32-bit references. A text is a reference to its first character, with its length in
// the 4 bytes before it and a reference count before that, and a NUL after it; a list is a
// reference to its first element, with its element count and a reference count before it.
// Empty texts and lists are null references. The block and everything it references live in
// one mapping below 4 GiB so the references fit 32 bits; the reference counts are -1, marking
// the memory as the client's own, never to be released by the receiver.

#include "core/client_state.h"

#include <cstddef>
#include <cstdint>

namespace kx {

class TUserBlock {
public:
    static constexpr std::size_t kSize = 127;
    // Element sizes of the lists.
    static constexpr std::size_t kUserStockSize = 21;
    static constexpr std::size_t kCollectSize = 25;
    static constexpr std::size_t kNoticeSize = 65;
    static constexpr std::size_t kUserInfoSize = 37;

    explicit TUserBlock(const TUser& user);
    ~TUserBlock();
    TUserBlock(const TUserBlock&) = delete;
    TUserBlock& operator=(const TUserBlock&) = delete;

    // False when no memory below 4 GiB could be had; Data() is then null.
    bool Valid() const { return m_base != nullptr; }
    const unsigned char* Data() const { return m_base; }
    // The address of the block as the 32-bit reference the receiver sees.
    std::uint32_t Address() const;

private:
    unsigned char* m_base = nullptr;
    std::size_t m_mapped = 0;
};

} // namespace kx
