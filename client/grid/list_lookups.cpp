/*
 * Builds row-to-item lookups for three record lists through one template. Each lookup maps a list
 * index to that record's id, paired with the type fixed when the lookup was made.
 */
#include "grid/list_lookups.h"

namespace kx {

namespace {

template <typename Record> ItemLookup LookupOver(const std::vector<Record>& list, int type)
{
    // The list is captured by reference, so it must outlive the returned lookup; an index outside
    // it yields nothing.
    return [&list, type](int index) -> std::optional<ItemRef> {
        if (index < 0 || index >= static_cast<int>(list.size()))
            return std::nullopt;
        return ItemRef {list[static_cast<std::size_t>(index)].id, type};
    };
}

} // namespace

ItemLookup StockListLookup(const std::vector<TUserStock>& list, int type)
{
    return LookupOver(list, type);
}

ItemLookup NoticeListLookup(const std::vector<TNotice>& list, int type)
{
    return LookupOver(list, type);
}

ItemLookup WorkLogLookup(const std::vector<TUserInfo>& list, int type)
{
    return LookupOver(list, type);
}

} // namespace kx
