#pragma once
// Escaping text for HTML and XML: the one place that knows which characters markup gives a
// meaning to and the entities that stand for them.

#include <string>
#include <string_view>

namespace kx::standin {

// Appends `text` with '&', '<', '>' and '"' written as entities, and with `apostrophe` also
// '\'' (as "&#39;"). Feed attributes are double-quoted and leave the apostrophe as it is.
void AppendMarkupEscaped(std::string& out, std::string_view text, bool apostrophe = true);

inline std::string MarkupEscaped(std::string_view text, bool apostrophe = true)
{
    std::string out;
    out.reserve(text.size());
    AppendMarkupEscaped(out, text, apostrophe);
    return out;
}

} // namespace kx::standin
