#pragma once
// TfrmNotice, the reminder dialog every reminder entry point opens ("提醒设置"). An entry
// point presets its controls and the pending selection, then shows it modally; "确定" checks
// the plan and sends notice_add for the pending selection.

#include "items/reminder_values.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kx {

struct ClientSession;

class TfrmNotice : public QDialog {
    Q_OBJECT

public:
    explicit TfrmNotice(ClientSession& session, QWidget* owner = nullptr);
    ~TfrmNotice() override;

    // Puts the values into the controls.
    void Preset(const NoticeForm& form);
    // The values the controls hold now.
    NoticeForm Form() const;

    // Shows the dialog modally, centred on the window of `owner` (or its own owner).
    int ShowModalFor(QWidget* owner);

    void xpCheckBox1Click();
    void xpCheckBox2Click();
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void EnableRepeatLine(bool enabled);

    // Controls, by their form names.
    QGroupBox* m_RzGroupBox1 = nullptr; // "提醒时间" / "开始时间"
    QDateEdit* m_RzDateTimePicker1 = nullptr; // reminder (or start) date
    QSpinBox* m_RzSpinEdit1 = nullptr; // hour
    QSpinBox* m_RzSpinEdit2 = nullptr; // minute
    QCheckBox* m_xpCheckBox1 = nullptr; // "设置周期提醒"
    QSpinBox* m_RzEdit1 = nullptr; // repeat count, with its up-down
    QComboBox* m_xpComboBox1 = nullptr; // repeat unit
    QDateEdit* m_RzDateTimePicker3 = nullptr; // end date
    QCheckBox* m_xpCheckBox3 = nullptr; // "弹出提醒"
    QCheckBox* m_xpCheckBox2 = nullptr; // "短信提醒"
    QLabel* m_lblSmsBalance = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;

    ClientSession& m_session;
    QList<QWidget*> m_repeatLine; // the repeat count, unit list, end date and their labels
    DateTime m_endDateTime = 0; // the end picker's whole value; the control shows its date
};

// The dialog that lives for the run; made on first use (or by CreateNoticeDialog).
TfrmNotice& frmNotice(ClientSession& session);
// Makes the dialog of the run with the main window as its owner.
void CreateNoticeDialog(ClientSession& session, QWidget* owner);

} // namespace kx
