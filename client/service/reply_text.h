#pragma once
// Reading the service's reply text: "^" between fields, "|" between records, "@" between the
// sections of the type list. Replies are split with a reader that also breaks at white space,
// so line breaks and spaces are first turned into the tokens "huiche" and "kong", split, and
// turned back inside each field.

#include "text/gb_text.h"

#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr char kFieldSeparator = '^';
inline constexpr char kRecordSeparator = '|';
inline constexpr char kSectionSeparator = '@';

// Prepares a whole reply (as received, untrimmed) for splitting: line breaks become "huiche"
// (blank lines of up to three spaces and runs of up to four line breaks collapse into one),
// tabs go, spaces become "kong", and one trailing "huiche", one leading "kong" and then one
// leading "huiche" are dropped. A reply that is then only "konghuiche", "huiche", CR LF or
// the text "#13#10" becomes empty.
GbString EscapeReply(std::string_view reply);

// The one splitting rule for every reply. Leading white space (codes 1 to 32) is skipped; a
// field is either a double-quoted string ("" inside stands for one quote; an unclosed quote
// takes the rest of the text) or the run up to the next delimiter or white space character.
// Two delimiters in a row give an empty field, a delimiter at the very end one empty last
// field, an empty text no fields. The text ends at its first NUL byte. Double-byte
// characters are walked whole: their second byte never splits a field.
std::vector<GbString> SplitDelimited(std::string_view text, char delimiter);

// The same fields as views: into `text`, or into `owned` for a quoted field that had doubled
// quotes to undo. Valid while `text` and this object live (moving it keeps them valid).
struct FieldViews {
    std::vector<std::string_view> fields;
    std::deque<GbString> owned;

    FieldViews() = default;
    FieldViews(FieldViews&&) = default;
    FieldViews& operator=(FieldViews&&) = default;
    FieldViews(const FieldViews&) = delete;
    FieldViews& operator=(const FieldViews&) = delete;
};
FieldViews SplitDelimitedViews(std::string_view text, char delimiter);
// The same into `out`, reusing its memory (for readers that split record after record).
void SplitDelimitedViews(std::string_view text, char delimiter, FieldViews& out);

// A list reply cut into its records: one trailing '|' dropped, the rest escaped (EscapeReply)
// and split at '|'. The records point into this object, so it is neither copied nor moved.
class ReplyRecords {
public:
    explicit ReplyRecords(std::string_view reply);
    ReplyRecords(const ReplyRecords&) = delete;
    ReplyRecords& operator=(const ReplyRecords&) = delete;

    const std::vector<std::string_view>& Records() const { return m_records.fields; }

private:
    GbString m_escaped;
    FieldViews m_records;
};

// Restores a field: every "huiche" becomes CR LF, then every "kong" a space.
GbString UnescapeField(std::string_view field);

// Reads a decimal integer field as the service sends it (one optional sign, digits,
// surrounding white space allowed). Throws ReplyFormatError when the field is not a number.
int ReplyInt(std::string_view field);

struct ReplyFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace kx
