#include "channels/channel_feed.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <string>

namespace kx {

namespace {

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

// Bytes handed to the parser at a time. The parser reads a start tag once its end has arrived,
// so a tag is checked against the attribute cap while it is still coming in (PendingTagFits),
// and at most one chunk's worth of attributes more is ever parsed before it is refused.
constexpr std::size_t kChunkBytes = 16 * 1024;

void InitParserOnce()
{
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
}

// A feed read through libxml2's push parser. The parser's own SAX handlers build the nodes,
// so entities, namespaces and text read exactly as in a whole document; but after every chunk
// the finished children of the document element are handed to `child`, in document order, and
// freed, and so is everything finished below the open items (nobody reads it) and beside the
// document element. What is held at any time is the open elements and their last children.
class FeedStream {
public:
    using Child = std::function<bool(xmlDoc* doc, xmlNode* child)>;

    explicit FeedStream(Child child)
        : m_child(std::move(child))
    {
    }
    ~FeedStream()
    {
        if (!m_ctxt)
            return;
        if (m_ctxt->myDoc)
            xmlFreeDoc(m_ctxt->myDoc);
        m_ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(m_ctxt);
    }
    FeedStream(const FeedStream&) = delete;
    FeedStream& operator=(const FeedStream&) = delete;

    // True when the feed is well formed, within the caps, and `child` took every child.
    bool Read(std::string_view xml);

private:
    // The start tag the parser waits for the end of, as far as it has been scanned.
    struct PendingTag {
        unsigned long at = 0; // its position in the parser's input
        std::size_t scanned = 0; // bytes scanned from there
        char quote = 0; // the quote of the value being scanned
        int equals = 0; // attributes begun
    };

    static void StartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar* uri, int namespaceCount, const xmlChar** namespaces, int attributeCount,
        int defaultedCount, const xmlChar** attributes);
    static void InternalSubset(
        void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId);
    static void EndDocument(void* ctx);
    static FeedStream* Of(void* ctx);

    bool NulIsCharacter() const;

    void Refuse();
    bool TakeFinished(bool all);
    bool PendingTagFits();

    Child m_child;
    xmlParserCtxtPtr m_ctxt = nullptr;
    bool m_refused = false;
    bool m_ended = false; // the parser reached the end of the input (it stops short on an error)
    PendingTag m_tag;
};

FeedStream* FeedStream::Of(void* ctx)
{
    return static_cast<FeedStream*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

// True when a NUL byte of the feed is a NUL character: in UTF-8 and the other encodings built
// on ASCII, not in the wide ones.
bool FeedStream::NulIsCharacter() const
{
    const xmlParserInputPtr in = m_ctxt->input;
    if (!in || !in->buf || !in->buf->encoder)
        return true;
    const char* name = in->buf->encoder->name;
    if (!name)
        return false;
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* wide : {"UTF-16", "UTF16", "UTF-32", "UTF32", "UCS"}) {
        if (upper.find(wide) != std::string::npos)
            return false;
    }
    return true;
}

void FeedStream::Refuse()
{
    m_refused = true;
    xmlStopParser(m_ctxt);
}

void FeedStream::StartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
    const xmlChar* uri, int namespaceCount, const xmlChar** namespaces, int attributeCount,
    int defaultedCount, const xmlChar** attributes)
{
    const auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (FeedStream* self = Of(ctx)) {
        // nodeNr: the elements open around this one, the document element included; nsNr:
        // two entries per namespace declaration in force, this element's included.
        if (ctxt->nodeNr > kMaxFeedDepth || attributeCount + namespaceCount > kMaxElementAttributes
            || ctxt->nsNr / 2 > kMaxElementAttributes) {
            self->Refuse();
            return;
        }
    }
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, namespaceCount, namespaces, attributeCount,
        defaultedCount, attributes);
}

void FeedStream::InternalSubset(
    void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId)
{
    // Called once "<!DOCTYPE name ..." is read; a "[" next opens the internal subset.
    const auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    FeedStream* self = Of(ctx);
    const xmlParserInputPtr in = ctxt->input;
    if (self && in && in->cur && in->cur < in->end && *in->cur == '[') {
        self->Refuse();
        return;
    }
    xmlSAX2InternalSubset(ctx, name, externalId, systemId);
}

void FeedStream::EndDocument(void* ctx)
{
    if (FeedStream* self = Of(ctx))
        self->m_ended = true;
    xmlSAX2EndDocument(ctx);
}

// Counts the attributes of the start tag the parser waits for the end of, scanning on from
// where the last call stopped: an attribute is an "=" outside quoted values.
bool FeedStream::PendingTagFits()
{
    if (m_ctxt->instate != XML_PARSER_START_TAG)
        return true;
    const xmlParserInputPtr in = m_ctxt->input;
    if (!in || !in->cur || !in->end)
        return true;
    const unsigned long at = in->consumed + static_cast<unsigned long>(in->cur - in->base);
    if (at != m_tag.at)
        m_tag = PendingTag {at};
    const auto pending = static_cast<std::size_t>(in->end - in->cur);
    for (; m_tag.scanned < pending; ++m_tag.scanned) {
        const auto c = static_cast<char>(in->cur[m_tag.scanned]);
        if (m_tag.quote) {
            if (c == m_tag.quote)
                m_tag.quote = 0;
        } else if (c == '"' || c == '\'') {
            m_tag.quote = c;
        } else if (c == '=' && ++m_tag.equals > kMaxElementAttributes) {
            return false;
        }
    }
    return true;
}

// Hands the finished children of the document element to m_child and frees them, with what
// has ended elsewhere; with `all`, the document is complete and every child is finished.
bool FeedStream::TakeFinished(bool all)
{
    xmlDoc* doc = m_ctxt->myDoc;
    if (!doc)
        return true;
    const auto drop = [](xmlNode* node) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    };
    xmlNode* root = xmlDocGetRootElement(doc);
    // Comments and processing instructions around the document element are not read. The
    // last node of a parent may still be growing (text, an open element) and stays.
    for (xmlNode* node = doc->children; node && node != doc->last;) {
        xmlNode* next = node->next;
        if (node != root && node->type != XML_DTD_NODE)
            drop(node);
        node = next;
    }
    if (!root)
        return true;
    for (xmlNode* child = root->children; child && (all || child != root->last);) {
        xmlNode* next = child->next;
        if (!m_child(doc, child))
            return false;
        drop(child);
        child = next;
    }
    // Inside the items: open elements from the item down.
    for (int i = 1; i < m_ctxt->nodeNr; ++i) {
        xmlNode* open = m_ctxt->nodeTab[i];
        for (xmlNode* node = open->children; node && node != open->last;) {
            xmlNode* next = node->next;
            drop(node);
            node = next;
        }
    }
    return true;
}

bool FeedStream::Read(std::string_view xml)
{
    if (xml.size() > kMaxFeedBytes)
        return false;
    InitParserOnce();
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2); // the handlers that build a document
    sax.startElementNs = &FeedStream::StartElement;
    sax.internalSubset = &FeedStream::InternalSubset;
    sax.endDocument = &FeedStream::EndDocument;
    m_ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, "feed.xml");
    if (!m_ctxt)
        return false;
    // The first bytes tell the parser the encoding unless the declaration names a GB one.
    const char* encoding = IsGbName(DeclaredEncoding(xml)) ? "CP936" : nullptr;
    const std::size_t first = std::min<std::size_t>(xml.size(), 4);
    if (xmlCtxtResetPush(m_ctxt, xml.data(), static_cast<int>(first), "feed.xml", encoding) != 0)
        return false;
    // A GB name in the declaration must not switch the parser from CP936 to the narrower
    // GB2312 once it reaches the declaration.
    xmlCtxtUseOptions(m_ctxt,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
            | (encoding ? XML_PARSE_IGNORE_ENC : 0));
    m_ctxt->_private = this;

    for (std::size_t offset = first;;) {
        std::size_t n = std::min(kChunkBytes, xml.size() - offset);
        // A NUL character after the document element ends the document, as it always has
        // for the whole-document reader; one anywhere before fails the feed.
        const std::size_t nul = NulIsCharacter() ? xml.substr(offset, n).find('\0') : n;
        const bool atNul = nul < n;
        if (atNul)
            n = nul;
        bool end = offset + n == xml.size();
        xmlParseChunk(m_ctxt, xml.data() + offset, static_cast<int>(n), end ? 1 : 0);
        offset += n;
        if (atNul) {
            if (m_ctxt->instate != XML_PARSER_EPILOG)
                return false;
            xmlParseChunk(m_ctxt, nullptr, 0, 1);
            end = true;
        }
        // The parser stops early (its state the end) on an error it cannot go on from.
        if (m_refused || !m_ctxt->wellFormed || (!end && m_ctxt->instate == XML_PARSER_EOF)
            || !TakeFinished(end) || !PendingTagFits())
            return false;
        if (end)
            break;
    }
    return m_ended && m_ctxt->myDoc && xmlDocGetRootElement(m_ctxt->myDoc);
}

// Calls `row` with the document and the attributes of each item element in document order;
// false when the feed is not read (see FeedStream), the structure is wrong (something other
// than an element or blank text among the items, more than kMaxFeedItems items) or `row` says
// so.
template <typename Row> bool ForEachFeedRow(std::string_view xml, Row&& row)
{
    std::vector<xmlAttr*> attributes;
    std::size_t count = 0;
    FeedStream stream([&](xmlDoc* doc, xmlNode* child) {
        if (IsBlankText(child))
            return true;
        if (child->type != XML_ELEMENT_NODE)
            return false;
        if (count++ == kMaxFeedItems)
            return false;
        attributes.clear();
        for (xmlAttr* a = child->properties; a; a = a->next)
            attributes.push_back(a);
        return row(doc, attributes);
    });
    return stream.Read(xml);
}

} // namespace

bool ReadFeedRows(std::string_view xml, std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::vector<std::string>> read;
    const bool ok = ForEachFeedRow(xml, [&](xmlDoc* doc, const std::vector<xmlAttr*>& attributes) {
        std::vector<std::string>& values = read.emplace_back();
        for (xmlAttr* a : attributes)
            values.push_back(AttributeValue(doc, a));
        return true;
    });
    if (!ok)
        return false;
    rows = std::move(read);
    return true;
}

bool ParseChannelFeed(std::string_view xml, ChannelKind kind, std::vector<InfoItem>& items)
{
    const bool wide = kind == ChannelKind::tzrl || kind == ChannelKind::qzxx;
    static constexpr int kWidePositions[] = {0, 1, 2, 3, 4, 5, 7};
    static constexpr int kNarrowPositions[] = {0, 1, 2, 7};
    const int* positions = wide ? kWidePositions : kNarrowPositions;
    const int positionCount = wide ? 7 : 4;

    std::vector<InfoItem> parsed;
    const bool ok = ForEachFeedRow(xml, [&](xmlDoc* doc, const std::vector<xmlAttr*>& attributes) {
        InfoItem item;
        for (int i = 0; i < positionCount; ++i) {
            const int position = positions[i];
            if (position >= static_cast<int>(attributes.size()))
                return false;
            const std::string value
                = AttributeValue(doc, attributes[static_cast<std::size_t>(position)]);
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
