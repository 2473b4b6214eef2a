#pragma once
// The place of a frame's embedded browser (Swb1, Swb2). The browser itself is made when it is
// first needed, with the client's web settings and the link click filter installed.

#include <QString>
#include <QWidget>

class QVBoxLayout;
class QWebEngineView;

namespace kx {

class WebPane : public QWidget {
    Q_OBJECT

public:
    explicit WebPane(QWidget* parent = nullptr);

    // The browser, made on first use.
    QWebEngineView* View();
    bool HasView() const { return m_view != nullptr; }

    // Sends the browser to an address (http and https only).
    void Navigate(const QString& url);
    // The address the browser shows or goes to; empty before any.
    QString Address() const;

signals:
    void ViewCreated(QWebEngineView* view);

private:
    QVBoxLayout* m_layout;
    QWebEngineView* m_view = nullptr;
};

} // namespace kx
