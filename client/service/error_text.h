#pragma once
// The text of an error as a message box shows it.

#include "service/gb_qstring.h"
#include "service/reply_text.h"

#include <QString>

#include <exception>

namespace kx {

// A reply that could not be read is quoted in the service's own text, GB2312; every other
// error speaks UTF-8 (mostly plain ASCII).
inline QString ErrorText(const std::exception& error)
{
    if (dynamic_cast<const ReplyFormatError*>(&error))
        return FromGb(error.what());
    return QString::fromUtf8(error.what());
}

} // namespace kx
