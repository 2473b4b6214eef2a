#pragma once
// The main window: four channel buttons, the menus, the search box, the small service page,
// the work area whose pages hold the channel and workspace frames (WorkArea, page_host.h), the
// status bar, the tray icon (TrayIcon) and the two timers. Its creation runs the login;
// closing it hides it in the tray; "退出" (tray menu and first menu) ends the program, and so
// does closing it on a desktop without a tray, each after the same question.

#include "core/page_host.h"
#include "core/session.h"

#include <QMainWindow>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace kx {

struct TDe;
class BitmapButton;
class HttpClient;
class MarqueeLabel;
class OnScreenWatch;
class SendoraLibrary;
class TFrmLogin;
class TFrmProxySet;
class TFrm_Ini;
class TfrmPersonalInfo;
class TrayIcon;
class WorkArea;

class TfrmMain final : public QMainWindow, public PageHost {
    Q_OBJECT

public:
    // `sendora` is the SMS assistant library bound at start (may be unloaded).
    TfrmMain(TDe& state, HttpClient& http, const SendoraLibrary& sendora,
        PageRegistry& pages = PageRegistry::Instance(), QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The window's creation with the login. False: the login was closed or failed, the
    // window must not be shown and the program ends.
    bool FormCreate();

    // Handlers.
    void BtnQzxxClick();
    void BtnTzrlClick();
    void BtnCkzxClick();
    void btnJCHGClick();
    void btnSearchClick();
    void SearchMenuClick(); // "信息查询"
    void WorkspaceMenuClick(PageId page);
    void ToolsProgramClick(); // "除权计算器"
    void SmsAssistantClick(); // "短信助手"
    void AccountClick(); // "我的帐户"
    void ProxyClick(); // "代理设置"
    void HelpClick(); // "使用帮助"
    void WebsiteClick(); // "Quorvel官网"
    void AboutClick(); // "关于我们"
    void LoadHelp(int topic); // 0 QZXX, 1 TZRL, 2 CKZX, 3 JCHG
    void Timer1Timer();
    void Timer2Timer();
    void TrayShowClick(); // "显示窗口" and a double click on the tray icon
    void TrayExitClick(); // "退出" (tray menu and the first menu)

    // PageHost
    QWidget* MainWindow() override { return this; }
    ClientSession& Session() override { return m_session; }
    void ShowPage(PageId page) override;
    QWidget* Frame(PageId page) const override;
    void RestoreMainWindow() override;
    void SetStatusText(StatusPane pane, const QString& text) override;
    QString StatusText(StatusPane pane) const override;
    QProgressBar* ProgressStatus() override;
    QMenu* ChannelHelpMenu(PageId page) override;
    QPixmap GridPicture(int index) const override;
    void SetSiteLink(const QString& address) override;
    QString SiteLink() const override { return m_siteLink; }
    void OpenSiteLink() override;
    QTimer* Timer2() override { return m_Timer2; }
    void SetQuitRequested(bool requested) override { m_quitRequested = requested; }

    bool QuitRequested() const { return m_quitRequested; }
    QTimer* Timer1() { return m_Timer1; }
    QString BaseCaption() const { return m_baseCaption; }
    PageId CurrentPage() const;
    bool HidesOnMinimize() const { return m_hideOnMinimize; }
    TFrmProxySet* ProxyDialog();
    TfrmPersonalInfo* AccountWindow() const { return m_accountWindow; }
    kx::ServicePage* ServicePage() const { return m_wbkf; }
    QUrl ServicePageUrl() const;

    // Test seams: how the modal login window is run (default: exec()), whether the small
    // service page is made at all, whether a tray is there to hide into, and how the pages
    // module is loaded.
    static void SetLoginRunner(std::function<int(TFrmLogin&)> runner);
    static void SetServicePageEnabled(bool enabled);
    static void SetTrayAvailableOverride(std::optional<bool> available);
    // How the pages module is loaded (default: LoadPagesModule).
    static void SetPagesLoader(
        std::function<bool(const std::string& path, PageRegistry& pages, QString* error)> loader);

    // The four plain status panes: their least width and the longest text they are given.
    struct StatusPaneLook {
        const char* name;
        int width;
        const char* longest;
    };
    static const StatusPaneLook kStatusPanes[4];
    static constexpr int kStatusPanePadding = 8; // the pane's frame and a little air

signals:
    // The user confirmed leaving: the program ends.
    void exitConfirmed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ChannelButton;

    void BuildUi();
    void BuildMenus();
    void BuildTopBand(QWidget* band);
    void BuildStatusBar();
    void BuildTray();
    bool SetChannelBitmaps(PageId page);
    void ReleaseChannelButtons();
    void ShowPageFor(PageId page, PageTrigger trigger, const QString& searchText = {});
    void EnsureServicePage();
    void ShowHelpPage(const QString& file); // below the program folder
    void RefreshSmsBalance();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TDe& m_state;
    HttpClient& m_http;
    ClientSession m_session;
    const SendoraLibrary& m_sendora;
    PageRegistry& m_pages;

    QString m_baseCaption;
    QString m_siteLink;
    bool m_quitRequested = false;
    bool m_hideOnMinimize = false;
    bool m_uiBuilt = false;
    QString m_pagesError; // why the pages module did not load, until said
    // Whether the window can be seen, and a reload of the service page that waits until it can.
    OnScreenWatch* m_onScreen = nullptr;
    bool m_servicePageDue = false;

    BitmapButton* m_BtnQzxx = nullptr;
    BitmapButton* m_BtnTzrl = nullptr;
    BitmapButton* m_BtnCkzx = nullptr;
    BitmapButton* m_btnJCHG = nullptr;
    QString m_bitmapPaths[4][2]; // [channel][0 normal, 1 pressed]
    QMenu* m_helpMenus[4] = {}; // the channel buttons' context menus with "帮助"
    QLineEdit* m_edtSearchKey = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QWidget* m_kfPanel = nullptr; // frame of the small service page (kf: 客服, support)
    kx::ServicePage* m_wbkf = nullptr; // the small service page (wbkf: web 客服)
    WorkArea* m_PgcWorkArea = nullptr; // the page control with the frames
    // Mq11 date and week, Mq12 lunar date, Mq13 sexagenary names, Mq14 zodiac sign.
    QLabel* m_statusPanes[4] = {};
    MarqueeLabel* m_Mq15 = nullptr; // the day's festivals, scrolling
    QProgressBar* m_RzProgressStatus1 = nullptr; // progress of a channel list load
    MarqueeLabel* m_RzMarqueeStatus1 = nullptr; // scrolling support line and slogan
    QPixmap m_imageList5; // the grid pictures (read marks), 32 pixels each side by side
    QAction* m_smsAction = nullptr;
    TrayIcon* m_tray = nullptr;
    QTimer* m_Timer1 = nullptr; // every 2 minutes: service page reload, list expiry
    QTimer* m_Timer2 = nullptr; // every 30 seconds: reminder poll
    std::unique_ptr<TFrm_Ini> m_progress;
    TFrmProxySet* m_proxyDialog = nullptr;
    TfrmPersonalInfo* m_accountWindow = nullptr;
};

} // namespace kx
