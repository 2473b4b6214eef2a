#pragma once
// Reading a channel list feed: an XML document whose document element holds one element per
// item. Attributes are read by position, never by name:
//   0 id (decimal integer)   1 text   2 title   3 integer*   4 text*   5 integer*   7 integer
// (* read for the tzrl and qzxx feeds only; position 6 is never read). A missing position, a
// value that is not a decimal integer where one is read, or a child that is not an element (a
// comment, a processing instruction, text other than white space between the elements) fails
// the whole feed, and so does a feed of more than kMaxFeedItems items. The document's own
// declaration names its encoding; GB2312 is read as code page 936. Titles are stored as GB2312.
//
// Feeds come from the wire and are read as a stream: no document tree is built, each item is
// read and let go as soon as its element ends, so that what a feed costs is bounded by the caps
// below however it is shaped, and a feed that breaks one is refused as soon as it does. Besides
// the item cap, a feed fails when it
//   - is longer than kMaxFeedBytes,
//   - nests elements more than kMaxFeedDepth levels below the document element,
//   - gives one element more than kMaxElementAttributes attributes, or has more than that many
//     namespace declarations in force at once (namespace declarations count as attributes),
//   - carries an internal document type subset (entity and attribute-list declarations, which
//     would have the reader expand text and attributes beyond the bytes sent).

#include "channels/info_item.h"
#include "service/channel_kind.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Far more items than any day, month or review list holds.
inline constexpr std::size_t kMaxFeedItems = 20000;
// The most bytes of a feed; FeedReader stops taking one in there too.
inline constexpr std::size_t kMaxFeedBytes = std::size_t {8} << 20;
// Levels of elements below the document element (its items are the first level; their own
// content is not read).
inline constexpr int kMaxFeedDepth = 256;
// An item carries eight.
inline constexpr int kMaxElementAttributes = 64;

// Reads the feed bytes into `items` in document order. On failure `items` is left as it was.
bool ParseChannelFeed(std::string_view xml, ChannelKind kind, std::vector<InfoItem>& items);

// Every attribute value of every item element, in document order, as UTF-8; the structure is
// checked as above (kMaxFeedItems included), the values are not. On failure `rows` is left as
// it was.
bool ReadFeedRows(std::string_view xml, std::vector<std::vector<std::string>>& rows);

// The strict decimal conversion of the integer positions: one optional sign ("+" or "-") and
// decimal digits only, within 32 bits.
std::optional<std::int32_t> StrictDecimal(std::string_view text);

// The encoding an XML declaration names ("" when the text has none).
std::string_view DeclaredEncoding(std::string_view xml);

} // namespace kx
