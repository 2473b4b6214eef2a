/*
 * Maps full-width digits and Latin letters to ASCII through AsciiForm, which the int validator and
 * spin box apply before Qt's own checks. AsciiEntryFilter instead rebuilds the text, dropping
 * characters the field does not take, and moves the cursor with it.
 */
#include "widgets/ascii_entry.h"

namespace kx {

namespace {

char16_t AsciiForm(char16_t u)
{
    const bool fullDigit = u >= 0xFF10 && u <= 0xFF19;
    const bool fullLetter = (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A);
    // Full-width forms sit 0xFEE0 above ASCII, so U+FF15 becomes U+0035, '5'. One char16_t maps to
    // one, so text length never changes.
    return fullDigit || fullLetter ? static_cast<char16_t>(u - 0xFEE0) : u;
}

} // namespace

QString AsciiDigitsAndLetters(QString text)
{
    for (QChar& c : text)
        c = QChar(AsciiForm(c.unicode()));
    return text;
}

AsciiEntryFilter::AsciiEntryFilter(bool digitsOnly, int maxLength, QObject* parent)
    : QValidator(parent)
    , m_digitsOnly(digitsOnly)
    , m_maxLength(maxLength)
{
}

QValidator::State AsciiEntryFilter::validate(QString& input, int& pos) const
{
    QString kept;
    int keptBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char16_t u = AsciiForm(input.at(i).unicode());
        const bool digit = u >= '0' && u <= '9';
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!digit && (m_digitsOnly || !letter))
            continue;
        kept += QChar(u);
        // The cursor counts only kept characters before it: in "a-b" with pos 2, the dash is
        // dropped and pos becomes 1.
        if (i < pos)
            ++keptBeforeCursor;
    }
    // The limit is checked after filtering, so dropped characters never count against it; when
    // Invalid is returned, input and pos are left untouched.
    if (m_maxLength > 0 && kept.size() > m_maxLength)
        return Invalid;
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
}

QValidator::State AsciiIntValidator::validate(QString& input, int& pos) const
{
    input = AsciiDigitsAndLetters(input);
    return QIntValidator::validate(input, pos);
}

QValidator::State AsciiSpinBox::validate(QString& input, int& pos) const
{
    input = AsciiDigitsAndLetters(input);
    return QSpinBox::validate(input, pos);
}

int AsciiSpinBox::valueFromText(const QString& text) const
{
    return QSpinBox::valueFromText(AsciiDigitsAndLetters(text));
}

} // namespace kx
