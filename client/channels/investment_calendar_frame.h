#pragma once
// TframeTZRL: the investment calendar (投资日历): a list per day, fetched on every date change;
// every date can be entered.

#include "channels/channel_frame.h"

namespace kx {

class TframeTZRL : public ChannelFrame {
    Q_OBJECT

public:
    // The frame opens on today's date, which loads its list.
    TframeTZRL(PageHost& host, QWidget* parent = nullptr);

    // "导出到日历": asks for a file and writes the month the calendar shows into it.
    void btnExportCalendarClick();
    // Writes the items of the calendar's month to `path` as a calendar file; false (with a
    // message) when no day of the month could be read or the file could not be written.
    bool ExportMonth(const QString& path);

private:
    QToolButton* m_btnExportCalendar = nullptr;
};

} // namespace kx
