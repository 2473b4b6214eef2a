#pragma once
// TFlatFloat: a flat entry field for a non-negative decimal number, with small up/down buttons
// drawn at its right end. Typed characters are limited to digits and one decimal point (others
// are refused with a beep; full-width forms count as their ASCII forms); the buttons (held
// down, they repeat) and the arrow keys step the value by 0.01; on leaving, the value is shown
// again in general format with at most 9 significant digits. Text that holds no number reads
// as 0.

#include <QLineEdit>
#include <QTimer>

namespace kx {

class TFlatFloat : public QLineEdit {
    Q_OBJECT

public:
    explicit TFlatFloat(QWidget* parent = nullptr);

    long double Value() const;
    void SetValue(long double value);
    // Moves the value by steps × 0.01; it never goes below 0.
    void StepBy(int steps);

    // The background the field shows in its current state.
    QColor BackgroundColour() const;
    // Where the up and down buttons are, in the field's coordinates.
    QRect UpButtonRect() const;
    QRect DownButtonRect() const;

signals:
    // A typed character was refused (the user heard a beep).
    void CharRefused(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Accepts(QChar c) const;
    // +1 over the up button, -1 over the down button, else 0.
    int ButtonAt(const QPoint& pos) const;
    void DrawButton(QPainter& painter, const QRect& rect, int direction) const;

    int m_pressed = 0; // the button held down, as ButtonAt gives it
    QTimer m_repeat;
};

} // namespace kx
