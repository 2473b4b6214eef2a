#pragma once
// TrayIcon: the program's icon in the desktop's tray with its menu, "显示窗口" and "退出".
// A double click on the icon asks for the window as "显示窗口" does. The main window connects
// to the two signals; the icon knows nothing of the window.

#include <QObject>

#include <memory>
#include <optional>

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace kx {

class TrayIcon final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    TrayIcon(const QIcon& icon, const QString& toolTip, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon when the desktop has a tray; hides it.
    void Show();
    void Hide();

    // Whether the desktop has a tray to show the icon in (and the main window to hide into).
    static bool Available();
    // Test seam: the answer of Available() instead of the desktop's (nullopt: the desktop's).
    static void SetAvailableOverride(std::optional<bool> available);

signals:
    void showRequested(); // "显示窗口" or a double click
    void exitRequested(); // "退出"

private:
    QSystemTrayIcon* m_RzTrayIcon1; // the icon itself
    std::unique_ptr<QMenu> m_trayMenu;
};

} // namespace kx
