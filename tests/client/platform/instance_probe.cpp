// A stand-in for a client start: claims the instance slot named by argv[1] and says what
// happened on standard output ("first", "second" or "unanswered", then "restored" when asked to
// show itself). With "deaf" as argv[2], the first copy then stops serving its event loop, as a
// copy that hangs.
#include "platform/instance_slot.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    kx::InstanceSlot slot(QString::fromLocal8Bit(argv[1]));
    switch (slot.ClaimInstance()) {
    case kx::InstanceClaim::First:
        break;
    case kx::InstanceClaim::Raised:
        std::puts("second");
        return 0;
    case kx::InstanceClaim::Unanswered:
        std::puts("unanswered");
        return 0;
    }
    std::puts("first");
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "deaf") == 0) {
        ::pause(); // until the test kills it
        return 0;
    }
    QObject::connect(&slot, &kx::InstanceSlot::restoreRequested, [] {
        std::puts("restored");
        std::fflush(stdout);
    });
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    return app.exec();
}
