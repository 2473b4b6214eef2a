#pragma once
// Builds reply text in the service's wire form: GB2312 fields joined by "^", records ended by
// "|". Text fields are written so that the client's splitter reads each one back whole: line
// breaks and spaces travel as the tokens "huiche" and "kong", other control characters are
// dropped, and the ASCII separators '^', '|' and '"' (a field that starts with a quote would be
// read as a quoted string) are replaced by their full-width GB2312 forms.

#include "wall_clock.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kx::standin {

class ReplyWriter {
public:
    // Escapes one GB2312 text field. With forTags the characters '<' and '>' are also replaced
    // by full-width forms, for replies whose records are tagged text.
    static std::string EscapeField(std::string_view gb, bool forTags = false);

    // Appends a field to the current record; texts are UTF-8 and leave as GB2312.
    ReplyWriter& Text(std::string_view utf8);
    ReplyWriter& GbText(std::string_view gb);
    ReplyWriter& Int(std::int64_t value);
    // "YYYY-MM-DD" + "kong" + "HH:MM:SS".
    ReplyWriter& Time(WallTime time);
    // "YYYY-MM-DD".
    ReplyWriter& Date(const CivilDate& date);
    // Appends a value that is known to need no escaping (ASCII without separators).
    ReplyWriter& Raw(std::string_view ascii);

    // Ends the current record with "|".
    void EndRecord();
    std::size_t Records() const { return m_records; }

    // Appends text after the last record (a list's closing mark).
    void Append(std::string_view text) { m_text += text; }
    std::string Take() { return std::move(m_text); }

private:
    void BeginField();

    std::string m_text;
    std::size_t m_fieldsInRecord = 0;
    std::size_t m_records = 0;
};

} // namespace kx::standin
