/*
 * Picks the folder of the program's files: an in-process override, then TCEPI_HOME, then the
 * running program's folder, always ending in "/".
 */
#include "core/program_folder.h"

#include <QCoreApplication>

namespace
{

QString &executableFolderOverride()
{
    // Empty until setExecutableFolder sets it; while empty, the later choices apply.
    static QString folder;
    return folder;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

} // namespace

QString executableFolder()
{
    if (!executableFolderOverride().isEmpty())
        return withSlash(executableFolderOverride());
    const QString home = qEnvironmentVariable("TCEPI_HOME");
    if (!home.isEmpty())
        return withSlash(home);
    return withSlash(QCoreApplication::applicationDirPath());
}

void setExecutableFolder(const QString &folder)
{
    executableFolderOverride() = folder;
}
