#include "channels/channel_lists.h"

#include "channels/channel_feed.h"
#include "channels/progress_indicator.h"
#include "core/client_state.h"
#include "core/offline_cache.h"
#include "grid/string_grid.h"
#include "service/channel_addresses.h"
#include "service/error_text.h"
#include "service/request_wait.h"

#include <QVariant>

namespace kx {

namespace {

// The day (yyyymmdd) or month (yyyymm) whose stored list a channel grid shows.
constexpr char kListKeyProperty[] = "kxListKey";

// The grid shows no list (its feed failed): its rows map to no item.
constexpr int kNoList = -1;

int DayKeyOf(int year, int month, int day) { return year * 10000 + month * 100 + day; }
int MonthKeyOf(int year, int month) { return year * 100 + month; }

void LayColumns(StringGrid& grid, ChannelKind kind)
{
    if (kind == ChannelKind::jchg)
        grid.SetColWidths({20, 0, 28, 310, 0});
    else
        grid.SetColWidths({20, 25, 28, 310, 0});
}

void FillRow(StringGrid& grid, int row, const InfoItem& item)
{
    grid.SetCell(kNumberColumn, row, std::to_string(row + 1));
    grid.SetPicture(kReadMarkColumn, row, kUnreadPicture);
    grid.SetCell(kTitleColumn, row, item.title);
}

void CopyItems(const std::vector<InfoItem>& from, std::vector<InfoItem>& to)
{
    to.assign(from.begin(), from.end());
}

// The selected day as the feed address names it.
void SelectedDateParts(const TDe& state, int& year, int& month, int& day)
{
    DecodeDate(state.selectedDate, year, month, day);
}

class GridUpdate {
public:
    explicit GridUpdate(StringGrid& grid)
        : m_grid(grid)
    {
        m_grid.BeginUpdate();
    }
    ~GridUpdate() { m_grid.EndUpdate(); }
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;

private:
    StringGrid& m_grid;
};

} // namespace

void ShowEmptyChannelGrid(StringGrid& grid)
{
    {
        GridUpdate update(grid);
        grid.SetRowCount(0);
        grid.ClearCells();
    }
    grid.setProperty(kListKeyProperty, kNoList);
}

ChannelLists::ChannelLists(TDe& state)
    : m_state(state)
{
}

ChannelLists& Channels()
{
    static ChannelLists lists(ClientState());
    return lists;
}

void ChannelLists::Reset()
{
    m_stores.Clear();
    m_stores.JchgItems().clear();
    for (std::vector<InfoItem>& buffer : m_buffers)
        buffer.clear();
}

bool ChannelLists::FetchFeed(const std::string& address, ChannelKind kind,
    std::vector<InfoItem>& items, std::string* bodyOut, QString* offlineSince)
{
    m_failure.clear();
    m_failureDetail.clear();
    if (offlineSince)
        offlineSince->clear();
    std::string body;
    const bool fresh = m_reader.Fetch(address, body);
    std::optional<OfflineCopy> copy;
    if (!fresh) {
        const std::optional<HttpError>& failure = m_reader.LastFailure();
        if (failure) {
            m_failure = FailureSummary(*failure);
            m_failureDetail = QString::fromUtf8(failure->what());
        } else {
            m_failure = NetworkFailureText(HttpErrorKind::Other);
        }
        copy = ContentCache().Find(address);
        if (!copy)
            return false;
        body = std::move(copy->body);
    }
    // Reading a feed of thousands of items takes a while: like the fetch, it runs beside the
    // window thread, on a list of its own, so that whatever runs meanwhile finds the buffers
    // as they were.
    std::vector<InfoItem> read;
    bool ok = false;
    RunTransfer([&] { ok = ParseChannelFeed(body, kind, read); });
    if (!ok) {
        // When the copy stood in and does not read either, the fetch's failure is the news.
        if (fresh) {
            m_failure = QStringLiteral("栏目内容有误");
            m_failureDetail.clear();
        }
        return false;
    }
    if (fresh) {
        ContentCache().Store(address, body);
    } else {
        m_failure.clear();
        m_failureDetail.clear();
        if (offlineSince)
            *offlineSince = copy->fetched;
    }
    items = std::move(read);
    if (bodyOut)
        *bodyOut = std::move(body);
    return true;
}

bool ChannelLists::ParseChannelList(const std::string& address, ChannelKind kind)
{
    std::vector<InfoItem> items;
    if (!FetchFeed(address, kind, items, nullptr, &m_offlineSince))
        return false;
    m_buffers[static_cast<std::size_t>(kind)] = std::move(items);
    return true;
}

const std::vector<InfoItem>& ChannelLists::ParseBuffer(ChannelKind kind) const
{
    return m_buffers[static_cast<std::size_t>(kind)];
}

void ChannelLists::LoadChannelList(int kind, StringGrid& grid, ProgressIndicator* progress)
{
    const std::optional<ChannelKind> channel = ChannelKindOf(kind);
    if (!channel)
        return;
    m_failure.clear();
    m_failureDetail.clear();
    m_offlineSince.clear();
    switch (*channel) {
    case ChannelKind::tzrl:
        LoadTzrl(grid);
        break;
    case ChannelKind::ckzx:
        LoadCkzx(grid, progress);
        break;
    case ChannelKind::qzxx:
        LoadQzxx(grid);
        break;
    case ChannelKind::jchg:
        LoadJchg(grid);
        break;
    }
    // A list that failed to load says so where its rows would be, rather than look empty;
    // the picture of the last list read (jchg) stays without a word.
    const bool showsNothing
        = !m_failure.isEmpty() && (*channel != ChannelKind::jchg || m_stores.JchgItems().empty());
    if (showsNothing)
        grid.SetNotice(QStringLiteral("栏目加载失败：") + m_failure, m_failureDetail);
    else
        grid.SetNotice(QString());
    grid.setProperty(kOfflineSinceProperty, m_offlineSince);
}

void ChannelLists::LoadTzrl(StringGrid& grid)
{
    TDe& state = m_state;
    int year = 0, month = 0, day = 0;
    SelectedDateParts(state, year, month, day);
    if (!ParseChannelList(FeedUrl(state.settings.serviceHost, ChannelKind::tzrl, year, month, day),
            ChannelKind::tzrl)) {
        ShowEmptyChannelGrid(grid);
        return;
    }
    TDayInfo& cell = m_stores.Day(state.selectedYear, state.selectedMonth, state.selectedDay);
    CopyItems(ParseBuffer(ChannelKind::tzrl), cell.tzrl);

    const int dayKey = DayKeyOf(state.selectedYear, state.selectedMonth, state.selectedDay);
    const QVariant shownDay = grid.property(kListKeyProperty);
    {
        GridUpdate update(grid);
        if (shownDay.toInt() != dayKey)
            grid.ClearCells();
        grid.SetRowCount(static_cast<int>(cell.tzrl.size()));
        LayColumns(grid, ChannelKind::tzrl);
        for (std::size_t i = 0; i < cell.tzrl.size(); ++i)
            FillRow(grid, static_cast<int>(i), cell.tzrl[i]);
    }
    grid.setProperty(kListKeyProperty, dayKey);
    state.shownRow = -1;
}

void ChannelLists::LoadCkzx(StringGrid& grid, ProgressIndicator* progress)
{
    TDe& state = m_state;
    TDayInfo& cell = m_stores.Day(state.selectedYear, state.selectedMonth, state.selectedDay);
    if (!cell.ckzxLoaded) {
        int year = 0, month = 0, day = 0;
        SelectedDateParts(state, year, month, day);
        if (!ParseChannelList(
                FeedUrl(state.settings.serviceHost, ChannelKind::ckzx, year, month, day),
                ChannelKind::ckzx)) {
            ShowEmptyChannelGrid(grid);
            return;
        }
        cell.ckzxLoaded = m_offlineSince.isEmpty(); // a copy is fetched again next time
        CopyItems(ParseBuffer(ChannelKind::ckzx), cell.ckzx);
    }
    {
        GridUpdate update(grid);
        grid.ClearCells();
        if (progress) {
            progress->SetTotal(static_cast<int>(cell.ckzx.size()));
            progress->SetCompleted(0);
        }
        grid.SetRowCount(static_cast<int>(cell.ckzx.size()));
        LayColumns(grid, ChannelKind::ckzx);
        for (std::size_t i = 0; i < cell.ckzx.size(); ++i) {
            if (progress)
                progress->Advance();
            if (cell.ckzx[i].title.empty())
                break;
            FillRow(grid, static_cast<int>(i), cell.ckzx[i]);
        }
    }
    grid.setProperty(
        kListKeyProperty, DayKeyOf(state.selectedYear, state.selectedMonth, state.selectedDay));
    if (progress)
        progress->SetCompleted(0);
    state.shownRow = -1;
}

void ChannelLists::LoadQzxx(StringGrid& grid)
{
    TDe& state = m_state;
    if (!ParseChannelList(FeedUrl(state.settings.serviceHost, ChannelKind::qzxx, state.selectedYear,
                              state.selectedMonth, 1),
            ChannelKind::qzxx)) {
        ShowEmptyChannelGrid(grid);
        return;
    }
    const std::vector<InfoItem>& fresh = ParseBuffer(ChannelKind::qzxx);
    TMonthInfo& cell = m_stores.Month(state.selectedYear, state.selectedMonth);
    if (!cell.qzxxLoaded) {
        CopyItems(fresh, cell.qzxx);
        cell.qzxxLoaded = m_offlineSince.isEmpty(); // a copy is fetched again next time
        state.shownRow = -1;
    }
    {
        GridUpdate update(grid);
        grid.ClearCells();
        grid.SetRowCount(std::max(static_cast<int>(fresh.size()), 2));
        LayColumns(grid, ChannelKind::qzxx);
        const std::size_t shown = std::min(fresh.size(), cell.qzxx.size());
        for (std::size_t i = 0; i < shown; ++i)
            FillRow(grid, static_cast<int>(i), cell.qzxx[i]);
    }
    grid.setProperty(kListKeyProperty, MonthKeyOf(state.selectedYear, state.selectedMonth));
}

void ChannelLists::LoadJchg(StringGrid& grid)
{
    TDe& state = m_state;
    // A failed read keeps the last list read in the buffer.
    ParseChannelList(
        FeedUrl(state.settings.serviceHost, ChannelKind::jchg, 0, 0, 0), ChannelKind::jchg);
    CopyItems(ParseBuffer(ChannelKind::jchg), m_stores.JchgItems());
    const std::vector<InfoItem>& items = m_stores.JchgItems();
    {
        GridUpdate update(grid);
        grid.ClearCells();
        grid.SetRowCount(static_cast<int>(items.size()));
        LayColumns(grid, ChannelKind::jchg);
        for (std::size_t i = 0; i < items.size(); ++i)
            FillRow(grid, static_cast<int>(i), items[i]);
    }
    state.shownRow = -1;
}

void ChannelLists::ExpireChannelLists(DateTime now) { m_stores.Expire(now, m_state.lastRefresh); }

const std::vector<InfoItem>* ChannelLists::StoredList(ChannelKind kind) const
{
    const TDe& state = m_state;
    switch (kind) {
    case ChannelKind::tzrl:
    case ChannelKind::ckzx: {
        const TDayInfo* cell
            = m_stores.FindDay(state.selectedYear, state.selectedMonth, state.selectedDay);
        if (!cell)
            return nullptr;
        return kind == ChannelKind::tzrl ? &cell->tzrl : &cell->ckzx;
    }
    case ChannelKind::qzxx: {
        const TMonthInfo* cell = m_stores.FindMonth(state.selectedYear, state.selectedMonth);
        return cell ? &cell->qzxx : nullptr;
    }
    case ChannelKind::jchg:
        return &m_stores.JchgItems();
    }
    return nullptr;
}

std::optional<InfoItem> ChannelLists::ItemOfRow(ChannelKind kind, int row) const
{
    const std::vector<InfoItem>* list = StoredList(kind);
    if (!list || row < 0 || row >= static_cast<int>(list->size()))
        return std::nullopt;
    return (*list)[static_cast<std::size_t>(row)];
}

const std::vector<InfoItem>* ChannelLists::ShownList(ChannelKind kind, const StringGrid& grid) const
{
    const QVariant key = grid.property(kListKeyProperty);
    if (!key.isValid() || kind == ChannelKind::jchg)
        return StoredList(kind);
    const int k = key.toInt();
    if (k == kNoList)
        return nullptr;
    if (kind == ChannelKind::qzxx) {
        const TMonthInfo* cell = m_stores.FindMonth(k / 100, k % 100);
        return cell ? &cell->qzxx : nullptr;
    }
    const TDayInfo* cell = m_stores.FindDay(k / 10000, k / 100 % 100, k % 100);
    if (!cell)
        return nullptr;
    return kind == ChannelKind::tzrl ? &cell->tzrl : &cell->ckzx;
}

std::optional<InfoItem> ChannelLists::ItemOfRow(
    ChannelKind kind, const StringGrid& grid, int row) const
{
    const std::vector<InfoItem>* list = ShownList(kind, grid);
    if (!list || row < 0 || row >= static_cast<int>(list->size()))
        return std::nullopt;
    return (*list)[static_cast<std::size_t>(row)];
}

ItemLookup ChannelLists::Lookup(ChannelKind kind, const StringGrid& grid, int itemType) const
{
    return [this, kind, &grid, itemType](int index) -> std::optional<ItemRef> {
        const std::optional<InfoItem> item = ItemOfRow(kind, grid, index);
        if (!item)
            return std::nullopt;
        return ItemRef {item->id, itemType};
    };
}

} // namespace kx
