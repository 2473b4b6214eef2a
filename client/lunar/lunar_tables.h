#pragma once
// The compact tables behind LunarCalendar, written by tools/make_tables.mjs into
// lunar_tables.cpp.

#include <cstdint>

namespace kx::lunar_tables {

// Lunar years 1899..2100; the first begins in 1899 and holds 1900-01-01.
inline constexpr int kFirstYear = 1899;
inline constexpr int kYearCount = 202;
// Solar terms of the Gregorian years 1900..2100.
inline constexpr int kFirstTermYear = 1900;
inline constexpr int kTermYearCount = 201;

// Per lunar year: bits 0-12 the lengths of its months in order (1 = 30 days, 0 = 29), bits
// 13-16 the number of its leap month (0 = none; the leap month follows the month of that
// number), bits 17-22 the day of its Gregorian year on which it begins (0 = January 1).
extern const std::uint32_t kYears[kYearCount];

// The earliest day of month on which each solar term falls (0 = 小寒 ... 23 = 冬至).
extern const std::uint8_t kTermBase[24];

// Per Gregorian year: two bits per solar term (term i at bits 2i, 2i+1), its day of month
// minus kTermBase[i]. Term i falls in month i / 2 + 1.
extern const std::uint64_t kTerms[kTermYearCount];

} // namespace kx::lunar_tables
