/*
 * Builds the 127-byte user record, and every text and list it references, inside one anonymous
 * mapping that must end below 4 GiB. BytesNeeded sizes the whole layout first, and the mapping is
 * rounded up to whole pages. A Writer then fills the record at the start, places each text and
 * list after it in order and stores their 32-bit addresses in the record fields. Once filled, the
 * mapping is made read-only, and the destructor unmaps it.
 */
#include "core/tuser_block.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace kx {
namespace {

constexpr std::int32_t kNoRelease = -1;

// Rounds up to a multiple of 4: 13 becomes 16, while 16 stays 16.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// Eight header bytes, the characters and a NUL, rounded up: a 5-byte text takes Align4(14) = 16
// bytes, and an empty text takes none because it is a null reference.
std::size_t TextBytes(const GbString& s) { return s.empty() ? 0 : Align4(8 + s.size() + 1); }

template <typename T> std::size_t ListBytes(const std::vector<T>& v, std::size_t elementSize)
{
    // An 8-byte header followed by the packed elements: three collects of 25 bytes take Align4(8 +
    // 75) = 84.
    return v.empty() ? 0 : Align4(8 + v.size() * elementSize);
}

// Lays records out in the mapping: `at` is where the next piece goes.
class Writer {
public:
    // Pieces start right after the record rounded to 4 bytes, at offset Align4(127) = 128.
    explicit Writer(unsigned char* base)
        : m_next(base + Align4(TUserBlock::kSize))
    {
    }

    static void PutInt(unsigned char* p, std::int32_t v) { std::memcpy(p, &v, 4); }
    static void PutU32(unsigned char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
    static void PutDate(unsigned char* p, double v) { std::memcpy(p, &v, 8); }
    static void PutFlag(unsigned char* p, bool v) { *p = v ? 1 : 0; }

    void PutText(unsigned char* p, const GbString& s)
    {
        if (s.empty()) {
            PutU32(p, 0);
            return;
        }
        unsigned char* header = Take(TextBytes(s));
        PutInt(header, kNoRelease);
        PutInt(header + 4, static_cast<std::int32_t>(s.size()));
        std::memcpy(header + 8, s.data(), s.size());
        header[8 + s.size()] = 0;
        // The field receives the address of the first character, not of the header.
        PutU32(p, Ref(header + 8));
    }

    // Reserves a list of `count` elements and stores its reference at p; answers the first
    // element (null for an empty list).
    unsigned char* PutList(unsigned char* p, std::size_t count, std::size_t elementSize)
    {
        if (count == 0) {
            PutU32(p, 0);
            return nullptr;
        }
        unsigned char* header = Take(Align4(8 + count * elementSize));
        PutInt(header, kNoRelease);
        PutInt(header + 4, static_cast<std::int32_t>(count));
        PutU32(p, Ref(header + 8));
        return header + 8;
    }

private:
    // Hands out the next bytes with no bounds check; the room exists only because BytesNeeded
    // counted this same piece.
    unsigned char* Take(std::size_t bytes)
    {
        unsigned char* p = m_next;
        m_next += bytes;
        return p;
    }
    static std::uint32_t Ref(const unsigned char* p)
    {
        // Truncating to 32 bits is exact only because the constructor keeps only mappings that end
        // below 4 GiB.
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
    }

    unsigned char* m_next;
};

// Must count exactly what the constructor writes: the record, each non-empty list and each
// non-empty text, including those inside elements.
std::size_t BytesNeeded(const TUser& u)
{
    std::size_t n = Align4(TUserBlock::kSize);
    for (const GbString* s : {&u.userName, &u.password, &u.mobile, &u.region, &u.accountCode,
             &u.accountMark, &u.spareText})
        n += TextBytes(*s);
    n += ListBytes(u.stockList, TUserBlock::kUserStockSize);
    for (const auto& e : u.stockList)
        n += TextBytes(e.stockcode) + TextBytes(e.info);
    for (const auto* list : {&u.collectList, &u.searchList}) {
        n += ListBytes(*list, TUserBlock::kCollectSize);
        for (const auto& e : *list)
            n += TextBytes(e.info) + TextBytes(e.title);
    }
    n += ListBytes(u.noticeList, TUserBlock::kNoticeSize);
    for (const auto& e : u.noticeList)
        n += TextBytes(e.title) + TextBytes(e.info);
    for (const auto* list : {&u.todoList, &u.doneList}) {
        n += ListBytes(*list, TUserBlock::kUserInfoSize);
        for (const auto& e : *list)
            n += TextBytes(e.title) + TextBytes(e.info);
    }
    return n;
}

void WriteCollects(Writer& w, unsigned char* at, const std::vector<TCollect>& list)
{
    unsigned char* e = w.PutList(at, list.size(), TUserBlock::kCollectSize);
    for (const auto& c : list) {
        // Collect element: id at 0, type at 4, text references at 8 and 12, an 8-byte date at 16
        // and a one-byte flag at 24.
        Writer::PutInt(e + 0, c.id);
        Writer::PutInt(e + 4, c.type);
        w.PutText(e + 8, c.info);
        w.PutText(e + 12, c.title);
        Writer::PutDate(e + 16, c.time);
        Writer::PutFlag(e + 24, c.mark);
        e += TUserBlock::kCollectSize;
    }
}

void WriteUserInfos(Writer& w, unsigned char* at, const std::vector<TUserInfo>& list)
{
    unsigned char* e = w.PutList(at, list.size(), TUserBlock::kUserInfoSize);
    for (const auto& u : list) {
        Writer::PutInt(e + 0, u.id);
        w.PutText(e + 4, u.title);
        w.PutText(e + 8, u.info);
        Writer::PutInt(e + 12, u.kind);
        Writer::PutDate(e + 16, u.dueTime);
        Writer::PutDate(e + 24, u.madeTime);
        Writer::PutInt(e + 32, u.spare);
        e += TUserBlock::kUserInfoSize;
    }
}

} // namespace

TUserBlock::TUserBlock(const TUser& u)
{
    const long page = sysconf(_SC_PAGESIZE);
    // Rounded up to whole pages: with 4096-byte pages, 5000 bytes map 8192.
    m_mapped = (BytesNeeded(u) + page - 1) / page * page;
    void* p = mmap(
        nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    // A mapping whose end passes 4 GiB is released, which leaves the block invalid with m_mapped
    // 0.
    if (p == MAP_FAILED || reinterpret_cast<std::uintptr_t>(p) + m_mapped > (1ULL << 32)) {
        if (p != MAP_FAILED)
            munmap(p, m_mapped);
        m_mapped = 0;
        return;
    }
    m_base = static_cast<unsigned char*>(p); // zero-filled: reserved bytes stay 0

    Writer w(m_base);
    // Record fields are packed without padding: the one-byte flag at 28 puts loginCount at 29 and
    // the dates at 33 and 41.
    unsigned char* b = m_base;
    Writer::PutInt(b + 0, u.uid);
    w.PutText(b + 4, u.userName);
    w.PutText(b + 8, u.password);
    Writer::PutInt(b + 12, u.orgId);
    w.PutText(b + 16, u.mobile);
    Writer::PutDate(b + 20, u.createdAt);
    Writer::PutFlag(b + 28, u.infoValid);
    Writer::PutInt(b + 29, u.loginCount);
    Writer::PutDate(b + 33, u.lastLogin);
    Writer::PutDate(b + 41, u.accountDate);
    w.PutText(b + 49, u.region);
    w.PutText(b + 53, u.accountCode);
    w.PutText(b + 57, u.accountMark);
    Writer::PutInt(b + 61, u.smsQuota);
    Writer::PutInt(b + 65, u.smsBalance);
    w.PutText(b + 69, u.spareText);

    unsigned char* e = w.PutList(b + 73, u.stockList.size(), kUserStockSize);
    for (const auto& s : u.stockList) {
        Writer::PutInt(e + 0, s.id);
        w.PutText(e + 4, s.stockcode);
        w.PutText(e + 8, s.info); // bytes 12..20 reserved
        e += kUserStockSize;
    }
    WriteCollects(w, b + 77, u.collectList);
    // Notice element: dates at 8, 24 and 32, 32-bit integers in between, and the text references
    // at 48 and 52.
    e = w.PutList(b + 81, u.noticeList.size(), kNoticeSize);
    for (const auto& n : u.noticeList) {
        Writer::PutInt(e + 0, n.id);
        Writer::PutInt(e + 4, n.type);
        Writer::PutDate(e + 8, n.remindTime);
        Writer::PutInt(e + 16, n.popup);
        Writer::PutInt(e + 20, n.sms);
        Writer::PutDate(e + 24, n.beginTime);
        Writer::PutDate(e + 32, n.endTime);
        Writer::PutInt(e + 40, n.per);
        Writer::PutInt(e + 44, n.pernum);
        w.PutText(e + 48, n.title);
        w.PutText(e + 52, n.info); // bytes 56..64 reserved
        e += kNoticeSize;
    }
    WriteCollects(w, b + 85, u.searchList);
    Writer::PutFlag(b + 89, u.stocksLoaded);
    Writer::PutFlag(b + 90, u.favouritesLoaded);
    Writer::PutFlag(b + 91, u.remindersLoaded);
    Writer::PutFlag(b + 92, u.daibanLoaded);
    Writer::PutFlag(b + 93, u.yibanLoaded);
    // 94..97 reserved
    Writer::PutInt(b + 98, u.collectCount);
    Writer::PutInt(b + 102, u.listCount);
    Writer::PutInt(b + 106, u.todoCount);
    Writer::PutInt(b + 110, u.doneCount);
    Writer::PutU32(b + 114, 0); // connection parts: never filled
    WriteUserInfos(w, b + 118, u.todoList);
    WriteUserInfos(w, b + 122, u.doneList);
    // 126 reserved

    mprotect(m_base, m_mapped, PROT_READ);
}

TUserBlock::~TUserBlock()
{
    // An invalid block has a null m_base and nothing to unmap.
    if (m_base)
        munmap(m_base, m_mapped);
}

std::uint32_t TUserBlock::Address() const
{
    // Answers 0 for an invalid block.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_base));
}

} // namespace kx
