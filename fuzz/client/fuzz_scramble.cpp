// The disguise of the remembered credentials.
//
// Properties:
//  - any bytes disguise into twice as many capital letters, the first of each pair "A".."J",
//    and come back unchanged;
//  - any text unscrambles without fail into half as many bytes (rounded down), and a text in
//    the disguise's own form disguises back into itself.

#include "check.h"
#include "service/scramble.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string scrambled = kx::ScrambleText(bytes);
    Check(scrambled.size() == 2 * bytes.size());
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        const char c = scrambled[i];
        Check(c >= 'A' && c <= (i % 2 == 0 ? 'J' : 'Z'));
    }
    Check(kx::UnscrambleText(scrambled) == bytes);

    const std::string plain = kx::UnscrambleText(bytes);
    Check(plain.size() == bytes.size() / 2);
    bool ownForm = bytes.size() % 2 == 0;
    for (std::size_t i = 0; ownForm && i < bytes.size(); i += 2) {
        const int x = bytes[i] - 'A';
        const int y = bytes[i + 1] - 'A';
        ownForm = x >= 0 && x < 26 && y >= 0 && y < 26 && x * 26 + y < 256;
    }
    if (ownForm)
        Check(kx::ScrambleText(plain) == bytes);
    return 0;
}
