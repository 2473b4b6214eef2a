#pragma once
// The proxy settings dialog "代理设置": one instance for the run, shared by the login window
// and the main window. "确定" applies the choice to the shared HTTP client at once, stores it
// in the state and writes it to the settings file; "取消" changes nothing. Below the proxy
// fields, "使用加密连接（HTTPS）" switches how the service is reached (servicescheme), saved and
// applied with the rest.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kx {

struct TDe;
class HttpClient;

class TFrmProxySet final : public QDialog {
    Q_OBJECT

public:
    TFrmProxySet(TDe& state, HttpClient& http, QWidget* parent = nullptr);

    // Handlers, one per control event.
    void FormShow();
    void cbbTypeChange();
    void chkIsCheckClick();
    void btnOKClick();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetFieldEnabled(QLineEdit* field, bool enabled);
    void UpdateAddressFields();
    void UpdateCredentialFields();
    void CentreOnOwner();

    TDe& m_state;
    HttpClient& m_http;
    QComboBox* m_cbbType;
    QLineEdit* m_edtAddr;
    QLineEdit* m_edtPort;
    QCheckBox* m_chkIsCheck;
    QLineEdit* m_edtUserName;
    QLineEdit* m_edtPassword;
    QCheckBox* m_chkHttps;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};

} // namespace kx
