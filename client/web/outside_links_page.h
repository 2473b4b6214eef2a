#pragma once
// A web page whose clicked links open in the desktop's browser (http and https only, with the
// address box when the desktop has no browser) instead of inside its view. Pages that keep
// local files let links between local files open in the view itself.

#include <QWebEnginePage>

namespace kx {

class OutsideLinksPage final : public QWebEnginePage {
public:
    OutsideLinksPage(bool keepLocalFiles, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    bool m_keepLocalFiles;
};

} // namespace kx
