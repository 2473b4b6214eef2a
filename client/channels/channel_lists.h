#pragma once
// Turning channel feeds into grid rows. One process-wide object holds the stores, the four
// parse buffers and the feed reader; everything runs on the window thread, one load at a time.
//
// Loads read the selected date from ClientState when they run. Every load lays out the five
// grid columns (number, tick, read mark, title, hidden; JCHG hides the tick column) and fills
// row r from item r of the list it stored, so that row r always maps back to item r.

#include "channels/channel_stores.h"
#include "channels/feed_reader.h"
#include "grid/ticked_selection.h"
#include "service/channel_kind.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class ProgressIndicator;
struct TDe;
class StringGrid;

// Grid column layout of the channel grids.
inline constexpr int kNumberColumn = 0;
inline constexpr int kReadMarkColumn = 2;
inline constexpr int kTitleColumn = 3;
inline constexpr int kChannelGridColumns = 5;
inline constexpr int kUnreadPicture = 0;
inline constexpr int kOpenedPicture = 4;

class ChannelLists {
public:
    // The lists load the selected date and the content server of `state`.
    explicit ChannelLists(TDe& state);

    // Fetches and reads a feed into the channel's parse buffer. On failure the buffer keeps
    // the list it held. A feed that cannot be fetched is read from its offline copy.
    bool ParseChannelList(const std::string& address, ChannelKind kind);
    // Why the last ParseChannelList or FetchFeed failed, in a few plain words (连接超时,
    // 无法连接服务器, 栏目内容有误, ...); empty after one that worked.
    const QString& LastFailure() const { return m_failure; }
    // Fetches a feed and reads it as a `kind` list into `items`, and its bytes into `body` when
    // given. A reply becomes the feed's offline copy only once it has been read: one that does
    // not read fails and leaves the last good copy as it was. When the fetch fails, the copy is
    // read instead, and `offlineSince` (when given) gets the time it was fetched (empty for a
    // fresh read).
    bool FetchFeed(const std::string& address, ChannelKind kind, std::vector<InfoItem>& items,
        std::string* body = nullptr, QString* offlineSince = nullptr);
    const std::vector<InfoItem>& ParseBuffer(ChannelKind kind) const;

    // The list load of one channel into `grid`; a value outside 0..3 does nothing.
    //  tzrl: fetched every time; a failure leaves one empty row. A load of another day than
    //        the grid showed empties the grid first (ticks belong to the items they were
    //        made on); a reload of the same day keeps the ticks.
    //  ckzx: fetched only while the day is not loaded; rows stop at the first empty title;
    //        drives the progress indicator.
    //  qzxx: fetched every time but stored only while the month is not loaded; at least two
    //        rows.
    //  jchg: a failed fetch shows the last list read.
    // A load whose feed failed and that leaves the grid without a list sets the grid's notice
    // ("栏目加载失败：" and the reason, the detail as the notice's detail); any other clears it.
    void LoadChannelList(int kind, StringGrid& grid, ProgressIndicator* progress);

    // Marks the stored lists stale (Timer1): every month's QZXX list, and every day's CKZX
    // list once the clock has moved past the state's lastRefresh.
    void ExpireChannelLists(DateTime now);

    // The stored list of the selected day or month (nullptr when that cell was never filled).
    const std::vector<InfoItem>* StoredList(ChannelKind kind) const;
    // The item row `row` of a channel grid shows for the selected day or month.
    std::optional<InfoItem> ItemOfRow(ChannelKind kind, int row) const;

    // The stored list `grid` was filled from. A grid remembers the day or month of its last
    // load, so its rows keep mapping to their own items when another frame (or the month
    // buttons) has chosen another date since. After a failed load the grid shows no list;
    // before any load it is the selected one's.
    const std::vector<InfoItem>* ShownList(ChannelKind kind, const StringGrid& grid) const;
    // The item row `row` of `grid` shows.
    std::optional<InfoItem> ItemOfRow(ChannelKind kind, const StringGrid& grid, int row) const;
    // A lookup for the grid actions: each ticked row's item, sent with `itemType`. Valid while
    // `grid` lives.
    ItemLookup Lookup(ChannelKind kind, const StringGrid& grid, int itemType) const;

    // Forgets every stored list and parse buffer (a fresh start).
    void Reset();

    ChannelStores& Stores() { return m_stores; }
    FeedReader& Reader() { return m_reader; }

private:
    void LoadTzrl(StringGrid& grid);
    void LoadCkzx(StringGrid& grid, ProgressIndicator* progress);
    void LoadQzxx(StringGrid& grid);
    void LoadJchg(StringGrid& grid);

    TDe& m_state;
    ChannelStores m_stores;
    FeedReader m_reader;
    std::array<std::vector<InfoItem>, kChannelCount> m_buffers;
    QString m_failure;
    QString m_failureDetail;
    QString m_offlineSince; // the list of the running load came from its copy of that time
};

// The grid property a list load leaves: the time its list's copy was fetched, or empty when
// the list came from the service.
inline constexpr char kOfflineSinceProperty[] = "kxOfflineSince";

// The instance of the run, over the process-wide state.
ChannelLists& Channels();

// Empties the grid to one empty row.
void ShowEmptyChannelGrid(StringGrid& grid);

} // namespace kx
