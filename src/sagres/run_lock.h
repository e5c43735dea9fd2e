#pragma once

#include "core/lock_file.h"

#include <QString>

// A run's lock file: of its output folder, unit and month, or of the program folder's error
// log, held until the run ends (or its process dies). Of runs that start together exactly
// one takes it, whatever account each runs as and whether or not the folder's file system
// keeps kernel locks; a lock that names no process (empty or damaged) or a process gone is
// taken over, also when another account left it, one of another machine only after two
// hours; anything else at its path (a pipe, a folder, a second name of another file) refuses
// the run at once.
class RunLock
{
public:
    enum class State { Taken, Held, NotAFile, Failed };
    // NotAFile: %1 the lock file, %2 what is there.
    static inline const QString kNotALockFile = QStringLiteral(
        "A geração dos arquivos não pode começar: %1 é %2, não um arquivo de trava.\rRemova o "
        "que está nesse caminho (ou peça a quem cuida da pasta que o remova) e gere os arquivos "
        "de novo.");

    explicit RunLock(const QString &path);
    State take();
    // Held: " (processo <pid> em <host>)", or empty when the lock names none.
    const QString &holder() const { return m_holder; }
    // Failed: the system's reason; Taken and unnamed(): why the file names nobody.
    const QString &reason() const { return m_lock.reason(); }
    // Taken, but the file could not be written with this run's name (a full disk).
    bool unnamed() const { return m_lock.takenUnnamed(); }
    void release() { m_lock.release(); }
    // NotAFile: the refusal, with the path and what is there.
    QString notALockFile() const;
    QString path() const;

private:
    LockFile m_lock;
    QString m_holder;
};
