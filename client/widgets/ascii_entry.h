#pragma once
// What a Chinese input method commits in full-width mode, read as the user means it: the
// full-width digits and letters ("６０００１９", "ＡＢ") as their ASCII forms. Fields that take
// numbers, codes or names of letters and digits read their text through these.

#include <QSpinBox>
#include <QString>
#include <QValidator>

namespace kx {

// The text with every full-width digit and Latin letter replaced by its ASCII form; every
// other character stays, so positions in the text do not move.
QString AsciiDigitsAndLetters(QString text);

// The entry rule of a field of ASCII letters and digits (or digits only), applied to the text
// itself: whatever arrives, typed, committed by an input method or pasted, keeps only what the
// field takes, full-width forms as their ASCII ones; anything else is dropped. A text that would
// grow beyond `maxLength` characters (when above 0) is refused as a whole.
class AsciiEntryFilter final : public QValidator {
public:
    AsciiEntryFilter(bool digitsOnly, int maxLength, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    bool m_digitsOnly;
    int m_maxLength;
};

// A whole-number range check that takes full-width digits as typed.
class AsciiIntValidator final : public QIntValidator {
public:
    using QIntValidator::QIntValidator;
    State validate(QString& input, int& pos) const override;
};

// A number spinner that takes full-width digits as typed.
class AsciiSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

} // namespace kx
