#pragma once
// A group of controls inside a thin coloured frame, with an optional caption set into the top
// edge of the frame.

#include <QColor>
#include <QWidget>

namespace kx {

class FramedGroup : public QWidget {
    Q_OBJECT

public:
    FramedGroup(const QString& caption, const QColor& frameColour, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    QColor FrameColour() const { return m_frameColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QColor m_frameColour;
};

} // namespace kx
