#pragma once
// Follows whether a widget can be seen on the screen: it is shown, and its window is neither
// minimised, nor without any exposed area (unmapped, on another desktop), nor covered in full by
// other windows (window_cover.h). Work that only changes what the widget shows can wait while
// it cannot be seen.

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace kx {

class OnScreenWatch final : public QObject {
    Q_OBJECT

public:
    explicit OnScreenWatch(QWidget* widget);

    bool IsOnScreen() const { return m_onScreen; }

signals:
    void onScreenChanged(bool onScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow();
    void Reconsider();

    QWidget* m_widget;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    bool m_onScreen = false;
};

} // namespace kx
