#include "flat_float.h"

#include "decimal_format.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QValidator>

namespace kx {

namespace {

    const QColor kEnabledBackground(0xFF, 0xFF, 0xDD);
    const QColor kBorder(0xAC, 0xAC, 0xAC);
    constexpr int kButtonWidth = 13;
    constexpr long double kStep = 0.01L;

    // Besides what can be typed, the field may show the exponent of general format ("1.5E20");
    // an edit (a paste, say) that leaves anything else is refused.
    class DecimalTextValidator : public QValidator {
    public:
        using QValidator::QValidator;
        State validate(QString& input, int&) const override
        {
            return IsDecimalFieldText(input.toStdString()) ? Acceptable : Invalid;
        }
    };

    QToolButton* MakeStepButton(QWidget* parent, Qt::ArrowType arrow)
    {
        auto* button = new QToolButton(parent);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        button->setIconSize(QSize(5, 5));
        return button;
    }

} // namespace

TFlatFloat::TFlatFloat(QWidget* parent)
    : QLineEdit(parent)
    , m_up(MakeStepButton(this, Qt::UpArrow))
    , m_down(MakeStepButton(this, Qt::DownArrow))
{
    setFrame(false);
    setTextMargins(3, 1, kButtonWidth + 2, 1);
    setValidator(new DecimalTextValidator(this));

    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::Base, kEnabledBackground);
    pal.setColor(QPalette::Inactive, QPalette::Base, kEnabledBackground);
    pal.setColor(QPalette::Disabled, QPalette::Base, QApplication::palette().color(QPalette::Button));
    setPalette(pal);

    connect(m_up, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { StepBy(-1); });
    SetValue(0);
}

long double TFlatFloat::Value() const { return ParseDecimalField(text().toStdString()); }

void TFlatFloat::SetValue(long double value) { setText(QString::fromStdString(FormatGeneral(value))); }

void TFlatFloat::StepBy(int steps)
{
    const long double value = Value() + steps * kStep;
    SetValue(value > 0 ? value : 0);
}

QColor TFlatFloat::BackgroundColour() const
{
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
}

bool TFlatFloat::Accepts(QChar c) const
{
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digit && c != QLatin1Char('.'))
        return false;
    // The text as it would be after typing: a second point is refused.
    QString after = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        after.remove(pos, selectedText().size());
    }
    after.insert(pos, c);
    return validator()->validate(after, pos) != QValidator::Invalid;
}

void TFlatFloat::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        StepBy(1);
        return;
    case Qt::Key_Down:
        StepBy(-1);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && !typed.isEmpty() && typed.front().isPrint() && !Accepts(typed.front())) {
        QApplication::beep();
        emit CharRefused(typed.front());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFlatFloat::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field, not a switch to another window or a context menu.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        SetValue(Value());
}

void TFlatFloat::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFlatFloat::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int x = width() - kButtonWidth - 1;
    const int upHeight = (height() - 2) / 2;
    m_up->setGeometry(x, 1, kButtonWidth, upHeight);
    m_down->setGeometry(x, 1 + upHeight, kButtonWidth, height() - 2 - upHeight);
}

} // namespace kx
