#pragma once
// The texts of the message boxes the code under test showed since the last call (the message
// boxes record instead of waiting for a press while tests run).

#include "widgets/message_box.h"

#include <QStringList>

namespace kx::test {

inline QStringList Shown()
{
    QStringList texts;
    for (const ui::ShownMessage& m : ui::TakeShownMessages())
        texts << m.text;
    return texts;
}

} // namespace kx::test
