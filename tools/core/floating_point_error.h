#pragma once
// The floating-point faults of the price computation. The calculator tells the user which input
// is at fault (ex_rights_price.h); these texts only say what went wrong.

#include <stdexcept>

namespace kx {

class FloatingPointError : public std::runtime_error {
public:
    enum class Kind {
        DivisionByZero, // a non-zero number divided by zero
        InvalidOperation, // 0 / 0, or a result that is not a number
        Overflow, // a result too large for extended precision
    };

    explicit FloatingPointError(Kind kind);

    Kind kind() const { return m_kind; }

    static const char* Text(Kind kind);

private:
    Kind m_kind;
};

} // namespace kx
