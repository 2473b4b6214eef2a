#pragma once
// Turning channel feeds into channel lists. One process-wide object holds the stores, the four
// parse buffers and the feed reader; everything runs on the window thread, one load at a time.
//
// A load is handed the chosen day it reads when it runs, and answers the list it stored as a
// ChannelList value; channel_grid.h lays it into a grid, row r showing item r.

#include "channels/channel_stores.h"
#include "channels/feed_reader.h"
#include "core/channel_session.h"
#include "grid/row_item.h"
#include "service/channel_kind.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kx {

struct TDe;

// One channel list as a load leaves it, for a grid to show (ShowChannelList).
struct ChannelList {
    ChannelKind kind = ChannelKind::tzrl;
    // The day (yyyymmdd) or month (yyyymm) of the list, 0 for the one JCHG list;
    // ListSource::kNoList when the load leaves no list to show (its feed failed).
    int key = ListSource::kNoList;
    // The stored list the rows show: row r is item r.
    std::vector<InfoItem> items;
    int rows = 0; // item rows the grid gets
    // Items whose rows show their cells, from the first (CKZX: up to the first empty title;
    // QZXX: as many as the fresh feed has); the rows of the others stay empty.
    std::size_t shown = 0;
    // When the offline copy the list came from was fetched; empty for a fresh list.
    QString offlineSince;
    // Why the feed failed, in a few plain words, and the technical detail; empty after a load
    // whose feed was read.
    QString failure;
    QString failureDetail;
    // The load put a new list in: the row opened last (shownRow) is forgotten.
    bool forgetsShownRow = false;

    // A feed failed and nothing is left to show: the grid says why instead of its rows.
    bool ShowsFailure() const { return !failure.isEmpty() && items.empty(); }
};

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

    // The list load of one channel for `day`:
    //  tzrl: fetched every time.
    //  ckzx: fetched only while the day is not loaded; its rows show up to the first empty
    //        title.
    //  qzxx: fetched every time but stored only while the month is not loaded; at least two
    //        rows, as many shown as the fresh feed has.
    //  jchg: a failed fetch gives the last list read.
    // A failed fetch of the first three gives no list (key ListSource::kNoList).
    ChannelList LoadChannelList(ChannelKind kind, const SelectedDay& day);

    // Marks the stored lists stale (Timer1): every month's QZXX list, and every day's CKZX
    // list once the clock has moved past the state's lastRefresh.
    void ExpireChannelLists(DateTime now);

    // The stored list of `day` or its month (nullptr when that cell was never filled).
    const std::vector<InfoItem>* StoredList(ChannelKind kind, const SelectedDay& day) const;
    // Item `row` of the stored list of `day` or its month.
    std::optional<InfoItem> ItemOfRow(ChannelKind kind, const SelectedDay& day, int row) const;

    // Forgets every stored list and parse buffer (a fresh start).
    void Reset();

    ChannelStores& Stores() { return m_stores; }
    FeedReader& Reader() { return m_reader; }

private:
    void LoadTzrl(const SelectedDay& day, ChannelList& list);
    void LoadCkzx(const SelectedDay& day, ChannelList& list);
    void LoadQzxx(const SelectedDay& day, ChannelList& list);
    void LoadJchg(ChannelList& list);

    TDe& m_state;
    ChannelStores m_stores;
    FeedReader m_reader;
    std::array<std::vector<InfoItem>, kChannelCount> m_buffers;
    QString m_failure;
    QString m_failureDetail;
    QString m_offlineSince; // the list of the running load came from its copy of that time
};

// The instance of the run, over the process-wide state.
ChannelLists& Channels();

} // namespace kx
