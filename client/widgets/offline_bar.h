#pragma once
// The line over a list or page that shows an offline copy: "离线内容，获取于 2026-12-13 14:05".
// Hidden while the content is fresh from the service.

#include <QLabel>

namespace kx {

class OfflineBar : public QLabel {
    Q_OBJECT

public:
    explicit OfflineBar(QWidget* parent = nullptr);

    // Shows the line for a copy fetched at `fetched`; an empty time hides it.
    void ShowFetched(const QString& fetched);
    // The line's text for a copy fetched at `fetched`.
    static QString Text(const QString& fetched);
    // While the line shows, a change cannot be sent: says so (over `parent`) and answers true.
    bool RefuseChange(QWidget* parent) const;
};

} // namespace kx
