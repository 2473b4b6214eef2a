#pragma once
// Fast searches over GBK text that find bytes only where a character starts: the second byte
// of a double-byte character never matches. Used by the reply readers, which walk megabytes.
//
// The rule behind them: a lead byte (0x81 to 0xFE) takes the byte after it, whatever that is,
// and any other byte is a character by itself. Walking forward from a known character start,
// characters therefore pair up from the start of each run of lead bytes; the searches work
// this out sixteen bytes at a time.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx {

// The first position at or after `from` (a character start) where a character starts with a
// byte of code 0 to 32 or with `delimiter`; text.size() when there is none.
std::size_t FindFieldEnd(std::string_view text, std::size_t from, char delimiter);

// The first position at or after `from` (a character start) where a character starts with
// byte `a` or byte `b`; text.size() when there is none.
std::size_t FindCharStart(std::string_view text, std::size_t from, char a, char b);

// The first position at or after `from` holding CR, LF, TAB or space; text.size() when there
// is none. None of these bytes can be the second byte of a character, so any position will do
// for `from` and no character walk is needed.
std::size_t FindBreakOrSpace(std::string_view text, std::size_t from);

// The position of the first NUL byte of `text`, wherever it stands; text.size() when there is
// none. Inline: the splitter asks it of every record, most of them a few dozen bytes long.
inline std::size_t FindZeroByte(std::string_view text)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (const unsigned bits
            = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero))))
            return i + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    if (i < n && n >= 16) {
        // The last few bytes: the final sixteen, without the ones already seen.
        const std::size_t base = n - 16;
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base));
        const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)))
            & ~((1u << (i - base)) - 1);
        return bits ? base + static_cast<std::size_t>(__builtin_ctz(bits)) : n;
    }
#endif
    for (; i < n; ++i)
        if (data[i] == 0)
            return i;
    return n;
}

// How many bytes of `text` equal `byte`, wherever they stand.
std::size_t CountByte(std::string_view text, char byte);

} // namespace kx
