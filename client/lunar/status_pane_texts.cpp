#include "lunar/status_pane_texts.h"

#include "lunar/lunar_names.h"

namespace kx {

std::string StatusPaneTexts::DateAndWeek(const DayFacts& f)
{
    std::string out = std::to_string(f.date.year);
    out += "年";
    out += std::to_string(f.date.month);
    out += "月";
    out += std::to_string(f.date.day);
    out += "日 ";
    out += LunarNames::Weekday(f.dayOfWeek);
    out += "  第";
    out += std::to_string(f.isoWeek);
    out += "周 ";
    return out;
}

std::string StatusPaneTexts::LunarDate(const DayFacts& f)
{
    std::string out = "农历";
    out += f.lunarYearName;
    out += f.lunarMonthName;
    out += f.lunarDayName;
    out += "    ";
    return out;
}

std::string StatusPaneTexts::SexagenaryNames(const DayFacts& f)
{
    std::string out = f.yearGanzhi;
    out += "(";
    out += f.animal;
    out += ")年";
    out += f.monthGanzhi;
    out += "月";
    out += f.dayGanzhi;
    out += "日    ";
    return out;
}

std::string StatusPaneTexts::ZodiacSign(const DayFacts& f)
{
    std::string out(f.zodiac);
    out += "   ";
    return out;
}

std::string StatusPaneTexts::Festivals(const DayFacts& f) { return f.festivals + "     "; }

} // namespace kx
