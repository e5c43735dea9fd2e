/*
 * Tests IniFile on files in a temporary folder: the reading rules, writes that change only the
 * line concerned, creating a missing file, finding a file name in another case, and the errors
 * raised when a write cannot be made. The fixture's put writes raw bytes and bytes reads them
 * back, so every test compares exact contents, line ends and encoding included.
 */
#include "core/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("keba.ini")) const
    {
        return dir.filePath(name);
    }

    void put(const QByteArray &bytes, const QString &name = QStringLiteral("keba.ini")) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file reads as <missing>, which differs from every expected content, the empty one
    // included.
    QByteArray bytes(const QString &name = QStringLiteral("keba.ini")) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

// Each line feeds one reading rule below: a comment, a duplicate Ano, a padded key and value,
// quoted values, an unmatched quote, a line with no equals sign, a second section named keba in
// other case, and a non-ASCII byte read as Windows-1252.
const QByteArray kKeba = "; written by the installer\r\n"
                         "[KEBA]\r\n"
                         "Ano=2012\r\n"
                         "  servidor  =  srv01  \r\n"
                         "Caminho_Base_Dados=\"C:\\KEBA_8\\CIDADES\\X\\\"\r\n"
                         "Quoted1='  a b  '\r\n"
                         "Odd=\"abc'\r\n"
                         "Ano=1999\r\n"
                         "Empty=\r\n"
                         "nameonly\r\n"
                         "\r\n"
                         "[Outro]\r\n"
                         "Ano=2000\r\n"
                         "Nome=Jo\xE3o\r\n"
                         "[keba]\r\n"
                         "Extra=ignored\r\n";

} // namespace

TEST_F(IniFileTest, ReadsLikeTheWindowsProfileApi)
{
    put(kKeba);
    const IniFile ini(path());
    struct Case {
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        {"KEBA", "Ano", "2012"},       // first of duplicate keys
        {"keba", "ANO", "2012"},       // names without regard to case
        {"KEBA", "Servidor", "srv01"}, // blanks around key and value go
        {"KEBA", "Caminho_Base_Dados", "C:\\KEBA_8\\CIDADES\\X\\"}, // quotes go
        {"KEBA", "Quoted1", "  a b  "},                             // blanks inside quotes stay
        {"KEBA", "Odd", "\"abc'"},                                  // unmatched quotes stay
        {"KEBA", "Empty", ""},             // present but empty: not the default
        {"KEBA", "nameonly", "<default>"}, // a line without "=" is no key
        {"KEBA", "Extra", "<default>"},    // the first section of a name is used
        {"Outro", "Ano", "2000"},
        {"Outro", "Nome", "João"}, // Windows-1252
        {"Nada", "Ano", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), QString(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.readInteger("KEBA", "Ano", 0), 2012);
    // srv01 is no number, so the default comes back.
    EXPECT_EQ(ini.readInteger("KEBA", "Servidor", -1), -1);
    EXPECT_TRUE(ini.sectionExists("outro"));
    EXPECT_TRUE(ini.valueExists("KEBA", "empty"));
    // Extra lies in the second keba section, which is ignored.
    EXPECT_FALSE(ini.valueExists("KEBA", "Extra"));
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    // Reading a missing file throws nothing; every call gives its default.
    const IniFile ini(path("nothing.ini"));
    EXPECT_EQ(ini.readString("KEBA", "Ano", "x"), "x");
    EXPECT_EQ(ini.readInteger("KEBA", "Ano", 7), 7);
    EXPECT_FALSE(ini.sectionExists("KEBA"));
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLine)
{
    struct Case {
        const char *name;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
        const char *readBack = nullptr; // when it differs from the value written
    };
    // Only the value and its trailing blanks change, so "  servidor  =  srv01  " becomes "
    // servidor  =  novo"; each CR LF or LF inside a value becomes one blank, so "a\r\nb=c\nd" is
    // stored as "a b=c d".
    const Case cases[] = {
        {"existing key, CR LF, spelling and blanks kept", kKeba, "keba", "SERVIDOR", "novo",
         QByteArray(kKeba).replace("  servidor  =  srv01  ", "  servidor  =  novo")},
        {"new key after the section's last key, before the blank line",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a", "Novo", "v",
         "[A]\r\nx=1\r\nNovo=v\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in an empty last section without line end", "; c\n[A]", "A", "k", "v",
         "; c\n[A]\nk=v\n"},
        {"new section at the end, LF file stays LF", "[A]\nx=1", "B", "k", "São",
         "[A]\nx=1\n[B]\nk=S\xE3o\n"},
        {"line breaks in a value cannot add keys", "[A]\r\nx=1\r\n", "A", "x", "a\r\nb=c\nd",
         "[A]\r\nx=a b=c d\r\n", "a b=c d"},
        {"comments and unknown keys survive",
         "[A] ; note\r\n; keep\r\nk=old ; not a comment\r\nz=9\r\n", "A", "K", "new",
         "[A] ; note\r\n; keep\r\nk=new\r\nz=9\r\n"},
    };
    for (const Case &c : cases) {
        // Each case writes its file afresh and opens a new IniFile, so nothing carries over from
        // the case before.
        put(c.before);
        IniFile ini(path());
        ini.writeString(c.section, c.key, c.value);
        EXPECT_EQ(bytes(), c.after) << c.name;
        EXPECT_EQ(ini.readString(c.section, c.key), QString(c.readBack ? c.readBack : c.value))
            << c.name;
    }
}

TEST_F(IniFileTest, WriteCreatesAMissingFileWithWindowsLineEnds)
{
    IniFile ini(path("TCEPIPARAM.ini"));
    // The first write creates the file with CR LF ends; the second adds its key after the first in
    // the same section.
    ini.writeString("PCEPI", "CAMINHO", "/saida/");
    ini.writeInteger("PCEPI", "PNLERRO", 40);
    EXPECT_EQ(bytes("TCEPIPARAM.ini"), "[PCEPI]\r\nCAMINHO=/saida/\r\nPNLERRO=40\r\n");
    // Nothing but the file itself is left in the folder (no temporary copy).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"TCEPIPARAM.ini"});
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFailsLoudly)
{
    IniFile ini(path("nao/existe.ini"));
    // With no folder the write throws instead of losing the value quietly.
    EXPECT_THROW(ini.writeString("A", "k", "v"), IniFileError);
}

TEST_F(IniFileTest, FileNameMatchedWithoutRegardToCase)
{
    put("[KEBA]\r\nAno=2012\r\n", "KEBA.INI");
    IniFile ini(path("keba.ini"));
    EXPECT_EQ(ini.readString("KEBA", "Ano"), "2012");
    // The write goes to the existing KEBA.INI, and no lower-case copy appears.
    ini.writeString("KEBA", "Ano", "2013");
    EXPECT_EQ(bytes("KEBA.INI"), "[KEBA]\r\nAno=2013\r\n");
    EXPECT_FALSE(QFile::exists(path("keba.ini")));
}

TEST_F(IniFileTest, AnUnreadableFileIsNeverReplaced)
{
    put("[KEBA]\r\nAno=2012\r\n");
    QFile::setPermissions(path(), QFileDevice::WriteOwner);
    QFile probe(path());
    // A user who can still read, such as root, cannot run this test.
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files without read permission";
    IniFile ini(path());
    EXPECT_EQ(ini.readString("KEBA", "Ano", "none"), "none");
    // The write refuses rather than replacing a file it could not read; the bytes stay as they
    // were.
    EXPECT_THROW(ini.writeString("KEBA", "Ano", "2013"), IniFileError);
    // Read permission comes back so bytes can read the file and the folder can be removed.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), "[KEBA]\r\nAno=2012\r\n");
}

// A write that cannot be made says "gravar", names the file and gives the system's reason
// in Portuguese: a folder in the file's place, a missing folder, a file in the folder's place.
TEST_F(IniFileTest, ARefusedWriteNamesTheFileAndTheSystemsReason)
{
    // TCEPIPARAM.ini becomes a folder, and put makes keba.ini a file, so keba.ini/Compras.ini has
    // a file where a folder should be.
    ASSERT_TRUE(QDir().mkpath(path("TCEPIPARAM.ini") + "/x"));
    put("");
    const struct {
        QString file;
        const char *reason;
    } cases[] = {
        {path("TCEPIPARAM.ini"), "o caminho é uma pasta, não um arquivo"},
        {path("nao/existe.ini"), "o arquivo ou a pasta não existe"},
        {path() + "/Compras.ini", "uma parte do caminho não é uma pasta"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString message;
        try {
            IniFile(c.file).writeString("PCEPI", "CAMINHO", "/tmp/");
        } catch (const IniFileError &e) {
            message = e.message();
        }
        EXPECT_TRUE(
            message.startsWith("Não foi possível gravar o arquivo " + c.file + "\nMotivo: "))
            << message.toStdString();
        // The reason is the text after Motivo: up to the next line feed.
        EXPECT_EQ(message.section("Motivo: ", 1).section('\n', 0, 0), QString::fromUtf8(c.reason))
            << message.toStdString();
    }
}
