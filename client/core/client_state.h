#pragma once
// The client's one piece of process-wide state, `ClientState`, and the records it holds.
// Texts are GB2312 byte strings; date-times are days since 1899-12-30 (date_time.h).

#include "service/channel_kind.h"
#include "service/date_time.h"
#include "service/proxy_settings.h"
#include "text/gb_text.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class SecretStore;

// One self-selected stock.
struct TUserStock {
    std::int32_t id = 0;
    GbString stockcode; // a stock name or code, as the user entered it
    GbString info; // remark kept with the entry
};

// One item of a search, a stock's information list or the favourites.
struct TCollect {
    std::int32_t id = 0;
    std::int32_t type = 0; // ItemType
    GbString info;
    GbString title;
    DateTime time = 0;
    bool mark = false;
};

// One reminder.
struct TNotice {
    std::int32_t id = 0;
    std::int32_t type = 0;
    DateTime remindTime = 0;
    std::int32_t popup = 0;
    std::int32_t sms = 0;
    DateTime beginTime = 0;
    DateTime endTime = 0;
    std::int32_t per = 0; // 0 once; 1 year, 2 month, 3 week, 4 day, 5 hour, 6 minute
    std::int32_t pernum = 0;
    GbString title;
    GbString info;
};

// One to-do or done entry of the work log.
struct TUserInfo {
    std::int32_t id = 0;
    GbString title;
    GbString info;
    std::int32_t kind = 0;
    DateTime dueTime = 0;
    DateTime madeTime = 0;
    std::int32_t spare = 0;
};

// One due reminder as the service delivers it.
struct TCall {
    CallKind kind = CallKind::None;
    GbString target;
    GbString html;
};

struct TCp {
    GbString text;
};

struct TInfoType {
    GbString name;
    std::int32_t value = 0;
    GbString text;
};

struct TPut {
    GbString text;
};

// The logged-in user and the workspace lists. The byte block handed to the SMS assistant
// library is built from this record by TUserBlock (tuser_block.h).
struct TUser {
    std::int32_t uid = 0;
    GbString userName;
    GbString password;
    std::int32_t orgId = 3;
    GbString mobile;
    DateTime createdAt = 0;
    bool infoValid = false;
    std::int32_t loginCount = 0;
    DateTime lastLogin = 0;
    DateTime accountDate = 0;
    GbString region;
    GbString accountCode;
    GbString accountMark;
    std::int32_t smsQuota = 0;
    std::int32_t smsBalance = 0;
    GbString spareText;
    std::vector<TUserStock> stockList;
    std::vector<TCollect> collectList;
    std::vector<TNotice> noticeList;
    std::vector<TCollect> searchList;
    bool stocksLoaded = false;
    bool favouritesLoaded = false;
    bool remindersLoaded = false;
    bool daibanLoaded = false;
    bool yibanLoaded = false;
    std::int32_t collectCount = 0;
    std::int32_t listCount = 0;
    std::int32_t todoCount = 0;
    std::int32_t doneCount = 0;
    std::vector<TUserInfo> todoList;
    std::vector<TUserInfo> doneList;
};

// The pending reminders; every access takes the queue's own lock.
class CallQueue {
public:
    int Count() const;
    void Append(TCall call);
    std::optional<TCall> TakeFirst();
    void Clear();

private:
    mutable std::mutex m_lock;
    std::deque<TCall> m_calls;
};

// The calendar switches of the settings file, read at start; only suixitong is acted on.
struct CalendarSwitches {
    bool suixitong = false;
    bool autorun = false;
    bool shubiao = false;
    bool nongliganzhi = false;
    bool beijngtu = false;
    bool wangge = true;
    bool beijingyue = false;
    bool pinghua = true;
    bool touying = false;
    bool yingwen = false;
    bool zhouyi = false;
    bool nonglidibu = false;
    bool nongliyincang = true;
    bool jieriyoubu = false;
    bool jierixianshi = true;
};

// Values that belong to whoever runs the service, kept in the settings file.
struct ServiceSettings {
    std::string serviceHost = "127.0.0.1"; // content server, note script, web pages
    std::string balanceHost = "127.0.0.1"; // balance script; also the default proxy server
    std::string website = "http://127.0.0.1:10009/";
    GbString supportLine; // support numbers shown in the status lines
    HeaderTokens headers;
    ServiceTls tls; // servicescheme=https, servicecafile=FILE
};

struct TDe {
    std::vector<std::string> startPictures;
    std::int32_t imageIndex = 0;
    GbString cpid = "0";
    ProxySettings proxy;
    GbString loginExtra;
    std::string configPath;
    std::string appDir; // ends in '/'
    // Where remembered passwords go; none keeps them in the settings file (saved_passwords.h).
    SecretStore* secrets = nullptr;
    TUser user;
    GbString machineId;
    std::vector<TCp> cpTable;
    std::vector<TInfoType> infoTypes;
    std::vector<TPut> putLines;
    CalendarSwitches switches;
    GbString commandBase;
    GbString serverAddress;
    DateTime lastRefresh = 0;
    bool loggedIn = false;
    CallQueue callQueue;
    TCall currentCall;
    CallKind currentCallKind = CallKind::None;
    DateFormat dateFormat; // the desktop's formats, read at start; for showing dates only
    bool loginPending = true;
    std::int32_t updaterTick = 0;
    ServiceSettings settings;

    // Reads a reply's date or date-time field (the service's own form; now when unreadable).
    DateTime ReplyDate(std::string_view field) const;
};

// The process-wide instance.
TDe& ClientState();

// Category captions by ItemType number 0..9.
extern const std::array<const char*, 10> categoryNames; // UTF-8 display texts

} // namespace kx
