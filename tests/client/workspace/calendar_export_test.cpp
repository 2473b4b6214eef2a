// Calendar files read back by an independent parser (Python's icalendar): a real stand-in's
// investment-calendar month, exported twice, and a set of repeating reminders with titles that
// need escaping and folding.
#include "channels/channel_feed.h"
#include "channels/channel_lists.h"
#include "channels/investment_calendar_frame.h"
#include "child_control.h"
#include "core/client_state.h"
#include "grid/string_grid.h"
#include "items/calendar_export.h"
#include "logged_in_frames.h"
#include "service/channel_addresses.h"
#include "widgets/lss_calendar.h"
#include "workspace/reminders_frame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kx {
namespace {

using test::Child;

// What the independent parser sees in a calendar file.
QJsonObject ParseCalendar(const QString& path)
{
    // Runs the external dump script with the configured Python interpreter and the file path, and
    // reads JSON from its standard output.
    QProcess python;
    python.start(QStringLiteral(KX_SYSTEM_PYTHON), {QStringLiteral(KX_ICS_DUMP), path});
    // A timeout after 30 s or a nonzero exit records a non-fatal failure together with the
    // script's stderr. It returns an empty object, so the later field checks fail without
    // crashing.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    // If stdout is not valid JSON, fromJson gives a null document and object() is empty.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Events with the same uid collapse into one entry, so a repeated uid shows up as a count smaller
// than the number of items.
std::map<QString, QJsonObject> EventsByUid(const QJsonObject& calendar)
{
    std::map<QString, QJsonObject> events;
    for (const QJsonValue& event : calendar[QStringLiteral("events")].toArray())
        events[event[QStringLiteral("uid")].toString()] = event.toObject();
    return events;
}

TEST(CalendarLines, FoldAtWholeCharactersAndUnfoldBack)
{
    // 8 ASCII bytes plus 40 three-byte UTF-8 characters make 128 bytes. Cutting at 75 leaves 67
    // bytes of characters, which is 22 characters plus 1 byte, so the first fold splits a
    // character.
    std::string line = "SUMMARY:";
    for (int i = 0; i < 40; ++i)
        line += "股";
    // Folded at 75 octets with no regard for characters, then folded again.
    const std::string broken = line.substr(0, 75) + "\r\n " + line.substr(75) + "\r\n";
    const std::string folded = RefoldCalendarLines(broken);
    std::string unfolded;
    std::size_t start = 0;
    // Each physical line ends in CRLF. Continuation lines begin with a single space, which
    // unfolding drops.
    while (start < folded.size()) {
        const std::size_t end = folded.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string physical = folded.substr(start, end - start);
        // The 75-octet limit counts the leading space of a continuation line.
        EXPECT_LE(physical.size(), 75u);
        const std::string content = start == 0 ? physical : physical.substr(1);
        if (start != 0) {
            EXPECT_EQ(physical[0], ' ');
        }
        // Each piece is decoded on its own, so a cut inside a multibyte sequence appears as a
        // replacement character.
        EXPECT_FALSE(QString::fromUtf8(content.data(), static_cast<qsizetype>(content.size()))
                         .contains(QChar::ReplacementCharacter))
            << "a line ends or starts inside a character";
        unfolded += content;
        start = end + 2;
    }
    EXPECT_EQ(unfolded, line);
}

class CalendarExport : public test::LoggedInFrames {
protected:
    QString Path(const QString& name) const { return out.filePath(name); }

    QTemporaryDir out;
};

TEST_F(CalendarExport, TheShownMonthOfTheInvestmentCalendarParsesWithStableUids)
{
    TframeTZRL frame(host);
    // Selecting March 2026 makes ExportMonth write that month.
    Child<LssCalendar>(frame, "LssCalendar")->SetDate(QDate(2026, 3, 10));
    // The same month is exported twice so that the uids of the two files can be compared.
    ASSERT_TRUE(frame.ExportMonth(Path(QStringLiteral("first.ics"))));
    ASSERT_TRUE(frame.ExportMonth(Path(QStringLiteral("second.ics"))));
    const QJsonObject first = ParseCalendar(Path(QStringLiteral("first.ics")));
    const QJsonObject second = ParseCalendar(Path(QStringLiteral("second.ics")));
    EXPECT_TRUE(first[QStringLiteral("folds_ok")].toBool());
    EXPECT_EQ(first[QStringLiteral("zones")].toArray().first().toString(), "Asia/Shanghai");

    // Every day's feed, read on its own, against the events of that day.
    const std::string& serviceHost = ClientState().settings.serviceHost;
    const std::map<QString, QJsonObject> events = EventsByUid(first);
    std::size_t items = 0;
    FeedReader reader;
    for (int day = 1; day <= 31; ++day) {
        std::string body;
        std::vector<InfoItem> list;
        // Each day's feed is fetched from the service host held in the client state, independently
        // of the exported file.
        ASSERT_TRUE(reader.Fetch(FeedUrl(serviceHost, ChannelKind::tzrl, 2026, 3, day), body));
        ASSERT_TRUE(ParseChannelFeed(body, ChannelKind::tzrl, list));
        items += list.size();
        for (const InfoItem& item : list) {
            const QString uid = QStringLiteral("tzrl-%1@kestrix").arg(item.id);
            ASSERT_TRUE(events.count(uid)) << uid.toStdString();
            const QJsonObject& event = events.at(uid);
            // Feed titles are GB-encoded; the summary must equal their UTF-8 form.
            EXPECT_EQ(
                event[QStringLiteral("summary")].toString().toStdString(), GbToUtf8(item.title));
            EXPECT_EQ(event[QStringLiteral("start")].toString(),
                QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(event[QStringLiteral("url")].toString().toStdString(),
                ContentPageUrl(serviceHost, ChannelKind::tzrl, item.id));
            const QString description = event[QStringLiteral("description")].toString();
            EXPECT_TRUE(description.startsWith(QStringLiteral("股票："))) << uid.toStdString();
            EXPECT_TRUE(description.endsWith(QStringLiteral("\n类别：投资日历")))
                << description.toStdString();
        }
    }
    // More items than days means at least one day has several events.
    EXPECT_GT(items, 31u);
    // Every item was found, so equal sizes also rule out extra events in the file.
    EXPECT_EQ(events.size(), items);
    std::set<QString> again;
    for (const auto& [uid, event] : EventsByUid(second))
        again.insert(uid);
    std::set<QString> once;
    for (const auto& [uid, event] : events)
        once.insert(uid);
    EXPECT_EQ(again, once) << "a second export updates the same events";
}

TEST_F(CalendarExport, RemindersKeepTheirTimeRepeatAndAlarm)
{
    const std::string longTitle
        = "关于召开二〇二六年第一次临时股东大会的通知，审议利润分配方案、董事会换届选举、"
          "独立董事津贴调整以及修订公司章程部分条款等重要事项，请各位股东准时参加并行使表决权";
    // per selects the repeat unit and every its interval; freq is the expected rule frequency, or
    // null when the reminder does not repeat.
    struct Case {
        int per, every;
        std::string title;
        const char* freq;
    };
    // The titles hold quotes, a backslash, commas and semicolons, which need escaping, and one
    // title long enough to need folding.
    const std::vector<Case> cases = {
        {0, 0, "一次: 开盘, 看\"量\"; 再说\\定", nullptr},
        {1, 1, longTitle, "YEARLY"},
        {2, 2, "月报,季报;年报", "MONTHLY"},
        {3, 1, "周例会", "WEEKLY"},
        {4, 3, "每三天复盘", "DAILY"},
        {5, 6, "盯盘", "HOURLY"},
        {6, 30, "看分时", "MINUTELY"},
    };
    TUser& user = ClientState().user;
    user.noticeList.clear();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TNotice notice;
        notice.id = 900 + static_cast<int>(i);
        notice.type = 0;
        // 09:30 China time is 01:30 UTC, as the start checked below shows.
        notice.remindTime = EncodeDateTime(2026, 12, 14, 9, 30);
        notice.beginTime = notice.remindTime;
        // The end is midnight at the start of 2027-01-20, yet the expected UNTIL is 23:59:59 China
        // time that day, so the whole end day is included.
        notice.endTime = EncodeDateTime(2027, 1, 20, 0, 0);
        notice.per = cases[i].per;
        notice.pernum = cases[i].every;
        notice.title = Utf8ToGb(cases[i].title);
        user.noticeList.push_back(notice);
    }
    user.remindersLoaded = true;
    TframeMyNotice frame(host);
    ASSERT_TRUE(frame.ExportReminders(Path(QStringLiteral("notices.ics"))));

    const QJsonObject calendar = ParseCalendar(Path(QStringLiteral("notices.ics")));
    EXPECT_TRUE(calendar[QStringLiteral("folds_ok")].toBool()) << "75 octets, whole characters";
    const std::map<QString, QJsonObject> events = EventsByUid(calendar);
    ASSERT_EQ(events.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title);
        const QJsonObject& event = events.at(QStringLiteral("notice-%1@kestrix").arg(900 + i));
        EXPECT_EQ(event[QStringLiteral("summary")].toString().toStdString(), cases[i].title);
        EXPECT_EQ(event[QStringLiteral("tzid")].toString(), "Asia/Shanghai");
        EXPECT_EQ(event[QStringLiteral("start")].toString(), "2026-12-14T01:30:00Z");
        // A single display alarm at zero offset fires at the start time.
        EXPECT_EQ(event[QStringLiteral("alarms")].toArray(), QJsonArray {"DISPLAY 0:00:00"});
        const QJsonObject rule = event[QStringLiteral("rrule")].toObject();
        // per 0 must produce no RRULE at all.
        if (!cases[i].freq) {
            EXPECT_TRUE(rule.isEmpty());
            continue;
        }
        EXPECT_EQ(rule[QStringLiteral("freq")].toString(), cases[i].freq);
        EXPECT_EQ(rule[QStringLiteral("interval")].toInt(), cases[i].every);
        EXPECT_EQ(rule[QStringLiteral("until")].toString(), "2027-01-20T15:59:59Z")
            << "the end of the last day, China time";
    }
}

} // namespace
} // namespace kx
