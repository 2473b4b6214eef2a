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

    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;

    FramedGroup* RzRadioGroup1 = nullptr;
    QRadioButton* RzRadioButton4 = nullptr;
    QRadioButton* RzRadioButton3 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

    FramedGroup* RzRadioGroup6 = nullptr;
    TFlatFloat* FlatFloat1 = nullptr;

    FramedGroup* RzRadioGroup7 = nullptr;
    QCheckBox* xpCheckBox1 = nullptr;
    TFlatFloat* FlatFloat2 = nullptr;

    FramedGroup* RzRadioGroup4 = nullptr;
    QCheckBox* xpCheckBox2 = nullptr;
    QSpinBox* RzSpinner2 = nullptr;
    QLabel* RzLabel1 = nullptr;
    QSpinBox* RzSpinner3 = nullptr;

    FramedGroup* RzRadioGroup8 = nullptr;
    QCheckBox* xpCheckBox3 = nullptr;
    QSpinBox* RzSpinner4 = nullptr;
    QLabel* RzLabel2 = nullptr;
    QSpinBox* RzSpinner5 = nullptr;
    QLabel* RzLabel4 = nullptr;
    TFlatFloat* FlatFloat3 = nullptr;

    FramedGroup* RzRadioGroup9 = nullptr;
    QLabel* RzLabel5 = nullptr;
    TFlatFloat* FlatFloat4 = nullptr;
    QLabel* RzLabel3 = nullptr;
    TFlatFloat* FlatFloat5 = nullptr;

    FramedGroup* RzRadioGroup5 = nullptr;
    QLineEdit* RzEdit3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    std::unique_ptr<TForm2> m_form2;
    // How far showing the formula window moved the calculator to the right (negative: left).
    int m_shiftForForm2 = 0;
};

} // namespace kx
