// The access log's view of a request target.
//
// Properties:
//  - any target becomes one line of printable ASCII without spaces;
//  - a password planted anywhere in a target, behind any of the password keys in any letter
//    case and with its "=" and the "&" after it percent-encoded any number of times, never
//    reaches the line.

#include "check.h"
#include "log_masker.h"

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

// `c` percent-encoded `level` times: "=" at level 2 is "%253D".
std::string Encoded(char c, int level)
{
    if (level == 0)
        return std::string(1, c);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "%";
    for (int i = 1; i < level; ++i)
        out += "25";
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[c & 15];
    return out;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(text[i + k])) == word[k];
        if (same)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    static constexpr const char* kKeys[] = {"pw", "pwd", "passwd", "password"};
    static constexpr const char* kBefore[]
        = {"?", "&", "%26", "%3F", "%2526", "/", ";", "??", "%00"};
    const bool planted = provider.ConsumeBool();
    std::string key = kKeys[provider.ConsumeIntegralInRange(0, 3)];
    for (char& c : key)
        if (provider.ConsumeBool())
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* before = kBefore[provider.ConsumeIntegralInRange(0, 8)];
    const int eqLevel = provider.ConsumeIntegralInRange(0, 3);
    const int ampLevel = provider.ConsumeIntegralInRange(0, eqLevel);
    const bool ampAfter = provider.ConsumeBool();
    const std::string secret = "SECRET" + std::to_string(provider.ConsumeIntegral<std::uint16_t>());
    const std::string prefix = provider.ConsumeRandomLengthString(200);
    const std::string suffix = provider.ConsumeRemainingBytesAsString();

    std::string target = prefix;
    if (planted) {
        target += before + key + Encoded('=', eqLevel) + secret;
        if (ampAfter)
            target += Encoded('&', ampLevel);
        target += suffix;
    }
    const std::string line = kx::standin::MaskTargetForLog(target);
    for (char c : line)
        Check(c > 0x20 && c < 0x7F);
    // The secret is a password value only when nothing after it could still belong to it.
    if (planted && (ampAfter || suffix.empty()) && !ContainsIgnoringCase(prefix, "SECRET")
        && !ContainsIgnoringCase(suffix, "SECRET"))
        Check(line.find("SECRET") == std::string::npos);
    return 0;
}
