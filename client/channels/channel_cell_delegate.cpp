#include "channels/channel_cell_delegate.h"

#include "channels/cell_styles.h"
#include "channels/channel_state.h"
#include "grid/string_grid.h"

namespace kx {

ChannelCellDelegate::ChannelCellDelegate(Pictures pictures, QObject* parent)
    : CellDelegate(Look {.numberShowsSelection = false}, parent)
    , m_pictures(std::move(pictures))
{
}

CellKind ChannelCellDelegate::Kind(const StringGrid& grid, int col, int row) const
{
    return ChannelCellStyle(grid, col, row, SharedChannelState().highlightRow);
}

QPixmap ChannelCellDelegate::CellPicture(const StringGrid& grid, int col, int row) const
{
    const int picture = grid.Picture(col, row);
    return picture >= 0 && m_pictures ? m_pictures(picture) : QPixmap();
}

} // namespace kx
