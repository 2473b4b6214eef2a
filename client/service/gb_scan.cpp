#include "gb_scan.h"

#include "gb_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx {
namespace {

// True when the byte at `pos` starts a character, given that `from` <= pos does.
bool StartsCharacter(std::string_view text, std::size_t from, std::size_t pos)
{
    std::size_t run = 0;
    while (pos > from && static_cast<unsigned char>(text[pos - 1]) >= 0x81) {
        --pos;
        ++run;
    }
    return run % 2 == 0;
}

template <typename ByteTest, typename BlockMask>
std::size_t Find(std::string_view text, std::size_t from, ByteTest test, BlockMask mask)
{
    const std::size_t n = text.size();
    std::size_t i = from;
    // The latest position known to start a character; backward walks stop there, so every
    // byte is walked back over at most once.
    std::size_t known = from;
#if defined(__SSE2__)
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    while (i + 16 <= n) {
        unsigned bits = mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
        while (bits) {
            const std::size_t pos = i + static_cast<std::size_t>(__builtin_ctz(bits));
            if (StartsCharacter(text, known, pos))
                return pos;
            known = pos + 1; // the byte at pos ends a character
            bits &= bits - 1;
        }
        i += 16;
    }
#endif
    // The tail (or everything, without SSE2): walk character by character from a known start.
    if (i > known && !StartsCharacter(text, known, i))
        ++i;
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (test(c))
            return i;
        i += (IsGbLeadByte(c) && i + 1 < n) ? 2 : 1;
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
        text, from, [a, b](unsigned char c) { return c == static_cast<unsigned char>(a) || c == static_cast<unsigned char>(b); },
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

} // namespace kx
