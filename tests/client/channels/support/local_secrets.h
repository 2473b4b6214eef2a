#pragma once
// Files a hostile page would like to read: the settings file of a program folder and a file
// in a user's home, each holding a remembered password, in a temporary folder.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kx::test {

struct LocalSecrets {
    LocalSecrets()
    {
        QDir().mkpath(program + QStringLiteral("config"));
        QDir().mkpath(home);
        for (const QString& path :
            {program + QStringLiteral("config/config.ini"), home + QStringLiteral("secret.txt")}) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("[config]\npw=SECRET\n");
        }
    }
    bool Ready() const
    {
        return QFile::exists(program + QStringLiteral("config/config.ini"))
            && QFile::exists(home + QStringLiteral("secret.txt"));
    }

    QTemporaryDir disk;
    const QString program = disk.filePath(QStringLiteral("program/")); // ends in '/'
    const QString home = disk.filePath(QStringLiteral("home/")); // holds secret.txt
};

} // namespace kx::test
