/*
 * Offline notice label that stays hidden until ShowFetched gets a non-empty time. While it shows,
 * RefuseChange blocks edits with an error box.
 */
#include "widgets/offline_bar.h"

#include "widgets/message_box.h"

namespace kx {

OfflineBar::OfflineBar(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lblOffline"));
    setStyleSheet(QStringLiteral("background: #fff4c2; color: #7a4b00; "
                                 "border-bottom: 1px solid #e0c060; padding: 3px 6px;"));
    setWordWrap(true);
    hide();
}

QString OfflineBar::Text(const QString& fetched)
{
    return QStringLiteral("离线内容，获取于 %1").arg(fetched);
}

void OfflineBar::ShowFetched(const QString& fetched)
{
    // An empty time means fresh content: the text is cleared and the bar hidden.
    if (fetched.isEmpty()) {
        clear();
        hide();
        return;
    }
    setText(Text(fetched));
    show();
}

bool OfflineBar::RefuseChange(QWidget* parent) const
{
    // isHidden follows hide() and show() alone, not a hidden parent, so refusal tracks
    // ShowFetched.
    if (isHidden())
        return false;
    ui::ShowError(
        parent, QStringLiteral("现在显示的是离线内容，无法连接服务，修改未执行。请稍后再试。"));
    return true;
}

} // namespace kx
