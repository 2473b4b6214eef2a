// The INI settings file.
//
// Properties, for any file content:
//  - every read agrees with a plain reading of the file (names without regard to ASCII case,
//    the first matching key of any matching section, values trimmed and one pair of quotes
//    dropped, integers in decimal or "0x" hexadecimal);
//  - a write makes its key read back as written and leaves every other key as it read before.

#include "check.h"
#include "platform/ini_file.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string_view Trim(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool Same(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 0x80 && y < 0x80 ? std::tolower(x) != std::tolower(y) : x != y)
            return false;
    }
    return true;
}

std::optional<std::string> ReferenceFind(
    const std::string& content, std::string_view section, std::string_view key)
{
    bool inSection = false;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string_view line = Trim(std::string_view(content).substr(start, end - start));
        start = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.find(']') != std::string_view::npos) {
            inSection = Same(Trim(line.substr(1, line.find(']') - 1)), section);
            continue;
        }
        if (!inSection || line.empty() || line.front() == ';' || line.front() == '[')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !Same(Trim(line.substr(0, eq)), key))
            continue;
        std::string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<int> ReferenceInteger(std::string_view t)
{
    if (t.empty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == '-' || t.front() == '+') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : t) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > (1LL << 40))
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// A name as a settings file would hold it: no blanks at its ends, no line break, "=", "[",
// "]" or ";".
std::string Name(FuzzedDataProvider& provider)
{
    std::string name = provider.ConsumeRandomLengthString(8);
    std::string clean;
    for (char c : name) {
        if (c != '\n' && c != '\r' && c != '=' && c != '[' && c != ']' && c != ';' && c != '\0')
            clean += c;
    }
    clean = std::string(Trim(clean));
    return clean.empty() ? "k" : clean;
}

const std::string& FilePath()
{
    // In memory where there is such a folder: every write ends with fsync.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp")
        + "/kx_fuzz_ini_" + std::to_string(getpid()) + ".ini";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // Names to ask for, a few of them written into the content so they are found.
    std::vector<std::pair<std::string, std::string>> names;
    for (int n = provider.ConsumeIntegralInRange(1, 4); n > 0; --n) {
        std::string section = Name(provider);
        std::string key = Name(provider);
        names.emplace_back(std::move(section), std::move(key));
    }
    const std::string newValue = std::string(Trim(provider.ConsumeRandomLengthString(16)));
    std::string content;
    for (const auto& [section, key] : names) {
        if (provider.ConsumeBool())
            content += "[" + section + "]\n" + key + " = " + provider.ConsumeRandomLengthString(12)
                + "\n";
    }
    content += provider.ConsumeRemainingBytesAsString();
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out << content;
    }
    kx::IniFile ini(FilePath());
    const std::string kMissing = "\x01missing";
    std::vector<std::optional<std::string>> before;
    for (const auto& [section, key] : names) {
        const std::optional<std::string> expected = ReferenceFind(content, section, key);
        Check(ini.ReadString(section, key, kMissing) == expected.value_or(kMissing));
        const std::optional<int> number = expected ? ReferenceInteger(*expected) : std::nullopt;
        Check(ini.ReadInteger(section, key, -77) == number.value_or(-77));
        before.push_back(expected);
    }

    // A value that reads back as itself: one line, no blanks at its ends, not wrapped in quotes.
    bool plainValue = newValue.find_first_of("\r\n") == std::string::npos;
    if (newValue.size() >= 2 && (newValue.front() == '"' || newValue.front() == '\'')
        && newValue.back() == newValue.front())
        plainValue = false;
    if (plainValue && newValue.find('\0') == std::string::npos) {
        const auto& [section, key] = names.front();
        Check(ini.WriteString(section, key, newValue));
        Check(ini.ReadString(section, key, kMissing) == newValue);
        for (std::size_t i = 1; i < names.size(); ++i) {
            if (Same(names[i].first, section) && Same(names[i].second, key))
                continue;
            Check(ini.ReadString(names[i].first, names[i].second, kMissing)
                == before[i].value_or(kMissing));
        }
    }
    unlink(FilePath().c_str());
    return 0;
}
