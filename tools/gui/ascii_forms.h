#pragma once
// What a Chinese input method commits in full-width mode, read as the user means it: full-width
// digits, letters and signs ("１２．５") as their ASCII forms ("12.5"). The number fields of the
// calculator read their text through this.

#include <QString>

namespace kx {

// The text with every full-width form (U+FF01 to U+FF5E) replaced by its ASCII character, and
// the ideographic full stop "。" (what the point key gives in Chinese punctuation mode) by ".".
// Each character stays one UTF-16 unit, so positions in the text do not move.
QString AsciiForms(QString text);

} // namespace kx
