#pragma once
// The small service page `wbkf` in the main window's top band: a web view without scroll bars,
// border or context menu. Links clicked in it open in the default browser (http and https
// only) instead of inside the tiny view.

#include <QWidget>

class QWebEngineView;

namespace kx {

class ServicePageView final : public QWidget {
    Q_OBJECT

public:
    explicit ServicePageView(QWidget* parent = nullptr);

    void Navigate(const QUrl& url);
    QUrl Url() const;

signals:
    // The page finished loading (ok: it loaded without error).
    void pageFinished(bool ok);

private:
    QWebEngineView* m_view;
};

} // namespace kx
