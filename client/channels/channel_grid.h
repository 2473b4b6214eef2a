#pragma once
// Showing a channel list in a channel grid, and the list request that loads and shows one.
//
// A channel grid has five columns (number, tick, read mark, title, hidden; JCHG hides the
// tick column) and no fixed rows. Row r shows item r of the list and holds it, with the
// channel's item type and the channel's content page; the grid's source is the list's key and
// offline time.

#include "channels/channel_lists.h"
#include "core/item_type.h"

#include <optional>

namespace kx {

class ProgressIndicator;
class StringGrid;
struct ChannelSession;

enum class ChannelColumn { Number, Tick, ReadMark, Title, Hidden };
inline constexpr int kChannelGridColumns = 5;
// The columns as the views and delegates take them.
inline constexpr int kNumberColumn = static_cast<int>(ChannelColumn::Number);
inline constexpr int kReadMarkColumn = static_cast<int>(ChannelColumn::ReadMark);
inline constexpr int kTitleColumn = static_cast<int>(ChannelColumn::Title);
inline constexpr int kUnreadPicture = 0;
inline constexpr int kOpenedPicture = 4;

// The type the tick actions send for a channel's items: 投资日历 0, 参考资讯 1, 前瞻信息 9;
// none for 精彩回顾, which has no tick actions.
std::optional<ItemType> ChannelItemType(ChannelKind kind);

// Lays `list` into `grid` inside one update and makes it the grid's source. A list with no
// key empties the grid to one empty row. A TZRL list of the day the grid showed keeps the
// cells (and so the ticks) of its rows; every other list clears them first. Rows past the
// list's shown items keep empty cells but hold their items. A CKZX list drives `progress`
// (total = items, one step per row filled and one for the empty title that ends them, back to
// 0). The grid's notice says why a failed list shows nothing ("栏目加载失败：" and the
// reason), and goes for any other.
void ShowChannelList(StringGrid& grid, const ChannelList& list, ProgressIndicator* progress);

// One list request, as it runs on the window thread: loads the channel's list for the day
// `session` has chosen now and shows it in `grid`; a new list forgets the row opened last.
void LoadChannelGrid(
    ChannelKind kind, StringGrid& grid, ChannelSession& session, ProgressIndicator* progress);

} // namespace kx
