/*
 * Asks for an .ics path, starting in the documents folder, and writes the calendar text there all
 * at once, reporting success or failure in a message box.
 */
#include "widgets/calendar_file.h"

#include "widgets/message_box.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace kx {

QString AskCalendarFile(QWidget* parent, const QString& suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is used when the documents location is unknown or does not exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出到日历"),
        QDir(folder).filePath(suggestedName), QStringLiteral("日历文件 (*.ics)"));
    // An empty path means the dialog was cancelled and is returned as it is; otherwise "plan"
    // becomes "plan.ics", while "plan.ICS" stays.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive))
        path += QStringLiteral(".ics");
    return path;
}

bool SaveCalendarFile(QWidget* parent, const QString& path, const std::string& ics, int events)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a short write skips the commit and leaves
    // any existing file unchanged.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.write(ics.data(), static_cast<qint64>(ics.size()))
            == static_cast<qint64>(ics.size())
        && file.commit();
    if (!written) {
        ui::ShowError(parent, QStringLiteral("日历文件无法保存：%1").arg(file.errorString()));
        return false;
    }
    ui::Info(parent, QStringLiteral("已导出 %1 项到日历文件 %2").arg(events).arg(path));
    return true;
}

} // namespace kx
