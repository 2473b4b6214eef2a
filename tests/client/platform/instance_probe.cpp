// A stand-in for a client start: claims the instance slot named by argv[1] and says what
// happened on standard output ("first", "second", then "restored" when asked to show itself).
#include "platform/instance_slot.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    kx::InstanceSlot slot(QString::fromLocal8Bit(argv[1]));
    if (slot.ClaimInstance()) {
        std::puts("second");
        return 0;
    }
    std::puts("first");
    std::fflush(stdout);
    QObject::connect(&slot, &kx::InstanceSlot::restoreRequested, [] {
        std::puts("restored");
        std::fflush(stdout);
    });
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    return app.exec();
}
