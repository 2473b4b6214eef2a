#pragma once
// The help window "使用帮助": the client's local help pages in a web view of its own, so that
// help opens whether or not the desktop has a browser. One window per owner, reused; Esc
// closes it. Links to outside addresses open in the desktop's browser.

#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace kx {

class HelpWindow final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ Url)

public:
    explicit HelpWindow(QWidget* owner = nullptr);

    void Navigate(const QUrl& page);
    QUrl Url() const;
    QWebEngineView* View() const { return m_view; }

    // Shows `page` in the owner's help window, made at the first call.
    static HelpWindow* Show(QWidget* owner, const QUrl& page);

signals:
    void pageFinished(bool ok);

private:
    QWebEngineView* m_view;
};

} // namespace kx
