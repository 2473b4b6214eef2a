#pragma once
// The main window's channel loading indicator as the list and page routines drive it.

#include <QObject>

namespace kx {

class ProgressIndicator : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ProgressIndicator() override = default;

    virtual void SetTotal(int total) = 0;
    virtual void SetCompleted(int completed) = 0;
    virtual void Advance() = 0;
};

} // namespace kx
