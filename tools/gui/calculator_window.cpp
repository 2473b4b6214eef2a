#include "calculator_window.h"

#include "ascii_forms.h"
#include "decimal_format.h"
#include "error_box.h"
#include "ex_rights_price.h"
#include "flat_float.h"
#include "floating_point_error.h"
#include "formula_window.h"
#include "framed_group.h"
#include "pendrix_font.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace kx {

namespace {

const QColor kFrameColour(0xFF, 0x80, 0x40);
const QColor kRedFrame(0xFF, 0x00, 0x00);
const QColor kPageBackground(0xD7, 0xD7, 0xD7);
const QColor kResultBackground(0xFF, 0xFF, 0xD9);
const QColor kResultText(0x80, 0x00, 0x00); // maroon
constexpr int kGroupLeft = 8;
constexpr int kGroupWidth = 316;
constexpr int kRowHeight = 21;

template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

FramedGroup* MakeGroup(QWidget* page, const char* name, const QString& caption, int top, int height,
    const QColor& frame = kFrameColour)
{
    auto* group = Named(new FramedGroup(caption, frame, page), name);
    group->setGeometry(kGroupLeft, top, kGroupWidth, height);
    group->setAccessibleName(caption); // the caption is painted, so nothing else tells it
    return group;
}

// A spinner of whole numbers that reads full-width digits as their ASCII forms.
class TRzSpinner : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int& pos) const override
    {
        input = AsciiForms(input);
        return QSpinBox::validate(input, pos);
    }
    int valueFromText(const QString& text) const override
    {
        return QSpinBox::valueFromText(AsciiForms(text));
    }
};

QSpinBox* MakeSpinner(QWidget* group, const char* name, int value, int left, int top)
{
    auto* spinner = Named(new TRzSpinner(group), name);
    spinner->setRange(0, 100);
    spinner->setSingleStep(1);
    spinner->setValue(value);
    spinner->setGeometry(left, top, 50, kRowHeight);
    return spinner;
}

TFlatFloat* MakeFlatFloat(QWidget* group, const char* name, int left, int top)
{
    auto* field = Named(new TFlatFloat(group), name);
    field->setGeometry(left, top, 130, kRowHeight);
    return field;
}

// A check box, radio button or label on a row of the given top, centred on its height.
template <typename W> W* Placed(W* widget, const char* name, int left, int top)
{
    Named(widget, name)->setGeometry(left, top, widget->sizeHint().width(), kRowHeight);
    return widget;
}

} // namespace

TMainFrm::TMainFrm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("Quorvel实用小工具"));
    setFont(PendrixFont());
    setFixedSize(340, 467);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    BuildControls();
    // The closing price is what the user types first.
    m_FlatFloat1->setFocus();
    m_FlatFloat1->selectAll();
    FormCreate();
}

TMainFrm::~TMainFrm()
{
    if (m_form2)
        m_form2->disconnect(this); // its hiding as it goes moves nothing
}

TForm2* TMainFrm::Form2()
{
    // Made on first use rather than with the calculator, so that it costs nothing at start.
    if (!m_form2) {
        m_form2 = std::make_unique<TForm2>();
        connect(m_form2.get(), &TForm2::hidden, this, &TMainFrm::Form2Hide);
    }
    return m_form2.get();
}

void TMainFrm::BuildControls()
{
    m_RzPageControl1 = Named(new QTabWidget(this), "RzPageControl1");
    m_RzPageControl1->setGeometry(rect());
    m_TabSheet1 = Named(new QWidget, "TabSheet1");
    m_TabSheet1->setAutoFillBackground(true);
    QPalette pagePalette = m_TabSheet1->palette();
    pagePalette.setColor(QPalette::Window, kPageBackground);
    m_TabSheet1->setPalette(pagePalette);
    m_RzPageControl1->addTab(m_TabSheet1, QStringLiteral("复权计算"));
    // The only tab: a stop on its tab would lead nowhere.
    m_RzPageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);

    m_RzRadioGroup1 = MakeGroup(m_TabSheet1, "RzRadioGroup1", QStringLiteral("股票属性"), 8, 44);
    m_RzRadioButton4 = Placed(
        new QRadioButton(QStringLiteral("沪市"), m_RzRadioGroup1), "RzRadioButton4", 16, 17);
    m_RzRadioButton4->setChecked(true);
    m_RzRadioButton3 = Placed(
        new QRadioButton(QStringLiteral("深市"), m_RzRadioGroup1), "RzRadioButton3", 90, 17);
    m_SpeedButton2 = Named(new QToolButton(m_RzRadioGroup1), "SpeedButton2");
    m_SpeedButton2->setText(QStringLiteral("计算方法"));
    // Reached by Tab; a click leaves the focus where it was.
    m_SpeedButton2->setFocusPolicy(Qt::TabFocus);
    m_SpeedButton2->setGeometry(218, 15, 84, 24);

    m_RzRadioGroup6
        = MakeGroup(m_TabSheet1, "RzRadioGroup6", QStringLiteral("股权登记日收盘价："), 58, 44);
    m_FlatFloat1 = MakeFlatFloat(m_RzRadioGroup6, "FlatFloat1", 16, 17);

    m_RzRadioGroup7 = MakeGroup(m_TabSheet1, "RzRadioGroup7", QString(), 106, 44, kRedFrame);
    m_xpCheckBox1 = Placed(
        new QCheckBox(QStringLiteral("每10股派现金"), m_RzRadioGroup7), "xpCheckBox1", 16, 11);
    m_FlatFloat2 = MakeFlatFloat(m_RzRadioGroup7, "FlatFloat2", 130, 11);

    m_RzRadioGroup4 = MakeGroup(m_TabSheet1, "RzRadioGroup4", QString(), 154, 44);
    m_xpCheckBox2
        = Placed(new QCheckBox(QStringLiteral("送股"), m_RzRadioGroup4), "xpCheckBox2", 16, 11);
    m_RzSpinner2 = MakeSpinner(m_RzRadioGroup4, "RzSpinner2", 9, 80, 11);
    m_RzLabel1 = Placed(new QLabel(QStringLiteral("送"), m_RzRadioGroup4), "RzLabel1", 140, 11);
    m_RzSpinner3 = MakeSpinner(m_RzRadioGroup4, "RzSpinner3", 0, 162, 11);

    m_RzRadioGroup8 = MakeGroup(m_TabSheet1, "RzRadioGroup8", QString(), 202, 68);
    m_xpCheckBox3
        = Placed(new QCheckBox(QStringLiteral("配股"), m_RzRadioGroup8), "xpCheckBox3", 16, 11);
    m_RzSpinner4 = MakeSpinner(m_RzRadioGroup8, "RzSpinner4", 10, 80, 11);
    m_RzLabel2 = Placed(new QLabel(QStringLiteral("配"), m_RzRadioGroup8), "RzLabel2", 140, 11);
    m_RzSpinner5 = MakeSpinner(m_RzRadioGroup8, "RzSpinner5", 0, 162, 11);
    m_RzLabel4
        = Placed(new QLabel(QStringLiteral("配股价："), m_RzRadioGroup8), "RzLabel4", 80, 39);
    m_FlatFloat3 = MakeFlatFloat(m_RzRadioGroup8, "FlatFloat3", 130, 39);

    m_RzRadioGroup9 = MakeGroup(m_TabSheet1, "RzRadioGroup9", QStringLiteral("深市需要"), 274, 72);
    m_RzLabel5
        = Placed(new QLabel(QStringLiteral("总股本(万股)"), m_RzRadioGroup9), "RzLabel5", 16, 17);
    m_FlatFloat4 = MakeFlatFloat(m_RzRadioGroup9, "FlatFloat4", 110, 17);
    m_RzLabel3
        = Placed(new QLabel(QStringLiteral("流通股(万股)"), m_RzRadioGroup9), "RzLabel3", 16, 43);
    m_FlatFloat5 = MakeFlatFloat(m_RzRadioGroup9, "FlatFloat5", 110, 43);
    m_RzRadioGroup9->hide();

    m_RzRadioGroup5 = MakeGroup(m_TabSheet1, "RzRadioGroup5", QString(), 350, 60);
    m_RzEdit3 = Named(new QLineEdit(m_RzRadioGroup5), "RzEdit3");
    // The box's bold 16-pixel face is set once it has something to show (UseResultFont): the
    // empty box looks the same in any face, and the first window comes up without loading it.
    m_RzEdit3->installEventFilter(this);
    connect(m_RzEdit3, &QLineEdit::textChanged, this, &TMainFrm::UseResultFont);
    QPalette resultPalette = m_RzEdit3->palette();
    resultPalette.setColor(QPalette::Base, kResultBackground);
    resultPalette.setColor(QPalette::Text, kResultText);
    m_RzEdit3->setPalette(resultPalette);
    m_RzEdit3->setGeometry(16, 14, 150, 30);
    m_SpeedButton1 = Named(new QToolButton(m_RzRadioGroup5), "SpeedButton1");
    m_SpeedButton1->setText(QStringLiteral("计算除权后价格"));
    m_SpeedButton1->setFocusPolicy(Qt::TabFocus);
    m_SpeedButton1->setGeometry(182, 14, 120, 30);

    // What a screen reader says for the controls whose caption is elsewhere or split in two.
    const struct {
        QWidget* control;
        const char* name;
    } accessibleNames[] = {
        {m_FlatFloat1, "股权登记日收盘价（元）"},
        {m_FlatFloat2, "每10股派现金（元）"},
        {m_RzSpinner2, "送股：每多少股"},
        {m_RzSpinner3, "送股：送多少股"},
        {m_RzSpinner4, "配股：每多少股"},
        {m_RzSpinner5, "配股：配多少股"},
        {m_FlatFloat3, "配股价（元）"},
        {m_FlatFloat4, "总股本（万股）"},
        {m_FlatFloat5, "流通股（万股）"},
        {m_RzEdit3, "除权后价格（元）"},
    };
    for (const auto& entry : accessibleNames)
        entry.control->setAccessibleName(QString::fromUtf8(entry.name));
    SetTabOrder();

    connect(m_RzRadioButton4, &QRadioButton::clicked, this, &TMainFrm::RzRadioButton4Click);
    connect(m_RzRadioButton3, &QRadioButton::clicked, this, &TMainFrm::RzRadioButton3Click);
    connect(m_xpCheckBox1, &QCheckBox::toggled, this, &TMainFrm::xpCheckBox1Click);
    connect(m_xpCheckBox2, &QCheckBox::toggled, this, &TMainFrm::xpCheckBox2Click);
    connect(m_xpCheckBox3, &QCheckBox::toggled, this, &TMainFrm::xpCheckBox3Click);
    connect(m_SpeedButton1, &QToolButton::clicked, this, &TMainFrm::SpeedButton1Click);
    connect(m_SpeedButton2, &QToolButton::clicked, this, &TMainFrm::SpeedButton2Click);

    // Nothing is ticked at start: the dividend, bonus and rights inputs start disabled.
    xpCheckBox1Click();
    xpCheckBox2Click();
    xpCheckBox3Click();
}

// Top to bottom, and left to right within a row; the price button before the result it writes.
// Disabled and hidden controls are passed over.
void TMainFrm::SetTabOrder()
{
    QWidget* const order[]
        = {m_RzRadioButton4, m_RzRadioButton3, m_SpeedButton2, m_FlatFloat1, m_xpCheckBox1,
            m_FlatFloat2, m_xpCheckBox2, m_RzSpinner2, m_RzSpinner3, m_xpCheckBox3, m_RzSpinner4,
            m_RzSpinner5, m_FlatFloat3, m_FlatFloat4, m_FlatFloat5, m_SpeedButton1, m_RzEdit3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TMainFrm::FormCreate() { m_RzPageControl1->setCurrentIndex(0); }

void TMainFrm::UseResultFont()
{
    QFont resultFont = font();
    resultFont.setBold(true);
    resultFont.setPixelSize(16);
    if (m_RzEdit3->font() != resultFont)
        m_RzEdit3->setFont(resultFont);
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The caret shows the face too.
    if (watched == m_RzEdit3 && event->type() == QEvent::FocusIn)
        UseResultFont();
    return QWidget::eventFilter(watched, event);
}

void TMainFrm::keyPressEvent(QKeyEvent* event)
{
    // Enter in any field computes; on the formula button it presses that button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        (focusWidget() == m_SpeedButton2 ? m_SpeedButton2 : m_SpeedButton1)->click();
        return;
    }
    // Esc closes the formula window from here too, where the keys stay when it shows.
    if (event->key() == Qt::Key_Escape && m_form2 && m_form2->isVisible()) {
        m_form2->hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainFrm::RzRadioButton4Click() { m_RzRadioGroup9->hide(); }

void TMainFrm::RzRadioButton3Click() { m_RzRadioGroup9->show(); }

void TMainFrm::xpCheckBox1Click()
{
    const bool ticked = m_xpCheckBox1->isChecked();
    m_FlatFloat2->setEnabled(ticked);
    if (ticked)
        m_FlatFloat2->setFocus();
}

void TMainFrm::xpCheckBox2Click()
{
    const bool ticked = m_xpCheckBox2->isChecked();
    m_RzSpinner2->setEnabled(ticked);
    m_RzSpinner3->setEnabled(ticked);
    m_RzLabel1->setEnabled(ticked);
}

void TMainFrm::xpCheckBox3Click()
{
    const bool ticked = m_xpCheckBox3->isChecked();
    m_RzSpinner4->setEnabled(ticked);
    m_RzSpinner5->setEnabled(ticked);
    m_FlatFloat3->setEnabled(ticked);
    m_RzLabel2->setEnabled(ticked);
    m_RzLabel4->setEnabled(ticked);
    if (ticked)
        m_FlatFloat3->setFocus();
}

void TMainFrm::SpeedButton1Click()
{
    // A part of the scheme whose box is not ticked counts as none, whatever its inputs hold.
    ExRightsInput in;
    in.closePrice = m_FlatFloat1->Value();
    in.dividend = m_xpCheckBox1->isChecked() ? m_FlatFloat2->Value() : 0;
    in.bonusCounted = m_xpCheckBox2->isChecked();
    in.bonusBase = m_RzSpinner2->value();
    in.bonusShares = m_RzSpinner3->value();
    in.rightsCounted = m_xpCheckBox3->isChecked();
    in.rightsBase = m_RzSpinner4->value();
    in.rightsShares = m_RzSpinner5->value();
    in.rightsPrice = m_FlatFloat3->Value();
    in.totalShares = m_FlatFloat4->Value();
    in.floatingShares = m_FlatFloat5->Value();
    const Market market = m_RzRadioButton4->isChecked() ? Market::Shanghai : Market::Shenzhen;
    try {
        m_RzEdit3->setText(QString::fromStdString(FormatFixed2(ComputeExRightsPrice(market, in))));
    } catch (const FloatingPointError& error) {
        ReportComputeError(error);
    }
}

void TMainFrm::ReportComputeError(const FloatingPointError& error)
{
    // The last price belongs to other inputs: it goes before the box shows.
    m_RzEdit3->clear();
    const auto* named = dynamic_cast<const ExRightsError*>(&error);
    const ExRightsField field = named ? named->field() : ExRightsField::None;
    QSpinBox* base = nullptr;
    QCheckBox* box = nullptr;
    if (field == ExRightsField::BonusBase) {
        base = m_RzSpinner2;
        box = m_xpCheckBox2;
    } else if (field == ExRightsField::RightsBase) {
        base = m_RzSpinner4;
        box = m_xpCheckBox3;
    }
    if (!base) {
        ErrorBox::Show(this,
            QStringLiteral("输入的数值太大，无法计算除权后价格。\n"
                           "请检查收盘价、派现金、配股价和股本。"));
        return;
    }
    ErrorBox::Show(this,
        QStringLiteral("“%1”为 0，无法计算除权后价格。\n请填入 1 到 100 的股数，或不勾选“%2”。")
            .arg(base->accessibleName(), box->text()));
    // Back to the input at fault, ready for the new number.
    base->setFocus(Qt::OtherFocusReason);
    base->selectAll();
}

void TMainFrm::SpeedButton2Click()
{
    TForm2* form2 = Form2();
    if (form2->isVisible()) {
        form2->hide(); // Form2Hide moves the calculator back
        return;
    }
    // The formula window goes beside the calculator, never over it, so the button that hides
    // it stays in sight. Where the screen is too narrow for both, the calculator moves left and
    // the formula window narrows (its memo wraps), down to a width still worth reading.
    const QRect screen = this->screen()->availableGeometry();
    const int frameWidth = frameGeometry().width() - width(); // the window frame, both sides
    const int frameHeight = frameGeometry().height() - height();
    const int screenRight = screen.x() + screen.width();
    const int wanted = TForm2::kWidth + frameWidth;
    int left = x();
    if (left + frameGeometry().width() + wanted > screenRight)
        left = std::max(screen.x(), screenRight - frameGeometry().width() - wanted);
    m_shiftForForm2 = left - x();
    move(left, y());

    const int formLeft = left + frameGeometry().width();
    const int room = screenRight - formLeft;
    const int width = std::clamp(room, TForm2::kMinimumWidth + frameWidth, wanted) - frameWidth;
    const int height = std::min(TForm2::kHeight, screen.height() - frameHeight);
    form2->resize(width, height);
    const int formTop
        = std::max(screen.y(), std::min(y(), screen.y() + screen.height() - height - frameHeight));
    form2->move(formLeft, formTop);
    form2->show();
}

void TMainFrm::Form2Hide()
{
    move(x() - m_shiftForForm2, y());
    m_shiftForForm2 = 0;
    // The keys go back to the calculator, where they went before the window showed.
    activateWindow();
}

} // namespace kx
