#pragma once
// Test helper: acts on the next modal dialog from inside its own modal loop.

#include <functional>

class QWidget;

namespace kx::test {

// Once a modal dialog is on screen (within 10 s), runs `action` with it.
void WhenModal(std::function<void(QWidget*)> action);

} // namespace kx::test
