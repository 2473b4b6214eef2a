#include "channels/channel_feed.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <string>

namespace kx {

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

// The names under which a feed may declare the Chinese code page; all are read as CP936,
// the superset the service writes.
bool IsGbName(std::string_view name)
{
    for (std::string_view gb :
        {"gb2312", "gbk", "cp936", "x-gbk", "ms936", "windows-936", "csgb2312", "euc-cn"}) {
        if (EqualsNoCase(name, gb))
            return true;
    }
    return false;
}

std::string AttributeValue(xmlDoc* doc, xmlAttr* attribute)
{
    xmlChar* value = xmlNodeListGetString(doc, attribute->children, 1);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool IsBlankText(xmlNode* node)
{
    if (node->type != XML_TEXT_NODE)
        return false;
    const xmlChar* text = node->content;
    if (!text)
        return true;
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    }
    return true;
}

} // namespace

std::optional<std::int32_t> StrictDecimal(std::string_view text)
{
    // One sign at most, then decimal digits only.
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // from_chars takes a leading '-' but no '+'.
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view DeclaredEncoding(std::string_view xml)
{
    if (xml.substr(0, 3) == "\xEF\xBB\xBF")
        xml.remove_prefix(3);
    if (xml.substr(0, 5) != "<?xml")
        return {};
    const std::size_t end = xml.find("?>");
    const std::string_view declaration = xml.substr(0, end);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    std::size_t pos = declaration.find_first_of("\"'", key);
    if (pos == std::string_view::npos)
        return {};
    const char quote = declaration[pos];
    const std::size_t close = declaration.find(quote, pos + 1);
    if (close == std::string_view::npos)
        return {};
    return declaration.substr(pos + 1, close - pos - 1);
}

namespace {

// The feed's document, read with the encoding its declaration names; null when it is no XML.
std::unique_ptr<xmlDoc, DocFree> ReadFeedDocument(std::string_view xml)
{
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;

    const char* encoding = IsGbName(DeclaredEncoding(xml)) ? "CP936" : nullptr;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    return std::unique_ptr<xmlDoc, DocFree>(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "feed.xml", encoding, options));
}

// Calls `row` with the attributes of each item element in document order; false when the
// structure is wrong (no root, something other than an element or blank text among the items,
// more than kMaxFeedItems items) or `row` says so.
template <typename Row> bool ForEachFeedRow(xmlDoc* doc, Row&& row)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root)
        return false;
    std::vector<xmlAttr*> attributes;
    std::size_t count = 0;
    for (xmlNode* child = root->children; child; child = child->next) {
        if (IsBlankText(child))
            continue;
        if (child->type != XML_ELEMENT_NODE)
            return false;
        if (count++ == kMaxFeedItems)
            return false;
        attributes.clear();
        for (xmlAttr* a = child->properties; a; a = a->next)
            attributes.push_back(a);
        if (!row(attributes))
            return false;
    }
    return true;
}

} // namespace

bool ReadFeedRows(std::string_view xml, std::vector<std::vector<std::string>>& rows)
{
    const std::unique_ptr<xmlDoc, DocFree> doc = ReadFeedDocument(xml);
    if (!doc)
        return false;
    std::vector<std::vector<std::string>> read;
    const bool ok = ForEachFeedRow(doc.get(), [&](const std::vector<xmlAttr*>& attributes) {
        std::vector<std::string>& values = read.emplace_back();
        for (xmlAttr* a : attributes)
            values.push_back(AttributeValue(doc.get(), a));
        return true;
    });
    if (!ok)
        return false;
    rows = std::move(read);
    return true;
}

bool ParseChannelFeed(std::string_view xml, ChannelKind kind, std::vector<InfoItem>& items)
{
    const std::unique_ptr<xmlDoc, DocFree> doc = ReadFeedDocument(xml);
    if (!doc)
        return false;

    const bool wide = kind == ChannelKind::tzrl || kind == ChannelKind::qzxx;
    static constexpr int kWidePositions[] = {0, 1, 2, 3, 4, 5, 7};
    static constexpr int kNarrowPositions[] = {0, 1, 2, 7};
    const int* positions = wide ? kWidePositions : kNarrowPositions;
    const int positionCount = wide ? 7 : 4;

    std::vector<InfoItem> parsed;
    const bool ok = ForEachFeedRow(doc.get(), [&](const std::vector<xmlAttr*>& attributes) {
        InfoItem item;
        for (int i = 0; i < positionCount; ++i) {
            const int position = positions[i];
            if (position >= static_cast<int>(attributes.size()))
                return false;
            const std::string value
                = AttributeValue(doc.get(), attributes[static_cast<std::size_t>(position)]);
            const bool integer = position == 0 || position == 3 || position == 5 || position == 7;
            if (integer) {
                const std::optional<std::int32_t> number = StrictDecimal(value);
                if (!number)
                    return false;
                if (position == 0)
                    item.id = *number;
            } else if (position == 2) {
                item.title = Utf8ToGb(value);
            }
        }
        parsed.push_back(std::move(item));
        return true;
    });
    if (!ok)
        return false;
    items = std::move(parsed);
    return true;
}

} // namespace kx
