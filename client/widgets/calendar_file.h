#pragma once
// Saving an exported calendar file: the save dialog (starting in the documents folder with a
// suggested name) and the write, with a message either way.

#include <QString>

#include <string>

class QWidget;

namespace kx {

// The chosen path, ending in ".ics"; empty when the user cancelled.
QString AskCalendarFile(QWidget* parent, const QString& suggestedName);

// Writes `ics` to `path` (replacing the file) and says how many events it holds, or why it
// could not be written. True when written.
bool SaveCalendarFile(QWidget* parent, const QString& path, const std::string& ics, int events);

} // namespace kx
