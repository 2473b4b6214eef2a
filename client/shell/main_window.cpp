#include "shell/main_window.h"

#include "account/about_box.h"
#include "account/account_window.h"
#include "account/proxy_dialog.h"
#include "core/app_title.h"
#include "core/client_state.h"
#include "core/saved_passwords.h"
#include "core/sendora_library.h"
#include "core/sms_balance.h"
#include "platform/desktop_actions.h"
#include "platform/network_info.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/reply_text.h"
#include "service/send_command.h"
#include "service/service_tls.h"
#include "shell/login_window.h"
#include "shell/pages_loader.h"
#include "shell/startup_window.h"
#include "shell/tray_icon.h"
#include "shell/work_area.h"
#include "widgets/address_box.h"
#include "widgets/bitmap_button.h"
#include "widgets/marquee_label.h"
#include "widgets/message_box.h"
#include "widgets/on_screen_watch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kx {
namespace {

const QString kSearchHint = QStringLiteral("请输入查询条件");
const QString kSlogan = QStringLiteral(
    "国内首款前瞻资讯平台，告诉您未来一段时间里影响股价的重要信息，实盘操作最佳信息伙伴");
constexpr int kTimer1Ms = 120000;
constexpr int kTimer2Ms = 30000;
constexpr int kGridPictureSize = 32;

std::function<int(TFrmLogin&)>& LoginRunner()
{
    static std::function<int(TFrmLogin&)> runner;
    return runner;
}
std::function<bool(const std::string&, PageRegistry&, QString*)>& PagesLoader()
{
    static std::function<bool(const std::string&, PageRegistry&, QString*)> loader;
    return loader;
}

bool& ServicePageEnabled()
{
    static bool enabled = true;
    return enabled;
}

} // namespace

const TfrmMain::StatusPaneLook TfrmMain::kStatusPanes[4] = {
    {"Mq11", 176, "2026年12月30日 星期三  第53周"},
    {"Mq12", 150, "农历二〇二六年十一月廿九"},
    {"Mq13", 214, "丙午(马)年庚子月甲子日"},
    {"Mq14", 64, "摩羯座"},
};

namespace {

// Channel pages in the order of the buttons, with their picture names and help topics.
struct ChannelInfo {
    PageId page;
    const char* picture;
    const char* caption;
};
constexpr ChannelInfo kChannels[4] = {
    {PageId::QZXX, "前瞻信息", "每月前瞻信息"},
    {PageId::TZRL, "投资日历", "投资日历"},
    {PageId::CKZX, "参考资讯", "参考资讯"},
    {PageId::JCHG, "精彩回顾", "精彩回顾"},
};

int ChannelIndex(PageId page)
{
    for (int i = 0; i < 4; ++i)
        if (kChannels[i].page == page)
            return i;
    return -1;
}

} // namespace

TfrmMain::TfrmMain(TDe& state, HttpClient& http, const SendoraLibrary& sendora, PageRegistry& pages,
    QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_http(http)
    , m_session {state, http, {}, {}}
    , m_sendora(sendora)
    , m_pages(pages)
{
    setObjectName(QStringLiteral("TfrmMain"));
    resize(1016, 683);
    // A secret store may answer long after the login handed it the password.
    SetLatePasswordNotice(
        [](const char* text) { ui::Info(QApplication::activeWindow(), QString::fromUtf8(text)); });

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(kTimer1Ms);
    connect(m_Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_Timer2 = new QTimer(this);
    m_Timer2->setObjectName(QStringLiteral("Timer2"));
    m_Timer2->setInterval(kTimer2Ms);
    connect(m_Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    m_onScreen = new OnScreenWatch(this);
    connect(m_onScreen, &OnScreenWatch::onScreenChanged, this, [this](bool onScreen) {
        if (onScreen && std::exchange(m_servicePageDue, false) && m_wbkf)
            m_wbkf->Navigate(ServicePageUrl());
    });

    m_siteLink = QString::fromStdString(m_state.settings.website);
    // The channel pictures' paths; the pictures themselves load with the window's controls.
    const QString images = QString::fromStdString(m_state.appDir) + QStringLiteral("images/");
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromUtf8(kChannels[i].picture);
        m_bitmapPaths[i][0] = images + name + QStringLiteral(".bmp");
        m_bitmapPaths[i][1] = images + name + QStringLiteral("-按下.bmp");
    }
}

void TfrmMain::BuildUi()
{
    // The controls are made once the login reply has arrived (while the progress window shows),
    // so that the login window appears as soon as possible.
    if (m_uiBuilt)
        return;
    m_uiBuilt = true;
    setWindowIcon(
        QIcon(QString::fromStdString(m_state.appDir) + QStringLiteral("images/tray.png")));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* band = new QWidget(central);
    band->setObjectName(QStringLiteral("topBand"));
    BuildTopBand(band);
    layout->addWidget(band);

    m_PgcWorkArea = new WorkArea(m_pages, *this, central);
    layout->addWidget(m_PgcWorkArea, 1);
    setCentralWidget(central);

    BuildMenus();
    BuildStatusBar();

    m_imageList5.load(
        QString::fromStdString(m_state.appDir) + QStringLiteral("images/imagelist5.png"));
    // The search box and button are those of the top band: the search frame in the work area
    // has controls of the same names in its own look.
    setStyleSheet(QStringLiteral(
        "#topBand { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2d5d9f,"
        " stop:0.5 #23508d, stop:1 #1b3f73); }"
        "#topBand #edtSearchKey { border: 1px solid #16345f; background: white;"
        " padding: 2px 4px; font-size: 13px; min-height: 22px; }"
        "#topBand #btnSearch { border: 1px solid #b5781c; border-radius: 3px; color: white;"
        " font-weight: bold;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6b23c, stop:1 #e08b12);"
        " min-height: 24px; min-width: 52px; }"
        "#topBand #btnSearch:pressed { background: #d07c0c; }"
        "#kfPanel { background: white; border: 1px solid #16345f; }"
        "#PgcWorkArea { background: #f4f7fb; }"
        "QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6f9,"
        " stop:1 #dde3ea); border-top: 1px solid #b7c2d0; }"
        "QStatusBar QLabel, QStatusBar kx--MarqueeLabel { color: #243650; }"
        "QStatusBar::item { border: 1px solid #c3ccd8; border-radius: 0; }"));
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::SetLoginRunner(std::function<int(TFrmLogin&)> runner)
{
    LoginRunner() = std::move(runner);
}

void TfrmMain::SetServicePageEnabled(bool enabled) { ServicePageEnabled() = enabled; }

void TfrmMain::SetPagesLoader(
    std::function<bool(const std::string&, PageRegistry&, QString*)> loader)
{
    PagesLoader() = std::move(loader);
}

void TfrmMain::SetTrayAvailableOverride(std::optional<bool> available)
{
    TrayIcon::SetAvailableOverride(available);
}

void TfrmMain::BuildTopBand(QWidget* band)
{
    band->setFixedHeight(58);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(6, 5, 8, 5);
    row->setSpacing(4);
    const char* names[4] = {"BtnQzxx", "BtnTzrl", "BtnCkzx", "btnJCHG"};
    BitmapButton** buttons[4] = {&m_BtnQzxx, &m_BtnTzrl, &m_BtnCkzx, &m_btnJCHG};
    for (int i = 0; i < 4; ++i) {
        auto* b = new BitmapButton(band);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setText(QString::fromUtf8(kChannels[i].caption));
        b->setToolTip(QString::fromUtf8(kChannels[i].caption));
        // The picture carries the caption: screen readers get it as the name.
        b->setAccessibleName(QString::fromUtf8(kChannels[i].caption));
        b->setFixedSize(141, 48);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        m_helpMenus[i] = new QMenu(b);
        m_helpMenus[i]->setObjectName(QStringLiteral("helpMenu%1").arg(i));
        QAction* help = m_helpMenus[i]->addAction(QStringLiteral("帮助"));
        connect(help, &QAction::triggered, this, [this, i] { LoadHelp(i); });
        connect(b, &QWidget::customContextMenuRequested, this,
            [this, b, i](const QPoint& at) { m_helpMenus[i]->popup(b->mapToGlobal(at)); });
        row->addWidget(b);
        *buttons[i] = b;
    }
    connect(m_BtnQzxx, &QAbstractButton::clicked, this, [this] { BtnQzxxClick(); });
    connect(m_BtnTzrl, &QAbstractButton::clicked, this, [this] { BtnTzrlClick(); });
    connect(m_BtnCkzx, &QAbstractButton::clicked, this, [this] { BtnCkzxClick(); });
    connect(m_btnJCHG, &QAbstractButton::clicked, this, [this] { btnJCHGClick(); });

    row->addSpacing(14);
    m_edtSearchKey = new QLineEdit(kSearchHint, band);
    m_edtSearchKey->setObjectName(QStringLiteral("edtSearchKey"));
    m_edtSearchKey->setAccessibleName(QStringLiteral("查询关键字"));
    m_edtSearchKey->setFixedWidth(170);
    m_edtSearchKey->installEventFilter(this);
    connect(m_edtSearchKey, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    row->addWidget(m_edtSearchKey);
    m_btnSearch = new QPushButton(QStringLiteral("搜索"), band);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setCursor(Qt::PointingHandCursor);
    connect(m_btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    row->addWidget(m_btnSearch);
    row->addStretch(1);

    m_kfPanel = new QWidget(band);
    m_kfPanel->setObjectName(QStringLiteral("kfPanel"));
    m_kfPanel->setAttribute(Qt::WA_StyledBackground);
    m_kfPanel->setFixedSize(176, 32);
    auto* kf = new QVBoxLayout(m_kfPanel);
    kf->setContentsMargins(1, 1, 1, 1);
    row->addWidget(m_kfPanel);

    // The channel pictures, as the window shows them before any channel is chosen.
    for (int i = 0; i < 4; ++i) {
        (*buttons[i])->setUpBitmap(QPixmap(m_bitmapPaths[i][0]));
        (*buttons[i])->setUpBitmapPath(m_bitmapPaths[i][0]);
        (*buttons[i])->setDownBitmap(QPixmap(m_bitmapPaths[i][1]));
    }
}

void TfrmMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* vantelo = bar->addMenu(QStringLiteral("Vantelo"));
    connect(vantelo->addAction(QStringLiteral("每月前瞻信息")), &QAction::triggered, this,
        [this] { BtnQzxxClick(); });
    connect(vantelo->addAction(QStringLiteral("投资日历")), &QAction::triggered, this,
        [this] { BtnTzrlClick(); });
    connect(vantelo->addAction(QStringLiteral("参考资讯")), &QAction::triggered, this,
        [this] { BtnCkzxClick(); });
    connect(vantelo->addAction(QStringLiteral("精彩回顾")), &QAction::triggered, this,
        [this] { btnJCHGClick(); });
    vantelo->addSeparator();
    QAction* exit = vantelo->addAction(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("actExit"));
    connect(exit, &QAction::triggered, this, [this] { TrayExitClick(); });

    QAction* search = bar->addAction(QStringLiteral("信息查询"));
    connect(search, &QAction::triggered, this, [this] { SearchMenuClick(); });

    QMenu* finance = bar->addMenu(QStringLiteral("个人理财"));
    const struct {
        const char* text;
        PageId page;
    } workspace[] = {{"自选股", PageId::ZXG}, {"我的提醒", PageId::MyNotice},
        {"我的收藏", PageId::SCJ}, {"工作日志", PageId::GZRZ}};
    for (const auto& w : workspace) {
        const PageId page = w.page;
        connect(finance->addAction(QString::fromUtf8(w.text)), &QAction::triggered, this,
            [this, page] { WorkspaceMenuClick(page); });
    }

    QMenu* tools = bar->addMenu(QStringLiteral("实用工具"));
    connect(tools->addAction(QStringLiteral("除权计算器")), &QAction::triggered, this,
        [this] { ToolsProgramClick(); });
    m_smsAction = tools->addAction(QStringLiteral("短信助手"));
    m_smsAction->setObjectName(QStringLiteral("actSms"));
    m_smsAction->setEnabled(m_sendora.IsLoaded());
    connect(m_smsAction, &QAction::triggered, this, [this] { SmsAssistantClick(); });

    QMenu* settings = bar->addMenu(QStringLiteral("系统设置"));
    connect(settings->addAction(QStringLiteral("我的帐户")), &QAction::triggered, this,
        [this] { AccountClick(); });
    connect(settings->addAction(QStringLiteral("代理设置")), &QAction::triggered, this,
        [this] { ProxyClick(); });

    QMenu* help = bar->addMenu(QStringLiteral("使用帮助"));
    QAction* helpContents = help->addAction(QStringLiteral("使用帮助"));
    helpContents->setObjectName(QStringLiteral("actHelp"));
    helpContents->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpContents, &QAction::triggered, this, [this] { HelpClick(); });
    connect(help->addAction(QStringLiteral("在线客服")), &QAction::triggered, this,
        [this] { ui::OpenWebAddress(this, ServicePageUrl().toString()); });
    connect(help->addAction(QStringLiteral("Quorvel官网")), &QAction::triggered, this,
        [this] { WebsiteClick(); });
    connect(help->addAction(QStringLiteral("关于我们")), &QAction::triggered, this,
        [this] { AboutClick(); });
}

void TfrmMain::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar2"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        const StatusPaneLook& look = kStatusPanes[i];
        m_statusPanes[i] = new QLabel(bar);
        m_statusPanes[i]->setObjectName(QString::fromLatin1(look.name));
        // At least as wide as the longest text the pane gets, in the font it is shown in.
        const int needed
            = m_statusPanes[i]->fontMetrics().horizontalAdvance(QString::fromUtf8(look.longest))
            + kStatusPanePadding;
        m_statusPanes[i]->setFixedWidth(std::max(look.width, needed));
        bar->addWidget(m_statusPanes[i]);
    }
    m_Mq15 = new MarqueeLabel(bar);
    m_Mq15->setObjectName(QStringLiteral("Mq15"));
    m_Mq15->setFixedWidth(96);
    bar->addWidget(m_Mq15);
    m_RzProgressStatus1 = new QProgressBar(bar);
    m_RzProgressStatus1->setObjectName(QStringLiteral("RzProgressStatus1"));
    m_RzProgressStatus1->setFixedWidth(96);
    m_RzProgressStatus1->setMaximumHeight(16);
    m_RzProgressStatus1->setRange(0, 100);
    m_RzProgressStatus1->setValue(0);
    m_RzProgressStatus1->setTextVisible(false);
    bar->addWidget(m_RzProgressStatus1);
    m_RzMarqueeStatus1 = new MarqueeLabel(bar);
    m_RzMarqueeStatus1->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    QString line = FromGb(m_state.settings.supportLine);
    if (!line.isEmpty())
        line += QStringLiteral("    ");
    m_RzMarqueeStatus1->setText(line + kSlogan);
    bar->addWidget(m_RzMarqueeStatus1, 1);
}

void TfrmMain::BuildTray()
{
    if (m_tray)
        return;
    m_tray = new TrayIcon(
        QIcon(QString::fromStdString(m_state.appDir) + QStringLiteral("images/tray.png")),
        QString::fromUtf8(kAppTitle), this);
    connect(m_tray, &TrayIcon::showRequested, this, [this] { TrayShowClick(); });
    connect(m_tray, &TrayIcon::exitRequested, this, [this] { TrayExitClick(); });
    m_tray->Show();
}

bool TfrmMain::FormCreate()
{
    m_baseCaption = QStringLiteral("欢迎使用--") + QString::fromUtf8(kAppTitle);
    setWindowTitle(m_baseCaption);

    {
        TFrmLogin::Owner owner;
        owner.openSiteLink = [this] { OpenSiteLink(); };
        owner.showProxyDialog = [this] { ProxyDialog()->exec(); };
        owner.pressReferenceButton = [this] {
            BuildUi();
            m_BtnCkzx->click();
        };
        // The controls, the pages and the web engine they need come in while the progress
        // window shows.
        owner.loginAccepted = [this] {
            BuildUi();
            const std::string path = PagesModulePath(m_state.appDir);
            QString error;
            const bool loaded = PagesLoader() ? PagesLoader()(path, m_pages, &error)
                                              : LoadPagesModule(path, m_pages, &error);
            if (!loaded)
                m_pagesError = error;
        };
        owner.createProgressWindow = [this] {
            m_progress = std::make_unique<TFrm_Ini>(m_state);
            return m_progress.get();
        };
        TFrmLogin login(m_state, m_http, std::move(owner));
        if (LoginRunner())
            LoginRunner()(login);
        else
            login.exec();
    }
    if (m_state.loginPending)
        return false;

    BuildUi();
    m_pages.RunLogin(*this);
    if (m_progress)
        m_progress->SetPercent(80);
    if (m_progress) {
        m_progress->SetPercent(100);
        m_progress->repaint();
        m_progress->hide();
        m_progress.reset();
    }
    resize(1024, 729);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    BuildTray();
    return true;
}

void TfrmMain::showEvent(QShowEvent* event)
{
    BuildUi();
    QMainWindow::showEvent(event);
    if (!m_Timer1->isActive())
        m_Timer1->start();
    if (!m_Timer2->isActive())
        m_Timer2->start();
    // The web engine starts only now that its page is on screen.
    QTimer::singleShot(0, this, [this] { EnsureServicePage(); });
    // Without the pages module no channel has content and no reminder comes: said once, over
    // the window.
    if (!m_pagesError.isEmpty()) {
        QTimer::singleShot(0, this, [this, error = m_pagesError] {
            ui::ShowError(this,
                error
                    + QStringLiteral("\n\n各栏目的内容和提醒都无法显示，"
                                     "请重新安装本程序。"));
        });
        m_pagesError.clear();
    }
}

QUrl TfrmMain::ServicePageUrl() const
{
    return QUrl(QString::fromLatin1(ServiceScheme())
        + QString::fromStdString(m_state.settings.serviceHost)
        + QStringLiteral(":10021/zxkf.html"));
}

void TfrmMain::EnsureServicePage()
{
    if (m_wbkf || !ServicePageEnabled())
        return;
    const ServicePageFactory& make = m_pages.ServicePageMaker();
    if (!make)
        return;
    m_wbkf = make(m_kfPanel);
    if (!m_wbkf)
        return;
    m_wbkf->Widget()->setFixedSize(174, 30);
    m_kfPanel->layout()->addWidget(m_wbkf->Widget());
    m_wbkf->Navigate(ServicePageUrl());
}

bool TfrmMain::SetChannelBitmaps(PageId page)
{
    const int chosen = ChannelIndex(page);
    QPixmap pictures[4];
    for (int i = 0; i < 4; ++i) {
        const QString& path = m_bitmapPaths[i][i == chosen ? 1 : 0];
        if (!pictures[i].load(path)) {
            ui::ShowError(this, QStringLiteral("无法打开文件“%1”。").arg(path));
            return false;
        }
    }
    BitmapButton* buttons[4] = {m_BtnQzxx, m_BtnTzrl, m_BtnCkzx, m_btnJCHG};
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setUpBitmap(pictures[i]);
        buttons[i]->setUpBitmapPath(m_bitmapPaths[i][i == chosen ? 1 : 0]);
    }
    return true;
}

void TfrmMain::ReleaseChannelButtons()
{
    // No channel is shown: every button shows its up picture, as before the first choice.
    BitmapButton* buttons[4] = {m_BtnQzxx, m_BtnTzrl, m_BtnCkzx, m_btnJCHG};
    for (int i = 0; i < 4; ++i) {
        if (buttons[i]->upBitmapPath() == m_bitmapPaths[i][0])
            continue;
        buttons[i]->setUpBitmap(QPixmap(m_bitmapPaths[i][0]));
        buttons[i]->setUpBitmapPath(m_bitmapPaths[i][0]);
    }
}

void TfrmMain::ShowPageFor(PageId page, PageTrigger trigger, const QString& searchText)
{
    if (IsChannelPage(page) && !SetChannelBitmaps(page))
        return;
    if (!IsChannelPage(page))
        ReleaseChannelButtons();
    PageRequest request;
    request.page = page;
    request.trigger = trigger;
    request.searchText = searchText;
    QWidget* frame = m_PgcWorkArea->Open(page, request.created);
    if (auto* hosted = dynamic_cast<PageFrame*>(frame))
        hosted->PageShown(request);
    setWindowTitle(m_baseCaption + WorkArea::CaptionSuffix(page));
}

void TfrmMain::ShowPage(PageId page)
{
    ShowPageFor(page, IsChannelPage(page) ? PageTrigger::ChannelButton : PageTrigger::Menu);
}

QWidget* TfrmMain::Frame(PageId page) const
{
    return m_PgcWorkArea ? m_PgcWorkArea->Frame(page) : nullptr;
}

PageId TfrmMain::CurrentPage() const { return m_PgcWorkArea->CurrentPage(); }

void TfrmMain::BtnQzxxClick() { ShowPageFor(PageId::QZXX, PageTrigger::ChannelButton); }
void TfrmMain::BtnTzrlClick() { ShowPageFor(PageId::TZRL, PageTrigger::ChannelButton); }
void TfrmMain::BtnCkzxClick() { ShowPageFor(PageId::CKZX, PageTrigger::ChannelButton); }
void TfrmMain::btnJCHGClick() { ShowPageFor(PageId::JCHG, PageTrigger::ChannelButton); }
void TfrmMain::SearchMenuClick() { ShowPageFor(PageId::Search, PageTrigger::Menu); }
void TfrmMain::WorkspaceMenuClick(PageId page) { ShowPageFor(page, PageTrigger::Menu); }

void TfrmMain::btnSearchClick()
{
    ShowPageFor(PageId::Search, PageTrigger::SearchButton, m_edtSearchKey->text().trimmed());
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtSearchKey) {
        if (event->type() == QEvent::FocusIn && m_edtSearchKey->text() == kSearchHint)
            m_edtSearchKey->clear();
        else if (event->type() == QEvent::FocusOut && m_edtSearchKey->text().trimmed().isEmpty())
            m_edtSearchKey->setText(kSearchHint);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::ToolsProgramClick()
{
    desktop::StartProgram(QString::fromStdString(m_state.appDir) + QStringLiteral("app/Pendrix"));
}

void TfrmMain::SmsAssistantClick()
{
    if (!m_sendora.IsLoaded())
        return;
    m_sendora.Run(static_cast<std::uint32_t>(winId()), m_state, m_http);
    RefreshSmsBalance();
}

void TfrmMain::RefreshSmsBalance() { get_smsnum(m_session); }

TFrmProxySet* TfrmMain::ProxyDialog()
{
    if (!m_proxyDialog)
        m_proxyDialog = new TFrmProxySet(m_state, m_http, this);
    return m_proxyDialog;
}

void TfrmMain::AccountClick()
{
    if (!m_accountWindow)
        m_accountWindow = new TfrmPersonalInfo(m_state, m_http, this);
    m_accountWindow->exec();
}

void TfrmMain::ProxyClick() { ProxyDialog()->exec(); }

void TfrmMain::ShowHelpPage(const QString& file)
{
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString(m_state.appDir) + file);
    if (m_pages.HelpWindowMaker())
        m_pages.HelpWindowMaker()(this, page);
    else
        ui::OpenAddress(this, page);
}

void TfrmMain::HelpClick() { ShowHelpPage(QStringLiteral("app/help/index.html")); }

void TfrmMain::LoadHelp(int topic)
{
    static const char* const kTopics[4] = {"qzxx", "tzrl", "ckzx", "jchg"};
    if (topic < 0 || topic > 3)
        return;
    ShowHelpPage(QStringLiteral("app/help/vtln/%1.html").arg(QString::fromLatin1(kTopics[topic])));
}

void TfrmMain::WebsiteClick()
{
    SetSiteLink(QString::fromStdString(m_state.settings.website));
    OpenSiteLink();
}

void TfrmMain::AboutClick()
{
    TAboutBox box(QString::fromStdString(m_state.settings.website),
        QString::fromStdString(m_state.appDir), this);
    box.exec();
}

void TfrmMain::SetSiteLink(const QString& address) { m_siteLink = address; }

void TfrmMain::OpenSiteLink() { ui::OpenWebAddress(this, m_siteLink); }

void TfrmMain::Timer1Timer()
{
    // Nobody sees the service page of a hidden, minimised or covered window: it is loaded again
    // when the window can next be seen.
    if (m_wbkf && m_onScreen->IsOnScreen())
        m_wbkf->Navigate(ServicePageUrl());
    else if (m_wbkf)
        m_servicePageDue = true;
    m_pages.RunTimer1(*this);
}

void TfrmMain::Timer2Timer()
{
    // A tray that went away must not keep the window hidden in it.
    if (m_hideOnMinimize && !isVisible() && !TrayIcon::Available())
        showMinimized();
    m_quitRequested = false;
    m_pages.RunTimer2(*this);
}

void TfrmMain::RestoreMainWindow()
{
    m_hideOnMinimize = false;
    if (m_state.loginPending && !isVisible()) {
        // Still logging in (or leaving): only the dialog on screen comes forward.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
        return;
    }
    showNormal();
    raise();
    activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

void TfrmMain::TrayShowClick() { RestoreMainWindow(); }

void TfrmMain::TrayExitClick()
{
    m_quitRequested = true;
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // With a tray the window hides in it; without one, closing the window is leaving.
    if (!m_quitRequested && TrayIcon::Available()) {
        m_hideOnMinimize = true;
        hide();
        event->ignore();
        return;
    }
    if (ui::Confirm(this, QStringLiteral("关闭QuorvelVantelo，确认？"))) {
        m_state.loginPending = true;
        m_Timer2->stop();
        m_Timer1->stop();
        if (m_tray)
            m_tray->Hide();
        event->accept();
        emit exitConfirmed();
        return;
    }
    m_quitRequested = false;
    event->ignore();
}

void TfrmMain::SetStatusText(StatusPane pane, const QString& text)
{
    if (pane == StatusPane::Festivals)
        m_Mq15->setText(text);
    else
        m_statusPanes[static_cast<int>(pane)]->setText(text);
    // Whatever a pane cannot show, its tool tip does.
    QWidget* shown = pane == StatusPane::Festivals ? static_cast<QWidget*>(m_Mq15)
                                                   : m_statusPanes[static_cast<int>(pane)];
    shown->setToolTip(text.trimmed());
}

QString TfrmMain::StatusText(StatusPane pane) const
{
    if (pane == StatusPane::Festivals)
        return m_Mq15->text();
    return m_statusPanes[static_cast<int>(pane)]->text();
}

QProgressBar* TfrmMain::ProgressStatus() { return m_RzProgressStatus1; }

QMenu* TfrmMain::ChannelHelpMenu(PageId page)
{
    const int i = ChannelIndex(page);
    return i < 0 ? nullptr : m_helpMenus[i];
}

QPixmap TfrmMain::GridPicture(int index) const
{
    if (m_imageList5.isNull() || index < 0 || (index + 1) * kGridPictureSize > m_imageList5.width())
        return {};
    return m_imageList5.copy(index * kGridPictureSize, 0, kGridPictureSize, kGridPictureSize);
}

} // namespace kx
