#pragma once
// TForm2: the formula window, a memo that explains how both markets compute the reference
// price. It is created hidden with the main window and shown beside it on request; every time
// it is hidden, the main window's left edge is doubled (undoing the halving done on showing).

#include <QWidget>

class QPlainTextEdit;

namespace kx {

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* mainForm);

    // The form whose left edge FormHide moves; nullptr stops it.
    void SetMainForm(QWidget* mainForm) { m_mainForm = mainForm; }

    // The memo's fixed text, one entry a line.
    static QStringList MemoLines();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void FormHide();

    QWidget* m_mainForm;
    QPlainTextEdit* Memo1;
};

} // namespace kx
