#pragma once
// An INI settings file: section and key names match without regard to case, a missing file
// or key gives the default, values are trimmed (and one pair of surrounding quotes dropped),
// and a write changes only its own line, keeping every other line, comment and section as it
// was.
// Text is bytes (GB2312 in this program). The file is created readable by its owner only and
// replaced atomically on every write, so a crash never leaves half a file.

#include <optional>
#include <string>
#include <string_view>

namespace kx {

class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& Path() const { return m_path; }

    std::string ReadString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Decimal (or "0x" hexadecimal) text; anything else gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // True when the stored integer is not zero.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Each write returns false when the file cannot be written.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    std::string m_path;
};

} // namespace kx
