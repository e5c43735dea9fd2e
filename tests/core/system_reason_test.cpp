#include "core/system_reason.h"

#include <QCoreApplication>
#include <cerrno>
#include <gtest/gtest.h>

// The reasons a user meets when a file cannot be written are said in Portuguese inside the
// program's Portuguese messages; any other keeps the system's own words.
TEST(SystemReason, TheCommonReasonsAreSaidInPortuguese)
{
    const struct {
        int error;
        const char *said;
    } cases[] = {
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(systemReason(c.error), QString::fromUtf8(c.said));
        // The same reason through the text a Qt class gives for it.
        EXPECT_EQ(systemReasonOfText(qt_error_string(c.error)), QString::fromUtf8(c.said));
    }
    // Any other error in the system's words; any other text as it is.
    EXPECT_EQ(systemReason(EBUSY), qt_error_string(EBUSY));
    EXPECT_EQ(systemReasonOfText(qt_error_string(EBUSY)), qt_error_string(EBUSY));
    EXPECT_EQ(systemReasonOfText("erro desconhecido"), "erro desconhecido");
    EXPECT_EQ(systemReasonOfText(QString()), QString());
    // Qt's own words for a folder opened or replaced as a file.
    EXPECT_EQ(
        systemReasonOfText(QCoreApplication::translate("QIODevice", "file to open is a directory")),
        "o caminho é uma pasta, não um arquivo");
    EXPECT_EQ(systemReasonOfText(
                  QCoreApplication::translate("QSaveFile", "Filename refers to a directory")),
              "o caminho é uma pasta, não um arquivo");
    // An earlier file this user may not write, which QSaveFile refuses in its own words.
    EXPECT_EQ(systemReasonOfText(
                  QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable")
                      .arg("/srv/keba/keba.ini")),
              "o usuário deste programa não tem permissão de gravação no arquivo");
}
