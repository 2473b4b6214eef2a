#pragma once
// TFrmNoteAdd, "信息添加": the one dialog through which an entry is added to a server-side list
// (a to-do or done entry, a self-selected stock; the opener names which). The entry is posted to
// the note script; a title and remark that were not sent stay for the next opening.

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kx {

struct ClientSession;

class TFrmNoteAdd : public QDialog {
    Q_OBJECT

public:
    explicit TFrmNoteAdd(ClientSession& session, QWidget* owner = nullptr);
    ~TFrmNoteAdd() override;

    // Sets the date to today and the hour and minute to now, then shows the dialog modally,
    // centred on the window of `owner`, for an entry of `noteType` (3 to-do, 4 done, 5 stock).
    // Answers Accepted when the entry was posted.
    int OpenForAdding(QWidget* owner, int noteType);

    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();

    // Controls, by their form names.
    QLineEdit* m_Edit5 = nullptr; // title
    QDateEdit* m_RzDateTimePicker1 = nullptr; // date
    QSpinBox* m_RzSpinEdit1 = nullptr; // hour
    QSpinBox* m_RzSpinEdit2 = nullptr; // minute
    QPlainTextEdit* m_Memo1 = nullptr; // remark
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;

    ClientSession& m_session;
    int m_noteType = 0; // the type of the entry being added (OpenForAdding)
};

// The dialog that lives for the run; made on first use (or by CreateNoteDialog).
TFrmNoteAdd& frmNoteAdd(ClientSession& session);
// Makes the dialog of the run with the main window as its owner.
void CreateNoteDialog(ClientSession& session, QWidget* owner);

} // namespace kx
