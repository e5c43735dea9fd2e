/*
 * Checks ClientDatasetXml against data packets built in memory and on disk. It covers the code
 * page chosen with and without a declaration, dropped change-log rows, and each field type written
 * and read back. It also covers the Portuguese messages for unusable paths and damaged files,
 * writing in pieces that gives the same bytes as one write, a writer that keeps the old file
 * unless finished, and blanking characters XML 1.0 forbids. Each test builds its own packet or
 * temporary folder, so they share no state.
 */
#include "database/client_dataset_xml.h"
#include "core/decimal.h"
#include "support/fifo_watchdog.h"
#include "support/qstring_print.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

TEST(ClientDatasetXml, ReadsWindows1252WithoutDeclarationAndSkipsChangeLogRows)
{
    // The rows with RowState 1 ("old") and 2 ("gone") are dropped. RowState 4, RowState 8 and a
    // row with no RowState are kept, so five ROW elements give three rows.
    const QByteArray bytes =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"8\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/>"
        "<FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS CHANGE_LOG=\"1 0 4 2 3 8\" LCID=\"1046\"/><INDEXDEFS/></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" CODIGO=\"100  \" DESCRICAO=\"CONSIGNA\xC7\xD5"
        "ES &amp; &#13;x\" N=\"7\"/>\n"
        "<ROW RowState=\"1\" CODIGO=\"old\"/>"
        "<ROW RowState=\"8\" CODIGO=\"new\"/>"
        "<ROW RowState=\"2\" CODIGO=\"gone\"/>"
        "<ROW CODIGO=\"plain\" Extra=\"ignored\"/></ROWDATA></DATAPACKET>";
    // With no encoding in the declaration, the bytes are read as Windows-1252. The test expects
    // "CONSIGNAÇÕES" from them.
    const XmlPacket p = ClientDatasetXml::read(bytes);
    ASSERT_EQ(p.fields.size(), 3);
    EXPECT_EQ(p.fields[0].subtype, "FixedChar");
    // The name is looked up without regard to case: "descricao" finds DESCRICAO at index 1.
    EXPECT_EQ(p.fieldIndex("descricao"), 1);
    ASSERT_EQ(p.rows.size(), 3);
    // The FixedChar value "100  " comes back with its trailing blanks trimmed.
    EXPECT_EQ(p.rows[0][0].toString(), "100");
    // Both &amp; and the character reference &#13; are decoded into the text.
    EXPECT_EQ(p.rows[0][1].toString(), "CONSIGNAÇÕES & \rx");
    EXPECT_EQ(p.rows[0][2], QVariant(7));
    EXPECT_EQ(p.rows[1][0].toString(), "new");
    EXPECT_FALSE(p.rows[1][1].isValid()); // an absent attribute is NULL
    EXPECT_EQ(p.rows[2][0].toString(), "plain");
}

TEST(ClientDatasetXml, HonoursAUtf8Declaration)
{
    const QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"D\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS>"
        "<PARAMS/></METADATA><ROWDATA><ROW D=\"Ação\"/></ROWDATA></DATAPACKET>";
    // Once UTF-8 is declared, the literal's UTF-8 bytes decode as "Ação" rather than byte by byte
    // in the code page.
    EXPECT_EQ(ClientDatasetXml::read(bytes).rows.at(0).at(0).toString(), "Ação");
}

TEST(ClientDatasetXml, WritesOneLineInWindows1252AndReadsEveryTypeBack)
{
    XmlPacket p;
    // The fixed field's fourth argument comes back as its decimals, as the read-back checks.
    p.fields = {XmlPacketField("SEQ", "i4"),
                XmlPacketField("STATUS", "string", 1, 0, "FixedChar"),
                XmlPacketField("VALOR", "fixed", 15, 2),
                XmlPacketField("DATA", "date"),
                XmlPacketField("QUANDO", "dateTime"),
                XmlPacketField("ATIVO", "boolean"),
                XmlPacketField("TAXA", "r8"),
                XmlPacketField("SOLUCAO", "bin.hex", 0, 0, "Text")};
    const QDateTime when(QDate(2012, 3, 15), QTime(10, 20, 30, 450));
    // The second row is all NULL except a false boolean and a character the code page lacks.
    p.rows = {{1, "E", QVariant::fromValue(Decimal(-123405, 2)), QDate(2012, 2, 29), when, true,
               1.5, "Nº 1 <a & \"b\">\r\nlinha 2 €"},
              {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, QVariant(),
               QString("中")}};
    const QByteArray bytes = ClientDatasetXml::write(p);
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains("encoding"));
    EXPECT_FALSE(bytes.contains("RowState"));
    EXPECT_TRUE(bytes.contains("N\xBA 1")); // "º" as its Windows-1252 byte
    // Decimal(-123405, 2) means -1234.05, which is written with exactly two decimals.
    EXPECT_TRUE(bytes.contains("VALOR=\"-1234.05\""));
    // Dates are written as yyyymmdd: the leap day 2012-02-29 gives 20120229.
    EXPECT_TRUE(bytes.contains("DATA=\"20120229\""));

    const XmlPacket back = ClientDatasetXml::read(bytes);
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.fields.at(2).decimals, 2);
    EXPECT_EQ(back.rows[0][0], QVariant(1));
    EXPECT_EQ(back.rows[0][1].toString(), "E");
    EXPECT_EQ(back.rows[0][2].value<Decimal>(), Decimal(-123405, 2));
    EXPECT_EQ(back.rows[0][3].toDate(), QDate(2012, 2, 29));
    // The 450 milliseconds of the date-time survive the round trip.
    EXPECT_EQ(back.rows[0][4].toDateTime(), when);
    EXPECT_EQ(back.rows[0][5], QVariant(true));
    EXPECT_EQ(back.rows[0][6].toDouble(), 1.5);
    EXPECT_EQ(back.rows[0][7].toString(), "Nº 1 <a & \"b\">\r\nlinha 2 €");
    EXPECT_FALSE(back.rows[1][0].isValid());
    EXPECT_EQ(back.rows[1][5], QVariant(false));
    EXPECT_EQ(back.rows[1][7].toString(), "中"); // outside the code page: kept as a reference
}

// A file that cannot be read or written is reported with the system's reason in Portuguese:
// a table that is missing, a packet written (whole or in pieces) under a name whose folder
// is a file.
TEST(ClientDatasetXml, FileErrorsAreReported)
{
    QTemporaryDir dir;
    // An empty regular file is made here, so that a path below it has a file where a folder should
    // be.
    const QString blocked = dir.filePath("file");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Returns the thrown message, or a marker when nothing is thrown, so a missing error fails the
    // comparison with a readable value.
    const auto messageOf = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const ClientDatasetXmlError &e) {
            return e.message();
        }
        return QStringLiteral("<not thrown>");
    };
    const QString inFile = blocked + "/x.xml";
    EXPECT_EQ(messageOf([&] { ClientDatasetXml::writeFile(inFile, XmlPacket{}); }),
              "Não foi possível gravar o arquivo " + inFile +
                  "\nMotivo: uma parte do caminho não é uma pasta");
    // The writer's constructor opens the file and throws at once. Its message differs in form from
    // writeFile's.
    EXPECT_EQ(messageOf([&] { ClientDatasetXmlWriter writer(inFile, {}); }),
              "Não foi possível gravar " + inFile + ": uma parte do caminho não é uma pasta");
    const QString missing = dir.filePath("missing.xml");
    EXPECT_EQ(messageOf([&] { ClientDatasetXml::readFile(missing); }),
              "Não foi possível abrir " + missing + ": o arquivo ou a pasta não existe");
    // A pipe at a court table's or the error log's path is refused without waiting for a
    // writer, a folder there named as what it is.
    const QString pipe = dir.filePath("TABELA.XML");
    // A named pipe at a table's path. Opening it for reading would block until some writer opens
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    {
        FifoWatchdog watchdog(pipe, std::chrono::seconds(5));
        EXPECT_EQ(messageOf([&] { ClientDatasetXml::readFile(pipe); }),
                  "Não foi possível abrir " + pipe +
                      ": o caminho é um pipe (FIFO), não um arquivo comum");
        // stop() returning true is taken to mean the read blocked on the pipe.
        EXPECT_FALSE(watchdog.stop()) << "the read waited on the pipe";
    }
    EXPECT_EQ(messageOf([&] { ClientDatasetXml::readFile(dir.path()); }),
              "Não foi possível abrir " + dir.path() + ": o caminho é uma pasta, não um arquivo");
    // A truncated document and a root other than DATAPACKET are both errors.
    EXPECT_THROW(ClientDatasetXml::read("<DATAPACKET><ROW"), ClientDatasetXmlError);
    EXPECT_THROW(ClientDatasetXml::read("<other/>"), ClientDatasetXmlError);

    XmlPacket p;
    p.fields = {XmlPacketField("A", "string", 10)};
    p.rows = {{"x"}};
    // A plain write and read in the same folder succeed, so the failures above come from the paths
    // alone.
    ClientDatasetXml::writeFile(dir.filePath("ok.xml"), p);
    EXPECT_EQ(ClientDatasetXml::readFile(dir.filePath("ok.xml")).rows.size(), 1);
}

TEST(ClientDatasetXml, ALargePacketWrittenInPiecesIsTheSameFile)
{
    XmlPacket p;
    p.fields = {XmlPacketField("SEQ", "i4"), XmlPacketField("HISTORICO", "string", 200),
                XmlPacketField("VALOR", "fixed", 15, 2)};
    // Enough rows for several pieces, with characters of the code page and outside it.
    for (int i = 0; i < 30000; ++i)
        p.rows.append({i, QStringLiteral("Lançamento nº %1 <€> 中 ").arg(i).repeated(2),
                       QVariant::fromValue(Decimal(i * 7 - 50000, 2))});
    // The loop's decimals run from -500.00 (i = 0) to 1599.93 (i = 29999), so signs and digits
    // vary.
    QTemporaryDir dir;
    const QString path = dir.filePath("pieces.xml");
    // This overload takes the fields, a row count and a callback giving row i, so no whole packet
    // is needed.
    ClientDatasetXml::writeFile(path, p.fields, int(p.rows.size()),
                                [&p](int row) -> const QVariantList & { return p.rows.at(row); });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Written in pieces, the file must be byte for byte what the single write produces.
    EXPECT_EQ(file.readAll(), ClientDatasetXml::write(p));
    EXPECT_EQ(ClientDatasetXml::readFile(path).rows.size(), 30000);
}

TEST(ClientDatasetXml, AWriterLeftUnfinishedKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.xml");
    XmlPacket old;
    old.fields = {XmlPacketField("SEQ", "i4")};
    old.rows = {{7}};
    // The old file holds one row, 7. Every later read checks whether it was replaced.
    ClientDatasetXml::writeFile(path, old);
    {
        ClientDatasetXmlWriter writer(path, {XmlPacketField("SEQ", "i4"), XmlPacketField("NOME", "string", 20)});
        for (int i = 0; i < 100000; ++i) // several megabytes already on their way to disk
            writer.addRow({i, QStringLiteral("linha %1").arg(i)});
        // rowCount counts the rows added. It is checked before the writer is dropped without
        // finish().
        EXPECT_EQ(writer.rowCount(), 100000);
    } // dropped, as when the statement that feeds it fails
    const XmlPacket back = ClientDatasetXml::readFile(path);
    ASSERT_EQ(back.rows.size(), 1);
    EXPECT_EQ(back.rows[0][0], QVariant(7));

    // Only finish() replaces the file at the path, here with the single row 8.
    ClientDatasetXmlWriter writer(path, old.fields);
    writer.addRow({8});
    writer.finish();
    EXPECT_EQ(ClientDatasetXml::readFile(path).rows.at(0).at(0), QVariant(8));
}

// A damaged file says which file it is: with many court tables, the parser's words alone
// send nobody to the right one.
TEST(ClientDatasetXml, ADamagedFileIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TCEPI_FONTE_RECURSO.XML");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    try {
        ClientDatasetXml::readFile(path);
        ADD_FAILURE() << "an empty file was read";
    } catch (const ClientDatasetXmlError &e) {
        // The message puts "Arquivo", the path and the line before the parser's own text.
        EXPECT_EQ(e.message(),
                  "Arquivo " + path + ": XML inválido (linha 1): Premature end of document.");
    }
}

// Attribute values hold only what XML 1.0 allows: control characters of a code, lone
// surrogates and the code page's unassigned characters become blanks; tab, line feed and
// carriage return are kept as references.
TEST(ClientDatasetXml, WritesOnlyWhatXmlAllows)
{
    XmlPacket p;
    p.fields = {XmlPacketField("A", "string", 40)};
    QString value = QStringLiteral("a");
    // Seven characters XML 1.0 does not allow here: three control codes, two code page gaps, a
    // lone surrogate and U+FFFE. Each becomes one blank, hence the seven spaces after "a".
    for (char16_t c : {u'\x00', u'\x01', u'\x0B', u'\x81', u'\x90', u'\xD800', u'\xFFFE'})
        value += QChar(c);
    // Tab, line feed and carriage return are kept. 0x7F is allowed and is written as its raw byte.
    value += QStringLiteral("\t\n\rz\x7F");
    p.rows = {{value}};
    const QByteArray bytes = ClientDatasetXml::write(p);
    EXPECT_TRUE(bytes.contains("A=\"a       &#9;&#10;&#13;z\x7F\"")) << bytes.toStdString();
    // Reading decodes the references back, so the blanks and the three control characters return
    // as text.
    EXPECT_EQ(ClientDatasetXml::read(bytes).rows.value(0).value(0).toString(),
              QStringLiteral("a       \t\n\rz\x7F"));
}
