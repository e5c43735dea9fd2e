/*
 * Tests ErrorLog, an in-memory list of validation errors that can be written to and read from
 * LOG_ERROS.XML. Errors go in through ESCREVE_ERRO, which keeps one row per record kind and key
 * regardless of case, and sets the error flag and emits errorAdded only for new rows. reset
 * chooses the folder and rewrites the file empty, save writes the rows through safe_file, and load
 * reads them back; a log that was never reset writes no file. The tests cover field truncation,
 * round-trips of awkward text, a failed save that keeps the old file, and well-formed XML output.
 */
#include "records/error_log.h"
#include "support/qstring_print.h"

#include "core/product_paths.h"
#include "core/safe_file.h"
#include "core/win1252.h"
#include "database/client_dataset_xml.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

TEST(ErrorLog, OneRowPerRecordKindAndKeyIgnoringCase)
{
    ErrorLog log;
    QSignalSpy added(&log, &ErrorLog::errorAdded);
    EXPECT_FALSE(log.errorFlag());
    // The first number is 38 in both calls; the kind differs only in letter case, so the second
    // call is a duplicate.
    EXPECT_TRUE(log.ESCREVE_ERRO(38, "AGENTE POLITICO", "123", "CPF INVALIDO", "INFORME"));
    EXPECT_TRUE(log.errorFlag());
    // Clearing the flag lets the next line show that a duplicate neither adds a row nor sets the
    // flag.
    log.clearErrorFlag();
    EXPECT_FALSE(log.ESCREVE_ERRO(38, "agente politico", "123", "OUTRO ERRO", "X"));
    EXPECT_FALSE(log.errorFlag()); // a repeated error does not set the flag again
    EXPECT_TRUE(log.ESCREVE_ERRO(38, "AGENTE POLITICO", "124", "CPF INVALIDO", "INFORME"));
    EXPECT_EQ(log.rows().size(), 2);
    // errorAdded fired only for the two rows that were accepted.
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(log.rows()[0].erro, "CPF INVALIDO");
    // New rows start with status "E".
    EXPECT_EQ(log.rows()[0].status, "E");
}

TEST(ErrorLog, FixedFieldsAreCutAndTheGridShowsTheFirst250CharactersOfTheSolution)
{
    ErrorLog log;
    // Kind and key are cut from 70 characters to 60, the error from 300 to 256, and the solution
    // keeps all 300.
    log.ESCREVE_ERRO(1, QString(70, 'T'), QString(70, 'I'), QString(300, 'E'), QString(300, 'S'));
    const ErrorLogRow &r = log.rows().at(0);
    EXPECT_EQ(r.tipo.size(), 60);
    EXPECT_EQ(r.id.size(), 60);
    EXPECT_EQ(r.erro.size(), 256);
    EXPECT_EQ(r.solucao.size(), 300);
}

TEST(ErrorLog, LogFileIsRewrittenEmptyAtResetAndReadsBackAfterSave)
{
    QTemporaryDir dir;
    {
        // The junk content must be replaced when reset rewrites the file.
        QFile stale(dir.filePath("LOG_ERROS.XML"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    ErrorLog log;
    log.ESCREVE_ERRO(9, "OLD", "1", "e", "s");
    // reset also drops the row added before it.
    log.reset(dir.path());
    EXPECT_TRUE(log.rows().isEmpty());
    ErrorLog empty;
    // Loading right after reset gives no rows, so reset wrote a valid empty log over the stale
    // bytes.
    empty.load(dir.filePath("LOG_ERROS.XML"));
    EXPECT_TRUE(empty.rows().isEmpty());

    // Quotes, angle brackets, an ampersand, accented letters and CRLF in the solution must survive
    // save and load unchanged.
    log.ESCREVE_ERRO(2, "UNIDADE ORCAMENTARIA", "(01) (02001)", "DENOMINAÇÃO INVÁLIDA",
                     "INFORME \"CADASTRO\" > <TABELA> & Nº 1\r\nlinha 2");
    log.ESCREVE_ERRO(14, "EMPENHO", "0000123", "DATA", "S");
    log.save();
    ErrorLog back;
    back.load(dir.filePath("LOG_ERROS.XML"));
    ASSERT_EQ(back.rows().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.rows()[i].seq, log.rows()[i].seq);
        EXPECT_EQ(back.rows()[i].status, "E");
        EXPECT_EQ(back.rows()[i].tipo, log.rows()[i].tipo);
        EXPECT_EQ(back.rows()[i].id, log.rows()[i].id);
        EXPECT_EQ(back.rows()[i].erro, log.rows()[i].erro);
        EXPECT_EQ(back.rows()[i].solucao, log.rows()[i].solucao);
    }
}

TEST(ErrorLog, ALogNeverResetWritesNoFileAndTheDefaultFolderIsTheProgramFolder)
{
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    // With the current folder switched, a save without reset must not create the file there; the
    // folder is restored right after.
    QDir::setCurrent(dir.path());
    ErrorLog log;
    log.ESCREVE_ERRO(1, "A", "1", "e", "s");
    log.save();
    EXPECT_FALSE(QFile::exists(dir.filePath("LOG_ERROS.XML")));
    QDir::setCurrent(cwd);

    QTemporaryDir program;
    // reset() without a path uses the program folder; the test points that folder at a temporary
    // one and clears the setting again.
    setExecutableFolder(program.path());
    log.reset();
    setExecutableFolder(QString());
    EXPECT_TRUE(QFile::exists(program.filePath("LOG_ERROS.XML")));
    EXPECT_EQ(log.filePath(), QDir(program.path()).filePath("LOG_ERROS.XML"));
}

TEST(ErrorLog, AFailedSaveKeepsTheLastLogFileByteForByteAndSaysWhereAndWhy)
{
    QTemporaryDir dir;
    ErrorLog log;
    log.reset(dir.path());
    log.ESCREVE_ERRO(2, "UNIDADE ORCAMENTARIA", "(01) (02001)", "DENOMINAÇÃO INVÁLIDA", "S");
    log.save();
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    log.ESCREVE_ERRO(14, "EMPENHO", "0000123", "DATA", "S");
    // The fault hook makes safe_file fail with this reason, so save throws SafeFileError carrying
    // the path and the reason.
    safe_file::setFault([](const QString &) { return QStringLiteral("No space left on device"); });
    QString message;
    try {
        log.save();
    } catch (const SafeFileError &e) {
        message = e.message();
        EXPECT_EQ(e.path(), log.filePath());
        EXPECT_EQ(e.reason(), "No space left on device");
    }
    // The hook is cleared before the ASSERT below can end the test early, so it does not affect
    // later tests.
    safe_file::setFault({});
    EXPECT_TRUE(message.contains(log.filePath())) << message.toStdString();
    EXPECT_TRUE(message.contains("No space left on device")) << message.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    // Only the log remains in the folder, so the failed write left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"LOG_ERROS.XML"});
}

// The log file holds only what XML 1.0 allows in the code page it is read in: control
// characters of a code (a NUL, U+0001) and the code page's unassigned bytes become blanks,
// so an XML parser reads the file, and the file reads back.
TEST(ErrorLog, TheFileIsWellFormedWhateverTheRowsHold)
{
    QTemporaryDir dir;
    ErrorLog log;
    log.reset(dir.path());
    QString id = QStringLiteral("FORN");
    for (char16_t c : {u'\x00', u'\x01', u'\x1F', u'\x81', u'\x9D'})
        id += QChar(c);
    id += QStringLiteral("Ç & <x> \"'");
    log.ESCREVE_ERRO(31, "FORNECEDOR", id, QStringLiteral("NOME INVÁLIDO") + QChar(0x8F),
                     "LINHA 1\r\nLINHA\t2");
    log.save();
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char bad : {'\x00', '\x01', '\x1F', '\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        EXPECT_FALSE(bytes.contains(bad)) << int(bad);
    // The characters are blanked, not written as numeric character references, because XML 1.0
    // does not allow these references either.
    EXPECT_FALSE(bytes.contains("&#0;"));
    EXPECT_FALSE(bytes.contains("&#1;"));
    // The bytes are decoded as Windows-1252 before parsing.
    QXmlStreamReader xml(win1252::decode(bytes));
    int rows = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("ROW"))
            ++rows;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rows, 1);

    ErrorLog back;
    back.load(log.filePath());
    ASSERT_EQ(back.rows().size(), 1);
    // The five characters after "FORN" come back as five spaces.
    EXPECT_EQ(back.rows()[0].id, QStringLiteral("FORN     Ç & <x> \"'"));
    // The blank that replaced the character at the end of the error is not kept.
    EXPECT_EQ(back.rows()[0].erro, QStringLiteral("NOME INVÁLIDO"));
    // CR, LF and tab are kept, because XML allows them.
    EXPECT_EQ(back.rows()[0].solucao, QStringLiteral("LINHA 1\r\nLINHA\t2"));
}
