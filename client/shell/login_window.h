#pragma once
// The login window: user name, password (remembered ones padded with "~"), the two check
// boxes, the login and proxy buttons, the sign-up and forgotten-password links, the banner and
// a scrolling support line. Shown modally while the main window is made; accepted once the
// login reply carried the user's data.

#include "shell/login_flow.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kx {

class BitmapButton;
class HttpClient;
class MarqueeLabel;
class TFrm_Ini;
class UrlLabel;

class TFrmLogin final : public QDialog, private LoginObserver {
    Q_OBJECT

public:
    // What the login window asks of the main window.
    struct Owner {
        std::function<void()> openSiteLink; // the banner: the main window's site link
        std::function<void()> showProxyDialog; // the shared proxy dialog, modally
        std::function<void()> pressReferenceButton; // BtnCkzx, after a completed login
        std::function<TFrm_Ini*()> createProgressWindow; // kept by the main window
        std::function<void()> loginAccepted; // the reply carried the user's data
    };

    TFrmLogin(TDe& state, HttpClient& http, Owner owner, QWidget* parent = nullptr);
    ~TFrmLogin() override;

    void FormCreate();
    void FormShow();
    void Button1Click(); // log in
    void RzBmpButton2Click(); // proxy settings
    void RzURLLabel1Click(); // sign-up
    void RzURLLabel2Click(); // forgotten password
    void Image1Click(); // banner

    // The forgotten-password page for a user name (GB2312 bytes, properly URL-encoded).
    static QUrl ForgottenPasswordUrl(const std::string& serviceHost, const GbString& userName);

    // The outcome of the last Button1Click.
    LoginOutcome LastOutcome() const { return m_lastOutcome; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowMessage(const std::string& text) override;
    void Accepted() override;
    void Progress(int percent) override;
    // Shows why a field's text is not sent and puts the focus there.
    void Refuse(QLineEdit* field, const QString& text);

    TDe& m_state;
    HttpClient& m_http;
    Owner m_owner;
    TFrm_Ini* m_progress = nullptr;
    LoginOutcome m_lastOutcome = LoginOutcome::Refused;

    QLabel* m_Image1; // the banner picture; a click opens the web site
    QWidget* m_RzBackground1; // the painted panel holding the fields
    QLineEdit* m_FlatEdit1; // user name
    QLineEdit* m_FlatMaskEdit1; // password
    QCheckBox* m_FlatCheckBox1; // "记住密码"
    QCheckBox* m_FlatCheckBox3; // "开机启动"
    BitmapButton* m_Button1; // "登录"
    BitmapButton* m_RzBmpButton2; // "代理设置"
    UrlLabel* m_RzURLLabel1; // "新用户注册"
    UrlLabel* m_RzURLLabel2; // "忘记密码"
    MarqueeLabel* m_RzMarqueeStatus1; // scrolling support line and slogan
    QWidget* m_RzStatusBar1; // the status strip at the bottom
};

} // namespace kx
