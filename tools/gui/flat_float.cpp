#include "flat_float.h"

#include "ascii_forms.h"
#include "decimal_format.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

namespace kx {

namespace {

const QColor kEnabledBackground(0xFF, 0xFF, 0xDD);
const QColor kBorder(0xAC, 0xAC, 0xAC);
constexpr int kButtonWidth = 13;
constexpr long double kStep = 0.01L;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

// Besides what can be typed, the field may show the exponent of general format ("1.5E20");
// an edit (a paste, say) that leaves anything else is refused. Full-width forms, typed or
// committed by an input method, are taken as their ASCII forms.
class DecimalTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = AsciiForms(input);
        return IsDecimalFieldText(input.toStdString()) ? Acceptable : Invalid;
    }
};

} // namespace

TFlatFloat::TFlatFloat(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(3, 1, kButtonWidth + 2, 1);
    setMouseTracking(true); // for the arrow cursor over the buttons
    setValidator(new DecimalTextValidator(this));

    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::Base, kEnabledBackground);
    pal.setColor(QPalette::Inactive, QPalette::Base, kEnabledBackground);
    pal.setColor(
        QPalette::Disabled, QPalette::Base, QApplication::palette().color(QPalette::Button));
    setPalette(pal);

    connect(&m_repeat, &QTimer::timeout, this, [this] {
        m_repeat.setInterval(kRepeatIntervalMs);
        StepBy(m_pressed);
    });
    SetValue(0);
}

long double TFlatFloat::Value() const { return ParseDecimalField(text().toStdString()); }

void TFlatFloat::SetValue(long double value)
{
    setText(QString::fromStdString(FormatGeneral(value)));
}

void TFlatFloat::StepBy(int steps)
{
    const long double value = Value() + steps * kStep;
    SetValue(value > 0 ? value : 0);
}

QColor TFlatFloat::BackgroundColour() const
{
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
}

QRect TFlatFloat::UpButtonRect() const
{
    return QRect(width() - kButtonWidth - 1, 1, kButtonWidth, (height() - 2) / 2);
}

QRect TFlatFloat::DownButtonRect() const
{
    const QRect up = UpButtonRect();
    return QRect(up.left(), up.bottom() + 1, kButtonWidth, height() - 2 - up.height());
}

int TFlatFloat::ButtonAt(const QPoint& pos) const
{
    if (UpButtonRect().contains(pos))
        return 1;
    if (DownButtonRect().contains(pos))
        return -1;
    return 0;
}

bool TFlatFloat::Accepts(QChar typed) const
{
    const QChar c = AsciiForms(QString(typed)).front();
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
    const bool shortcut
        = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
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

void TFlatFloat::mousePressEvent(QMouseEvent* event)
{
    const int button
        = event->button() == Qt::LeftButton ? ButtonAt(event->position().toPoint()) : 0;
    if (button == 0) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    m_pressed = button;
    StepBy(button);
    m_repeat.start(kRepeatDelayMs);
    update();
}

void TFlatFloat::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click on a button is one more step, not a word selection.
    if (event->button() == Qt::LeftButton && ButtonAt(event->position().toPoint()) != 0)
        mousePressEvent(event);
    else
        QLineEdit::mouseDoubleClickEvent(event);
}

void TFlatFloat::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(ButtonAt(event->position().toPoint()) != 0 ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (m_pressed == 0)
        QLineEdit::mouseMoveEvent(event);
}

void TFlatFloat::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed == 0) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    m_pressed = 0;
    m_repeat.stop();
    update();
}

void TFlatFloat::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    DrawButton(painter, UpButtonRect(), 1);
    DrawButton(painter, DownButtonRect(), -1);
    painter.setPen(kBorder);
    const QRect up = UpButtonRect(), down = DownButtonRect();
    painter.drawLine(up.left() - 1, up.top(), down.left() - 1, down.bottom());
    painter.drawLine(up.left(), down.top(), up.right(), down.top());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFlatFloat::DrawButton(QPainter& painter, const QRect& rect, int direction) const
{
    const QPalette& pal = palette();
    painter.fillRect(
        rect, m_pressed == direction ? pal.color(QPalette::Mid) : pal.color(QPalette::Button));
    // A small triangle pointing up or down, in the middle of the button.
    const QPoint centre = rect.center();
    const int tip = centre.y() - direction * 2;
    const int base = tip + direction * 3;
    const QPoint arrow[3]
        = {QPoint(centre.x() - 3, base), QPoint(centre.x() + 3, base), QPoint(centre.x(), tip)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawPolygon(arrow, 3);
    painter.setBrush(Qt::NoBrush);
}

} // namespace kx
