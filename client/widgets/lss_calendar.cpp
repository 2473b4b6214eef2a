/*
 * A month calendar widget in which every change of the chosen day passes through SetDate, which
 * drops dates outside the range or equal to the current one, repaints and emits OnChange. Title
 * buttons, keys and the wheel reach SetDate through Press and MoveByMonths, or call it directly.
 * Each paint rebuilds a Layout from the widget's size: title bar, weekday header and day grid. The
 * day cells come from a cached MonthGrid keyed by year and month, which InvalidateCells resets
 * when an option changes its content. The per-day getters compute DayFacts on each call from this
 * widget's festival table and return empty values outside the range.
 */
#include "widgets/lss_calendar.h"

#include "lunar/lunar_names.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// ChooseDayFonts never shrinks the one-line day font below this, and minimumSizeHint measures a
// bold font of this size for each of six rows.
constexpr int kOneLineDayPixels = 8; // the smallest day number, on one line with its lunar text

// SetYear clamps to these years, and Press stops the year buttons at them.
constexpr int kFirstYear = MonthGrid::kFirstYear;
constexpr int kLastYear = MonthGrid::kLastYear;
// Index 0 is Sunday, matching SundayFirst and the grid's columns; DrawWeekdayNames colours indexes
// 0 and 6 with the weekend colours.
const char* const kWeekdayNames[7] = {"日", "一", "二", "三", "四", "五", "六"};
// Both arrays follow Layout::buttons; event() indexes kButtonHints with the Button value minus
// one, so Button::None must not reach it.
const char* const kButtonTexts[4] = {"«", "‹", "›", "»"};
const char* const kButtonHints[4] = {"上一年", "上一月", "下一月", "下一年"};

const QColor kTitleBack(0xE4, 0xEE, 0xF8);
const QColor kTitleLine(0xA8, 0xC4, 0xE0);
const QColor kSelectedBack(0xCD, 0xE3, 0xF7);
const QColor kSelectedEdge(0x4A, 0x86, 0xC8);
const QColor kTodayEdge(0xE0, 0x8A, 0x00);
const QColor kOtherMonth(0xB0, 0xB0, 0xB0);
const QColor kLunarColor(0x70, 0x70, 0x70);
const QColor kMonthStartColor(0x1E, 0x5A, 0xA8);
const QColor kTermColor(0x2E, 0x7D, 0x32);
const QColor kFestivalColor(0xC0, 0x30, 0x30);

CivilDate ToCivil(const QDate& date) { return {date.year(), date.month(), date.day()}; }

// The validity check comes first, so the null dates DayAt returns are rejected before their fields
// reach MonthGrid::InRange.
bool InRange(const QDate& date) { return date.isValid() && MonthGrid::InRange(ToCivil(date)); }

// Passing the length means the view need not end in a null character.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The festival lists are kept as QStringList for the properties and converted to std::vector only
// to build the FestivalTable.
QStringList ToStringList(const std::vector<std::string>& list)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& entry : list)
        out << QString::fromStdString(entry);
    return out;
}

std::vector<std::string> ToStdList(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& entry : list)
        out.push_back(entry.toStdString());
    return out;
}

// Qt numbers Monday 1 ... Sunday 7; the grid starts on Sunday.
int SundayFirst(const QDate& date) { return date.dayOfWeek() % 7; }

} // namespace

// The starting date is set without emitting OnChange. The festival strings and m_festivals are
// both seeded from the standard tables, so they agree without a call to RebuildFestivals.
LssCalendar::LssCalendar(QWidget* parent)
    : QWidget(parent)
    , m_date(2010, 1, 1)
    , m_sundayColor(0xCA, 0x00, 0x00)
    , m_saturdayColor(0xCA, 0x00, 0x00)
    , m_solarFestivals(ToStringList(FestivalTable::StandardSolarList()))
    , m_lunarFestivals(ToStringList(FestivalTable::StandardLunarList()))
    , m_weekFestivals(ToStringList(FestivalTable::StandardWeekList()))
    , m_festivals(FestivalTable::Standard())
{
    // 宋体 where the desktop has it, else a CJK serif face.
    m_titleFont = font();
    // Qt tries the families in order and falls back to the generic serif face.
    m_titleFont.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
            QStringLiteral("AR PL UMing CN"), QStringLiteral("serif")});
    m_titleFont.setBold(true);
    // Keyboard navigation needs focus, which this gives on click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle with the Base colour first, so Qt need not erase the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

LssCalendar::~LssCalendar() = default;

void LssCalendar::SetDate(const QDate& date)
{
    // A key or button step past either end of the range is dropped here. The equality test stops
    // OnChange from firing when the same day is set again.
    if (!InRange(date) || date == m_date)
        return;
    m_date = date;
    update();
    const QDate changed = m_date; // a handler that moves the date again leaves this one as is
    emit OnChange(changed);
}

void LssCalendar::SetYear(int year)
{
    year = std::clamp(year, kFirstYear, kLastYear);
    // Example: from 2024-02-29, SetYear(2023) finds 28 days in February 2023 and sets 2023-02-28.
    const int day = std::min(m_date.day(), QDate(year, m_date.month(), 1).daysInMonth());
    SetDate(QDate(year, m_date.month(), day));
}

void LssCalendar::SetMonth(int month)
{
    month = std::clamp(month, 1, 12);
    // Example: from 2024-03-31, SetMonth(4) takes April's 30 days and sets 2024-04-30.
    const int day = std::min(m_date.day(), QDate(m_date.year(), month, 1).daysInMonth());
    SetDate(QDate(m_date.year(), month, day));
}

// Nothing is cached: each getter below calls this and builds a whole DayFacts, so a caller needing
// several fields should call Facts once.
std::optional<DayFacts> LssCalendar::Facts(const QDate& date) const
{
    if (!InRange(date))
        return std::nullopt;
    return DayFacts::For(ToCivil(date), m_festivals);
}

int LssCalendar::WeekOfYear(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? f->isoWeek : 0;
}

QString LssCalendar::ZodiacName(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? FromUtf8(f->zodiac) : QString();
}

std::optional<LunarDate> LssCalendar::Lunar(const QDate& date) const
{
    if (!InRange(date))
        return std::nullopt;
    // Converts the date directly, without building DayFacts.
    return LunarCalendar::ToLunar(ToCivil(date));
}

QString LssCalendar::LunarYearName(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? QString::fromStdString(f->lunarYearName) : QString();
}

QString LssCalendar::LunarMonthName(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? QString::fromStdString(f->lunarMonthName) : QString();
}

QString LssCalendar::LunarDayName(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? FromUtf8(f->lunarDayName) : QString();
}

QString LssCalendar::YearGanzhi(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? QString::fromStdString(f->yearGanzhi) : QString();
}

QString LssCalendar::MonthGanzhi(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? QString::fromStdString(f->monthGanzhi) : QString();
}

QString LssCalendar::DayGanzhi(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? QString::fromStdString(f->dayGanzhi) : QString();
}

QString LssCalendar::Animal(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? FromUtf8(f->animal) : QString();
}

QString LssCalendar::FestivalText(const QDate& date) const
{
    const auto f = Facts(date);
    return f ? QString::fromStdString(f->festivals) : QString();
}

void LssCalendar::SetLunarCalStyle(CalStyle style)
{
    // Styles change only drawing, so the cached grid stays valid and a repaint is enough.
    m_lunarStyle = style;
    update();
}

void LssCalendar::SetFtvCalStyle(CalStyle style)
{
    m_festivalStyle = style;
    update();
}

void LssCalendar::SetShowBackMonth(bool on)
{
    m_showBackMonth = on;
    // This option changes which cells are shown and the row count, so the grid must be rebuilt.
    InvalidateCells();
}

void LssCalendar::SetSmoothText(bool on)
{
    m_smoothText = on;
    update();
}

void LssCalendar::SetVerticalScale(double pixels)
{
    // Negative gaps become 0; CellRect also caps the gap at 15% of the cell.
    m_verticalScale = std::max(0.0, pixels);
    update();
}

void LssCalendar::SetHorizonScale(double pixels)
{
    m_horizonScale = std::max(0.0, pixels);
    update();
}

void LssCalendar::SetSundayColor(const QColor& color)
{
    m_sundayColor = color;
    update();
}

void LssCalendar::SetSaturdayColor(const QColor& color)
{
    m_saturdayColor = color;
    update();
}

void LssCalendar::SetTitleFont(const QFont& font)
{
    m_titleFont = font;
    // The title font height feeds the layout and minimumSizeHint.
    updateGeometry();
    update();
}

void LssCalendar::SetSolarFestivals(const QStringList& list)
{
    m_solarFestivals = list;
    RebuildFestivals();
}

void LssCalendar::SetLunarFestivals(const QStringList& list)
{
    m_lunarFestivals = list;
    RebuildFestivals();
}

void LssCalendar::SetWeekFestivals(const QStringList& list)
{
    m_weekFestivals = list;
    RebuildFestivals();
}

void LssCalendar::RebuildFestivals()
{
    // The whole table is rebuilt from all three lists, even when only one of them changed.
    m_festivals = FestivalTable(
        ToStdList(m_solarFestivals), ToStdList(m_lunarFestivals), ToStdList(m_weekFestivals));
    InvalidateCells();
}

void LssCalendar::InvalidateCells()
{
    // No year*12+month value is -1, so the next Grid() call rebuilds.
    m_gridMonthKey = -1;
    update();
}

int LssCalendar::RowCount() const
{
    return MonthGrid::RowsOf(m_date.year(), m_date.month(), m_showBackMonth);
}

QDate LssCalendar::FirstShownDay() const
{
    const QDate first(m_date.year(), m_date.month(), 1);
    // Example: if the 1st is a Wednesday, SundayFirst gives 3 and the grid starts on the Sunday
    // before. A month starting on Sunday gives 7 % 7 = 0, and its 1st sits in the first cell.
    return first.addDays(-SundayFirst(first));
}

const MonthGrid& LssCalendar::Grid() const
{
    // Each month gets its own key, for example March 2024 gives 2024*12+3 = 24291. Const callers
    // may fill the mutable cache here.
    const int key = m_date.year() * 12 + m_date.month();
    if (key != m_gridMonthKey) {
        m_grid.Build(m_date.year(), m_date.month(), m_showBackMonth, m_festivals);
        m_gridMonthKey = key;
    }
    return m_grid;
}

LssCalendar::Layout LssCalendar::ComputeLayout() const
{
    Layout l;
    const QRect all = rect();
    // The title height is the title font's line height plus 8, at least 18, and at most a fifth of
    // the widget's height (never below 18). Example: at a height of 260 with a 16-pixel line, the
    // cap is 52 and the height is 24.
    const int titleHeight
        = std::clamp(QFontMetrics(m_titleFont).height() + 8, 18, std::max(18, all.height() / 5));
    l.title = QRect(all.left(), all.top(), all.width(), titleHeight);
    // Buttons are a twelfth of the width, at least 12 and no wider than the title is high.
    // Example: at a width of 420, 35 is cut to a title height of 24.
    const int button = std::min(titleHeight, std::max(12, all.width() / 12));
    // The two back buttons start 2 pixels in from the left and the two forward buttons end 1 pixel
    // in from the right, with 1 pixel between the buttons of each pair.
    l.buttons[0] = QRect(l.title.left() + 2, l.title.top(), button, titleHeight);
    l.buttons[1] = QRect(l.buttons[0].right() + 1, l.title.top(), button, titleHeight);
    l.buttons[3] = QRect(l.title.right() - 1 - button, l.title.top(), button, titleHeight);
    l.buttons[2] = QRect(l.buttons[3].left() - button - 1, l.title.top(), button, titleHeight);
    const int headerHeight
        = std::clamp(QFontMetrics(font()).height() + 2, 12, std::max(12, all.height() / 8));
    l.header = QRect(all.left(), l.title.bottom() + 1, all.width(), headerHeight);
    // The grid is inset one pixel at each side and takes all the height below the header.
    l.grid = QRectF(all.left() + 1, l.header.bottom() + 1, all.width() - 2,
        all.bottom() - l.header.bottom() - 1);
    l.rows = RowCount();
    l.cellWidth = l.grid.width() / 7.0;
    l.cellHeight = l.grid.height() / l.rows;
    return l;
}

QRectF LssCalendar::CellRect(const Layout& l, int index) const
{
    // Capping the gap at 15% keeps a cell's content from vanishing on a small widget. Example: a
    // 10-pixel cell with a gap of 2.5 gets a gap of 1.5. Half the gap lies on each side, so
    // neighbouring cells are a whole gap apart.
    const double gapX = std::min(m_horizonScale, l.cellWidth * 0.15);
    const double gapY = std::min(m_verticalScale, l.cellHeight * 0.15);
    // Cells are numbered row by row, 7 to a row, from the grid's top left.
    const double x = l.grid.left() + (index % 7) * l.cellWidth;
    const double y = l.grid.top() + (index / 7) * l.cellHeight;
    return QRectF(x + gapX / 2, y + gapY / 2, l.cellWidth - gapX, l.cellHeight - gapY);
}

QDate LssCalendar::DayAt(const QPoint& point) const
{
    const Layout l = ComputeLayout();
    // On a tiny widget the cell size can be zero or negative; returning early avoids dividing by
    // it.
    if (!l.grid.contains(point) || l.cellWidth <= 0 || l.cellHeight <= 0)
        return {};
    // A point on the grid's right or bottom edge would give column 7 or row == rows, hence the
    // clamps.
    const int col = std::clamp(static_cast<int>((point.x() - l.grid.left()) / l.cellWidth), 0, 6);
    const int row
        = std::clamp(static_cast<int>((point.y() - l.grid.top()) / l.cellHeight), 0, l.rows - 1);
    const MonthCell& cell = Grid().Cell(row * 7 + col);
    // Blank cells give a null date, so clicks on them do nothing.
    return cell.shown ? QDate(cell.date.year, cell.date.month, cell.date.day) : QDate();
}

LssCalendar::Button LssCalendar::ButtonAt(const QPoint& point) const
{
    const Layout l = ComputeLayout();
    const Button buttons[4]
        = {Button::PreviousYear, Button::PreviousMonth, Button::NextMonth, Button::NextYear};
    for (int i = 0; i < 4; ++i) {
        if (l.buttons[i].contains(point))
            return buttons[i];
    }
    return Button::None;
}

void LssCalendar::Press(Button button)
{
    switch (button) {
    case Button::PreviousYear:
        // The year buttons do nothing at the ends of the range; month moves rely on SetDate to
        // drop a step out of range.
        if (Year() > kFirstYear)
            SetYear(Year() - 1);
        break;
    case Button::PreviousMonth:
        MoveByMonths(-1);
        break;
    case Button::NextMonth:
        MoveByMonths(1);
        break;
    case Button::NextYear:
        if (Year() < kLastYear)
            SetYear(Year() + 1);
        break;
    case Button::None:
        break;
    }
}

// Example: 2024-01-31 plus one month gives 2024-02-29.
void LssCalendar::MoveByMonths(int months)
{
    // QDate keeps the day or takes the month's last day, as SetMonth does.
    SetDate(m_date.addMonths(months));
}

// The festival line comes first when there is one, then the lunar date with its leap marker,
// followed by the solar term's name on a term day.
QString LssCalendar::HintText(const QDate& date) const
{
    const auto f = Facts(date);
    if (!f)
        return {};
    QStringList lines;
    if (!f->festivals.empty())
        lines << QString::fromStdString(f->festivals);
    QString lunar = QStringLiteral("农历") + QString::fromStdString(f->lunarYearName)
        + QString::fromStdString(f->LunarMonthNameWithLeap()) + FromUtf8(f->lunarDayName);
    // A negative solarTerm means the day is not a solar term.
    if (f->solarTerm >= 0)
        lunar += QLatin1Char(' ') + FromUtf8(f->SolarTermName());
    lines << lunar;
    return lines.join(QLatin1Char('\n'));
}

QSize LssCalendar::sizeHint() const { return QSize(420, 260); }

QSize LssCalendar::minimumSizeHint() const
{
    QFont day = font();
    day.setPixelSize(kOneLineDayPixels);
    day.setBold(true);
    // Each row is the bold line height plus 1 plus the vertical gap rounded up. The minimum height
    // fits six such rows under the title and header, and it is never below 120.
    const int row = QFontMetrics(day).height() + 1 + static_cast<int>(std::ceil(m_verticalScale));
    const int title = std::max(18, QFontMetrics(m_titleFont).height() + 8);
    const int header = std::max(12, QFontMetrics(font()).height() + 2);
    return QSize(210, std::max(120, title + header + 6 * row + 2));
}

QRect LssCalendar::DayRect(const QDate& date) const
{
    // The index counts days from the grid's first cell; days before it or past its last row give
    // an empty rectangle.
    const qint64 index = FirstShownDay().daysTo(date);
    const Layout l = ComputeLayout();
    if (index < 0 || index >= l.rows * 7)
        return {};
    return CellRect(l, static_cast<int>(index)).toAlignedRect();
}

int LssCalendar::DayTextHeight() const
{
    // Measures the same font the day cells are drawn with at the present size.
    const DayFonts fonts = ChooseDayFonts(ComputeLayout());
    return QFontMetrics(fonts.day).height();
}

void LssCalendar::DrawStyledText(QPainter& painter, const QRectF& rect, int flags,
    const QString& text, const QColor& color, CalStyle style) const
{
    // Raised draws light at the upper left and dark at the lower right, and lowered swaps the two.
    // The coloured text is then drawn over both at the original place.
    if (style != csNone) {
        // A light edge on one side and a dark one on the other make the text look raised or sunken.
        const QColor light(255, 255, 255);
        const QColor dark(0x80, 0x80, 0x80);
        painter.setPen(style == csRaised ? light : dark);
        painter.drawText(rect.translated(-1, -1), flags, text);
        painter.setPen(style == csRaised ? dark : light);
        painter.drawText(rect.translated(1, 1), flags, text);
    }
    painter.setPen(color);
    painter.drawText(rect, flags, text);
}

QFont LssCalendar::PaintFont(const QFont& font) const
{
    QFont painted = font;
    // Paired with the TextAntialiasing hint that paintEvent sets from the same flag.
    if (!m_smoothText)
        painted.setStyleStrategy(QFont::NoAntialias);
    return painted;
}

QColor LssCalendar::ToneColor(CellTone tone) const
{
    switch (tone) {
    case CellTone::Text:
        break;
    case CellTone::Sunday:
        return m_sundayColor;
    case CellTone::Saturday:
        return m_saturdayColor;
    case CellTone::LunarDay:
        return kLunarColor;
    case CellTone::MonthStart:
        return kMonthStartColor;
    case CellTone::Term:
        return kTermColor;
    case CellTone::Festival:
        return kFestivalColor;
    case CellTone::OtherMonth:
        return kOtherMonth;
    }
    // Plain text, and any other tone, falls through to the palette's text colour, so it follows
    // the theme.
    return palette().color(QPalette::Text);
}

// Festival names in FtvCalStyle, other lunar texts in LunarCalStyle.
LssCalendar::CalStyle LssCalendar::LunarStyle(const MonthCell& cell) const
{
    return cell.kind == MonthCell::Kind::Festival ? m_festivalStyle : m_lunarStyle;
}

void LssCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, m_smoothText);
    // With antialiasing off, the one-pixel frames and lines stay on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Layout l = ComputeLayout();
    painter.fillRect(rect(), palette().color(QPalette::Base));
    DrawTitleBar(painter, l);
    DrawWeekdayNames(painter, l);
    DrawDays(painter, l);
    // A dotted border around the widget shows keyboard focus.
    if (hasFocus()) {
        painter.setPen(QPen(kSelectedEdge, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// The navigation buttons and the month on show with its lunar year, when that fits.
void LssCalendar::DrawTitleBar(QPainter& painter, const Layout& l) const
{
    painter.fillRect(l.title, kTitleBack);
    painter.setPen(kTitleLine);
    painter.drawLine(l.title.bottomLeft(), l.title.bottomRight());
    const QFont titleFont = PaintFont(m_titleFont);
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::Text));
    for (int i = 0; i < 4; ++i)
        painter.drawText(l.buttons[i], Qt::AlignCenter, QString::fromUtf8(kButtonTexts[i]));
    // The title text area lies between the two inner buttons, with 2 pixels of margin on each
    // side.
    const QRect titleText(l.buttons[1].right() + 2, l.title.top(),
        l.buttons[2].left() - l.buttons[1].right() - 4, l.title.height());
    QString title = QStringLiteral("%1年%2月").arg(m_date.year()).arg(m_date.month());
    if (const auto f = Facts(m_date)) {
        const QString withLunar = title + QStringLiteral("  ")
            + QString::fromStdString(f->yearGanzhi) + QStringLiteral("(") + FromUtf8(f->animal)
            + QStringLiteral(")年");
        // The lunar year is added only when the longer title fits; otherwise only the year and
        // month are shown.
        if (QFontMetrics(titleFont).horizontalAdvance(withLunar) <= titleText.width())
            title = withLunar;
    }
    painter.drawText(titleText, Qt::AlignCenter, title);
}

void LssCalendar::DrawWeekdayNames(QPainter& painter, const Layout& l) const
{
    painter.setFont(PaintFont(font()));
    for (int d = 0; d < 7; ++d) {
        const QRectF cell(
            l.grid.left() + d * l.cellWidth, l.header.top(), l.cellWidth, l.header.height());
        const CellTone tone = d == 0 ? CellTone::Sunday
            : d == 6                 ? CellTone::Saturday
                                     : CellTone::Text;
        painter.setPen(ToneColor(tone));
        painter.drawText(cell, Qt::AlignCenter, QString::fromUtf8(kWeekdayNames[d]));
    }
    painter.setPen(kTitleLine);
    // Adding 0.5 puts the line on the header's bottom pixel row.
    painter.drawLine(QPointF(l.grid.left(), l.header.bottom() + 0.5),
        QPointF(l.grid.right(), l.header.bottom() + 0.5));
}

// The day of month over its lunar text, or both on one line when the cells are low.
LssCalendar::DayFonts LssCalendar::ChooseDayFonts(const Layout& l) const
{
    // The height is at least 1, so the size arithmetic below never works on zero or a negative
    // height.
    const double cellH = std::max(1.0, CellRect(l, 0).height());
    DayFonts fonts;
    // Example: a 40-pixel cell gets a 16-pixel day (16.8) and a 13-pixel lunar font (13.2). A
    // 20-pixel cell is drawn on one line, starting from 15, which is capped at 14, and shrinking
    // until the bold line fits.
    fonts.twoLines = cellH >= 26;
    fonts.day = font();
    fonts.lunar = font();
    if (fonts.twoLines) {
        fonts.day.setPixelSize(static_cast<int>(std::clamp(cellH * 0.42, 11.0, 22.0)));
        fonts.lunar.setPixelSize(static_cast<int>(std::clamp(cellH * 0.33, 9.0, 14.0)));
    } else {
        // As large as the cell allows, by the font's own line height.
        int day = static_cast<int>(std::clamp(cellH * 0.75, double(kOneLineDayPixels), 14.0));
        QFont bold = font();
        bold.setBold(true);
        // The loop stops at kOneLineDayPixels even if that font is still taller than the cell.
        for (; day > kOneLineDayPixels; --day) {
            bold.setPixelSize(day);
            if (QFontMetricsF(bold).height() <= cellH)
                break;
        }
        fonts.day.setPixelSize(day);
        // The lunar text is two pixels smaller than the day, kept between 7 and 12.
        fonts.lunar.setPixelSize(std::clamp(day - 2, 7, 12));
    }
    fonts.day.setBold(true);
    fonts.day = PaintFont(fonts.day);
    fonts.lunar = PaintFont(fonts.lunar);
    return fonts;
}

void LssCalendar::DrawDays(QPainter& painter, const Layout& l)
{
    const DayFonts fonts = ChooseDayFonts(l);
    // Grid() is called only so that it rebuilds when needed. m_grid is then used directly because
    // Mark changes it.
    Grid(); // built again if the month or an option changed
    // Marking on every paint lets the selection and today follow m_date and the clock without a
    // rebuild.
    m_grid.Mark(ToCivil(m_date), ToCivil(QDate::currentDate()));
    for (int i = 0; i < l.rows * 7; ++i) {
        const MonthCell& cell = m_grid.Cell(i);
        // Hidden cells keep the plain background.
        if (!cell.shown)
            continue;
        const QRectF r = CellRect(l, i);
        DrawDayFrame(painter, r, cell);
        if (fonts.twoLines)
            DrawTwoLineDay(painter, r, cell, fonts);
        else
            DrawOneLineDay(painter, r, cell, fonts);
    }
}

// The chosen day on its own background in a frame, today in a frame of its own colour.
void LssCalendar::DrawDayFrame(QPainter& painter, const QRectF& r, const MonthCell& cell) const
{
    // The selection frame wins, so today's own frame is not drawn on the chosen day.
    if (cell.selected) {
        painter.fillRect(r, kSelectedBack);
        painter.setPen(kSelectedEdge);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (cell.today) {
        painter.setPen(kTodayEdge);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void LssCalendar::DrawTwoLineDay(
    QPainter& painter, const QRectF& r, const MonthCell& cell, const DayFonts& fonts) const
{
    // The day number sits at the bottom of the top 56% and the lunar text at the top of the rest,
    // so the two meet at the split.
    const double dayHeight = r.height() * 0.56;
    painter.setFont(fonts.day);
    DrawStyledText(painter, QRectF(r.left(), r.top(), r.width(), dayHeight),
        Qt::AlignHCenter | Qt::AlignBottom, QString::number(cell.date.day), ToneColor(cell.dayTone),
        csNone);
    // A long name is drawn smaller (down to 9 pixels) before it is cut short.
    const QString lunarText = FromUtf8(cell.lunarText);
    const double room = r.width() - 2;
    const double natural = QFontMetricsF(fonts.lunar).horizontalAdvance(lunarText);
    QFont fitted = fonts.lunar;
    if (natural > room) {
        // Example: a 13-pixel font, a 60-pixel name and 40 pixels of room give 13*40/60 = 8, which
        // is raised to 9. If the name is still too wide at 9 pixels, it is elided.
        const int pixels = std::max(9, static_cast<int>(fonts.lunar.pixelSize() * room / natural));
        if (pixels < fonts.lunar.pixelSize())
            fitted.setPixelSize(pixels);
    }
    painter.setFont(fitted);
    const QString text = QFontMetricsF(fitted).elidedText(lunarText, Qt::ElideRight, room);
    DrawStyledText(painter,
        QRectF(r.left(), r.top() + dayHeight, r.width(), r.height() - dayHeight),
        Qt::AlignHCenter | Qt::AlignTop, text, ToneColor(cell.lunarTone), LunarStyle(cell));
}

// The day, then as much of the lunar text as fits beside it.
void LssCalendar::DrawOneLineDay(
    QPainter& painter, const QRectF& r, const MonthCell& cell, const DayFonts& fonts) const
{
    const QFontMetricsF lunarMetrics(fonts.lunar);
    const QString day = QString::number(cell.date.day);
    const double dayWidth = QFontMetricsF(fonts.day).horizontalAdvance(day);
    const double room = r.width() - dayWidth - 4;
    QString text;
    // The lunar text is drawn only if at least a two-character name fits; otherwise the cell shows
    // only the day number.
    if (room >= lunarMetrics.horizontalAdvance(QStringLiteral("初一")))
        text = lunarMetrics.elidedText(FromUtf8(cell.lunarText), Qt::ElideRight, room);
    const double textWidth = text.isEmpty() ? 0 : lunarMetrics.horizontalAdvance(text) + 2;
    // The day and the lunar text are centred together as one group, with 2 pixels between them.
    const double left = r.left() + (r.width() - dayWidth - textWidth) / 2;
    painter.setFont(fonts.day);
    DrawStyledText(painter, QRectF(left, r.top(), dayWidth + 1, r.height()),
        Qt::AlignLeft | Qt::AlignVCenter, day, ToneColor(cell.dayTone), csNone);
    if (!text.isEmpty()) {
        painter.setFont(fonts.lunar);
        DrawStyledText(painter, QRectF(left + dayWidth + 2, r.top(), textWidth, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter, text, ToneColor(cell.lunarTone), LunarStyle(cell));
    }
}

void LssCalendar::mousePressEvent(QMouseEvent* event)
{
    // Other mouse buttons go to the base class.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const Button button = ButtonAt(pos);
    // Buttons are tested first; DayAt would anyway find a point in the title bar outside the grid.
    if (button != Button::None) {
        Press(button);
        return;
    }
    const QDate day = DayAt(pos);
    if (day.isValid())
        SetDate(day);
}

void LssCalendar::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units. Smaller deltas give 0 steps and are not summed. Scrolling up,
    // a positive delta, moves back a month.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        MoveByMonths(-steps);
    // The event is accepted even without a step, so the wheel does not pass to the parent.
    event->accept();
}

void LssCalendar::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        // Arrows move by a day or a week; SetDate drops a step past either end of the range.
        SetDate(m_date.addDays(-1));
        break;
    case Qt::Key_Right:
        SetDate(m_date.addDays(1));
        break;
    case Qt::Key_Up:
        SetDate(m_date.addDays(-7));
        break;
    case Qt::Key_Down:
        SetDate(m_date.addDays(7));
        break;
    case Qt::Key_PageUp:
        // Ctrl moves by a year through Press, so the year range check applies.
        ctrl ? Press(Button::PreviousYear) : MoveByMonths(-1);
        break;
    case Qt::Key_PageDown:
        ctrl ? Press(Button::NextYear) : MoveByMonths(1);
        break;
    case Qt::Key_Home:
        SetDate(QDate(m_date.year(), m_date.month(), 1));
        break;
    case Qt::Key_End:
        SetDate(QDate(m_date.year(), m_date.month(), m_date.daysInMonth()));
        break;
    default:
        // Unhandled keys go to the base class and return early, so they are not accepted.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool LssCalendar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Qt delivers tooltip events as QHelpEvent.
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        if (m_showHint) {
            const Button button = ButtonAt(help->pos());
            if (button != Button::None)
                text = QString::fromUtf8(kButtonHints[static_cast<int>(button) - 1]);
            else if (const QDate day = DayAt(help->pos()); day.isValid())
                text = HintText(day);
        }
        // An empty hint hides any tooltip already on show.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        // Returning true keeps QWidget from showing a tooltip of its own.
        return true;
    }
    // A new font changes the header height and minimumSizeHint; the event still goes on to
    // QWidget.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    return QWidget::event(event);
}

} // namespace kx
