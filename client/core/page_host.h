#pragma once
// How the main window hosts the channel and workspace frames, and the few hooks other
// subsystems hang on its life.
//
// The work area of the main window is a page control with ten pages (PageId). The subsystem
// that supplies a page's frame registers a factory for it in PageRegistry before the main
// window is created: kestrix's main() calls one RegisterXxxPages(PageRegistry&) function per
// subsystem. On the first use of a page the main window calls the factory with the page as
// parent and lays the frame out to fill the page; the frame then lives until the program ends.
//
// Every time a page is chosen (channel button, menu entry, search button, or a jump through
// PageHost::ShowPage) the main window, in this order:
//   1. for a channel page, sets the four channel buttons' bitmaps (a missing bitmap raises an
//      error box and nothing else happens);
//   2. creates the frame if this is the page's first use (PageRequest::created is then true);
//   3. makes the page current;
//   4. calls PageFrame::PageShown when the frame implements PageFrame;
//   5. sets the window caption to the base caption + the page's suffix ("--参考资讯", ...).
// The frame does in PageShown what the page asks on every use: the channel frames show their
// description page, the reminder list reloads, the search frame searches for
// request.searchText when request.trigger is SearchButton, and so on. What a frame does once,
// at creation (the calendar set to today, the stock list loaded, ...), it does in its
// constructor or its factory.
//
// A page without a registered factory shows a placeholder saying that nothing is there yet.
//
// The pages module. Everything that needs Qt WebEngine lives in one shared module,
// <appDir>/lib/libkx_pages.so (CMake target kx_pages, a Qt plugin implementing PagesPlugin in
// client/app/pages_module.cpp), not in the kestrix program itself: merely linking Qt WebEngine
// makes every start load its libraries and create a shared OpenGL context before the first window,
// several times the start-up of a plain Qt window. The main window loads the module once the login
// reply has arrived (the progress window is on screen then), before the login presses the reference
// channel's button; the plugin's RegisterPages calls the Register...Pages functions of the
// channels, workspace and reminder libraries with this registry. So: register pages and hooks from
// pages_module.cpp, and link the frames' libraries into kx_pages, never into kestrix. The
// module and the program both link lib/libkx_foundation.so, so there is one process-wide
// state, whoever uses it.
//
// Example (channels library):
//     void RegisterChannelPages(PageRegistry& pages) {
//         pages.Register(PageId::CKZX, [](PageHost& host, QWidget* parent) -> QWidget* {
//             return new TframeCKZX(host, parent);   // QWidget + PageFrame
//         });
//         pages.OnTimer1([](PageHost&) { ExpireChannelLists(); });
//     }
//
// Everything here runs on the window thread.

#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QPixmap;
class QProgressBar;
class QTimer;
class QUrl;
class QWidget;

namespace kx {

struct ClientSession;

// The pages of the work area, in page-control order.
enum class PageId : int {
    Welcome = 0, // TabFrameWelcome
    QZXX, // TabFrameQZXX   每月前瞻信息
    TZRL, // TabFrameTZRL   投资日历
    CKZX, // TabFrameCKZX   参考资讯
    Search, // TabFrameSearch 信息查询
    JCHG, // TabFrameJCHG   精彩回顾
    ZXG, // TabFrameZXG    自选股
    MyNotice, // TabFrameMyNotice 我的提醒
    GZRZ, // TabFrameGZRZ   工作日志
    SCJ, // TabFrameSCJ    我的收藏
};
inline constexpr int kPageCount = 10;

// True for the four channel pages (QZXX, TZRL, CKZX, JCHG).
bool IsChannelPage(PageId page);

// What chose the page.
enum class PageTrigger {
    ChannelButton, // one of the four bitmap buttons (also a jump to a channel)
    Menu, // a menu entry
    SearchButton, // btnSearch or Enter in the main search box
};

struct PageRequest {
    PageId page = PageId::Welcome;
    PageTrigger trigger = PageTrigger::Menu;
    bool created = false; // the frame was made for this request
    QString searchText; // SearchButton: the trimmed text of the main search box
};

// Implemented (besides QWidget) by the frames the main window hosts.
class PageFrame {
public:
    virtual ~PageFrame() = default;
    // Runs every time the frame's page is chosen, after the page became current.
    virtual void PageShown(const PageRequest& request) = 0;
};

// The status-bar panes the channel calendars fill, in the order they stand in the bar
// (lunar/status_pane_texts.h has their texts).
enum class StatusPane : int {
    DateAndWeek = 0,
    LunarDate,
    SexagenaryNames,
    ZodiacSign,
    Festivals, // scrolling
};

// What the main window (TfrmMain) offers to the frames and hooks.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The main window itself, e.g. as the owner of dialogs.
    virtual QWidget* MainWindow() = 0;
    // The run's state, connection and shared grid selection (core/session.h).
    virtual ClientSession& Session() = 0;

    // Chooses a page as its channel button or menu entry does (trigger ChannelButton for the
    // four channels, Menu for the others). Used to jump to a channel item.
    virtual void ShowPage(PageId page) = 0;
    // The frame of a page, or nullptr before its first use.
    virtual QWidget* Frame(PageId page) const = 0;
    // Brings the main window back from the tray and raises it.
    virtual void RestoreMainWindow() = 0;

    // The status panes and the channel loading indicator.
    virtual void SetStatusText(StatusPane pane, const QString& text) = 0;
    virtual QString StatusText(StatusPane pane) const = 0;
    virtual QProgressBar* ProgressStatus() = 0;

    // The pop-up menu with the entry "帮助" of a channel button (for the channel frames'
    // grids). `page` is one of the four channel pages.
    virtual QMenu* ChannelHelpMenu(PageId page) = 0;

    // The grid picture list ImageList5 (32 × 32): 0 the unread mark, 4 the opened mark.
    virtual QPixmap GridPicture(int index) const = 0;

    // The hidden web-site link RzURLLabel1: the address it opens (initially the maker's web
    // site) and a click on it. Only http and https addresses are opened.
    virtual void SetSiteLink(const QString& address) = 0;
    virtual QString SiteLink() const = 0;
    virtual void OpenSiteLink() = 0;

    // Timer2 (30 s, reminder delivery) and the tray menu's exit request.
    virtual QTimer* Timer2() = 0;
    virtual void SetQuitRequested(bool requested) = 0;
};

// The small service page `wbkf` of the main window's top band, supplied by the pages module.
class ServicePage {
public:
    virtual ~ServicePage() = default;
    // The view itself (a child of the parent given to the factory).
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    virtual QUrl Url() const = 0;
};

using PageFactory = std::function<QWidget*(PageHost& host, QWidget* parent)>;
using ServicePageFactory = std::function<ServicePage*(QWidget* parent)>;
using HostHook = std::function<void(PageHost& host)>;
// Shows a local help page in the client's own help window, owned by `owner`.
using HelpWindowFactory = std::function<void(QWidget* owner, const QUrl& page)>;

// The pages and hooks other subsystems supply. One process-wide instance.
class PageRegistry {
public:
    static PageRegistry& Instance();

    // The factory of a page's frame; a later registration replaces an earlier one.
    void Register(PageId page, PageFactory factory);
    const PageFactory* Find(PageId page) const;

    // Runs while the main window is created, after a successful login (where the check-box
    // images are prepared and the channel stores emptied).
    void OnLogin(HostHook hook);
    // Runs once the main window is created, in registration order: the windows that live for
    // the run (reminder dialog, note editor, tip window) are made here.
    void OnStarted(HostHook hook);
    // Runs on every Timer1 tick (120 s), after the service page was reloaded.
    void OnTimer1(HostHook hook);
    // Runs on every Timer2 tick (30 s), after the exit request was cleared.
    void OnTimer2(HostHook hook);
    // A tick that comes while a request is being waited for (service/request_wait.h) runs no
    // hooks: the next tick does their work, and no second request starts inside the wait.

    // The maker of the small service page; without one the top band leaves its panel empty.
    void SetServicePageFactory(ServicePageFactory factory);
    const ServicePageFactory& ServicePageMaker() const { return m_servicePage; }
    // The help window; without one, help pages go to the desktop's browser.
    void SetHelpWindowFactory(HelpWindowFactory factory) { m_helpWindow = std::move(factory); }
    const HelpWindowFactory& HelpWindowMaker() const { return m_helpWindow; }

    void RunLogin(PageHost& host) const;
    void RunStarted(PageHost& host) const;
    void RunTimer1(PageHost& host) const;
    void RunTimer2(PageHost& host) const;

    // Forgets everything (tests).
    void Clear();

private:
    PageFactory m_factories[kPageCount];
    std::vector<HostHook> m_login;
    std::vector<HostHook> m_started;
    std::vector<HostHook> m_timer1;
    std::vector<HostHook> m_timer2;
    ServicePageFactory m_servicePage;
    HelpWindowFactory m_helpWindow;
};

} // namespace kx
