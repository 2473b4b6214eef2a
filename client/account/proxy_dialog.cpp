/*
 * Builds and runs the proxy settings dialog over the shared state and HTTP client. Each time code
 * shows it, showEvent centres it on its owner and FormShow loads the stored proxy into the fields.
 * The type combo box and the verification box then enable or disable fields through
 * UpdateAddressFields and UpdateCredentialFields, and picking the desktop setting reads the system
 * proxy list at once. btnOKClick converts the fields to GB2312, writes them to m_state.proxy,
 * applies them to the HTTP client and the service TLS setting, then saves them to the settings
 * file before accepting.
 */
#include "account/proxy_dialog.h"

#include "account/account_checks.h"
#include "core/app_title.h"
#include "core/client_state.h"
#include "core/configuration.h"
#include "core/saved_passwords.h"
#include "platform/system_proxy.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/service_tls.h"
#include "widgets/ascii_entry.h"
#include "widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kx {

namespace {

// A field's label, which also names the field for screen readers.
QLabel* LabelFor(const QString& text, QWidget* field)
{
    // The buddy makes the label's mnemonic move focus to the field; the label is created under the
    // field's parent.
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without a close button, so the
// dialog ends through its two buttons or Escape, which QDialog maps to reject.
TFrmProxySet::TFrmProxySet(TDe& state, HttpClient& http, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_state(state)
    , m_http(http)
    , m_cbbType(new QComboBox(this))
    , m_edtAddr(new QLineEdit(this))
    , m_edtPort(new QLineEdit(this))
    , m_chkIsCheck(new QCheckBox(QStringLiteral("用户验证"), this))
    , m_edtUserName(new QLineEdit(this))
    , m_edtPassword(new QLineEdit(this))
    , m_chkHttps(new QCheckBox(QStringLiteral("使用加密连接（HTTPS）"), this))
    , m_btnOK(new QPushButton(QStringLiteral("确定"), this))
    , m_btnCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TFrmProxySet"));
    setWindowTitle(QStringLiteral("代理设置"));
    setFixedSize(375, 244);
    setModal(true);

    m_cbbType->setObjectName(QStringLiteral("cbbType"));
    m_edtAddr->setObjectName(QStringLiteral("edtAddr"));
    m_edtPort->setObjectName(QStringLiteral("edtPort"));
    m_chkIsCheck->setObjectName(QStringLiteral("chkIsCheck"));
    m_edtUserName->setObjectName(QStringLiteral("edtUserName"));
    m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
    m_chkHttps->setObjectName(QStringLiteral("chkHttps"));
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

    m_cbbType->addItems(
        {QStringLiteral("不使用代理"), QStringLiteral("HTTP代理"), QStringLiteral("SOCKS4代理"),
            QStringLiteral("SOCKS5代理"), QStringLiteral("使用IE浏览器设置")});
    // btnOKClick stores an empty or unreadable port as 0, since QString::toInt returns 0 when it
    // cannot parse.
    m_edtPort->setValidator(new AsciiIntValidator(0, 65535, m_edtPort));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_btnOK->setDefault(true);
    m_btnOK->setAutoDefault(true);
    m_btnCancel->setAutoDefault(false);

    // Character 42 is '*', the password mask; read-only and disabled fields take the button
    // colour, so fields that only show values look inactive.
    setStyleSheet(QStringLiteral(
        "QLineEdit { lineedit-password-character: 42; border: 1px solid #7f9db9; padding: 1px; }"
        "QLineEdit:enabled { background: palette(base); }"
        "QLineEdit:read-only { background: palette(button); }"
        "QLineEdit:disabled { background: palette(button); color: palette(mid); }"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(LabelFor(QStringLiteral("代理类型"), m_cbbType), 0, 0);
    grid->addWidget(m_cbbType, 0, 1, 1, 3);
    grid->addWidget(LabelFor(QStringLiteral("代理地址"), m_edtAddr), 1, 0);
    grid->addWidget(m_edtAddr, 1, 1);
    grid->addWidget(LabelFor(QStringLiteral("代理端口"), m_edtPort), 1, 2);
    grid->addWidget(m_edtPort, 1, 3);
    grid->addWidget(m_chkIsCheck, 2, 0, 1, 4);
    grid->addWidget(LabelFor(QStringLiteral("用户名"), m_edtUserName), 3, 0);
    grid->addWidget(m_edtUserName, 3, 1);
    grid->addWidget(LabelFor(QStringLiteral("密码"), m_edtPassword), 3, 2);
    grid->addWidget(m_edtPassword, 3, 3);
    grid->addWidget(m_chkHttps, 4, 0, 1, 4);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Sets field states for the combo box's first item and the unticked box; FormShow sets them
    // again from the stored values.
    UpdateAddressFields();
    UpdateCredentialFields();

    // activated fires only on a user's choice, never for setCurrentIndex, so loading or reverting
    // the type in code does not reread the desktop proxy.
    connect(m_cbbType, &QComboBox::activated, this, [this] { cbbTypeChange(); });
    connect(m_chkIsCheck, &QCheckBox::clicked, this, [this] { chkIsCheckClick(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TFrmProxySet::SetFieldEnabled(QLineEdit* field, bool enabled) { field->setEnabled(enabled); }

void TFrmProxySet::UpdateAddressFields()
{
    // Address and port are typed for a proxy of one's own; otherwise they only show what the
    // stored settings or the desktop give.
    const int type = m_cbbType->currentIndex();
    // For none and the desktop setting the fields are both read-only and disabled, so they can be
    // neither edited nor focused.
    const bool typed = type != ProxyNone && type != ProxySystem;
    for (QLineEdit* f : {m_edtAddr, m_edtPort}) {
        f->setReadOnly(!typed);
        SetFieldEnabled(f, typed);
    }
}

void TFrmProxySet::UpdateCredentialFields()
{
    const bool on = m_chkIsCheck->isChecked();
    SetFieldEnabled(m_edtUserName, on);
    SetFieldEnabled(m_edtPassword, on);
}

void TFrmProxySet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, keep the position and current edits; a
    // show from code refills from the state, dropping anything a cancelled visit typed.
    if (!event->spontaneous()) {
        CentreOnOwner();
        FormShow();
    }
}

void TFrmProxySet::CentreOnOwner()
{
    QRect area;
    // Centres over a visible owner's frame, else over the available area of the dialog's screen;
    // with neither, the position is left alone.
    if (QWidget* owner = parentWidget(); owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* screen = this->screen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TFrmProxySet::FormShow()
{
    const ProxySettings& p = m_state.proxy;
    {
        const QSignalBlocker block(m_cbbType);
        // A stored type outside the list, e.g. 9 with five items, falls back to index 0; the
        // blocker keeps change listeners quiet while loading.
        const int type = p.proxyType >= 0 && p.proxyType < m_cbbType->count() ? p.proxyType : 0;
        m_cbbType->setCurrentIndex(type);
    }
    m_edtPort->setText(QString::number(p.proxyPort));
    m_edtAddr->setText(FromGb(p.proxyServer));
    m_edtUserName->setText(FromGb(p.proxyUserName));
    m_edtPassword->setText(FromGb(p.proxyPassword));
    m_chkIsCheck->setChecked(p.proxyPWCheck);
    m_chkHttps->setChecked(m_state.settings.tls.https);
    UpdateCredentialFields();
    // With no proxy the stored values are not shown at all, and verification is unticked so the
    // credential fields end disabled.
    if (m_cbbType->currentIndex() == ProxyNone) {
        m_edtPort->clear();
        m_edtAddr->clear();
        m_edtUserName->clear();
        m_edtPassword->clear();
        m_chkIsCheck->setChecked(false);
        UpdateCredentialFields();
    }
    // Runs last so the address fields follow the type finally shown.
    UpdateAddressFields();
}

void TFrmProxySet::cbbTypeChange()
{
    UpdateAddressFields();
    if (m_cbbType->currentIndex() != ProxySystem)
        return;
    // A port of 0 means the desktop list gave no HTTP proxy: the message is shown and the type
    // goes back to none, since the desktop setting has nothing to use.
    const ProxyAddress found = ReadHttpProxyFromList(SystemProxyListText());
    if (found.port == 0) {
        ui::Info(this, QStringLiteral("你的IE没有使用代理服务器"));
        const QSignalBlocker block(m_cbbType);
        m_cbbType->setCurrentIndex(ProxyNone);
        UpdateAddressFields();
    } else {
        m_edtAddr->setText(QString::fromStdString(found.server));
    }
    // Runs in both branches, so after a failed lookup the disabled port field shows 0; credentials
    // are cleared either way.
    m_edtPort->setText(QString::number(found.port));
    m_chkIsCheck->setChecked(false);
    UpdateCredentialFields();
    m_edtUserName->clear();
    m_edtPassword->clear();
}

void TFrmProxySet::chkIsCheckClick() { UpdateCredentialFields(); }

void TFrmProxySet::btnOKClick()
{
    // The address and the credentials go to the proxy and into the settings file as typed or
    // not at all: nothing is applied or stored while one holds a character GB2312 lacks.
    const int type = m_cbbType->currentIndex();
    GbString typed[3]; // address, user name, password
    QLineEdit* const fields[3] = {m_edtAddr, m_edtUserName, m_edtPassword};
    // Only fields the chosen type stores are converted, so an ignored field cannot block saving:
    // none reads nothing, the desktop setting reads the address, a proxy of one's own reads all
    // three.
    const int read = type == ProxyNone ? 0 : type == ProxySystem ? 1 : 3; // as taken below
    for (int i = 0; i < read; ++i) {
        QString refusal;
        const std::optional<GbString> value = ToGbChecked(fields[i]->text(), refusal);
        if (!value) {
            ui::Info(this, refusal);
            fields[i]->setFocus();
            return;
        }
        typed[i] = *value;
    }
    ProxySettings& p = m_state.proxy;
    p.proxyType = type;
    switch (type) {
    case ProxyNone:
        p.proxyServer.clear();
        p.proxyPort = 0;
        p.proxyUserName.clear();
        p.proxyPassword.clear();
        p.proxyPWCheck = false;
        break;
    case ProxyHttp:
    case ProxySocks4:
    case ProxySocks5:
        // All five fields, enabled or not.
        p.proxyServer = typed[0];
        // trimmed() strips surrounding blanks first, so " 80 " gives 80, while "" gives 0 from
        // toInt's failure value.
        p.proxyPort = AsciiDigitsAndLetters(m_edtPort->text()).trimmed().toInt();
        p.proxyUserName = typed[1];
        p.proxyPassword = typed[2];
        p.proxyPWCheck = m_chkIsCheck->isChecked();
        break;
    case ProxySystem:
        // The stored user name, password and verification stay as they were.
        p.proxyServer = typed[0];
        p.proxyPort = AsciiDigitsAndLetters(m_edtPort->text()).trimmed().toInt();
        break;
    default:
        break;
    }
    // The connection takes the chosen kind alone: a SOCKS layer or HTTP proxy applied earlier
    // in this run does not stay underneath.
    ApplyProxySettings(m_http, p, HttpProxyCredentials::WhenChecked);
    // The next request goes the chosen way; before a login the balance step does too.
    m_state.settings.tls.https = m_chkHttps->isChecked();
    SetServiceTls(m_state.settings.tls);
    // BalanceScriptBase reads the state just changed; after a login the command base is left
    // unchanged.
    if (!m_state.loggedIn)
        m_state.commandBase = BalanceScriptBase(m_state);

    // Written only after the in-memory state is applied; the proxy password is not written here
    // but handed to SavePassword, which reports where it was kept.
    IniFile ini = ConfigFile(m_state);
    ini.WriteInteger(kConfigSection, "proxyType", p.proxyType);
    ini.WriteString(kConfigSection, "proxyserver", p.proxyServer);
    ini.WriteInteger(kConfigSection, "proxyport", p.proxyPort);
    ini.WriteString(kConfigSection, "proxyusername", p.proxyUserName);
    ini.WriteBool(kConfigSection, "ProxyPWCheck", p.proxyPWCheck);
    ini.WriteString(kConfigSection, "servicescheme", m_state.settings.tls.https ? "https" : "http");
    // The notice about a password in the settings file appears only when TakeSettingsFileNotice
    // also returns true.
    if (SavePassword(m_state, SavedPassword::Proxy, p.proxyPassword) == KeptIn::SettingsFile
        && TakeSettingsFileNotice(m_state))
        ui::Info(this, QString::fromUtf8(kPasswordInSettingsFile));

    ui::ShowMessage(
        this, QString::fromUtf8(kAppTitle), QStringLiteral("参数保存成功"), ui::Icon::Information);
    // accept() follows the success message, so the caller sees Accepted only after the settings
    // were applied and written.
    accept();
}

void TFrmProxySet::Button2Click() { reject(); }

} // namespace kx
