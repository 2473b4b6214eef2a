#pragma once
// TForm2: the formula window, a memo that explains how both markets compute the reference
// price with a worked example for each. It is created hidden and shown beside the calculator on
// request; Esc or its close box hides it again.

#include <QWidget>

class QPlainTextEdit;

namespace kx {

class TForm2 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 541;
    // Narrower than this the memo's lines wrap too often to read.
    static constexpr int kMinimumWidth = 360;

    TForm2();

    // The memo's fixed text, one entry a line.
    static QStringList MemoLines();

signals:
    // Hidden by the program, by Esc or by the close box (not minimised by the window system).
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* m_Memo1;
};

} // namespace kx
