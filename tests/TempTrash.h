// SPDX-License-Identifier: GPL-3.0-or-later
// TempTrash: TTempTrash, the desktop's trash moved into a temporary home folder for one test.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

/// Points HOME at `home` and XDG_DATA_HOME at its ".local/share" (made here) for its lifetime, so
/// that files moved to the trash land in Data() + "/Trash"; restores both on every way out.
class TTempTrash
{
public:
    explicit TTempTrash(const QString &home)
        : FData(home + "/.local/share")
        , FHome(qgetenv("HOME"))
        , FDataHome(qgetenv("XDG_DATA_HOME"))
    {
        QDir().mkpath(FData);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(FData));
    }
    ~TTempTrash()
    {
        qputenv("HOME", FHome);
        if (FDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", FDataHome);
    }
    TTempTrash(const TTempTrash &) = delete;
    TTempTrash &operator=(const TTempTrash &) = delete;

    /// The data folder, XDG_DATA_HOME.
    const QString &Data() const { return FData; }

private:
    QString FData;
    QByteArray FHome, FDataHome;
};
