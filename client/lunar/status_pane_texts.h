#pragma once
// The texts the main window's status panes show for the day chosen in a channel calendar,
// trailing spaces included.

#include "lunar/day_facts.h"

#include <string>

namespace kx {

class StatusPaneTexts {
public:
    // "2023年3月22日 星期三  第12周 ": the date, the long weekday name, the ISO week.
    static std::string DateAndWeek(const DayFacts& facts);
    // "农历二〇二三年二月初一    ": lunar year, month (never with "闰") and day.
    static std::string LunarDate(const DayFacts& facts);
    // "癸卯(兔)年乙卯月己卯日    ": the sexagenary year with its animal, month and day.
    static std::string SexagenaryNames(const DayFacts& facts);
    // "白羊座   ": the western zodiac sign.
    static std::string ZodiacSign(const DayFacts& facts);
    // The festival text and five spaces.
    static std::string Festivals(const DayFacts& facts);
};

} // namespace kx
