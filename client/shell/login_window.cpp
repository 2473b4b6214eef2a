#include "shell/login_window.h"

#include "account/sign_up_dialog.h"
#include "core/app_title.h"
#include "core/configuration.h"
#include "service/field_limits.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/service_tls.h"
#include "shell/picture_preload.h"
#include "shell/startup_window.h"
#include "widgets/address_box.h"
#include "widgets/bitmap_button.h"
#include "widgets/marquee_label.h"
#include "widgets/message_box.h"
#include "widgets/password_style.h"
#include "widgets/url_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

namespace kx {
namespace {

constexpr int kStatusBarHeight = 22;

// The picture behind the login fields, scaled to fill its area.
class Background final : public QWidget {
public:
    explicit Background(QWidget* parent)
        : QWidget(parent)
    {
    }
    void SetPicture(const QPixmap& picture)
    {
        m_picture = picture;
        update();
    }
    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_picture.isNull())
            p.fillRect(rect(), QColor(0xe8, 0xf0, 0xfa));
        else
            p.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

// The strip under the fields with the scrolling support line.
class StatusStrip final : public QWidget {
public:
    explicit StatusStrip(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0xf4, 0xf6, 0xf9));
        shade.setColorAt(1, QColor(0xdd, 0xe3, 0xea));
        p.fillRect(rect(), shade);
        p.setPen(QColor(0xb7, 0xc2, 0xd0));
        p.drawLine(0, 0, width(), 0);
    }
};

QPixmap LoadPicture(const QString& path)
{
    if (PicturePreload* preload = PicturePreload::Current()) {
        const QImage image = preload->Take(path);
        if (!image.isNull())
            return QPixmap::fromImage(image);
    }
    QPixmap picture;
    picture.load(path);
    return picture;
}

} // namespace

TFrmLogin::TFrmLogin(TDe& state, HttpClient& http, Owner owner, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_http(http)
    , m_owner(std::move(owner))
{
    setObjectName(QStringLiteral("TFrmLogin"));
    setModal(true);

    m_Image1 = new QLabel(this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setScaledContents(true);
    m_Image1->setCursor(Qt::PointingHandCursor);
    m_Image1->installEventFilter(this);

    auto* background = new Background(this);
    m_RzBackground1 = background;
    m_RzBackground1->setObjectName(QStringLiteral("RzBackground1"));

    QWidget* bg = m_RzBackground1;
    auto* label2 = new QLabel(QStringLiteral("用   户   名："), bg);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label3 = new QLabel(QStringLiteral("密        码："), bg);
    label3->setObjectName(QStringLiteral("Label3"));
    m_FlatEdit1 = new QLineEdit(bg);
    m_FlatEdit1->setObjectName(QStringLiteral("FlatEdit1"));
    m_FlatEdit1->setMaxLength(field::kLoginNameMax);
    m_FlatMaskEdit1 = new QLineEdit(bg);
    m_FlatMaskEdit1->setObjectName(QStringLiteral("FlatMaskEdit1"));
    m_FlatCheckBox1 = new QCheckBox(QStringLiteral("    记住密码"), bg);
    m_FlatCheckBox1->setObjectName(QStringLiteral("FlatCheckBox1"));
    m_FlatCheckBox3 = new QCheckBox(QStringLiteral("    开机启动"), bg);
    m_FlatCheckBox3->setObjectName(QStringLiteral("FlatCheckBox3"));
    // What a screen reader says for each field: the label's words without the spacing.
    label2->setBuddy(m_FlatEdit1);
    label3->setBuddy(m_FlatMaskEdit1);
    m_FlatEdit1->setAccessibleName(QStringLiteral("用户名"));
    m_FlatMaskEdit1->setAccessibleName(QStringLiteral("密码"));
    m_FlatCheckBox1->setAccessibleName(QStringLiteral("记住密码"));
    m_FlatCheckBox3->setAccessibleName(QStringLiteral("开机启动"));
    m_Button1 = new BitmapButton(bg);
    m_Button1->setObjectName(QStringLiteral("Button1"));
    m_Button1->setText(QStringLiteral("登录"));
    m_Button1->setToolTip(QStringLiteral("登录"));
    m_RzBmpButton2 = new BitmapButton(bg);
    m_RzBmpButton2->setObjectName(QStringLiteral("RzBmpButton2"));
    m_RzBmpButton2->setText(QStringLiteral("代理设置"));
    m_RzBmpButton2->setToolTip(QStringLiteral("代理设置"));
    m_RzURLLabel1 = new UrlLabel(QStringLiteral("新用户注册"), bg);
    m_RzURLLabel1->setObjectName(QStringLiteral("RzURLLabel1"));
    m_RzURLLabel2 = new UrlLabel(QStringLiteral("忘记密码"), bg);
    m_RzURLLabel2->setObjectName(QStringLiteral("RzURLLabel2"));

    m_RzStatusBar1 = new StatusStrip(this);
    m_RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    m_RzMarqueeStatus1 = new MarqueeLabel(m_RzStatusBar1);
    m_RzMarqueeStatus1->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    m_RzMarqueeStatus1->setScrollDelay(30);
    auto* statusLayout = new QHBoxLayout(m_RzStatusBar1);
    statusLayout->setContentsMargins(4, 1, 4, 1);
    statusLayout->addWidget(m_RzMarqueeStatus1);

    // Colours and faces come from palettes rather than a style sheet: the login window is the
    // first thing on screen and a style sheet would slow its first showing.
    QPalette fields = m_RzBackground1->palette();
    fields.setColor(QPalette::WindowText, QColor(0x17, 0x33, 0x5c));
    m_RzBackground1->setPalette(fields);
    // One text size for the whole window: every other size is another pair of faces to load.
    QFont text = font();
    text.setPixelSize(12);
    for (QWidget* w : std::initializer_list<QWidget*> {label2, label3, m_FlatEdit1, m_FlatMaskEdit1,
             m_FlatCheckBox1, m_FlatCheckBox3, m_RzMarqueeStatus1})
        w->setFont(text);
    QPalette status = m_RzMarqueeStatus1->palette();
    status.setColor(QPalette::WindowText, QColor(0x2b, 0x3a, 0x55));
    m_RzMarqueeStatus1->setPalette(status);
    ShowPasswordAsStars(m_FlatMaskEdit1);

    // Layout of the fields over the background picture.
    label2->setGeometry(70, 34, 90, 22);
    m_FlatEdit1->setGeometry(160, 32, 180, 24);
    label3->setGeometry(70, 70, 90, 22);
    m_FlatMaskEdit1->setGeometry(160, 68, 180, 24);
    m_FlatCheckBox1->setGeometry(156, 102, 96, 20);
    m_FlatCheckBox3->setGeometry(254, 102, 96, 20);
    m_Button1->setGeometry(160, 132, 84, 30);
    m_RzBmpButton2->setGeometry(256, 132, 84, 30);
    m_RzURLLabel1->setGeometry(160, 176, 80, 20);
    m_RzURLLabel2->setGeometry(256, 176, 80, 20);

    setTabOrder(m_FlatEdit1, m_FlatMaskEdit1);
    setTabOrder(m_FlatMaskEdit1, m_FlatCheckBox1);
    setTabOrder(m_FlatCheckBox1, m_FlatCheckBox3);
    setTabOrder(m_FlatCheckBox3, m_Button1);
    setTabOrder(m_Button1, m_RzBmpButton2);
    setTabOrder(m_RzBmpButton2, m_RzURLLabel1);
    setTabOrder(m_RzURLLabel1, m_RzURLLabel2);

    connect(m_FlatEdit1, &QLineEdit::returnPressed, this, [this] { m_FlatMaskEdit1->setFocus(); });
    connect(m_FlatMaskEdit1, &QLineEdit::returnPressed, this, [this] { Button1Click(); });
    connect(m_Button1, &QAbstractButton::clicked, this, [this] { Button1Click(); });
    connect(m_RzBmpButton2, &QAbstractButton::clicked, this, [this] { RzBmpButton2Click(); });
    connect(m_RzURLLabel1, &UrlLabel::clicked, this, [this] { RzURLLabel1Click(); });
    connect(m_RzURLLabel2, &UrlLabel::clicked, this, [this] { RzURLLabel2Click(); });

    FormCreate();
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::FormCreate()
{
    setWindowTitle(QString::fromUtf8(kAppTitle));
    const QString appDir = QString::fromStdString(m_state.appDir);
    m_FlatCheckBox3->setChecked(m_state.switches.suixitong);
    const QPixmap banner = LoadPicture(appDir + QStringLiteral("images/banner.jpg"));
    const QPixmap back = LoadPicture(appDir + QStringLiteral("images/bg.jpg"));
    m_Image1->setPixmap(banner);
    static_cast<Background*>(m_RzBackground1)->SetPicture(back);

    m_Button1->setUpBitmap(LoadPicture(appDir + QStringLiteral("images/login.png")));
    m_Button1->setDownBitmap(LoadPicture(appDir + QStringLiteral("images/login-down.png")));
    m_RzBmpButton2->setUpBitmap(LoadPicture(appDir + QStringLiteral("images/proxy.png")));
    m_RzBmpButton2->setDownBitmap(LoadPicture(appDir + QStringLiteral("images/proxy-down.png")));

    m_FlatEdit1->setText(FromGb(m_state.user.userName));
    m_FlatMaskEdit1->setText(FromGb(PadPassword(m_state.user.password)));
    m_FlatCheckBox1->setChecked(ConfigFile(m_state).ReadBool(kConfigSection, "pwrem", false));

    QString line = FromGb(m_state.settings.supportLine);
    if (!line.isEmpty())
        line += QStringLiteral("    ");
    m_RzMarqueeStatus1->setText(line + QStringLiteral("投资就要看日历，提前布局好收益"));

    const int bannerW = banner.isNull() ? 420 : banner.width();
    const int bannerH = banner.isNull() ? 100 : banner.height();
    const int backH = back.isNull() ? 230 : back.height();
    const int width = bannerW + 4;
    const int height = backH + bannerH + 4 + kStatusBarHeight + 20;
    setFixedSize(width, height);
    // The banner at its own size, so the stretched picture needs no scaling when painted.
    m_Image1->setGeometry(2, 0, bannerW, bannerH);
    m_RzBackground1->setGeometry(2, bannerH, bannerW, height - bannerH - kStatusBarHeight);
    m_RzStatusBar1->setGeometry(0, height - kStatusBarHeight, width, kStatusBarHeight);
    // Centre the fields' block within the background's width.
    const int shift = (bannerW - 420) / 2;
    if (shift != 0)
        for (QWidget* w : m_RzBackground1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->move(w->x() + shift, w->y());

    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmLogin::FormShow()
{
    if (m_FlatEdit1->text().isEmpty())
        m_FlatEdit1->setFocus();
    else if (m_FlatMaskEdit1->text().isEmpty())
        m_FlatMaskEdit1->setFocus();
}

bool TFrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLogin::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the login window (closing it ends the program); its close button
    // does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmLogin::ShowMessage(const std::string& text)
{
    ui::Info(this, QString::fromStdString(text));
}

void TFrmLogin::Accepted()
{
    hide();
    if (m_owner.createProgressWindow)
        m_progress = m_owner.createProgressWindow();
    if (m_progress) {
        m_progress->show();
        m_progress->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_owner.loginAccepted)
        m_owner.loginAccepted();
}

void TFrmLogin::Progress(int percent)
{
    if (m_progress) {
        m_progress->SetPercent(percent);
        m_progress->repaint();
    }
}

void TFrmLogin::Refuse(QLineEdit* field, const QString& text)
{
    ui::Info(this, text);
    field->setFocus();
}

void TFrmLogin::Button1Click()
{
    // Sent exactly as typed or not at all: a password with a character the service cannot
    // store is refused here, never sent with something else in its place.
    m_lastOutcome = LoginOutcome::Refused;
    QString refusal;
    const std::optional<GbString> name = ToGbChecked(m_FlatEdit1->text(), refusal);
    if (!name) {
        Refuse(m_FlatEdit1, refusal);
        return;
    }
    const std::optional<GbString> password = ToGbChecked(m_FlatMaskEdit1->text(), refusal);
    if (!password) {
        Refuse(m_FlatMaskEdit1, refusal);
        return;
    }
    LoginInput input;
    input.userName = *name;
    input.passwordField = *password;
    input.rememberPassword = m_FlatCheckBox1->isChecked();
    input.startWithDesktop = m_FlatCheckBox3->isChecked();
    m_lastOutcome = RunLogin(m_state, m_http, input, *this);
    if (m_lastOutcome == LoginOutcome::Completed && m_owner.pressReferenceButton)
        m_owner.pressReferenceButton();
    ApplyStartWithDesktop(
        m_state, input.startWithDesktop, QCoreApplication::applicationFilePath().toStdString());
    if (m_state.loggedIn)
        accept();
}

void TFrmLogin::RzBmpButton2Click()
{
    if (m_owner.showProxyDialog)
        m_owner.showProxyDialog();
}

void TFrmLogin::RzURLLabel1Click()
{
    TFrmAddZephUser dialog(m_state, m_http, this);
    if (dialog.exec() == QDialog::Accepted && dialog.SignedUp()) {
        m_FlatEdit1->setText(dialog.NewUserName());
        m_FlatMaskEdit1->setText(dialog.NewPassword());
        Button1Click();
    }
}

QUrl TFrmLogin::ForgottenPasswordUrl(const std::string& serviceHost, const GbString& name)
{
    const QByteArray encoded
        = QByteArray(name.data(), static_cast<qsizetype>(name.size())).toPercentEncoding();
    const QByteArray address = QByteArray(ServiceScheme()) + QByteArray::fromStdString(serviceHost)
        + ":10009/forgetPw.jsp?mobile=" + encoded;
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

void TFrmLogin::RzURLLabel2Click()
{
    if (m_FlatEdit1->text().isEmpty()) {
        ui::Info(this, QStringLiteral("请先输入您的用户名!"));
        return;
    }
    QString refusal;
    const std::optional<GbString> name = ToGbChecked(m_FlatEdit1->text(), refusal);
    if (!name) {
        Refuse(m_FlatEdit1, refusal);
        return;
    }
    const QUrl url = ForgottenPasswordUrl(m_state.settings.serviceHost, *name);
    m_RzURLLabel2->setUrl(url.toString(QUrl::FullyEncoded));
    ui::OpenAddress(this, url);
}

void TFrmLogin::Image1Click()
{
    if (m_owner.openSiteLink)
        m_owner.openSiteLink();
}

} // namespace kx
