/*
 * Tests CourtTable, a lookup over the rows of an XmlPacket. The tests cover finding the table's
 * file in a folder, loading it, finding rows by the digits of a stored code or by a key prefix,
 * filtering rows for a picker, and writing built-in defaults when the file is absent. Tables come
 * either from a packet built in memory with codes() or from files written with ClientDatasetXml
 * into a QTemporaryDir, so each test leaves nothing on disk.
 */
#include "database/court_table.h"
#include "database/court_table_defaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Builds a packet with two 256-wide FixedChar string fields, CODIGO then DESCRICAO, which is the
// shape the default tables are checked to have. Rows keep the given order, duplicates included.
XmlPacket codes(const QList<QPair<QString, QString>> &rows)
{
    XmlPacket packet;
    packet.fields = {XmlPacketField("CODIGO", "string", 256, 0, "FixedChar"),
                     XmlPacketField("DESCRICAO", "string", 256, 0, "FixedChar")};
    for (const auto &[code, description] : rows)
        packet.rows.append({code, description});
    return packet;
}

// Turns the row indexes that rows() returns into their codes, so a filter's result can be compared
// as text.
QStringList codesOf(const CourtTable &table, const QList<int> &rows)
{
    QStringList out;
    for (int row : rows)
        out << table.code(row);
    return out;
}

} // namespace

TEST(CourtTable, FindsTheFileWhateverTheLetterCaseOfItsName)
{
    QTemporaryDir dir;
    // The file is written with the extension "Xml", and findFile must return the path exactly as
    // it is on disk.
    ClientDatasetXml::writeFile(dir.filePath("tcepi_receitaext_2010.Xml"),
                                court_table_defaults::extraRevenue());
    EXPECT_EQ(CourtTable::findFile(dir.path(), CourtTable::kExtraRevenueFile),
              dir.filePath("tcepi_receitaext_2010.Xml"));
    EXPECT_TRUE(CourtTable::exists(dir.path(), CourtTable::kExtraRevenueFile));
    EXPECT_FALSE(CourtTable::exists(dir.path(), CourtTable::kExtraExpenseFile));
    // A folder that does not exist only makes the table absent; it is not an error.
    EXPECT_FALSE(CourtTable::exists(dir.filePath("missing"), CourtTable::kExtraRevenueFile));

    const CourtTable table = CourtTable::load(dir.path(), CourtTable::kExtraRevenueFile);
    EXPECT_TRUE(table.isLoaded());
    EXPECT_EQ(table.rowCount(), 26);

    // Loading an absent file gives an unloaded table whose lookups answer "not found" instead of
    // failing.
    const CourtTable missing = CourtTable::load(dir.path(), CourtTable::kExtraExpenseFile);
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_FALSE(missing.containsCode("20000010"));
    EXPECT_EQ(missing.firstCodeStartingWith("2"), QString());
}

TEST(CourtTable, LooksStoredCodesUpByTheirDigitsExactly)
{
    // The third row repeats the first row's code, and the cases expect row 0 for it, so the first
    // of two duplicates is found.
    const CourtTable table(codes({{"11120200", "IPTU"}, {"1112", "IMPOSTOS"}, {"11120200", "dup"}}));
    struct Case {
        const char *stored;
        int row;
    };
    // Only digits count, so "1.1.1.2.02.00" matches 11120200. A shorter code ("111") or a longer
    // one ("111202001") does not match, and text with no digits (empty, dots and blanks, letters)
    // finds nothing.
    const Case cases[] = {
        {"11120200", 0}, {"1.1.1.2.02.00", 0}, {"1112", 1}, {"111", -1},
        {"111202001", -1}, {"", -1}, {" . .  .  .", -1}, {"abc", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(table.findCode(c.stored), c.row);
    }
    EXPECT_EQ(table.descriptionOf("1.112"), "IMPOSTOS");
    EXPECT_EQ(table.descriptionOf("9"), QString());
}

TEST(CourtTable, FirstCodeStartingWithAKeyIsTheLowestInTextOrder)
{
    // The rows are out of order. For "11120", both 11120431 and 11120200 match, and the lower one
    // in text order wins over the earlier row. For "111", "1112" sorts before every longer code
    // that starts with it.
    const CourtTable table(codes({{"11130500", "ISS"}, {"11120431", "IRRF"}, {"1112", "IMP"},
                                  {"11120200", "IPTU"}, {"2", "CAPITAL"}}));
    EXPECT_EQ(table.firstCodeStartingWith("11120"), "11120200");
    EXPECT_EQ(table.firstCodeStartingWith("111"), "1112");
    EXPECT_EQ(table.firstCodeStartingWith("1113"), "11130500");
    EXPECT_EQ(table.firstCodeStartingWith("3"), QString());
    // An empty key finds nothing, even though every code starts with it.
    EXPECT_EQ(table.firstCodeStartingWith(""), QString());
}

TEST(CourtTable, PickerFiltersMatchInMemory)
{
    // The default extra-revenue table has 26 rows, as the last check shows; the prefix "1000006"
    // selects 10000060 through 10000069.
    const CourtTable table(court_table_defaults::extraRevenue());
    CourtTableFilter byCode;
    byCode.prefix = "1000006";
    const QStringList sixties = codesOf(table, table.rows(byCode));
    ASSERT_EQ(sixties.size(), 10);
    EXPECT_EQ(sixties.first(), "10000060");
    EXPECT_EQ(sixties.last(), "10000069");

    CourtTableFilter byText;
    byText.contains = "prev";
    const QList<int> prev = table.rows(byText);
    ASSERT_EQ(prev.size(), 5);
    EXPECT_EQ(table.description(prev.first()), "Consignações - Previdência Própria (Saúde)");

    CourtTableFilter accented; // the case of accented letters is ignored too
    accented.contains = "PRÓPRIA (CÂMARA)";
    EXPECT_EQ(codesOf(table, table.rows(accented)), QStringList{"10000073"});

    // With both a prefix and a text set, the result is still the prefix's 10 rows, not narrowed by
    // "prev".
    CourtTableFilter both = byCode; // the code wins
    both.contains = "prev";
    EXPECT_EQ(table.rows(both).size(), 10);

    // Characters that are quotes or wildcards in SQL match literally. None of them occurs in the
    // default table, so each gives no rows in either field.
    for (const char *typed : {"'", "d'á", "_", "*"}) {
        CourtTableFilter quote;
        quote.contains = typed;
        EXPECT_TRUE(table.rows(quote).isEmpty()) << typed;
        quote.contains.clear();
        quote.prefix = typed;
        EXPECT_TRUE(table.rows(quote).isEmpty()) << typed;
    }
    CourtTableFilter percent; // a plain character, not a wildcard
    percent.contains = "60%";
    EXPECT_EQ(codesOf(table, table.rows(percent)), (QStringList{"10000066", "10000071"}));
    // An empty filter returns every row.
    EXPECT_EQ(table.rows({}).size(), 26);
}

TEST(CourtTable, SubElementsAreKeyedOnElementAndSub)
{
    XmlPacket packet;
    packet.fields = {XmlPacketField("ELEMENTO", "string", 256), XmlPacketField("SUB", "string", 256),
                     XmlPacketField("DESCRICAO", "string", 256)};
    packet.rows = {{"30", "001", "COMBUSTÍVEIS"}, {"30", "999", "OUTROS"}, {"39", "001", "X"}};
    const CourtTable table(packet);
    // Both ELEMENTO and SUB come back as keys, so find takes a pair of values; a single value
    // ("30") matches no row.
    EXPECT_EQ(table.keyFields(), (QStringList{"ELEMENTO", "SUB"}));
    EXPECT_EQ(table.find({"30", "999"}), 1);
    EXPECT_EQ(table.find({"39", "001"}), 2);
    EXPECT_EQ(table.find({"39", "999"}), -1);
    EXPECT_EQ(table.find({"30"}), -1);

    CourtTableFilter element;
    // The equal field keeps rows 0 and 1, and the prefix "9" on SUB leaves row 1. Row 2's "X" lies
    // outside ELEMENTO 30, so the text "x" then finds nothing.
    element.equal = {{"ELEMENTO", "30"}};
    element.prefixField = "SUB";
    element.prefix = "9";
    EXPECT_EQ(table.rows(element), QList<int>{1});
    element.prefix.clear();
    element.contains = "x";
    EXPECT_TRUE(table.rows(element).isEmpty());
}

TEST(CourtTable, DefaultTablesAreWrittenWhenMissingAndReadBackIdentical)
{
    QTemporaryDir dir;
    struct Case {
        QString file;
        XmlPacket expected;
    };
    const Case cases[] = {
        {CourtTable::kFundingSourcesFile, court_table_defaults::fundingSources()},
        {CourtTable::kExtraRevenueFile, court_table_defaults::extraRevenue()},
        {CourtTable::kExtraExpenseFile, court_table_defaults::extraExpense()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The error text starts non-empty, so the check below shows that a success clears it.
        QString error = "stale";
        const CourtTable built = CourtTable::loadOrCreateDefault(dir.path(), c.file, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(built.packet().rows, c.expected.rows);
        ASSERT_TRUE(QFile::exists(dir.filePath(c.file)));
        const XmlPacket read = ClientDatasetXml::readFile(dir.filePath(c.file));
        EXPECT_EQ(read.rows, c.expected.rows);
        // The written file has the same two-field shape that codes() builds.
        ASSERT_EQ(read.fields.size(), 2);
        EXPECT_EQ(read.fields[1].width, 256);
        EXPECT_EQ(read.fields[1].subtype, "FixedChar");
    }
    QFile file(dir.filePath(CourtTable::kExtraRevenueFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are searched raw, so a file saved as UTF-8 would fail this check.
    EXPECT_TRUE(file.readAll().contains("CONSIGNA\xC7\xD5" "ES - INSS")); // Windows-1252

    // The next use reads the file written, not the defaults.
    ClientDatasetXml::writeFile(dir.filePath(CourtTable::kFundingSourcesFile),
                                codes({{"13", "Próprios"}}));
    QString error;
    const CourtTable again =
        CourtTable::loadOrCreateDefault(dir.path(), CourtTable::kFundingSourcesFile, &error);
    EXPECT_EQ(again.rowCount(), 1);

    // The budget revenue table has no default.
    EXPECT_FALSE(
        CourtTable::loadOrCreateDefault(dir.path(), CourtTable::kBudgetRevenueFile, &error)
            .isLoaded());
    EXPECT_FALSE(QFile::exists(dir.filePath(CourtTable::kBudgetRevenueFile)));
}

TEST(CourtTable, ADefaultThatCannotBeWrittenIsReportedWithItsPathAndStillShown)
{
    QTemporaryDir dir;
    // A plain file named tabdef stands where the folder would be created, so writing the default
    // must fail.
    QFile blocker(dir.filePath("tabdef"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    const QString folder = dir.filePath("tabdef");
    QString error;
    const CourtTable table =
        CourtTable::loadOrCreateDefault(folder, CourtTable::kExtraExpenseFile, &error);
    // Even so, the table holds the 27 default extra-expense rows, and the error names the path it
    // tried to write.
    EXPECT_EQ(table.rowCount(), 27);
    EXPECT_TRUE(table.containsCode("20000076"));
    EXPECT_TRUE(error.contains(QDir(folder).filePath(CourtTable::kExtraExpenseFile)))
        << error.toStdString();
}
