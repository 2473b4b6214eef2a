// lunar-facts FROM TO: one tab-separated UTF-8 line per day from FROM to TO (yyyy-mm-dd,
// inclusive) with the calendar facts of that day, for checking against another calendar:
// date, lunar year, lunar month, leap flag, lunar day, the lunar date text of the status pane,
// year, animal, month and day in the sexagenary cycle, zodiac sign, ISO week, festival text.

#include "lunar/day_facts.h"
#include "lunar/status_pane_texts.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using kx::CivilDate;

// Appends a field: the text and a tab after it.
void Field(std::string& out, std::string_view text)
{
    out += text;
    out += '\t';
}

void Field(std::string& out, int number)
{
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, number).ptr;
    Field(out, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// yyyy-mm-dd, as CivilDate::ToString writes it (the years 1900-2100 have four digits).
void DateField(std::string& out, const CivilDate& date)
{
    const char text[] = {char('0' + date.year / 1000), char('0' + date.year / 100 % 10),
        char('0' + date.year / 10 % 10), char('0' + date.year % 10), '-',
        char('0' + date.month / 10), char('0' + date.month % 10), '-', char('0' + date.day / 10),
        char('0' + date.day % 10)};
    Field(out, std::string_view(text, sizeof text));
}

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

int Usage(const char* message)
{
    std::fprintf(stderr,
        "lunar-facts: %s\n"
        "usage: lunar-facts FROM TO   (dates yyyy-mm-dd, from 1900-01-01 to 2100-12-31)\n",
        message);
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
        DateField(out, f->date);
        Field(out, f->lunar.year);
        Field(out, f->lunar.month);
        Field(out, f->lunar.leap ? 1 : 0);
        Field(out, f->lunar.day);
        Field(out, TrimRight(StatusPaneTexts::LunarDate(*f)));
        Field(out, f->yearGanzhi);
        Field(out, f->animal);
        Field(out, f->monthGanzhi);
        Field(out, f->dayGanzhi);
        Field(out, f->zodiac);
        Field(out, f->isoWeek);
        out += f->festivals;
        out += '\n';
        if (out.size() > (1 << 16) - 512) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
