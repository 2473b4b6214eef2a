/*
 * Writes reply fields into one growing string. Each field call first goes through BeginField,
 * which puts a "^" before every field except the first of a record, and then appends its text.
 * EndRecord closes the record with "|" and sets the field count back to zero. Text fields pass
 * through EscapeField, which walks the GB2312 bytes one character at a time, so the second byte of
 * a double-byte character is never taken for a separator.
 */
#include "reply_writer.h"

#include "gb_text.h"

namespace kx::standin {

std::string ReplyWriter::EscapeField(std::string_view gb, bool forTags)
{
    std::string out;
    out.reserve(gb.size() + 8);
    // GbCharLength decides the step. A two-byte character is copied unchanged, so only single
    // bytes reach the switch below.
    for (std::size_t i = 0; i < gb.size();) {
        std::size_t len = GbCharLength(gb, i);
        if (len == 2) {
            out.append(gb.substr(i, 2));
            i += 2;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(gb[i]);
        ++i;
        switch (c) {
        case '\r':
            // A CR LF pair becomes one "huiche", not two: "a\r\nb" gives "ahuicheb".
            if (i < gb.size() && gb[i] == '\n')
                ++i;
            out += "huiche";
            break;
        case '\n':
            out += "huiche";
            break;
        case ' ':
        case '\t':
            out += "kong";
            break;
        case '^':
            out += "\xA3\xDE"; // ＾
            break;
        case '|':
            out += "\xA3\xFC"; // ｜
            break;
        case '"':
            out += "\xA3\xA2"; // ＂
            break;
        case '<':
            out += forTags ? "\xA3\xBC" : "<"; // ＜
            break;
        case '>':
            out += forTags ? "\xA3\xBE" : ">"; // ＞
            break;
        default:
            if (c >= 0x20 && c != 0x7F && c < 0x80)
                out += static_cast<char>(c);
            // Control characters and stray high bytes are dropped.
            break;
        }
    }
    return out;
}

void ReplyWriter::BeginField()
{
    // Only fields after the first in a record get a leading "^". EndRecord resets the count, so
    // the next record starts without one.
    if (m_fieldsInRecord > 0)
        m_text += '^';
    ++m_fieldsInRecord;
}

ReplyWriter& ReplyWriter::Text(std::string_view utf8) { return GbText(Utf8ToGb(utf8)); }

ReplyWriter& ReplyWriter::GbText(std::string_view gb)
{
    BeginField();
    m_text += EscapeField(gb);
    return *this;
}

ReplyWriter& ReplyWriter::Int(std::int64_t value)
{
    BeginField();
    m_text += std::to_string(value);
    return *this;
}

ReplyWriter& ReplyWriter::Time(WallTime time)
{
    BeginField();
    std::string text = FormatDateTime(time);
    // FormatDateTime always gives "YYYY-MM-DD HH:MM:SS". The first ten characters are the date,
    // the space at index 10 is replaced by "kong", and the time is copied from index 11 on.
    m_text.append(text, 0, 10);
    m_text += "kong";
    m_text.append(text, 11);
    return *this;
}

ReplyWriter& ReplyWriter::Date(const CivilDate& date)
{
    BeginField();
    m_text += FormatDate(date);
    return *this;
}

ReplyWriter& ReplyWriter::Raw(std::string_view ascii)
{
    BeginField();
    m_text += ascii;
    return *this;
}

void ReplyWriter::EndRecord()
{
    m_text += '|';
    m_fieldsInRecord = 0;
    ++m_records;
}

} // namespace kx::standin
