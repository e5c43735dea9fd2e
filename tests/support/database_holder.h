#pragma once

#include <QProcess>
#include <QString>

// Another program holding a database file: the running test program started again as a
// child process that attaches to the file through its own embedded engine and keeps it
// until the holder is destroyed. A second engine instance cannot open the file meanwhile.
class DatabaseHolder
{
public:
    explicit DatabaseHolder(const QString &location);
    ~DatabaseHolder();
    DatabaseHolder(const DatabaseHolder &) = delete;
    DatabaseHolder &operator=(const DatabaseHolder &) = delete;

    // True once the child has attached.
    bool holding() const { return m_holding; }

    // The child's side, run from the test programs' main.
    static bool isHolderProcess();
    static int holdUntilStdinCloses();

private:
    QProcess m_process;
    bool m_holding = false;
};
