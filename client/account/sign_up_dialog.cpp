/*
 * Builds the sign-up dialog and sends a new account to the service. The constructor lays out five
 * rows of label, field and hint, hides the mobile row when PartnerChannel holds, and watches the
 * password fields' focus so Edit2Exit and Edit3Exit check length and repetition as the user moves
 * on. btnZephSubmitClick checks every value locally, asks the balance command for the server
 * address, builds the query with SignUpAddress and reads the service's short answer. On success it
 * keeps the typed user name and password in m_newUser and m_newPassword, sets m_signedUp and
 * accepts.
 */
#include "account/sign_up_dialog.h"

#include "account/account_checks.h"
#include "core/app_title.h"
#include "core/client_state.h"
#include "service/error_text.h"
#include "service/field_limits.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/send_command.h"
#include "service/service_tls.h"
#include "text/url_codec.h"
#include "widgets/address_box.h"
#include "widgets/ascii_entry.h"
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

namespace kx {

// This title bar keeps a close button, which rejects like 取消.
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
    // Set on the dialog, the font is inherited by every child widget that does not override it.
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
        // The dialog filters each field's events, but eventFilter acts only for Edit2 and Edit3.
        e.edit->installEventFilter(this);
    }
    m_Edit1->setValidator(new AsciiEntryFilter(false, field::kAccountNameMax, m_Edit1));
    m_Edit5->setValidator(new AsciiEntryFilter(true, field::kMobileLength, m_Edit5));
    ShowPasswordAsStars(m_Edit2); // "*" for each character, whatever the owner's style sheet
    ShowPasswordAsStars(m_Edit3);
    m_CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_RzURLLabel3->setObjectName(QStringLiteral("RzURLLabel3"));
    m_btnZephSubmit->setObjectName(QStringLiteral("btnZephSubmit"));
    m_Button2->setObjectName(QStringLiteral("Button2"));
    // The agreement box starts ticked; unticking it stops submission at its first check.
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
        // The screen-reader name drops the leading '*', e.g. "*用户帐号" is read as "用户帐号", and the
        // hint becomes the description.
        row.edit->setAccessibleName(label->text().remove(QLatin1Char('*')));
        row.edit->setAccessibleDescription(hint->text());
        grid->addWidget(label, r, 0);
        grid->addWidget(row.edit, r, 1);
        grid->addWidget(hint, r, 2);
        // The mobile row's label and hint are kept so FormCreate can hide them along with the
        // field.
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

    // Centred on the screen, not the parent, before FormCreate changes which rows are visible.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

// Compares the state's cpid with "7"; SignUpAddress makes the same test on its own state argument.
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
        // ActiveWindowFocusReason and PopupFocusReason are not listed, so a message box or
        // switching windows does not trigger the checks.
        const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason
            || reason == Qt::ShortcutFocusReason;
        if (moved && watched == m_Edit2)
            Edit2Exit();
        else if (moved && watched == m_Edit3)
            Edit3Exit();
    }
    // Events are never consumed here; the field still gets its focus-out.
    return QDialog::eventFilter(watched, event);
}

void TFrmAddZephUser::Edit2Exit()
{
    // Counted in GB2312 bytes, as the service counts a password: a Chinese character is two. A
    // password with characters the service cannot store is refused when it is submitted.
    QString refusal;
    const std::optional<GbString> password = ToGbChecked(m_Edit2->text(), refusal);
    // Text that fails conversion counts as long enough here, leaving its refusal to
    // btnZephSubmitClick; an empty field (n of 0) also passes. Three Chinese characters give 6
    // bytes and so pass exactly where six ASCII letters do.
    const std::size_t n = password ? password->size() : field::kPasswordMin;
    if (n >= 1 && n < field::kPasswordMin) {
        ui::Info(this, QStringLiteral("密码不得少于6位"));
        m_Edit2->clear();
        m_Edit2->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TFrmAddZephUser::Edit3Exit()
{
    // An empty confirmation is left for submission to refuse; any other mismatch clears only the
    // confirmation.
    if (!m_Edit3->text().isEmpty() && m_Edit3->text() != m_Edit2->text()) {
        ui::Info(this, QStringLiteral("两次密码输入不一致!"));
        m_Edit3->clear();
        m_Edit3->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TFrmAddZephUser::RzURLLabel3Click()
{
    // Opens the agreement text under the application folder's config directory through the
    // desktop's handler.
    ui::OpenAddress(this,
        QUrl::fromLocalFile(
            QString::fromStdString(m_state.appDir) + QStringLiteral("config/法律声明.txt")));
}

std::string TFrmAddZephUser::SignUpAddress(const TDe& state, const std::string& user,
    const std::string& password, const std::string& mail, const std::string& mobile)
{
    // ServiceScheme supplies the scheme prefix, and serverAddress is the host and port
    // btnZephSubmitClick just took from the balance reply.
    std::string address = ServiceScheme() + state.serverAddress;
    // For cpid "7" the mobile number is left out and a different script is called.
    if (state.cpid != "7") {
        address += "/newloginZeph.php?ua=" + EncodeQueryValue(user)
            + "&pw=" + EncodeQueryValue(password) + "&mail=" + EncodeQueryValue(mail)
            + "&mobile=" + EncodeQueryValue(mobile);
    } else {
        address += "/loginZeph.php?ua=" + EncodeQueryValue(user)
            + "&pw=" + EncodeQueryValue(password) + "&mail=" + EncodeQueryValue(mail);
    }
    // Any space still in the address, including in the server part, goes as %20.
    return ReplaceAll(address, " ", "%20");
}

void TFrmAddZephUser::btnZephSubmitClick()
{
    auto refuse = [this](const char* text) { ui::Info(this, QString::fromUtf8(text)); };
    // A refusal that concerns one field, which keeps what was typed and gets the focus.
    auto refuseAt = [this](QLineEdit* field, const QString& text) {
        ui::Info(this, text);
        field->setFocus();
    };
    // The agreement check comes before any conversion, so nothing else is checked while it is
    // unticked.
    if (!m_CheckBox1->isChecked())
        return refuse("已阅读并同意许可协议才可以提交!");
    // Each value goes as typed or not at all.
    GbString values[4]; // user name, password, e-mail address, mobile number
    QLineEdit* const sent[4] = {m_Edit1, m_Edit2, m_Edit4, m_Edit5};
    // Mobile is converted only when its row is shown; with PartnerChannel values[3] stays empty.
    for (int i = 0; i < (PartnerChannel() ? 3 : 4); ++i) {
        QString refusal;
        const std::optional<GbString> value = ToGbChecked(sent[i]->text(), refusal);
        if (!value)
            return refuseAt(sent[i], refusal);
        values[i] = *value;
    }
    const GbString& user = values[0];
    const GbString& password = values[1];
    const GbString& mail = values[2];
    const GbString& mobile = values[3];
    // The account name may not be blank after trimming, but the password checks below use the raw
    // text, so a password of spaces is not empty here.
    if (Trim(user).empty())
        return refuse("用户帐号不允许为空!");
    if (m_Edit2->text().isEmpty())
        return refuse("登录密码不允许为空!");
    if (m_Edit3->text().isEmpty())
        return refuse("确认密码不允许为空!");
    if (m_Edit4->text().isEmpty())
        return refuse("邮箱地址不允许为空!");
    if (!IsValidMailAddress(mail))
        return refuse("非法的邮箱地址!");
    // The mobile length is the converted byte count, compared exactly with kMobileLength.
    if (!PartnerChannel() && mobile.size() != static_cast<std::size_t>(field::kMobileLength))
        return refuse(field::kMobileRule);
    // The service's own limits, said in words before anything is sent.
    if (Trim(user).size() > static_cast<std::size_t>(field::kAccountNameMax))
        return refuseAt(m_Edit1, QString::fromUtf8(field::kAccountNameRule));
    // BrokenPasswordRule yields the text of the broken rule, or null; these limit refusals, unlike
    // the earlier ones, move focus to the field concerned.
    if (const char* rule = field::BrokenPasswordRule(password))
        return refuseAt(m_Edit2, QString::fromUtf8(rule));
    if (mail.size() > field::kMailMax)
        return refuseAt(m_Edit4, QString::fromUtf8(field::kMailLengthRule));

    try {
        // Before sending, the balance command reports which server to use; its trimmed reply
        // replaces the stored server address.
        const GbString balance = Trim(
            SendCommand(m_http, m_state.commandBase, command::Balance(), {.setReadTimeout = true}));
        // Only a host and port can stand in the sign-up address.
        if (balance.size() < 15 || !IsHostAndPort(balance))
            return;
        // Reached only with a reply of at least 15 characters in host:port form; otherwise
        // submission ended above with no message and the old address kept.
        m_state.serverAddress = balance;

        // For cpid "7" an empty mobile is passed, matching the query that omits it.
        const std::string address = SignUpAddress(
            m_state, user, password, mail, PartnerChannel() ? std::string() : mobile);
        // The balance request's connection is dropped and the read timeout set before the sign-up
        // request.
        m_http.Disconnect();
        m_http.SetReadTimeout(kCommandReadTimeoutMs);
        const std::string reply = m_http.Get(address);
        // "1" accepts the dialog, "2" keeps it open with focus on the account name for another
        // try, and anything else, an empty reply included, is a plain failure.
        if (reply == "1") {
            ui::Info(this, QStringLiteral("恭喜您，成功注册QuorvelVantelo软件。"));
            m_signedUp = true;
            // Kept as the typed QString, not as the GB2312 values sent.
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
        // Errors thrown by either request are shown in ErrorText's wording and leave the dialog
        // open.
        ui::Info(this, QStringLiteral("提交错误：") + ErrorText(error));
    }
}

void TFrmAddZephUser::Button2Click() { reject(); }

} // namespace kx
