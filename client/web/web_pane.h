#pragma once
// The place of a frame's embedded browser (Swb1, Swb2). The browser itself is made when it is
// first needed, with the client's web settings and the link click filter installed.
// Every page it loads from the service is kept as an offline copy; when a page cannot be
// loaded, its copy is shown instead, under a line that says so and from when.
// A browser hidden while its window stays shown (its frame is not the current page) gives
// back what its page holds in the web engine: the page is discarded, and loaded again from
// the same source when the browser is shown again, with the line over it as it was. Until the
// page loaded again has been drawn, a picture of it taken as it was hidden covers the browser,
// so the frame shows again as it was left (scrolled where it was), not a white browser; a page
// whose picture cannot be taken (or comes out of one colour) is kept instead.

#include <QByteArray>
#include <QImage>
#include <QMetaObject>
#include <QPointF>
#include <QString>
#include <QWebEnginePage>
#include <QWidget>

class QLabel;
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
    // Whether the picture of the page as it was hidden covers the browser now.
    bool Covered() const;

signals:
    void ViewCreated(QWebEngineView* view);

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadFinished(bool ok);
    void DiscardIfHidden();
    void ReturnToPlace();
    void UncoverAfterNextDrawing();
    void UncoverAtTheLatest();
    void Uncover();

    QVBoxLayout* m_layout;
    OfflineBar* m_offline;
    QWebEngineView* m_view = nullptr;
    QString m_requested; // the address last navigated to
    bool m_showingCopy = false; // the view loads the offline copy of m_requested
    bool m_loading = false;
    bool m_reviving = false; // the view loads again the page it discarded while hidden
    QWebEnginePage::LifecycleState m_lastState = QWebEnginePage::LifecycleState::Active;
    QImage m_hiddenShot; // the page as it was hidden, until it is discarded or kept
    QByteArray m_picture; // the discarded page's picture, PNG: a few dozen KiB, not megabytes
    QPointF m_place; // where the discarded page was scrolled to
    QLabel* m_cover = nullptr; // over the browser while its page comes back
    QMetaObject::Connection m_drawingWatch;
};

} // namespace kx
