/*
 * Holds the process-wide TDe made on the first call to ClientState, the category captions indexed
 * by item type, and the reminder queue, whose four operations each hold the queue's mutex for
 * their whole run.
 */
#include "core/client_state.h"

namespace kx {

const std::array<const char*, 10> categoryNames = {
    "投资日历",
    "参考资讯",
    "机构选股",
    "待办事项",
    "已办事项",
    "自选股",
    "我的收藏",
    "我的查询",
    "前瞻信息",
    "前瞻信息",
};

TDe& ClientState()
{
    // A function-local static: built on the first call and kept until the process exits, so every
    // caller shares one instance.
    static TDe state;
    return state;
}

DateTime TDe::ReplyDate(std::string_view field) const
{
    return ParseReplyDate(field, NowDateTime());
}

int CallQueue::Count() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_calls.size());
}

void CallQueue::Append(TCall call)
{
    std::lock_guard lock(m_lock);
    m_calls.push_back(std::move(call));
}

std::optional<TCall> CallQueue::TakeFirst()
{
    std::lock_guard lock(m_lock);
    // An empty queue yields nullopt, so front() is never reached on no element.
    if (m_calls.empty())
        return std::nullopt;
    TCall first = std::move(m_calls.front());
    m_calls.pop_front();
    return first;
}

void CallQueue::Clear()
{
    std::lock_guard lock(m_lock);
    m_calls.clear();
}

} // namespace kx
