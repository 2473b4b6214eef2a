#include "shell/tray_icon.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace kx {

namespace {

std::optional<bool>& AvailableOverride()
{
    static std::optional<bool> available;
    return available;
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, const QString& toolTip, QObject* parent)
    : QObject(parent)
    , m_RzTrayIcon1(new QSystemTrayIcon(icon, this))
    , m_trayMenu(std::make_unique<QMenu>())
{
    setObjectName(QStringLiteral("trayIcon"));
    m_RzTrayIcon1->setObjectName(QStringLiteral("RzTrayIcon1"));
    m_RzTrayIcon1->setToolTip(toolTip);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    connect(m_trayMenu->addAction(QStringLiteral("显示窗口")), &QAction::triggered, this,
        &TrayIcon::showRequested);
    connect(m_trayMenu->addAction(QStringLiteral("退出")), &QAction::triggered, this,
        &TrayIcon::exitRequested);
    m_RzTrayIcon1->setContextMenu(m_trayMenu.get());
    connect(m_RzTrayIcon1, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                emit showRequested();
        });
}

TrayIcon::~TrayIcon()
{
    m_RzTrayIcon1->hide();
    m_RzTrayIcon1->setContextMenu(nullptr); // the menu goes first
}

void TrayIcon::Show()
{
    if (Available())
        m_RzTrayIcon1->show();
}

void TrayIcon::Hide() { m_RzTrayIcon1->hide(); }

bool TrayIcon::Available()
{
    if (AvailableOverride())
        return *AvailableOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::SetAvailableOverride(std::optional<bool> available)
{
    AvailableOverride() = available;
}

} // namespace kx
