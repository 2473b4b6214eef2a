#pragma once
// Row-to-item lookups over the workspace lists, for the tick actions (ticked_selection.h). Every
// item goes with the type given.

#include "core/client_state.h"
#include "grid/ticked_selection.h"

#include <vector>

namespace kx {

ItemLookup StockListLookup(const std::vector<TUserStock>& list, int type);
ItemLookup NoticeListLookup(const std::vector<TNotice>& list, int type);
ItemLookup WorkLogLookup(const std::vector<TUserInfo>& list, int type);

} // namespace kx
