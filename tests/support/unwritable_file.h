#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <unistd.h>

// A file that no one may write, not even the superuser: made immutable (chattr +i) when
// running as the superuser, read-only otherwise; writable again when the guard goes.
class UnwritableFile
{
public:
    explicit UnwritableFile(const QString &path) : m_path(path)
    {
        if (::geteuid() == 0)
            m_made = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        else
            m_made = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }
    ~UnwritableFile()
    {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    bool made() const { return m_made; }
    // The system's reason, as the program words it.
    static QString reason()
    {
        return ::geteuid() == 0
                   ? QStringLiteral("o arquivo está protegido contra alterações")
                   : QStringLiteral("o usuário deste programa não tem permissão de gravação no "
                                    "arquivo");
    }

private:
    QString m_path;
    bool m_made = false;
};
