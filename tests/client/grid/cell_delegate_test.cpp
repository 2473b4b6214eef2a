// The cell painting of the item grids (CellDelegate and its channel, search and workspace
// forms): which colour each kind of cell is filled with, and that painting leaves the grid's
// rows as the grid laid them out.
#include "channels/cell_styles.h"
#include "channels/channel_cell_delegate.h"
#include "channels/channel_state.h"
#include "channels/search_cell_delegate.h"
#include "grid/check_column.h"
#include "grid/grid_look.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "grid/workspace_grid_look.h"
#include "workspace/workspace_cell_delegate.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

const GbString kLongTitle(80, 'x');

enum class GridKind { Channel, Search, Workspace };

// A grid of four item rows with a long title in item row 2, in a view with its delegate and
// rows 20 pixels high unless a title wraps.
struct Shown {
    std::unique_ptr<StringGrid> grid;
    std::unique_ptr<ItemGridView> view;

    explicit Shown(GridKind kind)
    {
        const int fixed = kind == GridKind::Channel ? 0 : 1;
        grid = std::make_unique<StringGrid>(5, fixed);
        switch (kind) {
        case GridKind::Channel:
            view = std::make_unique<ItemGridView>(grid.get());
            view->setItemDelegate(new ChannelCellDelegate(
                [](int) {
                    QPixmap picture(8, 8);
                    picture.fill(Qt::red);
                    return picture;
                },
                view.get()));
            grid->SetTitleWrap(kChannelTitleWrap);
            break;
        case GridKind::Search:
            view = std::make_unique<ItemGridView>(grid.get());
            view->setItemDelegate(new SearchCellDelegate(view.get()));
            grid->SetTitleWrap(kSearchTitleWrap);
            break;
        case GridKind::Workspace:
            view.reset(MakeWorkspaceGridView(grid.get(), kStockGridLook, {47, 37, 245, 80, 80},
                                             nullptr));
            break;
        }
        grid->SetDefaultRowHeight(20);
        grid->SetColWidths({30, 30, 30, 300, 40});
        const int title = kind == GridKind::Channel ? kTitleColumn : 2;
        grid->BeginUpdate();
        grid->SetRowCount(fixed + 4);
        for (int row = fixed; row < fixed + 4; ++row)
            grid->SetCell(0, row, std::to_string(row));
        grid->SetCell(title, fixed + 2, kLongTitle);
        grid->SetPicture(kReadMarkColumn, fixed, 0);
        grid->EndUpdate();
        if (kind == GridKind::Workspace)
            ApplyTitleWrap(*grid, kStockGridLook);
        view->resize(500, 300);
    }

    QColor Fill(int col, int row, bool selected)
    {
        const QModelIndex index = grid->IndexOf(col, row);
        view->selectionModel()->select(index, selected ? QItemSelectionModel::ClearAndSelect
                                                       : QItemSelectionModel::Clear);
        const QRect cell = view->visualRect(index);
        return view->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(1, 1));
    }
};

TEST(CellDelegate, PaintingLeavesTheRowsAsTheGridLaidThemOut)
{
    for (GridKind kind : {GridKind::Channel, GridKind::Search, GridKind::Workspace}) {
        SharedChannelState().highlightRow = -1;
        Shown shown(kind);
        const int fixed = shown.grid->FixedRows();
        EXPECT_EQ(shown.view->rowHeight(1), 20) << static_cast<int>(kind);
        EXPECT_EQ(shown.view->rowHeight(2), 40) << static_cast<int>(kind) << ": the long title";
        EXPECT_EQ(shown.grid->RowHeight(fixed + 2), 40) << static_cast<int>(kind);

        QSignalSpy heights(shown.grid.get(), &StringGrid::RowHeightChanged);
        QSignalSpy cells(shown.grid.get(), &StringGrid::dataChanged);
        shown.view->grab();
        EXPECT_EQ(heights.count(), 0) << static_cast<int>(kind);
        EXPECT_EQ(cells.count(), 0) << static_cast<int>(kind);
    }
}

TEST(CellDelegate, EachKindOfCellHasItsBackground)
{
    struct Case {
        const char* what;
        GridKind kind;
        int col;
        int row; // grid row
        bool selected;
        QColor fill;
    };
    const Case cases[] = {
        {"channel title, highlighted", GridKind::Channel, kTitleColumn, 1, false, kGridSelection},
        {"channel title, selected", GridKind::Channel, kTitleColumn, 0, true, kGridSelection},
        {"channel title", GridKind::Channel, kTitleColumn, 0, false, kGridBackground},
        {"channel number, selected", GridKind::Channel, kNumberColumn, 0, true, kGridBackground},
        {"channel tick, selected", GridKind::Channel, kCheckColumn, 0, true, kGridBackground},
        {"channel read mark, selected", GridKind::Channel, kReadMarkColumn, 3, true,
         kGridBackground},
        {"search number, selected", GridKind::Search, 0, 1, true, kGridSelection},
        {"search tick, selected", GridKind::Search, kCheckColumn, 1, true, kGridBackground},
        {"search long title, selected", GridKind::Search, 2, 3, true, kGridSelection},
        {"workspace number, selected", GridKind::Workspace, 0, 1, true, kGridSelection},
        {"workspace plain cell", GridKind::Workspace, 3, 1, false, kGridBackground},
    };
    for (const Case& c : cases) {
        SharedChannelState().highlightRow = 1;
        Shown shown(c.kind);
        EXPECT_EQ(shown.Fill(c.col, c.row, c.selected), c.fill) << c.what;
    }
    SharedChannelState().highlightRow = -1;
}

} // namespace
} // namespace kx

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
