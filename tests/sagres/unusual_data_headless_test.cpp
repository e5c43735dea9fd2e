#include "demo/demo_court_tables.h"
#include "demo/demo_data_generator.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The demo year changed as a municipality's database differs from it, run by the headless
// programs as a user runs them: what the court's files and the annexes' exports hold must
// not change with it.
namespace
{

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct DemoYear {
    TestDatabase db;
    QTemporaryDir tables, home;

    DemoYear()
    {
        DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
        DemoCourtTables::writeTo(tables.path());
    }

    // Runs a headless program on the year (the fixture's own connection detached first).
    int run(const char *program, const QStringList &arguments)
    {
        db.release();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TCEPI_HOME", home.path());
        process.setProcessEnvironment(environment);
        process.start(program, QStringList{"--db", db.location()} + arguments);
        if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    // December's 43 files in a folder, by name.
    QMap<QString, QByteArray> december(const QString &folder)
    {
        EXPECT_EQ(run(TCEPI_SAGRES_GENERATE, {"--tables", tables.path(), "--month", "12", "--out",
                                              folder, "--unit", "201001"}),
                  0);
        QMap<QString, QByteArray> files;
        for (const QFileInfo &file : QDir(folder).entryInfoList({"*.txt"}, QDir::Files))
            files.insert(file.fileName(), readBytes(file.filePath()));
        return files;
    }
};

} // namespace

// The unused side of every posting NULL instead of 0, and the commitments, cash-book
// movements and decrees of the year's last day late in the evening: December's files are
// those of the tidy year, byte for byte.
TEST(UnusualDataHeadless, NullSidesAndLateTimesChangeNoneOfDecembersFiles)
{
    DemoYear year;
    QTemporaryDir tidy, changed;
    const QMap<QString, QByteArray> before = year.december(tidy.path());
    ASSERT_EQ(before.size(), 43);
    ASSERT_FALSE(before.value("201001122012LancamentoContabil.txt").isEmpty());

    year.db.exec("UPDATE CONDIA SET DEBIT = NULL WHERE DEBIT = 0");
    year.db.exec("UPDATE CONDIA SET CREDI = NULL WHERE CREDI = 0");
    ASSERT_GT(year.db.exec("UPDATE DESPES SET DATAE = CAST('2012-12-31 23:59:59' AS TIMESTAMP) "
                           "WHERE CAST(DATAE AS DATE) = '2012-12-31'"),
              0);
    year.db.exec("UPDATE ORDCAI SET DTLAN = CAST('2012-12-31 23:59:59' AS TIMESTAMP) WHERE "
                 "CAST(DTLAN AS DATE) = '2012-12-31'");
    year.db.exec("UPDATE CADDECRETO SET DTLAN = CAST('2012-12-31 23:59:59' AS TIMESTAMP) WHERE "
                 "CAST(DTLAN AS DATE) = '2012-12-31'");
    const QMap<QString, QByteArray> after = year.december(changed.path());
    ASSERT_EQ(after.keys(), before.keys());
    for (const QString &name : before.keys())
        EXPECT_TRUE(after.value(name) == before.value(name)) << name.toStdString();
}

// Suppliers' names typed with a tab and line breaks: annex IX's text export of December is
// the one of the names with blanks in their place, line for line.
TEST(UnusualDataHeadless, NamesWithControlCharactersKeepTheAnnexTextExportsLines)
{
    DemoYear year;
    QTemporaryDir out;
    const auto exportIX = [&](const QString &name) {
        const QString path = QDir(out.path()).filePath(name);
        EXPECT_EQ(year.run(TCEPI_ANNEX_BENCHMARK,
                           {"--annex", "IX", "--month", "12", "--out", path, "--repeat", "1"}),
                  0);
        return readBytes(path);
    };
    year.db.exec("UPDATE DESFOR SET NOME = 'A' || ASCII_CHAR(9) || SUBSTRING(NOME FROM 1 FOR 20) "
                 "|| ASCII_CHAR(13) || ASCII_CHAR(10) || 'B'");
    const QByteArray typed = exportIX("typed.txt");
    year.db.exec("UPDATE DESFOR SET NOME = REPLACE(REPLACE(REPLACE(NOME, ASCII_CHAR(9), ' '), "
                 "ASCII_CHAR(13), ' '), ASCII_CHAR(10), ' ')");
    const QByteArray blanks = exportIX("blanks.txt");
    ASSERT_FALSE(blanks.isEmpty());
    EXPECT_EQ(typed.count('\n'), blanks.count('\n'));
    EXPECT_TRUE(typed == blanks);
}
