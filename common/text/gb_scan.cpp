#include "text/gb_scan.h"

#include "text/gb_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx {
namespace {

bool IsLead(unsigned char c) { return IsGbLeadByte(c); }

#if defined(__SSE2__)
// Bit k is set when byte k of the block could begin a double-byte character (0x81 to 0xFE).
unsigned LeadBytes(__m128i block)
{
    const unsigned top = static_cast<unsigned>(_mm_movemask_epi8(block));
    const unsigned x80 = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0x80)))));
    const unsigned xff = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xFF)))));
    return top & ~(x80 | xff);
}
#endif

// Where the run of lead bytes that ends just before `pos` begins, looking no further back
// than `from`.
std::size_t RunStart(std::string_view text, std::size_t from, std::size_t pos)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
#if defined(__SSE2__)
    // Sixteen bytes at a time, the last sixteen before pos; bytes before `from` end the run.
    while (pos > from && pos >= 16) {
        const std::size_t base = pos - 16;
        unsigned leads = LeadBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base)));
        if (base < from)
            leads &= ~((1u << (from - base)) - 1);
        if (const unsigned stops = ~leads & 0xFFFFu)
            return base + static_cast<std::size_t>(32 - __builtin_clz(stops));
        pos = base;
    }
#endif
    while (pos > from && IsLead(data[pos - 1]))
        --pos;
    return pos;
}

// True when the byte at `pos` starts a character, given that `from` <= pos does: a lead byte
// takes the byte after it, so characters pair up from the start of each run of lead bytes.
bool StartsCharacter(std::string_view text, std::size_t from, std::size_t pos)
{
    if (pos == from || !IsLead(static_cast<unsigned char>(text[pos - 1])))
        return true; // the usual case
    return (pos - RunStart(text, from, pos)) % 2 == 0;
}

template <typename ByteTest, typename BlockMask>
std::size_t Find(std::string_view text, std::size_t from, ByteTest test, BlockMask mask)
{
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time; a hit is checked for being a second byte only when it is found.
    // `known` is the latest position known to start a character, so no byte is walked back
    // over twice.
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t known = from;
    auto firstStart = [&](unsigned bits, std::size_t base) {
        for (; bits; bits &= bits - 1) {
            const std::size_t pos = base + static_cast<std::size_t>(__builtin_ctz(bits));
            if (StartsCharacter(text, known, pos))
                return pos;
            known = pos + 1; // the byte at pos ends a character
        }
        return n;
    };
    for (; i + 16 <= n; i += 16) {
        if (const unsigned bits
            = mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)))) {
            if (const std::size_t pos = firstStart(bits, i); pos != n)
                return pos;
        }
    }
    if (i < n && n >= 16) {
        // The last few bytes: the final sixteen of the text, without the ones already seen.
        const std::size_t base = n - 16;
        const unsigned bits = mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base)));
        return firstStart(bits & ~((1u << (i - base)) - 1), base);
    }
#endif
    // A short text (or everything, without SSE2): character by character.
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (test(c))
            return i;
        i += (IsLead(c) && i + 1 < n) ? 2 : 1;
    }
    return n;
}

} // namespace

std::size_t FindFieldEnd(std::string_view text, std::size_t from, char delimiter)
{
    const auto d = static_cast<unsigned char>(delimiter);
    return Find(
        text, from, [d](unsigned char c) { return c <= 32 || c == d; },
#if defined(__SSE2__)
        [d](__m128i block) {
            const __m128i space = _mm_set1_epi8(32);
            const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(block, space), space);
            const __m128i delim = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(d)));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, delim)));
        }
#else
        0
#endif
    );
}

std::size_t FindCharStart(std::string_view text, std::size_t from, char a, char b)
{
    return Find(
        text, from,
        [a, b](unsigned char c) {
            return c == static_cast<unsigned char>(a) || c == static_cast<unsigned char>(b);
        },
#if defined(__SSE2__)
        [a, b](__m128i block) {
            const __m128i hitA = _mm_cmpeq_epi8(block, _mm_set1_epi8(a));
            const __m128i hitB = _mm_cmpeq_epi8(block, _mm_set1_epi8(b));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(hitA, hitB)));
        }
#else
        0
#endif
    );
}

std::size_t FindBreakOrSpace(std::string_view text, std::size_t from)
{
    const std::size_t n = text.size();
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t'), space = _mm_set1_epi8(' ');
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                _mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, space)));
        if (const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hits)))
            return i + static_cast<std::size_t>(__builtin_ctz(bits));
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = data[i];
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ')
            return i;
    }
    return n;
}

std::size_t CountByte(std::string_view text, char byte)
{
    const std::size_t n = text.size();
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    // Per-byte counters (0 - match = 1 per match) summed every 255 blocks, before they wrap.
    const __m128i wanted = _mm_set1_epi8(byte);
    while (i + 16 <= n) {
        __m128i counters = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(block, wanted));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums))
            + static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < n; ++i)
        count += data[i] == static_cast<unsigned char>(byte);
    return count;
}

} // namespace kx
