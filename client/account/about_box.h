#pragma once
// The about box: product name and version, a link to the maker's web site, "关闭". Made for
// each showing and released afterwards.

#include <QDialog>

namespace kx {

class TAboutBox final : public QDialog {
    Q_OBJECT

public:
    // `website` is the maker's web address the link opens in the default browser.
    TAboutBox(const QString& website, const QString& appDir, QWidget* parent = nullptr);

    void LinkClick();

private:
    QString m_website;
};

} // namespace kx
