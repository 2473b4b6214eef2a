#pragma once
// The place of a frame's embedded browser (Swb1, Swb2). The browser itself is made when it is
// first needed, with the client's web settings and the link click filter installed.
// Every page it loads from the service is kept as an offline copy; when a page cannot be
// loaded, its copy is shown instead, under a line that says so and from when.

#include <QString>
#include <QWidget>

class QVBoxLayout;
class QWebEngineView;

namespace kx {

class OfflineBar;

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
    // The line over an offline copy.
    OfflineBar* OfflineLine() const { return m_offline; }

signals:
    void ViewCreated(QWebEngineView* view);

private:
    void LoadFinished(bool ok);

    QVBoxLayout* m_layout;
    OfflineBar* m_offline;
    QWebEngineView* m_view = nullptr;
    QString m_requested; // the address last navigated to
    bool m_showingCopy = false; // the view loads the offline copy of m_requested
};

} // namespace kx
