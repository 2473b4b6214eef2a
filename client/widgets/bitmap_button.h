#pragma once
// A button drawn entirely by its pictures: the up picture, and the down picture while it is
// pressed (the up picture when there is none). Hand cursor, no frame. Reached by Tab, it is
// pressed with Space, Return or Enter, and its focus mark shows on any picture.

#include <QAbstractButton>
#include <QPixmap>

namespace kx {

class BitmapButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit BitmapButton(QWidget* parent = nullptr);

    void setUpBitmap(const QPixmap& pixmap);
    void setDownBitmap(const QPixmap& pixmap);
    const QPixmap& upBitmap() const { return m_up; }
    // Where the current up picture came from (empty when set from memory).
    void setUpBitmapPath(const QString& path) { m_upPath = path; }
    const QString& upBitmapPath() const { return m_upPath; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_up;
    QPixmap m_down;
    QString m_upPath;
};

} // namespace kx
