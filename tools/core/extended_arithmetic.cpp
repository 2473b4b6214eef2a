#include "extended_arithmetic.h"

#include "floating_point_error.h"

#include <cmath>

namespace kx {

namespace {

long double Checked(long double result)
{
    if (std::isnan(result))
        throw FloatingPointError(FloatingPointError::Kind::InvalidOperation);
    if (std::isinf(result))
        throw FloatingPointError(FloatingPointError::Kind::Overflow);
    return result;
}

} // namespace

long double ExtendedArithmetic::Add(long double a, long double b) { return Checked(a + b); }

long double ExtendedArithmetic::Sub(long double a, long double b) { return Checked(a - b); }

long double ExtendedArithmetic::Mul(long double a, long double b) { return Checked(a * b); }

long double ExtendedArithmetic::Div(long double a, long double b)
{
    if (b == 0.0L) {
        throw FloatingPointError(a == 0.0L || std::isnan(a)
                ? FloatingPointError::Kind::InvalidOperation
                : FloatingPointError::Kind::DivisionByZero);
    }
    return Checked(a / b);
}

} // namespace kx
