#pragma once
// Chinese names of the calendar facts, as UTF-8 text.

#include <string>
#include <string_view>

namespace kx {

class LunarNames {
public:
    // The lunar year in Chinese numerals, digit by digit, with "年": 2023 → "二〇二三年".
    static std::string Year(int lunarYear);
    // "正月", "二月" ... "十一月", "腊月"; with leap, "闰" in front ("闰二月").
    static std::string Month(int month, bool leap = false);
    // "初一" ... "初十", "十一" ... "二十", "廿一" ... "廿九", "三十".
    static std::string_view Day(int day);

    // Sexagenary (天干地支) name of a cycle index 0..59 (0 = 甲子, 59 = 癸亥).
    static std::string Sexagenary(int index);
    static std::string_view Stem(int index); // 0..9: 甲 ... 癸
    static std::string_view Branch(int index); // 0..11: 子 ... 亥
    // The animal of an earthly branch 0..11: 鼠 ... 猪.
    static std::string_view Animal(int branch);

    // Western zodiac sign of a Gregorian month and day: "摩羯座" ... "射手座".
    static std::string_view Zodiac(int month, int day);
    // Solar term 0..23: "小寒", "大寒", "立春" ... "大雪", "冬至".
    static std::string_view SolarTerm(int index);
    // Long weekday name, 0 = Sunday: "星期日", "星期一" ... "星期六".
    static std::string_view Weekday(int dayOfWeek);
};

} // namespace kx
