#pragma once
// TFlatFloat: a flat entry field for a non-negative decimal number, with small up/down buttons.
// Typed characters are limited to digits and one decimal point (others are refused with a
// beep); the buttons and the arrow keys step the value by 0.01; on leaving, the value is shown
// again in general format with at most 9 significant digits. Text that holds no number reads
// as 0.

#include <QLineEdit>

class QToolButton;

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

signals:
    // A typed character was refused (the user heard a beep).
    void CharRefused(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Accepts(QChar c) const;

    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace kx
