#pragma once
// What the client asks of the desktop: open a file or a web address with the default program,
// and start a program. Addresses that come from outside (the service, a reminder) open only
// when they are http or https. Tests record the actions instead of running them.

#include <QString>
#include <QUrl>

#include <vector>

namespace kx::desktop {

// Opens a local file or an address with the desktop's default program.
bool OpenUrl(const QUrl& url);
// Opens an outside address: only http:// and https:// with a host; anything else is ignored.
bool OpenWebAddress(const QString& address);
bool IsWebAddress(const QString& address);
// Starts a program in its own process, without arguments, and does not wait for it. False
// when the file is missing or does not start.
bool StartProgram(const QString& path);

struct Action {
    enum Kind {
        Open,
        Start,
    };
    Kind kind;
    QString target;
};
void SetTestMode(bool on);
// What a recorded opening answers (true unless set): false stands for a desktop without a
// program for the address.
void SetTestOpenResult(bool opens);
const std::vector<Action>& Actions();
void ClearActions();

} // namespace kx::desktop
