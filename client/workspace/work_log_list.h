#pragma once
// The work log's two lists (getinfo_daiban, getinfo_yiban): one record per entry, each
// followed by "|", then one more "|"; fields "^": id, title, kind, due time, made time.

#include "core/client_state.h"
#include "core/item_type.h"
#include "workspace/workspace_grid_look.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kx {

class StringGrid;

// The columns of the to-do and done grids.
enum class WorkLogColumn { Number, Tick, Title, MadeTime, DueTime };

struct WorkLogRead {
    std::vector<TUserInfo> list; // the entries read, in order
    int elements = 0; // pieces after the split: the grid's rows, header included
};

// Reads a work-log reply: one trailing "|" goes, the rest splits into elements, and reading
// stops at the first empty element. Throws ReplyFormatError when a record lacks one of its five
// fields or its id or kind is not a number.
WorkLogRead ReadWorkLog(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate);

// Two rows and the captions "序号", "设置", "信息主题", "计划制定时间", "计划完成时间".
void InitWorkLogGridTitle(StringGrid& grid);
// InitWorkLogGridTitle, then `rows` rows (header included, at least one item row); entry i in
// row i + 1 (number, title, made time, due time) as far as there are rows, holding the entry,
// sent as `sendAs` (to-do or done).
void FillWorkLogGrid(StringGrid& grid, const std::vector<TUserInfo>& list, int rows,
    ItemType sendAs, const DateFormat& format, const WorkspaceGridLook& look);

} // namespace kx
