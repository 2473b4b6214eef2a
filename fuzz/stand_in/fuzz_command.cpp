// The command text of the "http" parameter and the values inside it.
//
// Properties:
//  - a command built the way the client builds it (each value escaped twice, pairs joined by
//    "%26") comes back, after the service's outer decoding, with its name and every pair intact;
//  - any text parses as a simple reference parser reads it;
//  - id lists and integers agree with their plain definitions.

#include "check.h"
#include "command_values.h"
#include "url_codec.h"

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// The reference reading: after "shttp.", the name runs to the first "?"; then "?"s are
// skipped and the rest is split at every "&" into key "=" value (decoded once, "+" kept).
bool ReferenceParse(std::string_view text, kx::ParsedCommand& out)
{
    if (text.rfind("shttp.", 0) != 0)
        return false;
    std::size_t i = 6;
    out.name.clear();
    out.params.clear();
    while (i < text.size() && text[i] != '?')
        out.name += text[i++];
    while (i < text.size() && text[i] == '?')
        ++i;
    std::string pair;
    auto flush = [&] {
        if (pair.empty())
            return;
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos)
            out.params.emplace_back(pair, "");
        else
            out.params.emplace_back(pair.substr(0, eq),
                kx::PercentDecode(std::string_view(pair).substr(eq + 1), false));
        pair.clear();
    };
    for (; i < text.size(); ++i) {
        if (text[i] == '&')
            flush();
        else
            pair += text[i];
    }
    flush();
    return true;
}

void RoundTrip(FuzzedDataProvider& provider)
{
    std::string name = "cmd";
    for (int n = provider.ConsumeIntegralInRange(0, 12); n > 0; --n)
        name += static_cast<char>('a' + provider.ConsumeIntegralInRange(0, 25));
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string command = "shttp." + name + "?";
    for (int n = provider.ConsumeIntegralInRange(0, 6); n > 0; --n) {
        std::string key(1, static_cast<char>('a' + provider.ConsumeIntegralInRange(0, 25)));
        key += std::to_string(pairs.size());
        std::string value = provider.ConsumeRandomLengthString(64);
        if (!pairs.empty())
            command += "%26";
        command += key + "=" + kx::EncodeCommandValue(value);
        pairs.emplace_back(std::move(key), std::move(value));
    }
    kx::ParsedCommand parsed;
    Check(kx::ParseCommand(kx::PercentDecode(command, false), parsed));
    Check(parsed.name == name);
    Check(parsed.params == pairs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    switch (provider.ConsumeIntegralInRange(0, 2)) {
    case 0:
        RoundTrip(provider);
        break;
    case 1: {
        const std::string text = provider.ConsumeRemainingBytesAsString();
        kx::ParsedCommand parsed, reference;
        const bool ok = kx::ParseCommand(text, parsed);
        Check(ok == ReferenceParse(text, reference));
        if (ok) {
            Check(parsed.name == reference.name);
            Check(parsed.params == reference.params);
        }
        break;
    }
    default: {
        const std::string text = provider.ConsumeRemainingBytesAsString();
        // ParseInteger: optional sign, 1 to 18 digits, nothing else.
        std::string_view digits = text;
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        bool plain = !digits.empty() && digits.size() <= 18;
        for (char c : digits)
            plain = plain && c >= '0' && c <= '9';
        const auto value = kx::standin::ParseInteger(text);
        Check(value.has_value() == plain);
        if (plain)
            Check(*value
                == (negative ? -1 : 1) * std::strtoll(std::string(digits).c_str(), nullptr, 10));
        // ParseIdList: the pieces between commas, empty ones skipped, each a positive integer.
        const auto ids = kx::standin::ParseIdList(text, 50);
        std::vector<std::int64_t> expected;
        bool valid = true;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            const std::string piece = text.substr(start, comma - start);
            if (!piece.empty()) {
                const auto id = kx::standin::ParseInteger(piece);
                if (!id || *id <= 0 || expected.size() >= 50)
                    valid = false;
                else
                    expected.push_back(*id);
            }
            start = comma + 1;
        }
        Check(ids.has_value() == valid);
        if (valid)
            Check(*ids == expected);
    }
    }
    return 0;
}
