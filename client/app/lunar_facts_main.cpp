// lunar-facts FROM TO: one tab-separated UTF-8 line per day from FROM to TO (yyyy-mm-dd,
// inclusive) with the calendar facts of that day, for checking against another calendar:
// date, lunar year, lunar month, leap flag, lunar day, the lunar date text of the status pane,
// year, animal, month and day in the sexagenary cycle, zodiac sign, ISO week, festival text.

#include "lunar/day_facts.h"
#include "lunar/status_pane_texts.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

int Usage(const char* message)
{
    std::cerr << "lunar-facts: " << message << "\n"
              << "usage: lunar-facts FROM TO   (dates yyyy-mm-dd, from 1900-01-01 to 2100-12-31)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kx;
    if (argc != 3)
        return Usage("two dates expected");
    const auto from = CivilDate::Parse(argv[1]);
    const auto to = CivilDate::Parse(argv[2]);
    if (!from || !to)
        return Usage("dates must be real days written yyyy-mm-dd");
    if (!LunarCalendar::Covers(*from) || !LunarCalendar::Covers(*to))
        return Usage("dates must lie between 1900-01-01 and 2100-12-31");
    if (*to < *from)
        return Usage("FROM must not come after TO");

    std::string out;
    out.reserve(1 << 16);
    for (int n = from->DayNumber(); n <= to->DayNumber(); ++n) {
        const auto f = DayFacts::For(CivilDate::FromDayNumber(n));
        out += f->date.ToString();
        out += '\t' + std::to_string(f->lunar.year);
        out += '\t' + std::to_string(f->lunar.month);
        out += f->lunar.leap ? "\t1\t" : "\t0\t";
        out += std::to_string(f->lunar.day);
        out += '\t' + TrimRight(StatusPaneTexts::LunarDate(*f));
        out += '\t' + f->yearGanzhi;
        out += '\t';
        out += f->animal;
        out += '\t' + f->monthGanzhi;
        out += '\t' + f->dayGanzhi;
        out += '\t';
        out += f->zodiac;
        out += '\t' + std::to_string(f->isoWeek);
        out += '\t' + f->festivals;
        out += '\n';
        if (out.size() > (1 << 16) - 512) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
