#pragma once
// Finding a window's controls in tests by their object names (the controls' form names): the
// controls are private to their windows.

#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace kx::test {

// The one child of `parent` (at any depth) of type T named `name`. A control that is missing,
// or whose name more than one child of that type carries, fails the test with the name
// (GoogleTest reports the exception) instead of crashing on a null pointer or picking one.
template <class T> T* Child(const QObject& parent, const char* name)
{
    const QList<T*> found = parent.findChildren<T*>(QString::fromLatin1(name));
    if (found.size() != 1)
        throw std::logic_error(std::string(found.empty() ? "no control " : "several controls ")
            + name + " in " + parent.objectName().toStdString() + " ("
            + parent.metaObject()->className() + ")");
    return found.front();
}

} // namespace kx::test
