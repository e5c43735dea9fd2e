/*
 * Looks for the help file and a CHM viewer, builds the viewer's argument and environment, and
 * starts it. At each step that fails it warns the user in Portuguese. The folder and the viewer
 * can be replaced through setFolderFunction and setViewer, which fill two file-level variables
 * read on every call. AbreAjuda checks the file, then the viewer, then the start, and stops at the
 * first failure.
 */
#include "widgets/help_opener.h"

#include "widgets/messages.h"
#include "core/product_paths.h"
#include "core/program_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <locale.h>

namespace {

// Empty until a test sets one; while empty the executable's folder is used.
std::function<QString()> folderFunction;
QString viewerProgram;

QString helpFolder()
{
    // The help file sits beside keba.ini, wherever TCEPI_HOME or the program put that folder.
    return folderFunction ? folderFunction() : executableFolder();
}

QString findViewer()
{
    // A viewer set through setViewer is used as given, without looking it up on the PATH.
    if (!viewerProgram.isEmpty())
        return viewerProgram;
    // findExecutable gives an empty string when xchm is not on the PATH; AbreAjuda reports that
    // case.
    return QStandardPaths::findExecutable(QStringLiteral("xchm"));
}

bool machineHasLocale(const QString &name)
{
    // The C library builds the locale only if the machine has it, so a null result means it is
    // missing. The built locale is freed at once because only its existence matters.
    const locale_t found = ::newlocale(LC_ALL_MASK, name.toLocal8Bit().constData(), locale_t(nullptr));
    if (found == locale_t(nullptr))
        return false;
    ::freelocale(found);
    return true;
}

} // namespace

namespace help {

void setFolderFunction(std::function<QString()> folder)
{
    folderFunction = std::move(folder);
}

void setViewer(const QString &program)
{
    viewerProgram = program;
}

QString viewerArgument(const QString &helpFile, const QString &topic)
{
    // Trace: "::/IDH_Topic1840.htm" loses its "::" and gives
    // "file:<helpFile>#xchm:/IDH_Topic1840.htm". A topic without the leading slash gets one.
    QString page = topic;
    if (page.startsWith(QLatin1String("::")))
        page.remove(0, 2);
    // An empty topic, or "::" alone, opens the file at its first page.
    if (page.isEmpty())
        return QStringLiteral("file:") + helpFile;
    if (!page.startsWith(u'/'))
        page.prepend(u'/');
    return QStringLiteral("file:") + helpFile + QStringLiteral("#xchm:") + page;
}

QProcessEnvironment viewerEnvironment(const QProcessEnvironment &environment)
{
    static const QString fallback = QStringLiteral("C.UTF-8");
    QProcessEnvironment result = environment;
    // The keys come from the untouched input while the copy is changed, so inserting or removing
    // does not disturb the loop; only LANG and LC_* names are looked at.
    for (const QString &name : environment.keys()) {
        if (name != QLatin1String("LANG") && !name.startsWith(QLatin1String("LC_")))
            continue;
        const QString value = environment.value(name);
        // Empty values and locales the machine has are passed on unchanged.
        if (value.isEmpty() || machineHasLocale(value))
            continue;
        // Without C.UTF-8 either, the variable is dropped, so the viewer falls back to its own
        // default.
        if (machineHasLocale(fallback))
            result.insert(name, fallback);
        else
            result.remove(name);
    }
    return result;
}

} // namespace help

void AbreAjuda(const QString &topic)
{
    const QString file = QDir(helpFolder()).filePath(help::kFileName);
    const QString caption = QStringLiteral("Arquivo de Ajuda");
    // isFile is false both when the file is missing and when a folder has that name.
    if (!QFileInfo(file).isFile()) {
        messages::warning(QStringLiteral("O Arquivo de Ajuda do KEBA 8.0 (KEBA9.chm), \r\n"
                                         "Não foi Encontrado, Faça uma Atualização do Item "
                                         "\"Arquivo de Ajuda do KEBA 8.0\"."),
                          caption);
        return;
    }
    // Without a viewer the help button would do nothing at all, so the user is told why.
    const QString viewer = findViewer();
    if (viewer.isEmpty()) {
        messages::warning(QStringLiteral("Nenhum visualizador de arquivos de ajuda (CHM) foi "
                                         "encontrado.\nInstale o programa xchm para abrir a "
                                         "ajuda."),
                          caption);
        return;
    }
    // When ExecutaPrograma returns false, the viewer's path is named in the warning.
    if (!ExecutaPrograma(viewer, {help::viewerArgument(file, topic)},
                         help::viewerEnvironment(QProcessEnvironment::systemEnvironment())))
        messages::warning(
            QStringLiteral("Não foi possível abrir o visualizador de ajuda \"%1\".").arg(viewer),
            caption);
}
