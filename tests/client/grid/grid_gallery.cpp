// kx_grid_gallery OUT_DIR: paints the item grids (a channel grid, the search grid and three
// workspace grids) with sample rows, a highlighted title, ticks, pictures and a selected cell,
// and saves a picture of each to OUT_DIR. Pictures taken before and after a change to the
// cell painting are compared pixel by pixel. Not a test.

#include "channels/channel_cell_delegate.h"
#include "channels/channel_grid.h"
#include "channels/channel_state.h"
#include "channels/search_cell_delegate.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/search_reply.h"
#include "workspace/workspace_cell_delegate.h"
#include "workspace/workspace_grid_look.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QPainter>

#include <string>

using namespace kx;

namespace {

// Four titles of different lengths, from short to long. The channel grid shows kTitles[row] in
// rows 0 to 3, and the header grids show kTitles[row - 1] in rows 1 to 4, so every grid paints the
// same titles.
const char* const kTitles[] = {
    "短标题",
    "一个很长很长的标题，足以在格子里折成两行甚至更多行的文字",
    "国务院常务会议部署进一步扩大内需促进经济平稳增长的措施",
    "中证指数公司发布新指数",
};

// Picture provider handed to ChannelCellDelegate. It returns a 16x16 solid square, one colour for
// kOpenedPicture and another for any other index, so opened and unread marks can be told apart in
// the saved pictures.
QPixmap Picture(int index)
{
    QPixmap picture(16, 16);
    picture.fill(index == kOpenedPicture ? QColor(120, 160, 120) : QColor(220, 120, 60));
    return picture;
}

// ClearAndSelect drops any earlier selection, so each saved picture shows exactly one selected
// cell.
void Select(ItemGridView& view, int col, int row)
{
    const QModelIndex index = view.Grid()->IndexOf(col, row);
    view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

// Every picture gets the same 560x260 size so that pictures taken before and after a change can be
// compared pixel by pixel. processEvents lets the show and resize be handled before grab, and the
// file is DIR/NAME.png.
void Save(ItemGridView& view, const QString& dir, const char* name)
{
    view.resize(560, 260);
    view.show();
    QApplication::processEvents();
    view.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    view.hide();
}

void ChannelGrid(const QString& dir)
{
    // The channel grid has no fixed header row, so row r is item r. The view is declared after the
    // grid, so it is destroyed before the grid it points at.
    StringGrid grid(kChannelGridColumns, 0);
    ItemGridView view(&grid);
    view.setItemDelegate(new ChannelCellDelegate(Picture, &view));
    grid.SetColWidths({20, 25, 28, 310, 0});
    grid.SetRowCount(4);
    for (int row = 0; row < 4; ++row) {
        grid.SetCell(kNumberColumn, row, std::to_string(row + 1));
        grid.SetCell(kTitleColumn, row, Utf8ToGb(kTitles[row]));
        // Row 0 gets the opened picture and rows 1 to 3 the unread one, so both kinds appear in
        // the same picture.
        grid.SetPicture(kReadMarkColumn, row, row == 0 ? kOpenedPicture : kUnreadPicture);
    }
    grid.SetCell(kCheckColumn, 1, kTickedText);
    // highlightRow lives in shared state, not in this grid, so it is put back to -1 at the end to
    // keep it out of the grids painted later.
    SharedChannelState().highlightRow = 2;
    Select(view, kNumberColumn, 3);
    Save(view, dir, "channel");
    // The second picture moves the selection onto the title of row 0, which is also the opened
    // row.
    Select(view, kTitleColumn, 0);
    Save(view, dir, "channel_title_selected");
    SharedChannelState().highlightRow = -1;
}

void SearchGrid(const QString& dir)
{
    // One fixed row holds the captions in row 0, and the item rows 1 to 4 follow it.
    StringGrid grid(5, 1);
    ItemGridView view(&grid);
    view.setItemDelegate(new SearchCellDelegate(&view));
    grid.SetColWidths({47, 37, 245, 80, 80});
    grid.SetRowCount(5);
    const char* const captions[] = {"序号", "提醒", "信息主题", "信息类别", "发生时间"};
    for (int col = 0; col < 5; ++col)
        grid.SetCell(col, 0, Utf8ToGb(captions[col]));
    for (int row = 1; row < 5; ++row) {
        grid.SetCell(SearchColumn::Number, row, std::to_string(row));
        grid.SetCell(SearchColumn::Title, row, Utf8ToGb(kTitles[row - 1]));
        grid.SetCell(SearchColumn::Category, row, Utf8ToGb("参考资讯"));
        grid.SetCell(SearchColumn::Time, row, "2023-03-22 09:30:00");
    }
    grid.SetCell(kCheckColumn, 2, kTickedText);
    // The first picture selects the number cell of row 3. The second selects column 3 of row 1,
    // which holds only plain category text.
    Select(view, 0, 3);
    Save(view, dir, "search");
    Select(view, 3, 1);
    Save(view, dir, "search_plain_selected");
}

void WorkspaceGrid(const QString& dir, const char* name, const WorkspaceGridLook& look)
{
    StringGrid grid(5, 1);
    // The unique_ptr owns the view and is declared after the grid, so the view goes first.
    std::unique_ptr<ItemGridView> view(
        MakeWorkspaceGridView(&grid, look, {47, 37, 245, 80, 80}, nullptr));
    grid.SetRowCount(5);
    for (int col = 0; col < 5; ++col)
        grid.SetCell(col, 0, Utf8ToGb("标题"));
    for (int row = 1; row < 5; ++row) {
        grid.SetCell(kNumberColumn, row, std::to_string(row));
        grid.SetCell(look.titleCol, row, Utf8ToGb(kTitles[row - 1]));
        grid.SetCell(look.titleCol + 1, row, Utf8ToGb("自选股"));
    }
    // The tick is written only for looks that have a tick column.
    if (look.tickColumn)
        grid.SetCell(kCheckColumn, 3, kTickedText);
    // This comes after every cell is filled, so it sees the final titles.
    ApplyTitleWrap(grid, look);
    Select(*view, 0, 2);
    Save(*view, dir, name);
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display, the offscreen platform is the default. A platform the caller already set
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/grid-gallery");
    // mkpath also creates missing parent folders, and an existing folder is not an error.
    QDir().mkpath(out);
    ChannelGrid(out);
    SearchGrid(out);
    WorkspaceGrid(out, "workspace_stocks", kStockGridLook);
    WorkspaceGrid(out, "workspace_stock_info", kStockInfoGridLook);
    WorkspaceGrid(out, "workspace_todo", kTodoGridLook);
    return 0;
}
