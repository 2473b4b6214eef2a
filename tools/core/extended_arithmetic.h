#pragma once
// Extended-precision (80-bit x87 `long double` on x86-64) arithmetic that stops at the first
// faulty operation, the way an FPU with unmasked exceptions does. C++ does not trap on its own:
// every operation checks its operands or its result and throws FloatingPointError.

namespace kx {

class ExtendedArithmetic {
public:
    static long double Add(long double a, long double b);
    static long double Sub(long double a, long double b);
    static long double Mul(long double a, long double b);
    // b == 0 throws DivisionByZero, or InvalidOperation when a is 0 as well.
    static long double Div(long double a, long double b);
};

} // namespace kx
