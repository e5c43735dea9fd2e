/*
 * Tests how directory codes such as "D", "TD" or "DA3" become folder paths, for a local
 * installation and for a server one, and how those paths are turned into local paths and database
 * locations. It also tests reading and writing keba.ini, TCEPIPARAM.ini and Compras.ini. The
 * ProductFolder fixture points the program's folder at a fresh temporary folder, so these ini
 * files are read and written there. TearDown resets that folder so the next test gets its usual
 * one.
 */
#include "core/compras_ini.h"
#include "core/product_paths.h"
#include "core/tcepi_params.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Only the year and the base data path are set and no server is named, so the code resolves down
// its local branch.
KebaIni::Settings local(const QString &base, const QString &ano = "2012")
{
    KebaIni::Settings s;
    s.ano = ano;
    s.caminhoBaseDados = base;
    return s;
}

// The server's OS name is compared case by case: with "LINUX" the server paths get forward
// slashes, while with "linux" the trailing backslash stays (see the "server B" cases).
KebaIni::Settings server(const QString &so = "LINUX")
{
    KebaIni::Settings s;
    s.ano = "2012";
    s.servidor = "srv";
    s.soServidor = so;
    s.caminhoBaseDados = "/dados/";
    s.diretorioServidor = "\\\\srv\\keba_8\\cidades\\x\\";
    return s;
}

// Points the program's folder at a temporary one holding the given keba.ini.
class ProductFolder : public ::testing::Test
{
protected:
    // An empty folder passed in TearDown falls back to TCEPI_HOME or the application's folder, as
    // ExecutableFolderCanBeSet shows.
    void SetUp() override { setExecutableFolder(home.path()); }
    void TearDown() override { setExecutableFolder({}); }

    void writeKeba(const QByteArray &text)
    {
        QFile file(home.filePath("keba.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A Linux installation: the data of city X under <home>/KEBA_8/CIDADES/X/.
    QString base() const { return home.path() + "/KEBA_8/CIDADES/X/"; }
    void writeLinuxKeba()
    {
        // The lines end in CRLF, and the DLL key is read back by KebaIni().dll().
        writeKeba("[KEBA]\r\nAno=2012\r\nDLL=fbclient.dll\r\nCaminho_Base_Dados=" +
                  base().toUtf8() + "\r\n");
        // Only the year folder is made, because CaminhoPorCodigo creates one level at most; with
        // it in place, "DE" can create EXPORTA below it.
        ASSERT_TRUE(QDir().mkpath(base() + "ARQ2012"));
    }

    QTemporaryDir home;
};

} // namespace

TEST(ProductPaths, DirectoryCodes)
{
    struct Case {
        const char *name;
        KebaIni::Settings settings;
        const char *code, *path, *creates;
    };
    // Codes are matched regardless of case ("bk", "td", "da"). The part of the base before the
    // KEBA_8 marker is kept and the marker is written in upper case, so "c:\keba_8\..." with "TD"
    // gives "c:\KEBA_8\TABDEF\". A digit shifts the year back, from 2012 to 2009 for "DA3" and to
    // 2008 for "B4A", and a bare "A" shifts it back by one. An unknown code gives TABDEF locally
    // but an empty path on a server.
    const Case cases[] = {
        {"local D", local("C:\\KEBA_8\\CIDADES\\X\\"), "D", "C:\\KEBA_8\\CIDADES\\X\\ARQ2012\\",
         ""},
        {"local B", local("C:\\KEBA_8\\CIDADES\\X\\"), "B", "C:\\KEBA_8\\CIDADES\\X\\ARQ2012\\",
         ""},
        {"local BK", local("C:\\KEBA_8\\CIDADES\\X\\"), "bk", "C:\\KEBA_8\\CIDADES\\X\\ARQ2012\\",
         ""},
        {"local TD", local("C:\\KEBA_8\\CIDADES\\X\\"), "TD", "C:\\KEBA_8\\TABDEF\\", ""},
        {"local td", local("C:\\KEBA_8\\CIDADES\\X\\"), "td", "C:\\KEBA_8\\TABDEF\\", ""},
        {"local EXE", local("C:\\KEBA_8\\CIDADES\\X\\"), "EXE", "C:\\KEBA_8\\", ""},
        {"local AP", local("C:\\KEBA_8\\CIDADES\\X\\"), "AP", "C:\\KEBA_8\\CIDADES\\X\\", ""},
        {"local unknown", local("C:\\KEBA_8\\CIDADES\\X\\"), "ZZ", "C:\\KEBA_8\\TABDEF\\", ""},
        {"lower-case marker", local("c:\\keba_8\\cidades\\x\\"), "TD", "c:\\KEBA_8\\TABDEF\\", ""},
        {"no marker", local("D:\\DADOS"), "TD", "D:\\DADOS\\TABDEF\\", ""},
        {"no marker, trailing separator", local("D:\\DADOS\\"), "TD", "D:\\DADOS\\TABDEF\\", ""},
        {"DA3", local("C:\\K\\"), "DA3", "C:\\K\\ARQ2009\\", ""},
        {"DA", local("C:\\K\\"), "da", "C:\\K\\ARQ2011\\", ""},
        {"BA2", local("C:\\K\\"), "BA2", "C:\\K\\ARQ2010\\", ""},
        {"B4A", local("C:\\K\\"), "B4A", "C:\\K\\ARQ2008\\", ""},
        {"local DE", local("C:\\K\\"), "DE", "C:\\K\\ARQ2012\\EXPORTA\\",
         "C:\\K\\ARQ2012\\EXPORTA\\"},
        {"local BKAB", local("C:\\K\\"), "BKAB", "C:\\K\\ARQ2012\\BCK\\", "C:\\K\\ARQ2012\\BCK\\"},
        {"local RTM", local("C:\\K\\"), "RTM", "C:\\K\\RTM\\", "C:\\K\\RTM\\"},
        {"empty ini", local(""), "D", "ARQ2012\\", ""},
        {"empty ini, no year", local("", ""), "D", "ARQ\\", ""},
        {"Linux base", local("/srv/keba/KEBA_8/CIDADES/X/"), "D",
         "/srv/keba/KEBA_8/CIDADES/X/ARQ2012\\", ""},
        {"Linux TD", local("/srv/keba/KEBA_8/CIDADES/X/"), "TD", "/srv/keba/KEBA_8\\TABDEF\\", ""},
        {"server B, LINUX", server(), "B", "srv:/dados/ARQ2012/", ""},
        {"server B, linux", server("linux"), "B", "srv:/dados/ARQ2012\\", ""},
        {"server D", server(), "d", "\\\\srv\\keba_8\\cidades\\x\\ARQ2012\\", ""},
        {"server DA2", server(), "DA2", "\\\\srv\\keba_8\\cidades\\x\\ARQ2010\\", ""},
        {"server BA", server(), "BA", "srv:/dados/ARQ2011/", ""},
        {"server TD, blank TABDEF folder", server(), "TD", "\\\\srv\\KEBA_8\\TABDEF\\", ""},
        {"server TB", server(), "TB", "srv:/dados//TABDEF/", ""},
        {"server BKT", server(), "BKT", "/dados/ARQ2012/TEMP/", ""},
        {"server BKA", server(), "BKA", "/dados/ARQ2011/", ""},
        {"server TPB", server(), "TPB", "/dados/ARQ2012/TEMP/",
         "\\\\srv\\keba_8\\cidades\\x\\ARQ2012\\TEMP\\"},
        {"server EXE", server(), "EXE", "\\\\srv\\KEBA_8\\", ""},
        {"server unknown", server(), "ZZ", "", ""},
    };
    // Both the path and the folder the code asks to create are checked, and each failure is
    // labelled with the case name.
    for (const Case &c : cases) {
        const DirectoryResolution r = resolveDirectoryCode(c.settings, c.code);
        EXPECT_EQ(r.path, QString(c.path)) << c.name;
        EXPECT_EQ(r.folderToCreate, QString(c.creates)) << c.name;
    }
}

TEST(ProductPaths, ServerTableDefinitionsOnTheirOwnServer)
{
    KebaIni::Settings s = server("WINDOWS");
    s.servidorTabdef = "tab";
    s.caminhoBaseDadosTabdef = "C:\\KEBA_8\\";
    s.diretorioServidorTabdef = "  ";
    // "TB" joins the table server's name with its base path. Because the table directory is blank
    // (only spaces), "TD" uses the main server's directory up to its KEBA_8 marker.
    EXPECT_EQ(resolveDirectoryCode(s, "TB").path, "tab:C:\\KEBA_8\\TABDEF\\");
    EXPECT_EQ(resolveDirectoryCode(s, "TD").path, "\\\\srv\\KEBA_8\\TABDEF\\");
    s.diretorioServidorTabdef = "\\\\tab\\Keba_8\\";
    // Once the table directory is set, its own prefix "\\tab\" is kept and its marker is written
    // in upper case.
    EXPECT_EQ(resolveDirectoryCode(s, "TD").path, "\\\\tab\\KEBA_8\\TABDEF\\");
}

TEST(ProductPaths, YearArithmeticNeedsANumber)
{
    // A non-numeric year throws once a code asks for year arithmetic, and so does a non-numeric
    // shift such as "X" in "DAX".
    EXPECT_THROW(resolveDirectoryCode(local("C:\\K\\", "abc"), "DA"), ProductPathError);
    EXPECT_THROW(resolveDirectoryCode(local("C:\\K\\"), "DAX"), ProductPathError);
    // The codes the program uses never convert the year.
    EXPECT_EQ(resolveDirectoryCode(local("C:\\K\\", "abc"), "D").path, "C:\\K\\ARQabc\\");
}

TEST(ProductPaths, LocalPath)
{
    // Backslashes become slashes, and "/\" collapses to a single separator: "/srv/x/\TABDEF\"
    // gives "/srv/x/TABDEF/".
    EXPECT_EQ(localPath("/srv/keba/KEBA_8/CIDADES/X/ARQ2012\\"),
              "/srv/keba/KEBA_8/CIDADES/X/ARQ2012/");
    EXPECT_EQ(localPath("/srv/x/\\TABDEF\\"), "/srv/x/TABDEF/");
    EXPECT_EQ(localPath("ARQ\\"), "ARQ/");
}

TEST(ProductPaths, DatabaseLocation)
{
    const KebaIni::Settings linuxLocal = local("/srv/keba/KEBA_8/CIDADES/X/");
    // Locally the resolved folder is made a local path before the file name is appended.
    EXPECT_EQ(databaseLocation(linuxLocal, "KEBA2012.FDB", "D"),
              "/srv/keba/KEBA_8/CIDADES/X/ARQ2012/KEBA2012.FDB");
    // Only an upper-case "D" turns into "B"; in server mode that is the server's path.
    EXPECT_EQ(databaseLocation(server(), "KEBA2012.FDB", "D"), "srv:/dados/ARQ2012/KEBA2012.FDB");
    // "DA" becomes "BA", which is 2011 on the server, and the backslash stays because the server
    // OS is not "LINUX".
    EXPECT_EQ(databaseLocation(server("WINDOWS"), "KEBA2012.FDB", "DA"),
              "srv:/dados/ARQ2011\\KEBA2012.FDB");
    // A lower-case "d" is not turned into "B", so it resolves to the UNC directory.
    EXPECT_EQ(databaseLocation(server(), "KEBA2012.FDB", "d"),
              "\\\\srv\\keba_8\\cidades\\x\\ARQ2012\\KEBA2012.FDB");
    // A code without "D" is used unchanged.
    EXPECT_EQ(databaseLocation(server(), "TABDEF.FDB", "TB"), "srv:/dados//TABDEF/TABDEF.FDB");
}

TEST_F(ProductFolder, ExecutableFolderCanBeSet)
{
    // A folder that was set wins and gets a trailing slash. Then TCEPI_HOME is used, and last the
    // application's own folder.
    EXPECT_EQ(executableFolder(), home.path() + "/");
    setExecutableFolder({});
    qputenv("TCEPI_HOME", "/opt/tcepi");
    EXPECT_EQ(executableFolder(), "/opt/tcepi/");
    qunsetenv("TCEPI_HOME");
    EXPECT_EQ(executableFolder(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(ProductFolder, CaminhoPorCodigoReadsKebaIniAndCreatesFolders)
{
    writeLinuxKeba();
    // keba.ini is read from the program's folder on each call; the path keeps the backslash form
    // of the code's result.
    EXPECT_EQ(CaminhoPorCodigo("D"), base() + "ARQ2012\\");
    EXPECT_EQ(KebaIni().dll(), "fbclient.dll");

    EXPECT_EQ(CaminhoPorCodigo("DE"), base() + "ARQ2012\\EXPORTA\\");
    // "DE" created the EXPORTA folder on disk, and the repeated lower-case call succeeds with the
    // folder already present.
    EXPECT_TRUE(QDir(base() + "ARQ2012/EXPORTA").exists());
    EXPECT_EQ(CaminhoPorCodigo("de"), base() + "ARQ2012\\EXPORTA\\"); // already there

    // One level only: the year folder of 2013 does not exist, so its backup folder cannot be made.
    writeKeba("[KEBA]\r\nAno=2013\r\nCaminho_Base_Dados=" + base().toUtf8() + "\r\n");
    // FAIL fires only if no exception is thrown. The message names the folder with forward slashes
    // and gives the reason in Portuguese.
    try {
        CaminhoPorCodigo("BKAD");
        FAIL() << "no error";
    } catch (const ProductPathError &e) {
        EXPECT_EQ(e.message(), "Não é possível criar o diretório: " + base() +
                                   "ARQ2013/BCK/\nMotivo: o arquivo ou a pasta não existe");
    }
}

TEST_F(ProductFolder, MissingKebaIni)
{
    // With no keba.ini both the base and the year are empty, which leaves "ARQ\" and "\TABDEF\".
    EXPECT_EQ(CaminhoPorCodigo("D"), "ARQ\\");
    EXPECT_EQ(CaminhoPorCodigo("TD"), "\\TABDEF\\");
    EXPECT_EQ(KebaIni().blocoNotas(), "");
}

TEST_F(ProductFolder, BlocoNotasIsTheOnlyKeyWrittenToKebaIni)
{
    // The other modules' keys and comments must survive byte for byte.
    const QByteArray original = "[KEBA]\r\nAno=2012\r\n; other modules' keys\r\nX=1\r\n";
    writeKeba(original);
    KebaIni().setBlocoNotas("/usr/bin/gedit");
    EXPECT_EQ(KebaIni().blocoNotas(), "/usr/bin/gedit");
    KebaIni().setBlocoNotas("");
    QFile file(home.filePath("keba.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The key lands in a [TCEPI] section appended with CRLF, and clearing it writes an empty value
    // rather than removing the key.
    EXPECT_EQ(file.readAll(), original + "[TCEPI]\r\nBLOCO_NOTAS=\r\n");
}

TEST_F(ProductFolder, TcepiParamsLiveInTheDataFolder)
{
    writeLinuxKeba();
    // The parameters file sits in the year folder and is joined with a forward slash.
    EXPECT_EQ(TcepiParams::defaultPath(), base() + "ARQ2012/TCEPIPARAM.ini");
    TcepiParams params;
    // With no file yet, every text value is empty and licitacao reads false.
    EXPECT_EQ(params.caminho(), "");
    EXPECT_EQ(params.unidade(), "");
    EXPECT_FALSE(params.usaLicitacao());
    params.setCaminho("/home/contador/sagres/");
    params.setUnidade("123");
    params.setEnteTrans("9");
    params.setCamRecExtra("2");
    params.setCamDepExtra("4");
    params.setLicitacao("1");
    // The setters write to the file at once, so a new instance reads the values back. A licitacao
    // of "1", kept under [pcepi], reads as true.
    EXPECT_TRUE(QFile::exists(base() + "ARQ2012/TCEPIPARAM.ini"));
    const TcepiParams again;
    EXPECT_EQ(again.caminho(), "/home/contador/sagres/");
    EXPECT_EQ(again.unidade(), "123");
    EXPECT_EQ(again.enteTrans(), "9");
    EXPECT_EQ(again.camRecExtra(), "2");
    EXPECT_EQ(again.camDepExtra(), "4");
    EXPECT_TRUE(again.usaLicitacao());
    EXPECT_EQ(again.file().readString("pcepi", "licitacao"), "1");
}

TEST_F(ProductFolder, PnlErroPercent)
{
    struct Case {
        const char *stored;
        int percent;
    };
    // The cases run in order on one instance: the missing case comes first, before anything is
    // stored. An empty value, "99" or "abc" gives 70, while "40" is kept.
    const Case cases[] = {{nullptr, 70}, {"", 70}, {"99", 70}, {"40", 40}, {"abc", 70}};
    TcepiParams params(home.filePath("TCEPIPARAM.ini"));
    for (const Case &c : cases) {
        if (c.stored)
            params.setPnlErro(c.stored);
        EXPECT_EQ(params.pnlErroPercent(), c.percent) << (c.stored ? c.stored : "missing");
    }
}

TEST_F(ProductFolder, ComprasOpc)
{
    ComprasIni compras;
    // Compras.ini lives in the program's folder.
    EXPECT_EQ(compras.file().fileName(), home.filePath("Compras.ini"));
    // With the key absent the default passed in is returned. setOpc persists, so a new instance
    // reads 2.
    EXPECT_EQ(compras.opc(1), 1);
    compras.setOpc(2);
    EXPECT_EQ(ComprasIni().opc(1), 2);
    IniFile(home.filePath("Compras.ini")).writeString("FrmPesqDestino", "OPC", "x");
    // A non-numeric OPC under [FrmPesqDestino] falls back to the default.
    EXPECT_EQ(ComprasIni().opc(1), 1);
}
