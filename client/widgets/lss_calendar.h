#pragma once
// LssCalendar: a month calendar with the Chinese lunar calendar, the solar terms and the
// festivals of every day, used by the channel frames to pick a day.
//
// The chosen day is `Date`; changing it to another day emits OnChange with it, setting the same day
// or a day outside the years 1900 to 2100 does nothing. SetYear and SetMonth clamp their number
// into range, keep the day when the new month has it and otherwise take the month's last day.
// The grid shows each day with its festival, else its solar term, else its lunar day (the
// month's name on its first day); Sunday and Saturday are drawn in their own colours, the
// hint of a day gives its festival text and lunar date. The title bar moves by month (‹ ›)
// and by year (« »); the keyboard moves by day (arrows), month (Page Up/Down) and year (with
// Ctrl); the mouse wheel moves by month.

#include "lunar/day_facts.h"
#include "lunar/festival_table.h"
#include "lunar/month_grid.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kx {

class LssCalendar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDate Date READ Date WRITE SetDate NOTIFY OnChange)
    Q_PROPERTY(CalStyle LunarCalStyle READ LunarCalStyle WRITE SetLunarCalStyle)
    Q_PROPERTY(CalStyle FtvCalStyle READ FtvCalStyle WRITE SetFtvCalStyle)
    Q_PROPERTY(bool ShowBackMonth READ ShowBackMonth WRITE SetShowBackMonth)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool SmoothText READ SmoothText WRITE SetSmoothText)
    Q_PROPERTY(double VerticalScale READ VerticalScale WRITE SetVerticalScale)
    Q_PROPERTY(double HorizonScale READ HorizonScale WRITE SetHorizonScale)
    Q_PROPERTY(QColor SundayColor READ SundayColor WRITE SetSundayColor)
    Q_PROPERTY(QColor SaturdayColor READ SaturdayColor WRITE SetSaturdayColor)
    Q_PROPERTY(QFont TitleFont READ TitleFont WRITE SetTitleFont)
    Q_PROPERTY(QStringList SolarFestivals READ SolarFestivals WRITE SetSolarFestivals)
    Q_PROPERTY(QStringList LunarFestivals READ LunarFestivals WRITE SetLunarFestivals)
    Q_PROPERTY(QStringList WeekFestivals READ WeekFestivals WRITE SetWeekFestivals)

public:
    // How the lunar line (LunarCalStyle) and the festival names (FtvCalStyle) are drawn:
    // plain, or with a one-pixel raised or sunken edge.
    enum CalStyle { csNone, csRaised, csLowered };
    Q_ENUM(CalStyle)

    explicit LssCalendar(QWidget* parent = nullptr);
    ~LssCalendar() override;
    Q_DISABLE_COPY_MOVE(LssCalendar)

    QDate Date() const { return m_date; }
    void SetDate(const QDate& date);
    int Year() const { return m_date.year(); }
    int Month() const { return m_date.month(); }
    // Clamped to 1900..2100 and 1..12; the day is kept when the month has it, else the last day.
    void SetYear(int year);
    void SetMonth(int month);

    // Facts of any day in 1900..2100 (nothing outside), with this calendar's festival lists.
    std::optional<DayFacts> Facts(const QDate& date) const;
    int WeekOfYear(const QDate& date) const; // ISO 8601; 0 outside the range
    QString ZodiacName(const QDate& date) const; // "摩羯座" ... "射手座"
    std::optional<LunarDate> Lunar(const QDate& date) const;
    QString LunarYearName(const QDate& date) const; // "二〇二三年"
    QString LunarMonthName(const QDate& date) const; // "二月" (without "闰")
    QString LunarDayName(const QDate& date) const; // "初一"
    QString YearGanzhi(const QDate& date) const;
    QString MonthGanzhi(const QDate& date) const;
    QString DayGanzhi(const QDate& date) const;
    QString Animal(const QDate& date) const;
    QString FestivalText(const QDate& date) const;

    CalStyle LunarCalStyle() const { return m_lunarStyle; }
    void SetLunarCalStyle(CalStyle style);
    CalStyle FtvCalStyle() const { return m_festivalStyle; }
    void SetFtvCalStyle(CalStyle style);
    bool ShowBackMonth() const { return m_showBackMonth; }
    void SetShowBackMonth(bool on);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on) { m_showHint = on; }
    bool SmoothText() const { return m_smoothText; }
    void SetSmoothText(bool on);
    // Space between day cells in pixels, up and down and side by side.
    double VerticalScale() const { return m_verticalScale; }
    void SetVerticalScale(double pixels);
    double HorizonScale() const { return m_horizonScale; }
    void SetHorizonScale(double pixels);
    QColor SundayColor() const { return m_sundayColor; }
    void SetSundayColor(const QColor& color);
    QColor SaturdayColor() const { return m_saturdayColor; }
    void SetSaturdayColor(const QColor& color);
    QFont TitleFont() const { return m_titleFont; }
    void SetTitleFont(const QFont& font);
    QStringList SolarFestivals() const { return m_solarFestivals; }
    void SetSolarFestivals(const QStringList& list);
    QStringList LunarFestivals() const { return m_lunarFestivals; }
    void SetLunarFestivals(const QStringList& list);
    QStringList WeekFestivals() const { return m_weekFestivals; }
    void SetWeekFestivals(const QStringList& list);

    // The first day of the grid's first row (a Sunday) and the day of a grid cell.
    QDate FirstShownDay() const;
    // The day shown at a point, or a null date (blank cell, title bar, outside the range).
    QDate DayAt(const QPoint& point) const;

    // The cell of a day of the shown grid (an empty rectangle for other days), and the height
    // of the day numbers as they are drawn at the present size.
    QRect DayRect(const QDate& date) const;
    int DayTextHeight() const;

    QSize sizeHint() const override;
    // Room for six weeks of days under the title bar and the weekday names.
    QSize minimumSizeHint() const override;

signals:
    // The new chosen day.
    void OnChange(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Button { None, PreviousYear, PreviousMonth, NextMonth, NextYear };
    struct Layout {
        QRect title;
        QRect buttons[4]; // previous year, previous month, next month, next year
        QRect header; // weekday names
        QRectF grid;
        int rows = 6; // weeks shown: those of the month, or always six with ShowBackMonth
        double cellWidth = 0;
        double cellHeight = 0;
    };
    // The fonts of the day cells, chosen by the cells' height.
    struct DayFonts {
        bool twoLines = true; // the day number over its lunar text, else both on one line
        QFont day;
        QFont lunar;
    };

    Layout ComputeLayout() const;
    int RowCount() const;
    QRectF CellRect(const Layout& layout, int index) const;
    Button ButtonAt(const QPoint& point) const;
    void Press(Button button);
    void MoveByMonths(int months);
    void RebuildFestivals();
    void InvalidateCells();
    const MonthGrid& Grid() const;
    QString HintText(const QDate& date) const;

    // Painting, from the layout and the month grid.
    QFont PaintFont(const QFont& font) const;
    QColor ToneColor(CellTone tone) const;
    CalStyle LunarStyle(const MonthCell& cell) const;
    DayFonts ChooseDayFonts(const Layout& layout) const;
    void DrawTitleBar(QPainter& painter, const Layout& layout) const;
    void DrawWeekdayNames(QPainter& painter, const Layout& layout) const;
    void DrawDays(QPainter& painter, const Layout& layout);
    void DrawDayFrame(QPainter& painter, const QRectF& rect, const MonthCell& cell) const;
    void DrawTwoLineDay(
        QPainter& painter, const QRectF& rect, const MonthCell& cell, const DayFonts& fonts) const;
    void DrawOneLineDay(
        QPainter& painter, const QRectF& rect, const MonthCell& cell, const DayFonts& fonts) const;
    void DrawStyledText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
        const QColor& color, CalStyle style) const;

    QDate m_date;
    CalStyle m_lunarStyle = csNone;
    CalStyle m_festivalStyle = csNone;
    bool m_showBackMonth = false;
    bool m_showHint = true;
    bool m_smoothText = true;
    double m_verticalScale = 4;
    double m_horizonScale = 2.5;
    QColor m_sundayColor;
    QColor m_saturdayColor;
    QFont m_titleFont;
    QStringList m_solarFestivals;
    QStringList m_lunarFestivals;
    QStringList m_weekFestivals;
    FestivalTable m_festivals;

    // The month on show, built when first needed after a change.
    mutable MonthGrid m_grid;
    mutable int m_gridMonthKey = -1;
};

} // namespace kx
