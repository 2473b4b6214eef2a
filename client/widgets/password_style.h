#pragma once
// The look of password fields without a style sheet: each character shown as "*".

class QLineEdit;

namespace kx {

// Makes `field` a password field that shows "*" for each character.
void ShowPasswordAsStars(QLineEdit* field);

} // namespace kx
