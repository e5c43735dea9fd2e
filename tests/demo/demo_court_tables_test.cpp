// The demo's court code tables: written as the product's other modules read them, and
// holding every court code that the demo year puts into the product's tables.
#include "demo/demo_court_tables.h"
#include "demo/demo_data_generator.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The values of one column of a table, as the court-code lookups index them.
QSet<QString> columnValues(const XmlPacket &packet, const QString &field)
{
    // The column is located once by name, and every row's cell is turned into a string so the set
    // compares directly with codes read from the database.
    const int column = packet.fieldIndex(field);
    QSet<QString> values;
    for (const QVariantList &row : packet.rows)
        values.insert(row.at(column).toString());
    return values;
}

// Writes all five tables to a temporary folder, then checks each file's bytes for the single-byte
// encoding and reads it back through ClientDatasetXml to compare fields and rows with the packet
// it came from.
TEST(DemoCourtTablesTest, WrittenTablesReadBackUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two levels below a fresh temporary directory, neither of which exists yet.
    const QString folder = dir.path() + "/KEBA_8/TABDEF";
    DemoCourtTables::writeTo(folder); // the folder is created

    const std::pair<QString, XmlPacket> tables[] = {
        {"TCEPI_FONTE_RECURSO_2010.XML", DemoCourtTables::fundingSources()},
        {"TCEPI_RECEITAORC_2010.XML", DemoCourtTables::budgetRevenue()},
        {"TCEPI_RECEITAEXT_2010.XML", DemoCourtTables::extraRevenue()},
        {"TCEPI_DESPESAEXT_2010.XML", DemoCourtTables::extraExpense()},
        {"TCEPI_SUBELEMDESP_2012.XML", DemoCourtTables::subElements()},
    };
    // Exactly five files: writeTo leaves nothing else in the folder.
    ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);
    for (const auto &[name, expected] : tables) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Windows-1252 without a declaration, as the product's other modules expect.
        EXPECT_FALSE(bytes.contains("encoding"));
        const int description = expected.fieldIndex("DESCRICAO");
        for (const QVariantList &row : expected.rows) {
            const QString text = row.at(description).toString();
            // Latin-1 and UTF-8 bytes differ only for a non-ASCII letter, e.g. "Transferência" has
            // ê as one byte in Latin-1 and two in UTF-8; only the first such description in each
            // table is checked, then the loop breaks.
            if (text.toLatin1() != text.toUtf8()) { // accented: one byte per letter
                EXPECT_TRUE(bytes.contains(text.toLatin1())) << text.toStdString();
                break;
            }
        }

        const XmlPacket read = ClientDatasetXml::readFile(file.fileName());
        ASSERT_EQ(read.fields.size(), expected.fields.size());
        // Each field comes back as a 256-wide string whatever the packet says, so only the name
        // and subtype are compared against the expected packet.
        for (int i = 0; i < read.fields.size(); ++i) {
            EXPECT_EQ(read.fields[i].name, expected.fields[i].name);
            EXPECT_EQ(read.fields[i].type, "string");
            EXPECT_EQ(read.fields[i].width, 256);
            EXPECT_EQ(read.fields[i].subtype, expected.fields[i].subtype);
        }
        EXPECT_EQ(read.rows, expected.rows);
        EXPECT_FALSE(read.rows.isEmpty());
    }
    // fileNames() lists five names, matching the five files written above.
    EXPECT_EQ(DemoCourtTables::fileNames().size(), 5);
}

TEST(DemoCourtTablesTest, DefaultTablesCarryTheCourtsRowsInOrder)
{
    // Each case gives a table's row count, its first and last code in column 0, and the last row's
    // description in column 1.
    struct Case
    {
        XmlPacket packet;
        int rows;
        QString first, last, lastDescription;
    };
    const Case cases[] = {
        {DemoCourtTables::fundingSources(), 12, "05", "99", "Outros"},
        {DemoCourtTables::extraRevenue(), 26, "10000010", "10000075",
         "Transferência para a Câmara"},
        {DemoCourtTables::extraExpense(), 27, "20000010", "20000076", "Outras transferências"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        // The count is asserted so that a wrong count ends the test before first() and last() are
        // compared.
        ASSERT_EQ(c.packet.rows.size(), c.rows);
        EXPECT_EQ(c.packet.fields[0].subtype, "FixedChar");
        EXPECT_EQ(c.packet.rows.first().at(0).toString(), c.first);
        EXPECT_EQ(c.packet.rows.last().at(0).toString(), c.last);
        EXPECT_EQ(c.packet.rows.last().at(1).toString(), c.lastDescription);
    }
    // Revenue and expense share the numbered lines' descriptions.
    const XmlPacket revenue = DemoCourtTables::extraRevenue();
    const XmlPacket expense = DemoCourtTables::extraExpense();
    for (int i = 1; i <= 25; ++i) {
        // mid(1) drops the first digit, so revenue 10000010 and expense 20000010 compare as
        // 0000010; rows 1 to 25 are paired, while row 0 and expense's 27th row stay out.
        EXPECT_EQ(revenue.rows[i].at(0).toString().mid(1), expense.rows[i].at(0).toString().mid(1));
        EXPECT_EQ(revenue.rows[i].at(1), expense.rows[i].at(1));
    }
    EXPECT_EQ(revenue.rows[5].at(1).toString(), "Consignações - Outras");
}

TEST(DemoCourtTablesTest, SubElementsAreUniqueAndOrderedByElementThenSub)
{
    const XmlPacket packet = DemoCourtTables::subElements();
    QString previous;
    for (const QVariantList &row : packet.rows) {
        const QString key = row.at(0).toString() + "/" + row.at(1).toString();
        EXPECT_EQ(row.at(0).toString().size(), 2) << key.toStdString();
        EXPECT_EQ(row.at(1).toString().size(), 3) << key.toStdString();
        // previous starts empty, so the first key always passes; strict less-than rejects both a
        // repeated key and one out of order, and the fixed widths of 2 and 3 make string order
        // follow element then sub.
        EXPECT_LT(previous, key);
        previous = key;
    }
}

// Every court code of the small demo year is found in its table, the way the generator and
// the relation forms look it up.
TEST(DemoCourtTablesTest, EveryCourtCodeOfTheDemoYearIsInItsTable)
{
    TestDatabase db;
    // A fresh database filled with the small demo year is what the queries below read.
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();

    // Sub-element keys are built as element/sub, the same shape the SQL below produces with ||.
    const QSet<QString> subElements = [] {
        const XmlPacket packet = DemoCourtTables::subElements();
        QSet<QString> keys;
        for (const QVariantList &row : packet.rows)
            keys.insert(row.at(0).toString() + "/" + row.at(1).toString());
        return keys;
    }();
    struct Case
    {
        const char *what;
        QString sql;
        QSet<QString> codes;
        // When set, every non-digit is stripped before the lookup, so a stored code such as 1.2.3
        // is searched as 123.
        bool digitsOnly = true; // the lookups search with the stored code's digits
    };
    const Case cases[] = {
        {"funding sources", "SELECT DISTINCT VINCODIGO_TCE FROM VINCODIGO",
         columnValues(DemoCourtTables::fundingSources(), "CODIGO")},
        {"budget revenue", "SELECT DISTINCT COD_TCE FROM RECDIS WHERE EXTRA = 'N'",
         columnValues(DemoCourtTables::budgetRevenue(), "CODIGO")},
        {"extra revenue", "SELECT DISTINCT COD_TCE FROM RECDIS WHERE EXTRA = 'S'",
         columnValues(DemoCourtTables::extraRevenue(), "CODIGO")},
        {"extra expense",
         "SELECT DISTINCT COD_TCE FROM DESDIS WHERE EXTRA = 'S' AND COD_TCE IS NOT NULL",
         columnValues(DemoCourtTables::extraExpense(), "CODIGO")},
        // The element of the category and characters 11 to 13 of its court code.
        {"sub-elements",
         "SELECT DISTINCT ELEMENTO || '/' || SUBSTRING(COD_TCE FROM 11 FOR 3) FROM TABCATEC",
         subElements, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DbQuery query(db.connection(), c.sql);
        query.open();
        int seen = 0;
        while (query.next()) {
            QString code = query.value(0).toString();
            if (c.digitsOnly)
                code.remove(QRegularExpression("[^0-9]"));
            EXPECT_TRUE(c.codes.contains(code)) << code.toStdString();
            ++seen;
        }
        // At least one row per query, so an empty table cannot make the check pass by finding
        // nothing.
        EXPECT_GT(seen, 0);
    }
    // Every category the commitments use has a court code.
    EXPECT_EQ(db.connection()
                  .scalar("SELECT COUNT(*) FROM DESPES D JOIN TABCATEC C ON C.CATEC = D.CATEC "
                          "WHERE COALESCE(C.COD_TCE, '') = ''")
                  .toInt(),
              0);
}

} // namespace
