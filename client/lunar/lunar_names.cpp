#include "lunar/lunar_names.h"

namespace kx {

namespace {

constexpr std::string_view kDigits[10]
    = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::string_view kMonths[13]
    = {"", "正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "腊"};
constexpr std::string_view kDays[31] = {"", "初一", "初二", "初三", "初四", "初五", "初六", "初七",
    "初八", "初九", "初十", "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九",
    "二十", "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
constexpr std::string_view kStems[10]
    = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::string_view kBranches[12]
    = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
constexpr std::string_view kAnimals[12]
    = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
constexpr std::string_view kTerms[24] = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明",
    "谷雨", "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露",
    "霜降", "立冬", "小雪", "大雪", "冬至"};
constexpr std::string_view kWeekdays[7]
    = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// Signs in calendar order from 摩羯座, with the first day of the next sign in each month.
struct ZodiacStart {
    int month;
    int day;
    std::string_view name;
};
constexpr ZodiacStart kZodiac[12] = {
    {1, 20, "水瓶座"},
    {2, 19, "双鱼座"},
    {3, 21, "白羊座"},
    {4, 20, "金牛座"},
    {5, 21, "双子座"},
    {6, 22, "巨蟹座"},
    {7, 23, "狮子座"},
    {8, 23, "处女座"},
    {9, 23, "天秤座"},
    {10, 24, "天蝎座"},
    {11, 23, "射手座"},
    {12, 22, "摩羯座"},
};

int Wrap(int value, int modulus)
{
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

} // namespace

std::string LunarNames::Year(int lunarYear)
{
    std::string digits = std::to_string(lunarYear < 0 ? -lunarYear : lunarYear);
    std::string out;
    out.reserve(digits.size() * 3 + 3);
    for (char c : digits)
        out += kDigits[c - '0'];
    out += "年";
    return out;
}

std::string LunarNames::Month(int month, bool leap)
{
    if (month < 1 || month > 12)
        return {};
    std::string out;
    if (leap)
        out += "闰";
    out += kMonths[month];
    out += "月";
    return out;
}

std::string_view LunarNames::Day(int day)
{
    return (day >= 1 && day <= 30) ? kDays[day] : std::string_view {};
}

std::string LunarNames::Sexagenary(int index)
{
    const int i = Wrap(index, 60);
    std::string out(kStems[i % 10]);
    out += kBranches[i % 12];
    return out;
}

std::string_view LunarNames::Stem(int index) { return kStems[Wrap(index, 10)]; }
std::string_view LunarNames::Branch(int index) { return kBranches[Wrap(index, 12)]; }
std::string_view LunarNames::Animal(int branch) { return kAnimals[Wrap(branch, 12)]; }

std::string_view LunarNames::Zodiac(int month, int day)
{
    // Before this month's change the sign is the one that began last month.
    const ZodiacStart& here = kZodiac[Wrap(month - 1, 12)];
    if (day >= here.day)
        return here.name;
    return kZodiac[Wrap(month - 2, 12)].name;
}

std::string_view LunarNames::SolarTerm(int index)
{
    return (index >= 0 && index < 24) ? kTerms[index] : std::string_view {};
}

std::string_view LunarNames::Weekday(int dayOfWeek) { return kWeekdays[Wrap(dayOfWeek, 7)]; }

} // namespace kx
