#pragma once
// The account window "个人账户": the logged-in user's account as the login reply gave it,
// captured when the window is made, and the password change (which also sends the mobile
// number and e-mail address the service keeps).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kx {

struct TDe;
class HttpClient;

class TfrmPersonalInfo final : public QDialog {
    Q_OBJECT

public:
    TfrmPersonalInfo(TDe& state, HttpClient& http, QWidget* parent = nullptr);

    void FormCreate();
    void RzBitBtn1Click(); // "修改"
    void RzBitBtn2Click(); // "关闭"

    // How the window shows a date-time: the short date, then the time unless it is midnight.
    static QString DateTimeText(double value, const TDe& state);

private:
    void ClearPasswordFields();

    TDe& m_state;
    HttpClient& m_http;
    QLabel* m_values[8] = {};
    QLabel* m_mobileCaption = nullptr;
    QLineEdit* m_FlatMaskEdit1; // old password
    QLineEdit* m_RzMaskEdit1; // new password
    QLineEdit* m_RzMaskEdit2; // new password again
    QLineEdit* m_edtEMail;
    QLineEdit* m_edtMobile;
    QLabel* m_edtMobileLabel = nullptr;
    QPushButton* m_RzBitBtn1; // "修改": save the changes
    QPushButton* m_RzBitBtn2; // "关闭"
};

} // namespace kx
