#pragma once
// A text link: underlined, in link colour, hand cursor; a click (or Space/Enter while it has
// the focus) emits clicked().

#include <QLabel>

namespace kx {

class UrlLabel final : public QLabel {
    Q_OBJECT

public:
    explicit UrlLabel(const QString& text, QWidget* parent = nullptr);

    // The address the link stands for; what a click does is up to the owner.
    void setUrl(const QString& url) { m_url = url; }
    const QString& url() const { return m_url; }

    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static constexpr QRgb kLinkColour = 0xff0645ad;
    static constexpr QRgb kFocusColour = 0xffb00020;

    void SetTextColour(const QColor& colour);

    QString m_url;
};

} // namespace kx
