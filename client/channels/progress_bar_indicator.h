#pragma once
// The main window's status-bar progress indicator (RzProgressStatus1) as the list and page
// routines drive it.

#include "channels/progress_indicator.h"

#include <QPointer>

class QProgressBar;

namespace kx {

class ProgressBarIndicator : public ProgressIndicator {
    Q_OBJECT

public:
    explicit ProgressBarIndicator(QProgressBar* bar, QObject* parent = nullptr);

    void SetTotal(int total) override;
    void SetCompleted(int completed) override;
    void Advance() override;

private:
    QPointer<QProgressBar> m_bar;
};

} // namespace kx
