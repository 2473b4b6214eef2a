/*
 * Appends a renderer-process limit and the script engine's lite mode to the Chromium flags
 * variable, once per process.
 */
#include "web/web_processes.h"

#include <QByteArray>
#include <QByteArrayList>

#include <algorithm>

namespace kx {

void ChooseWebProcessModel()
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    static const char kVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    QByteArray flags = qgetenv(kVariable);
    const QByteArrayList given = flags.split(' ');
    for (const QByteArray& flag :
        {QByteArray("--renderer-process-limit=1"), QByteArray("--js-flags=--lite-mode")}) {
        // The switch name is the text before '='; "--renderer-process-limit=4" already given
        // counts as set and keeps its 4.
        const QByteArray name = flag.left(flag.indexOf('='));
        const bool set = std::any_of(given.begin(), given.end(),
            [&](const QByteArray& g) { return g == name || g.startsWith(name + '='); });
        if (set)
            continue;
        // A separating space is added only after existing text.
        if (!flags.trimmed().isEmpty())
            flags += ' ';
        flags += flag;
    }
    qputenv(kVariable, flags);
}

} // namespace kx
