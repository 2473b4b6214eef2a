#pragma once
// The sign-up dialog "用户注册": checks the entries, asks the balance script for the current
// service address, sends the new account there, and on success hands the user name and
// password back so the login window can log in with them. Made per use and released.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kx {

struct TDe;
class HttpClient;
class UrlLabel;

class TFrmAddZephUser final : public QDialog {
    Q_OBJECT

public:
    TFrmAddZephUser(TDe& state, HttpClient& http, QWidget* parent = nullptr);

    void FormCreate();
    void Edit2Exit();
    void Edit3Exit();
    void RzURLLabel3Click();
    void CheckBox1Click() { }
    void btnZephSubmitClick();
    void Button2Click();

    // Filled by a successful sign-up (the dialog is then accepted).
    bool SignedUp() const { return m_signedUp; }
    const QString& NewUserName() const { return m_newUser; }
    const QString& NewPassword() const { return m_newPassword; }

    // The sign-up address for the state's cpid (typed values escaped so they arrive as
    // typed; every space as "%20").
    static std::string SignUpAddress(const TDe& state, const std::string& user,
        const std::string& password, const std::string& mail, const std::string& mobile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PartnerChannel() const;

    TDe& m_state;
    HttpClient& m_http;
    QLineEdit* m_Edit1; // user name
    QLineEdit* m_Edit2; // password
    QLineEdit* m_Edit3; // password again
    QLineEdit* m_Edit4; // e-mail address
    QLineEdit* m_Edit5; // mobile number (partner channel only)
    QLabel* m_mobileLabel = nullptr;
    QLabel* m_mobileHint = nullptr;
    QCheckBox* m_CheckBox1; // "已阅读并同意": the agreement is accepted
    UrlLabel* m_RzURLLabel3; // "【用户注册许可协议】": opens the agreement
    QPushButton* m_btnZephSubmit;
    QPushButton* m_Button2; // "取消"
    bool m_signedUp = false;
    QString m_newUser;
    QString m_newPassword;
};

} // namespace kx
