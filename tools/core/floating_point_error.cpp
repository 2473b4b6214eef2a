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
        return "除数为零";
    case Kind::InvalidOperation:
        return "无效的浮点运算";
    case Kind::Overflow:
        return "数值超出范围";
    }
    return "无效的浮点运算";
}

} // namespace kx
