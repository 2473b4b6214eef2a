/*
 * Lays a loaded channel list into a StringGrid and maps a channel kind to the item type its tick
 * actions use. LoadChannelGrid is the path from ChannelLists to the grid: it loads the list for
 * the session's chosen day and passes it to ShowChannelList. ShowChannelList makes all cell
 * changes inside one GridUpdate scope, then sets the notice and source after that scope closes.
 */
#include "channels/channel_grid.h"

#include "channels/progress_indicator.h"
#include "core/channel_session.h"
#include "grid/grid_update.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"

#include <algorithm>

namespace kx {

namespace {

void LayColumns(StringGrid& grid, ChannelKind kind)
{
    // These widths match those ChannelFrame sets when it builds the grid, so every list shown
    // keeps the same layout.
    grid.SetColWidths({20, kind == ChannelKind::jchg ? 0 : 25, 28, 310, 0});
}

} // namespace

std::optional<ItemType> ChannelItemType(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::tzrl:
        return ItemType::Tzrl;
    case ChannelKind::ckzx:
        return ItemType::Ckzx;
    case ChannelKind::qzxx:
        return ItemType::Qzxx;
    case ChannelKind::jchg:
        return std::nullopt;
    }
    return std::nullopt;
}

void ShowChannelList(StringGrid& grid, const ChannelList& list, ProgressIndicator* progress)
{
    const bool hasList = list.key != ListSource::kNoList;
    const bool ckzx = list.kind == ChannelKind::ckzx;
    {
        GridUpdate update(grid);
        if (!hasList) {
            grid.SetRowCount(0);
            grid.ClearCells();
        } else {
            // Cells survive only for a TZRL list with the same day key the grid already shows;
            // this keeps the ticks of a refreshed day.
            if (list.kind != ChannelKind::tzrl || grid.Source().key != list.key)
                grid.ClearCells();
            if (ckzx && progress) {
                progress->SetTotal(static_cast<int>(list.items.size()));
                progress->SetCompleted(0);
            }
            grid.SetRowCount(list.rows);
            LayColumns(grid, list.kind);
            const std::optional<ItemType> type = ChannelItemType(list.kind);
            // Every row holds its item, whether or not its cells are filled. The fill callback
            // runs only for the first list.shown items.
            FillItemRows(
                grid, list.items,
                [&](const InfoItem& item, bool) {
                    return RowItem {.id = item.id, .type = type, .page = list.kind};
                },
                [&](int row, const InfoItem& item) {
                    if (ckzx && progress)
                        progress->Advance();
                    // Numbers are 1-based: row 0 shows "1".
                    grid.SetCell(ChannelColumn::Number, row, std::to_string(row + 1));
                    grid.SetPicture(ChannelColumn::ReadMark, row, kUnreadPicture);
                    grid.SetCell(ChannelColumn::Title, row, item.title);
                },
                list.shown);
            // The empty title that ends the shown rows is a step of the progress too.
            if (ckzx && progress && list.shown < list.items.size())
                progress->Advance();
        }
    }
    // Outside the update scope, the progress goes back to 0 once the rows are in.
    if (hasList && ckzx && progress)
        progress->SetCompleted(0);
    if (list.ShowsFailure())
        grid.SetNotice(QStringLiteral("栏目加载失败：") + list.failure, list.failureDetail);
    else
        grid.SetNotice(QString());
    grid.SetSource(ListSource {.key = list.key, .offlineSince = list.offlineSince});
}

void LoadChannelGrid(
    ChannelKind kind, StringGrid& grid, ChannelSession& session, ProgressIndicator* progress)
{
    const ChannelList list = Channels().LoadChannelList(kind, session.selected);
    ShowChannelList(grid, list, progress);
    // The session's shown row becomes -1, so no row counts as opened in the new list.
    if (list.forgetsShownRow)
        session.shownRow = -1;
}

} // namespace kx
