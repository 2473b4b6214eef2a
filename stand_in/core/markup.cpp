/*
 * Escapes one character at a time. Bytes of multi-byte UTF-8 sequences never equal any case, so
 * they pass through untouched.
 */
#include "markup.h"

namespace kx::standin {

void AppendMarkupEscaped(std::string& out, std::string_view text, bool apostrophe)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            if (apostrophe)
                out += "&#39;";
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
}

} // namespace kx::standin
