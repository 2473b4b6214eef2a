#include "lunar/festival_table.h"

namespace kx {

namespace {

// Reads "DDDD=name" into its four digits and the name; false for any other form.
bool SplitEntry(std::string_view entry, int digits[4], std::string_view& name)
{
    if (entry.size() < 6 || entry[4] != '=')
        return false;
    for (int i = 0; i < 4; ++i) {
        if (entry[i] < '0' || entry[i] > '9')
            return false;
        digits[i] = entry[i] - '0';
    }
    name = entry.substr(5);
    return true;
}

void SetOnce(std::string& slot, std::string_view name)
{
    if (slot.empty())
        slot = name;
}

} // namespace

void FestivalTable::Append(std::string& out, std::string_view part)
{
    if (part.empty())
        return;
    if (!out.empty())
        out += ' ';
    out += part;
}

FestivalTable::FestivalTable(const std::vector<std::string>& solar,
    const std::vector<std::string>& lunar, const std::vector<std::string>& week)
{
    int d[4];
    std::string_view name;
    for (const std::string& entry : solar) {
        if (!SplitEntry(entry, d, name))
            continue;
        const int month = d[0] * 10 + d[1];
        const int day = d[2] * 10 + d[3];
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
            SetOnce(m_solar[month - 1][day - 1], name);
    }
    for (const std::string& entry : lunar) {
        if (!SplitEntry(entry, d, name))
            continue;
        const int month = d[0] * 10 + d[1];
        const int day = d[2] * 10 + d[3];
        if (month >= 1 && month <= 12 && day >= 0 && day <= 30)
            SetOnce(m_lunar[month - 1][day], name);
    }
    for (const std::string& entry : week) {
        if (!SplitEntry(entry, d, name))
            continue;
        const int month = d[0] * 10 + d[1];
        if (month >= 1 && month <= 12 && d[2] >= 1 && d[2] <= 5 && d[3] <= 6)
            SetOnce(m_week[month - 1][d[2] - 1][d[3]], name);
    }
}

const FestivalTable& FestivalTable::Standard()
{
    static const FestivalTable table(StandardSolarList(), StandardLunarList(), StandardWeekList());
    return table;
}

std::string_view FestivalTable::Solar(int month, int day) const
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    return m_solar[month - 1][day - 1];
}

std::string_view FestivalTable::Lunar(int month, int day) const
{
    if (month < 1 || month > 12 || day < 0 || day > 30)
        return {};
    return m_lunar[month - 1][day];
}

std::string FestivalTable::Week(const CivilDate& date) const
{
    std::string out;
    if (date.IsValid())
        AppendWeek(out, date);
    return out;
}

void FestivalTable::AppendWeek(std::string& out, const CivilDate& date) const
{
    const int weekday = date.DayOfWeek();
    const int nth = (date.day - 1) / 7 + 1; // 1..5; a fifth one is always the last
    if (nth <= 4)
        Append(out, m_week[date.month - 1][nth - 1][weekday]);
    if (date.day + 7 > CivilDate::DaysInMonth(date.year, date.month))
        Append(out, m_week[date.month - 1][4][weekday]);
}

std::string FestivalTable::Text(const CivilDate& date) const
{
    const std::optional<LunarDate> lunar = LunarCalendar::ToLunar(date);
    if (!lunar)
        return {};
    return Text(date, *lunar, LunarCalendar::ToLunar(date.AddDays(1)));
}

std::string FestivalTable::Text(
    const CivilDate& date, const LunarDate& lunar, const std::optional<LunarDate>& next) const
{
    std::string out = LunarText(lunar, next);
    Append(out, Solar(date.month, date.day));
    AppendWeek(out, date);
    return out;
}

std::string FestivalTable::LunarText(
    const LunarDate& lunar, const std::optional<LunarDate>& next) const
{
    std::string out;
    if (next && next->day == 1 && !next->leap)
        Append(out, Lunar(next->month, 0));
    if (!lunar.leap)
        Append(out, Lunar(lunar.month, lunar.day));
    return out;
}

} // namespace kx
