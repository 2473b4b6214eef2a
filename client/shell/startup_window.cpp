#include "shell/startup_window.h"

#include "core/client_state.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kx {
namespace {
constexpr int kBarHeight = 15;
}

TFrm_Ini::TFrm_Ini(TDe& state, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_state(state)
    , m_Image1(new QLabel(this))
    , m_RzProgressBar1(new QProgressBar(this))
{
    setObjectName(QStringLiteral("TFrm_Ini"));
    setWindowTitle(QStringLiteral("frm_ini"));
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_RzProgressBar1->setObjectName(QStringLiteral("RzProgressBar1"));
    m_RzProgressBar1->setRange(0, 100);
    m_RzProgressBar1->setValue(0);
    m_RzProgressBar1->setFixedHeight(kBarHeight);
    m_RzProgressBar1->setTextVisible(true);
    m_RzProgressBar1->setAlignment(Qt::AlignCenter);
    m_RzProgressBar1->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 0; background: #dfe6ef; color: #1a2a44; font-size: 10px; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #6fa8e8, stop:1 #2f6fc0); }"));
    setStyleSheet(QStringLiteral("TFrm_Ini { background: #1d3d6b; border: 1px solid #0e2447; }"));
    setAttribute(Qt::WA_StyledBackground);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_Image1, 1);
    layout->addWidget(m_RzProgressBar1);
    resize(627, 328);
}

void TFrm_Ini::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrm_Ini::FormShow()
{
    const std::vector<std::string>& pictures = m_state.startPictures;
    if (!pictures.empty()) {
        const int count = static_cast<int>(pictures.size());
        m_state.imageIndex = ((m_state.imageIndex % count) + count) % count;
    } else {
        m_state.imageIndex = 0;
    }
    QString path;
    if (!pictures.empty()
        && QFileInfo::exists(
            QString::fromStdString(pictures[static_cast<std::size_t>(m_state.imageIndex)])))
        path = QString::fromStdString(pictures[static_cast<std::size_t>(m_state.imageIndex)]);
    else if (const QString fallback
             = QString::fromStdString(m_state.appDir) + QStringLiteral("images/start.jpg");
             QFileInfo::exists(fallback))
        path = fallback;
    const QPixmap picture(path);
    if (!path.isEmpty() && !picture.isNull()) {
        m_picturePath = path;
        m_Image1->setPixmap(picture);
        setFixedSize(picture.width() + 2, picture.height() + kBarHeight + 2);
    }
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrm_Ini::SetPercent(int percent) { m_RzProgressBar1->setValue(percent); }

int TFrm_Ini::Percent() const { return m_RzProgressBar1->value(); }

} // namespace kx
