#pragma once
// TMainFrm: the calculator window. One tab holds the market choice, the record-date closing
// price and the distribution scheme (cash dividend, bonus shares, rights issue, and for
// Shenzhen the share capital); a button computes the ex-rights reference price, another shows
// or hides the formula window beside the calculator. Everything works from the keyboard: Tab
// goes through every control top to bottom, Enter computes (on "计算方法" it presses that), Esc
// closes the formula window.

#include <QWidget>

#include <memory>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace kx {

class FloatingPointError;
class FramedGroup;
class TFlatFloat;
class TForm2;

class TMainFrm : public QWidget {
    Q_OBJECT

public:
    explicit TMainFrm(QWidget* parent = nullptr);
    ~TMainFrm() override;

    // The formula window, created hidden the first time it is needed.
    TForm2* Form2();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    void UseResultFont();
    // Clears the result and says in an error box what keeps the price from being computed.
    void ReportComputeError(const FloatingPointError& error);
    void Form2Hide();

    void FormCreate();
    void RzRadioButton4Click();
    void RzRadioButton3Click();
    void xpCheckBox1Click();
    void xpCheckBox2Click();
    void xpCheckBox3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    QTabWidget* m_RzPageControl1 = nullptr;
    QWidget* m_TabSheet1 = nullptr;

    FramedGroup* m_RzRadioGroup1 = nullptr;
    QRadioButton* m_RzRadioButton4 = nullptr;
    QRadioButton* m_RzRadioButton3 = nullptr;
    QToolButton* m_SpeedButton2 = nullptr;

    FramedGroup* m_RzRadioGroup6 = nullptr;
    TFlatFloat* m_FlatFloat1 = nullptr;

    FramedGroup* m_RzRadioGroup7 = nullptr;
    QCheckBox* m_xpCheckBox1 = nullptr;
    TFlatFloat* m_FlatFloat2 = nullptr;

    FramedGroup* m_RzRadioGroup4 = nullptr;
    QCheckBox* m_xpCheckBox2 = nullptr;
    QSpinBox* m_RzSpinner2 = nullptr;
    QLabel* m_RzLabel1 = nullptr;
    QSpinBox* m_RzSpinner3 = nullptr;

    FramedGroup* m_RzRadioGroup8 = nullptr;
    QCheckBox* m_xpCheckBox3 = nullptr;
    QSpinBox* m_RzSpinner4 = nullptr;
    QLabel* m_RzLabel2 = nullptr;
    QSpinBox* m_RzSpinner5 = nullptr;
    QLabel* m_RzLabel4 = nullptr;
    TFlatFloat* m_FlatFloat3 = nullptr;

    FramedGroup* m_RzRadioGroup9 = nullptr;
    QLabel* m_RzLabel5 = nullptr;
    TFlatFloat* m_FlatFloat4 = nullptr;
    QLabel* m_RzLabel3 = nullptr;
    TFlatFloat* m_FlatFloat5 = nullptr;

    FramedGroup* m_RzRadioGroup5 = nullptr;
    QLineEdit* m_RzEdit3 = nullptr;
    QToolButton* m_SpeedButton1 = nullptr;

    std::unique_ptr<TForm2> m_form2;
    // How far showing the formula window moved the calculator to the right (negative: left).
    int m_shiftForForm2 = 0;
};

} // namespace kx
