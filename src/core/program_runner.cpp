#include "core/program_runner.h"

#include <QProcess>

bool ExecutaPrograma(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}
