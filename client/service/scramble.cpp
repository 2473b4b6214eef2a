/*
 * Disguises bytes as pairs of capital letters and turns them back. Each byte is XORed with the
 * high byte of a 16-bit running key. The key then moves on from the scrambled byte, so both
 * directions stay in step only when pairs are read in the order they were written.
 */
#include "service/scramble.h"

#include <cstdint>

namespace kx {
namespace {

// Fixed once for every installation: changing them makes stored values read back as
// unrelated bytes.
constexpr std::uint16_t kStartKey = 0x3A7D;
constexpr std::uint16_t kMultiplier = 0x6F2B;
constexpr std::uint16_t kAddend = 0x1C59;

std::uint16_t NextKey(std::uint16_t key, std::uint8_t c)
{
    return static_cast<std::uint16_t>((c + key) * kMultiplier + kAddend);
}

} // namespace

std::string ScrambleText(std::string_view plain)
{
    std::string out;
    out.reserve(plain.size() * 2);
    std::uint16_t key = kStartKey;
    for (char ch : plain) {
        auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ (key >> 8));
        key = NextKey(key, c);
        // c = 200 gives 'H' (200 / 26 = 7) and then 'S' (200 % 26 = 18).
        out += static_cast<char>('A' + c / 26);
        out += static_cast<char>('A' + c % 26);
    }
    return out;
}

GbString UnscrambleText(std::string_view scrambled)
{
    GbString out;
    out.reserve(scrambled.size() / 2);
    std::uint16_t key = kStartKey;
    for (std::size_t i = 0; i + 1 < scrambled.size(); i += 2) {
        int x = static_cast<unsigned char>(scrambled[i]) - 65;
        int y = static_cast<unsigned char>(scrambled[i + 1]) - 65;
        // Letters outside 'A'..'Z' give values outside 0..255, and the double modulo folds them
        // back into a byte. An odd last character is never read.
        auto c = static_cast<std::uint8_t>(((x * 26 + y) % 256 + 256) % 256);
        out += static_cast<char>(c ^ (key >> 8));
        key = NextKey(key, c);
    }
    return out;
}

} // namespace kx
