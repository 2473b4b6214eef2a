/*
 * Loads the channel lists: it fetches a channel's feed, falls back on the offline cache when the
 * fetch fails, parses the body into a per-kind buffer and copies that into the day, month or JCHG
 * stores. FetchFeed leaves its failure texts and offline time in members, which LoadChannelList
 * clears, then reads back into the returned ChannelList after the per-kind loader runs. Because of
 * this, two loads must not overlap. One instance, built over the client state, serves the whole
 * program through Channels().
 */
#include "channels/channel_lists.h"

#include "channels/channel_feed.h"
#include "core/client_state.h"
#include "core/offline_cache.h"
#include "service/channel_addresses.h"
#include "service/error_text.h"
#include "service/request_wait.h"

#include <algorithm>

namespace kx {

namespace {

// Day keys have the form yyyymmdd and month keys yyyymm, so each valid day or month gets its own
// integer.
int DayKeyOf(int year, int month, int day) { return year * 10000 + month * 100 + day; }
int MonthKeyOf(int year, int month) { return year * 100 + month; }

void CopyItems(const std::vector<InfoItem>& from, std::vector<InfoItem>& to)
{
    // assign replaces the whole destination; earlier items do not survive.
    to.assign(from.begin(), from.end());
}

// The chosen day as the feed address names it.
void DateParts(const SelectedDay& day, int& year, int& month, int& dayOfMonth)
{
    // The feed address is built from the date field, not from the separate year, month and day
    // fields.
    DecodeDate(day.date, year, month, dayOfMonth);
}

} // namespace

ChannelLists::ChannelLists(TDe& state)
    : m_state(state)
{
}

ChannelLists& Channels()
{
    // Built on first call, over the client state.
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
    // Each fetch starts with no failure and no offline time, so what is left afterwards describes
    // this fetch only.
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
            // The fetch failed but recorded no HTTP error, so a generic network text is used.
            m_failure = NetworkFailureText(HttpErrorKind::Other);
        }
        copy = ContentCache().Find(address);
        // With no cached copy, the fetch's failure stays and the caller's items are untouched.
        if (!copy)
            return false;
        body = std::move(copy->body);
    }
    // Reading a feed of thousands of items takes a while: like the fetch, it runs beside the
    // window thread, on a list of its own, so that whatever runs meanwhile finds the buffers
    // as they were.
    std::vector<InfoItem> read;
    bool ok = false;
    // The parse writes to a local list, so the buffers keep their old contents until it succeeds.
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
        // Only fresh bodies that parsed are stored, so a body that does not parse is never written
        // to the cache.
        ContentCache().Store(address, body);
    } else {
        // A copy that parsed counts as success: the failure texts go and the copy's fetch time
        // becomes the offline time.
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
    // The buffer is replaced only on success; a failed load leaves the last list read.
    m_buffers[static_cast<std::size_t>(kind)] = std::move(items);
    return true;
}

const std::vector<InfoItem>& ChannelLists::ParseBuffer(ChannelKind kind) const
{
    return m_buffers[static_cast<std::size_t>(kind)];
}

ChannelList ChannelLists::LoadChannelList(ChannelKind kind, const SelectedDay& day)
{
    m_failure.clear();
    m_failureDetail.clear();
    m_offlineSince.clear();
    ChannelList list;
    list.kind = kind;
    switch (kind) {
    case ChannelKind::tzrl:
        LoadTzrl(day, list);
        break;
    case ChannelKind::ckzx:
        LoadCkzx(day, list);
        break;
    case ChannelKind::qzxx:
        LoadQzxx(day, list);
        break;
    case ChannelKind::jchg:
        LoadJchg(list);
        break;
    }
    // A failed load leaves rows at its default. This keeps the count from going below 0 before the
    // grid uses it.
    list.rows = std::max(list.rows, 0);
    list.offlineSince = m_offlineSince;
    list.failure = m_failure;
    list.failureDetail = m_failureDetail;
    return list;
}

void ChannelLists::LoadTzrl(const SelectedDay& day, ChannelList& list)
{
    int year = 0, month = 0, dayOfMonth = 0;
    DateParts(day, year, month, dayOfMonth);
    if (!ParseChannelList(
            FeedUrl(m_state.settings.serviceHost, ChannelKind::tzrl, year, month, dayOfMonth),
            ChannelKind::tzrl))
        return;
    TDayInfo& cell = m_stores.Day(day.year, day.month, day.day);
    CopyItems(ParseBuffer(ChannelKind::tzrl), cell.tzrl);
    list.key = DayKeyOf(day.year, day.month, day.day);
    list.items = cell.tzrl;
    list.rows = static_cast<int>(list.items.size());
    list.shown = list.items.size();
    list.forgetsShownRow = true;
}

void ChannelLists::LoadCkzx(const SelectedDay& day, ChannelList& list)
{
    TDayInfo& cell = m_stores.Day(day.year, day.month, day.day);
    if (!cell.ckzxLoaded) {
        int year = 0, month = 0, dayOfMonth = 0;
        DateParts(day, year, month, dayOfMonth);
        if (!ParseChannelList(
                FeedUrl(m_state.settings.serviceHost, ChannelKind::ckzx, year, month, dayOfMonth),
                ChannelKind::ckzx))
            return;
        // A day filled from an offline copy stays not loaded, so the next visit fetches again. A
        // fresh list is kept and not fetched again.
        cell.ckzxLoaded = m_offlineSince.isEmpty(); // a copy is fetched again next time
        CopyItems(ParseBuffer(ChannelKind::ckzx), cell.ckzx);
    }
    list.key = DayKeyOf(day.year, day.month, day.day);
    list.items = cell.ckzx;
    list.rows = static_cast<int>(list.items.size());
    const auto emptyTitle = std::find_if(list.items.begin(), list.items.end(),
        [](const InfoItem& item) { return item.title.empty(); });
    // shown is the index of the first empty title, or the size if there is none: titles A, B, "",
    // C give rows 4 and shown 2.
    list.shown = static_cast<std::size_t>(emptyTitle - list.items.begin());
    list.forgetsShownRow = true;
}

void ChannelLists::LoadQzxx(const SelectedDay& day, ChannelList& list)
{
    // The QZXX feed is monthly, so day 1 stands for the whole month.
    if (!ParseChannelList(
            FeedUrl(m_state.settings.serviceHost, ChannelKind::qzxx, day.year, day.month, 1),
            ChannelKind::qzxx))
        return;
    const std::vector<InfoItem>& fresh = ParseBuffer(ChannelKind::qzxx);
    TMonthInfo& cell = m_stores.Month(day.year, day.month);
    // Only the first load of a month fills the store; later loads keep the stored items and take
    // only the counts from the fresh list.
    if (!cell.qzxxLoaded) {
        CopyItems(fresh, cell.qzxx);
        cell.qzxxLoaded = m_offlineSince.isEmpty(); // a copy is fetched again next time
        list.forgetsShownRow = true;
    }
    list.key = MonthKeyOf(day.year, day.month);
    list.items = cell.qzxx;
    // At least two rows. Example: 5 fresh items over 3 stored give rows 5 and shown 3, and an
    // empty feed gives rows 2 and shown 0.
    list.rows = std::max(static_cast<int>(fresh.size()), 2);
    list.shown = std::min(fresh.size(), cell.qzxx.size());
}

void ChannelLists::LoadJchg(ChannelList& list)
{
    // A failed read keeps the last list read in the buffer.
    ParseChannelList(
        FeedUrl(m_state.settings.serviceHost, ChannelKind::jchg, 0, 0, 0), ChannelKind::jchg);
    // The copy runs even when the read failed, so the store gets whatever the buffer holds.
    CopyItems(ParseBuffer(ChannelKind::jchg), m_stores.JchgItems());
    // JCHG has one list, not one per day, so its key is 0.
    list.key = 0;
    list.items = m_stores.JchgItems();
    list.rows = static_cast<int>(list.items.size());
    list.shown = list.items.size();
    list.forgetsShownRow = true;
}

// Expiry is judged from now together with the state's last refresh time.
void ChannelLists::ExpireChannelLists(DateTime now) { m_stores.Expire(now, m_state.lastRefresh); }

const std::vector<InfoItem>* ChannelLists::StoredList(
    ChannelKind kind, const SelectedDay& day) const
{
    // Lookup only: a day or month not yet stored gives nullptr, not a new cell.
    switch (kind) {
    case ChannelKind::tzrl:
    case ChannelKind::ckzx: {
        const TDayInfo* cell = m_stores.FindDay(day.year, day.month, day.day);
        if (!cell)
            return nullptr;
        return kind == ChannelKind::tzrl ? &cell->tzrl : &cell->ckzx;
    }
    case ChannelKind::qzxx: {
        const TMonthInfo* cell = m_stores.FindMonth(day.year, day.month);
        return cell ? &cell->qzxx : nullptr;
    }
    case ChannelKind::jchg:
        return &m_stores.JchgItems();
    }
    return nullptr;
}

std::optional<InfoItem> ChannelLists::ItemOfRow(
    ChannelKind kind, const SelectedDay& day, int row) const
{
    const std::vector<InfoItem>* list = StoredList(kind, day);
    // A missing list or a row outside it gives no item. Otherwise the item is returned by value.
    if (!list || row < 0 || row >= static_cast<int>(list->size()))
        return std::nullopt;
    return (*list)[static_cast<std::size_t>(row)];
}

} // namespace kx
