#include "account/frm_add_zeph_user.h"

#include "account/account_checks.h"
#include "core/app_title.h"
#include "core/client_state.h"
#include "service/error_text.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/send_command.h"
#include "service/service_tls.h"
#include "text/url_codec.h"
#include "widgets/address_box.h"
#include "widgets/message_box.h"
#include "widgets/password_style.h"
#include "widgets/url_label.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QValidator>

namespace kx {
namespace {

constexpr int kMobileLength = 11;
constexpr std::size_t kShortestPassword = 6; // GB2312 bytes

// The entry rule of the user name (letters and digits) and the mobile number (digits, at most
// 11), applied to the text itself: whatever arrives, typed, committed by an input method or
// pasted, keeps only what the field takes. Full-width letters and digits, as a Chinese input
// method in full-width mode commits them, count as their ASCII forms; anything else is dropped.
// A mobile number that would grow beyond 11 digits is refused as a whole.
class AsciiEntryFilter final : public QValidator {
public:
    AsciiEntryFilter(bool digitsOnly, int maxLength, QObject* parent)
        : QValidator(parent)
        , m_digitsOnly(digitsOnly)
        , m_maxLength(maxLength)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        QString kept;
        int keptBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            char16_t u = input.at(i).unicode();
            if (u >= 0xFF01 && u <= 0xFF5E)
                u = static_cast<char16_t>(u - 0xFEE0); // full-width form
            const bool digit = u >= '0' && u <= '9';
            const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
            if (!digit && (m_digitsOnly || !letter))
                continue;
            kept += QChar(u);
            if (i < pos)
                ++keptBeforeCursor;
        }
        if (m_maxLength > 0 && kept.size() > m_maxLength)
            return Invalid;
        input = kept;
        pos = keptBeforeCursor;
        return Acceptable;
    }

private:
    bool m_digitsOnly;
    int m_maxLength;
};

} // namespace

TFrmAddZephUser::TFrmAddZephUser(TDe& state, HttpClient& http, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_http(http)
    , m_Edit1(new QLineEdit(this))
    , m_Edit2(new QLineEdit(this))
    , m_Edit3(new QLineEdit(this))
    , m_Edit4(new QLineEdit(this))
    , m_Edit5(new QLineEdit(this))
    , m_CheckBox1(new QCheckBox(QStringLiteral("已阅读并同意"), this))
    , m_RzURLLabel3(new UrlLabel(QStringLiteral("【用户注册许可协议】"), this))
    , m_btnZephSubmit(new QPushButton(QStringLiteral("提交"), this))
    , m_Button2(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TFrmAddZephUser"));
    setWindowTitle(QStringLiteral("用户注册"));
    setFixedSize(393, 296);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);

    const struct {
        QLineEdit* edit;
        const char* name;
    } edits[] = {{m_Edit1, "Edit1"}, {m_Edit2, "Edit2"}, {m_Edit3, "Edit3"}, {m_Edit4, "Edit4"},
        {m_Edit5, "Edit5"}};
    for (const auto& e : edits) {
        e.edit->setObjectName(QString::fromLatin1(e.name));
        e.edit->installEventFilter(this);
    }
    m_Edit1->setValidator(new AsciiEntryFilter(false, 0, m_Edit1));
    m_Edit5->setValidator(new AsciiEntryFilter(true, kMobileLength, m_Edit5));
    ShowPasswordAsStars(m_Edit2); // "*" for each character, whatever the owner's style sheet
    ShowPasswordAsStars(m_Edit3);
    m_CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_RzURLLabel3->setObjectName(QStringLiteral("RzURLLabel3"));
    m_btnZephSubmit->setObjectName(QStringLiteral("btnZephSubmit"));
    m_Button2->setObjectName(QStringLiteral("Button2"));
    m_CheckBox1->setChecked(true);
    m_btnZephSubmit->setDefault(true);
    m_Button2->setAutoDefault(false);
    setStyleSheet(QStringLiteral("QLabel[role=\"hint\"] { color: #7a7a7a; }"
                                 "QLabel[role=\"star\"] { color: #333333; }"));

    auto* welcome
        = new QLabel(QStringLiteral("欢迎注册QuorvelVantelo，注册成功即可免费使用！"), this);
    welcome->setStyleSheet(QStringLiteral("color: #1f4e8c; font-weight: bold;"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(9);
    const struct {
        const char* label;
        QLineEdit* edit;
        const char* hint;
    } rows[] = {{"*用户帐号", m_Edit1, "字母、数字等组成"},
        {"*登录密码", m_Edit2, "6位以上英文或数字组成"},
        {"*确认密码", m_Edit3, "请再次输入密码确认"}, {"*邮箱地址", m_Edit4, "用来找回密码"},
        {"*手机号码", m_Edit5, "用来找回密码"}};
    int r = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.label), this);
        label->setProperty("role", "star");
        auto* hint = new QLabel(QString::fromUtf8(row.hint), this);
        hint->setProperty("role", "hint");
        row.edit->setFixedWidth(150);
        row.edit->setAccessibleName(label->text().remove(QLatin1Char('*')));
        row.edit->setAccessibleDescription(hint->text());
        grid->addWidget(label, r, 0);
        grid->addWidget(row.edit, r, 1);
        grid->addWidget(hint, r, 2);
        if (row.edit == m_Edit5) {
            m_mobileLabel = label;
            m_mobileHint = hint;
        }
        ++r;
    }
    grid->setColumnStretch(2, 1);

    auto* agree = new QHBoxLayout;
    agree->addWidget(m_CheckBox1);
    agree->addWidget(m_RzURLLabel3);
    agree->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnZephSubmit);
    buttons->addWidget(m_Button2);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 16, 12);
    layout->addWidget(welcome);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addLayout(agree);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_RzURLLabel3, &UrlLabel::clicked, this, [this] { RzURLLabel3Click(); });
    connect(m_CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(m_btnZephSubmit, &QPushButton::clicked, this, [this] { btnZephSubmitClick(); });
    connect(m_Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

bool TFrmAddZephUser::PartnerChannel() const { return m_state.cpid == "7"; }

void TFrmAddZephUser::FormCreate()
{
    const bool mobile = !PartnerChannel();
    m_mobileLabel->setVisible(mobile);
    m_Edit5->setVisible(mobile);
    m_mobileHint->setVisible(mobile);
}

bool TFrmAddZephUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving a field for another control of this dialog; focus lost to a message box
        // or another window is no "exit".
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason
            || reason == Qt::ShortcutFocusReason;
        if (moved && watched == m_Edit2)
            Edit2Exit();
        else if (moved && watched == m_Edit3)
            Edit3Exit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAddZephUser::Edit2Exit()
{
    // Counted in GB2312 bytes, as the service counts a password: a Chinese character is two.
    const std::size_t n = ToGb(m_Edit2->text()).size();
    if (n >= 1 && n < kShortestPassword) {
        ui::Info(this, QStringLiteral("密码不得少于6位"));
        m_Edit2->clear();
        m_Edit2->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TFrmAddZephUser::Edit3Exit()
{
    if (!m_Edit3->text().isEmpty() && m_Edit3->text() != m_Edit2->text()) {
        ui::Info(this, QStringLiteral("两次密码输入不一致!"));
        m_Edit3->clear();
        m_Edit3->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TFrmAddZephUser::RzURLLabel3Click()
{
    ui::OpenAddress(this,
        QUrl::fromLocalFile(
            QString::fromStdString(m_state.appDir) + QStringLiteral("config/法律声明.txt")));
}

std::string TFrmAddZephUser::SignUpAddress(const TDe& state, const std::string& user,
    const std::string& password, const std::string& mail, const std::string& mobile)
{
    std::string address = ServiceScheme() + state.serverAddress;
    if (state.cpid != "7") {
        address += "/newloginZeph.php?ua=" + EncodeQueryValue(user)
            + "&pw=" + EncodeQueryValue(password) + "&mail=" + EncodeQueryValue(mail)
            + "&mobile=" + EncodeQueryValue(mobile);
    } else {
        address += "/loginZeph.php?ua=" + EncodeQueryValue(user)
            + "&pw=" + EncodeQueryValue(password) + "&mail=" + EncodeQueryValue(mail);
    }
    return ReplaceAll(address, " ", "%20");
}

void TFrmAddZephUser::btnZephSubmitClick()
{
    auto refuse = [this](const char* text) { ui::Info(this, QString::fromUtf8(text)); };
    if (!m_CheckBox1->isChecked())
        return refuse("已阅读并同意许可协议才可以提交!");
    if (Trim(ToGb(m_Edit1->text())).empty())
        return refuse("用户帐号不允许为空!");
    if (m_Edit2->text().isEmpty())
        return refuse("登录密码不允许为空!");
    if (m_Edit3->text().isEmpty())
        return refuse("确认密码不允许为空!");
    if (m_Edit4->text().isEmpty())
        return refuse("邮箱地址不允许为空!");
    if (!IsValidMailAddress(ToGb(m_Edit4->text())))
        return refuse("非法的邮箱地址!");
    if (!PartnerChannel() && ToGb(m_Edit5->text()).size() != kMobileLength)
        return refuse("手机号码长度为11位!");

    try {
        const GbString balance = Trim(
            SendCommand(m_http, m_state.commandBase, command::Balance(), {.setReadTimeout = true}));
        // Only a host and port can stand in the sign-up address.
        if (balance.size() < 15 || !IsHostAndPort(balance))
            return;
        m_state.serverAddress = balance;

        const std::string address
            = SignUpAddress(m_state, ToGb(m_Edit1->text()), ToGb(m_Edit2->text()),
                ToGb(m_Edit4->text()), PartnerChannel() ? std::string() : ToGb(m_Edit5->text()));
        m_http.Disconnect();
        m_http.SetReadTimeout(kCommandReadTimeoutMs);
        const std::string reply = m_http.Get(address);
        if (reply == "1") {
            ui::Info(this, QStringLiteral("恭喜您，成功注册QuorvelVantelo软件。"));
            m_signedUp = true;
            m_newUser = m_Edit1->text();
            m_newPassword = m_Edit2->text();
            accept();
        } else if (reply == "2") {
            ui::Info(this, QStringLiteral("用户名已存在,请重新输入!"));
            m_Edit1->setFocus();
        } else {
            ui::Info(this, QStringLiteral("提交失败!"));
        }
    } catch (const std::exception& error) {
        ui::Info(this, QStringLiteral("提交错误：") + ErrorText(error));
    }
}

void TFrmAddZephUser::Button2Click() { reject(); }

} // namespace kx
