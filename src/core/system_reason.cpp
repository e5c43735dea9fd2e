#include "core/system_reason.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace
{

struct Reason {
    int error;
    const char *text;
};

// The reasons a user meets when a file cannot be written or read, in the words the
// database's refusals use.
const Reason kReasons[] = {
    {ENOSPC, "não há espaço livre no disco"},
    {EDQUOT, "a cota de disco do usuário se esgotou"},
    {EFBIG, "o arquivo ultrapassou o tamanho máximo permitido"},
    {EACCES, "o usuário deste programa não tem permissão de acesso ao arquivo ou à pasta"},
    {EPERM, "a operação não é permitida: o arquivo ou a pasta está protegido contra "
            "alterações"},
    {EROFS, "o disco ou a pasta é somente de leitura"},
    {ENOENT, "o arquivo ou a pasta não existe"},
    {ENOTDIR, "uma parte do caminho não é uma pasta"},
    {EISDIR, "o caminho é uma pasta, não um arquivo"},
    {ENAMETOOLONG, "o nome do arquivo ou da pasta é longo demais"},
    {EIO, "erro de entrada e saída no disco"},
    {EEXIST, "já existe um arquivo ou uma pasta com esse nome"},
    {ENOTEMPTY, "a pasta não está vazia"},
    {ELOOP, "o caminho passa por links simbólicos demais (um link que leva a si mesmo)"},
};

} // namespace

QString systemReason(int error)
{
    for (const Reason &reason : kReasons)
        if (reason.error == error)
            return QString::fromUtf8(reason.text);
    return qt_error_string(error);
}

QString systemReasonOfText(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Qt words a system error with the system's text of its number (qt_error_string).
    for (const Reason &reason : kReasons)
        if (text == qt_error_string(reason.error))
            return QString::fromUtf8(reason.text);
    // Except for a folder opened or replaced as a file, which Qt words itself.
    if (text == QCoreApplication::translate("QIODevice", "file to open is a directory") ||
        text == QCoreApplication::translate("QSaveFile", "Filename refers to a directory"))
        return systemReason(EISDIR);
    // And an earlier file this user may not write, which QSaveFile words with its path.
    const QString notWritable =
        QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable");
    const qsizetype path = notWritable.indexOf(QLatin1String("%1"));
    if (path >= 0 && text.size() > notWritable.size() - 2 &&
        text.startsWith(notWritable.left(path)) && text.endsWith(notWritable.mid(path + 2)))
        return QStringLiteral("o usuário deste programa não tem permissão de gravação no "
                              "arquivo");
    return text;
}
