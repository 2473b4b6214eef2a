#include "channels/progress_bar_indicator.h"

#include <QProgressBar>

#include <algorithm>

namespace kx {

ProgressBarIndicator::ProgressBarIndicator(QProgressBar* bar, QObject* parent)
    : ProgressIndicator(parent)
    , m_bar(bar)
{
}

void ProgressBarIndicator::SetTotal(int total)
{
    if (m_bar)
        m_bar->setMaximum(std::max(total, 1));
}

void ProgressBarIndicator::SetCompleted(int completed)
{
    if (m_bar)
        m_bar->setValue(std::clamp(completed, 0, m_bar->maximum()));
}

void ProgressBarIndicator::Advance()
{
    if (m_bar)
        m_bar->setValue(std::min(m_bar->value() + 1, m_bar->maximum()));
}

} // namespace kx
