#include "account/account_window.h"

#include "account/password_change.h"
#include "core/app_title.h"
#include "core/client_state.h"
#include "service/error_text.h"
#include "service/field_limits.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/send_command.h"
#include "widgets/message_box.h"
#include "widgets/password_style.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kx {
namespace {

enum Row {
    RowUid,
    RowUserName,
    RowOrg,
    RowMobile,
    RowCreated,
    RowLogins,
    RowRegion,
    RowLastLogin,
};

const char* const kCaptions[8] = {"账户ID：", "用户名：", "所属机构：", "手机号码：", "创建时间：",
    "登陆次数：", "地区：", "最后登录："};

QLineEdit* MaskedEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // "*" for each character, as in the login window; a style sheet's password character is
    // lost once the window's owner has a style sheet of its own.
    ShowPasswordAsStars(edit);
    return edit;
}

} // namespace

TfrmPersonalInfo::TfrmPersonalInfo(TDe& state, HttpClient& http, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_state(state)
    , m_http(http)
    , m_FlatMaskEdit1(MaskedEdit("FlatMaskEdit1", this))
    , m_RzMaskEdit1(MaskedEdit("RzMaskEdit1", this))
    , m_RzMaskEdit2(MaskedEdit("RzMaskEdit2", this))
    , m_edtEMail(new QLineEdit(this))
    , m_edtMobile(new QLineEdit(this))
    , m_RzBitBtn1(new QPushButton(QStringLiteral("修改"), this))
    , m_RzBitBtn2(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("TfrmPersonalInfo"));
    setWindowTitle(QStringLiteral("个人账户"));
    setFixedSize(608, 384);
    setModal(true);
    m_edtEMail->setObjectName(QStringLiteral("edtEMail"));
    m_edtMobile->setObjectName(QStringLiteral("edtMobile"));
    m_edtMobile->setMaxLength(field::kMobileLength);
    m_RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    m_RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    setStyleSheet(QStringLiteral(
        "QGroupBox { font-weight: bold; border: 1px solid #9db5d4; border-radius: 3px;"
        " margin-top: 10px; padding-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #1f4e8c; "
        "}"
        "QLabel[role=\"value\"] { color: #1a1a1a; }"
        "QLabel[role=\"caption\"] { color: #50596a; }"));

    auto* info = new QGroupBox(QStringLiteral("账户信息"), this);
    auto* infoGrid = new QGridLayout(info);
    infoGrid->setHorizontalSpacing(10);
    infoGrid->setVerticalSpacing(10);
    for (int i = 0; i < 8; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(kCaptions[i]), info);
        caption->setProperty("role", "caption");
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[i] = new QLabel(info);
        m_values[i]->setProperty("role", "value");
        m_values[i]->setObjectName(QStringLiteral("value%1").arg(i));
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const int row = i / 2;
        const int col = (i % 2) * 2;
        infoGrid->addWidget(caption, row, col);
        infoGrid->addWidget(m_values[i], row, col + 1);
        if (i == RowMobile)
            m_mobileCaption = caption;
    }
    infoGrid->setColumnStretch(1, 1);
    infoGrid->setColumnStretch(3, 1);

    auto* change = new QGroupBox(QStringLiteral("修改信息"), this);
    auto* changeGrid = new QGridLayout(change);
    changeGrid->setHorizontalSpacing(10);
    changeGrid->setVerticalSpacing(10);
    auto addRow = [&](int row, int col, const char* caption, QWidget* field) -> QLabel* {
        auto* label = new QLabel(QString::fromUtf8(caption), change);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        field->setAccessibleName(label->text().remove(QStringLiteral("：")));
        changeGrid->addWidget(label, row, col);
        changeGrid->addWidget(field, row, col + 1);
        return label;
    };
    addRow(0, 0, "原密码：", m_FlatMaskEdit1);
    addRow(1, 0, "新密码：", m_RzMaskEdit1);
    addRow(1, 2, "密码确认：", m_RzMaskEdit2);
    addRow(2, 0, "电子邮箱：", m_edtEMail);
    m_edtMobileLabel = addRow(2, 2, "手机号：", m_edtMobile);
    changeGrid->setColumnStretch(1, 1);
    changeGrid->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_RzBitBtn1);
    buttons->addWidget(m_RzBitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(info, 5);
    layout->addWidget(change, 4);
    layout->addLayout(buttons);

    m_RzBitBtn1->setAutoDefault(false);
    m_RzBitBtn2->setAutoDefault(false);
    connect(m_RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(m_RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });

    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

QString TfrmPersonalInfo::DateTimeText(double value, const TDe& state)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(value, h, m, s, ms);
    std::string text = FormatDateTime(value, state.dateFormat.shortDate);
    if (h != 0 || m != 0 || s != 0 || ms != 0)
        text += " " + FormatDateTime(value, state.dateFormat.longTime);
    return QString::fromStdString(text);
}

void TfrmPersonalInfo::FormCreate()
{
    const TUser& u = m_state.user;
    m_values[RowUid]->setText(QString::number(u.uid));
    m_values[RowUserName]->setText(FromGb(u.userName));
    m_values[RowOrg]->setText(QString::number(u.orgId));
    m_values[RowMobile]->setText(FromGb(u.mobile));
    m_values[RowCreated]->setText(DateTimeText(u.createdAt, m_state));
    m_values[RowLogins]->setText(QString::number(u.loginCount));
    m_values[RowRegion]->setText(FromGb(u.region));
    m_values[RowLastLogin]->setText(DateTimeText(u.lastLogin, m_state));
    m_edtMobile->setText(FromGb(u.mobile));
    if (u.orgId == 7) {
        m_mobileCaption->hide();
        m_values[RowMobile]->hide();
        m_edtMobileLabel->hide();
        m_edtMobile->hide();
    }
}

void TfrmPersonalInfo::ClearPasswordFields()
{
    m_FlatMaskEdit1->clear();
    m_RzMaskEdit1->clear();
    m_RzMaskEdit2->clear();
}

void TfrmPersonalInfo::RzBitBtn1Click()
{
    TUser& u = m_state.user;
    if (m_FlatMaskEdit1->text() != FromGb(u.password)) {
        ui::Info(this, QStringLiteral("原密码不正确!"));
        ClearPasswordFields();
        return;
    }
    if (m_RzMaskEdit1->text() != m_RzMaskEdit2->text()) {
        ui::Info(this, QStringLiteral("两次新密码不吻合!"));
        ClearPasswordFields();
        return;
    }
    if (m_RzMaskEdit1->text().isEmpty()) {
        ui::Info(this, QStringLiteral("新密码不能为空!"));
        ClearPasswordFields();
        return;
    }
    // What goes to the service is checked against its rules first, so that a refusal names the
    // rule; the fields keep what was typed.
    QString refusal;
    auto refuse = [this](QLineEdit* field, const QString& text) {
        ui::Info(this, text);
        field->setFocus();
    };
    const std::optional<GbString> newPassword = ToGbChecked(m_RzMaskEdit1->text(), refusal);
    if (!newPassword)
        return refuse(m_RzMaskEdit1, refusal);
    if (const char* rule = field::BrokenPasswordRule(*newPassword))
        return refuse(m_RzMaskEdit1, QString::fromUtf8(rule));
    GbString mobile;
    if (u.orgId != 7) {
        const std::optional<GbString> typed = ToGbChecked(m_edtMobile->text(), refusal);
        if (!typed)
            return refuse(m_edtMobile, refusal);
        mobile = *typed;
        const std::string digits = Trim(mobile);
        const bool allDigits = std::all_of(
            digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits.empty()
            && (digits.size() != static_cast<std::size_t>(field::kMobileLength) || !allDigits))
            return refuse(m_edtMobile, QString::fromUtf8(field::kMobileRule));
    }
    const std::optional<GbString> mail = ToGbChecked(m_edtEMail->text(), refusal);
    if (!mail)
        return refuse(m_edtEMail, refusal);
    if (Trim(*mail).size() > field::kMailMax)
        return refuse(m_edtEMail, QString::fromUtf8(field::kMailLengthRule));
    const ServiceCommand request = command::EditPassword(u.uid, *newPassword, mobile, *mail);
    GbString reply;
    try {
        reply = Trim(SendCommand(m_http, m_state.commandBase, request, {.setReadTimeout = true}));
    } catch (const std::exception& error) {
        ui::ShowError(this, ErrorText(error));
        return;
    }
    const PasswordChangeReply answer = ReadPasswordChangeReply(reply);
    switch (answer.outcome) {
    case PasswordChangeOutcome::Changed:
        u.password = *newPassword;
        // A password the settings file remembers must log in at the next start too.
        RememberChangedPassword(m_state, *newPassword);
        ui::Info(this, QStringLiteral("新密码修改成功!"));
        ClearPasswordFields();
        return;
    case PasswordChangeOutcome::PasswordRefused:
        // The old password still holds; only the refused new one is typed again.
        ui::Info(this, QStringLiteral("新密码未被接受，密码没有修改!"));
        m_RzMaskEdit1->clear();
        m_RzMaskEdit2->clear();
        m_RzMaskEdit1->setFocus();
        return;
    case PasswordChangeOutcome::ContactRefused:
        ui::Info(this, QStringLiteral("手机号码或电子邮箱未被接受，密码没有修改!"));
        return;
    case PasswordChangeOutcome::Refused:
        break;
    }
    QString text = QStringLiteral("密码修改失败，密码没有修改!");
    if (!answer.reason.empty())
        text += QStringLiteral("\n") + FromGb(answer.reason);
    ui::Info(this, text);
}

void TfrmPersonalInfo::RzBitBtn2Click() { close(); }

} // namespace kx
