#include "floating_point_error.h"

namespace kx {

FloatingPointError::FloatingPointError(Kind kind)
    : std::runtime_error(Text(kind))
    , m_kind(kind)
{
}

const char* FloatingPointError::Text(Kind kind)
{
    switch (kind) {
    case Kind::DivisionByZero:
        return "Floating point division by zero";
    case Kind::InvalidOperation:
        return "Invalid floating point operation";
    case Kind::Overflow:
        return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

} // namespace kx
