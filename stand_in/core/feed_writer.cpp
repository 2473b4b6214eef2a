/*
 * Builds a channel's list feed. The XML is put together as UTF-8, with one self-closing element
 * per item and its attributes in a fixed order, and the whole text is converted to GB2312 in one
 * step at the end.
 */
#include "feed_writer.h"

#include "gb_text.h"
#include "markup.h"

namespace kx::standin {
namespace {

void AppendAttribute(std::string& out, const char* name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    // Values are double-quoted, so apostrophes are left as they are; escaping keeps a '&', '<' or
    // '"' in a title or name from breaking the element.
    AppendMarkupEscaped(out, value, false);
    out += '"';
}

} // namespace

std::string WriteFeed(const std::vector<DemoItem>& items)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<list>";
    for (const auto& item : items) {
        xml += "<item";
        AppendAttribute(xml, "id", std::to_string(item.id));
        AppendAttribute(xml, "date", FormatDate(item.date));
        AppendAttribute(xml, "title", item.title);
        AppendAttribute(xml, "kind", std::to_string(item.kind));
        AppendAttribute(xml, "stock", item.stockName);
        AppendAttribute(xml, "level", std::to_string(item.level));
        AppendAttribute(xml, "code", item.stockCode);
        AppendAttribute(xml, "hits", std::to_string(item.hits));
        xml += "/>";
    }
    xml += "</list>\r\n";
    return Utf8ToGb(xml);
}

} // namespace kx::standin
