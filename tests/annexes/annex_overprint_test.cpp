#include "support/pdf_word_boxes.h"
#include "support/qstring_print.h"
#include "support/test_database.h"

#include "annexes/annex_client.h"
#include "annexes/annex_report.h"
#include "annexes/state_annexes.h"
#include "demo/demo_data_generator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every annex of the demo year printed with the longest texts its fields hold: no word of a
// page may print over another (names cut or wrapped in their boxes, gaps between columns).
namespace
{

// Capitals and accents, words of the usual lengths, cut to exactly the length asked.
QString longText(int length)
{
    static const QString words = QStringLiteral(
        "ASSOCIAÇÃO BENEFICENTE DOS PRODUTORES RURAIS E ARTESÃOS DO VALE DO RIO GURGUÉIA "
        "SECRETARIA MUNICIPAL DE INFRAESTRUTURA URBANA HABITAÇÃO E SANEAMENTO BÁSICO ");
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);
    if (text.endsWith(QLatin1Char(' ')))
        text[length - 1] = QLatin1Char('W');
    return text;
}

// The descriptive columns the annexes and the generator's reports print, each filled to its
// declared length.
const char *const kNameColumns[][2] = {
    {"CADCLI", "CLNT1"},        {"CADCLI", "ENDERE"},         {"CADCLI", "AUTORIZN"},
    {"CADCLI", "AUTORIZC"},     {"CADCLI", "CONN"},           {"CADCLI", "CON"},
    {"CADCLI", "TESN"},         {"CADCLI", "TES"},            {"BANCOS", "NOME"},
    {"CADEST", "DISC1"},        {"CADEST", "UNID1"},          {"DESTINO", "DESTI"},
    {"DESFOR", "NOME"},         {"TABEMPRESA", "NOME"},       {"TABUNIDADE", "NOME"},
    {"RECTAB", "NOMRE"},        {"CONPLA", "TITCO"},          {"CONPLA_KEBA", "TITCO"},
    {"CONDIA", "DISCRI"},       {"CONDIA", "TITCO"},          {"VINGRUPO", "VINGRUPONOME"},
    {"VINCODIGO", "VINCODIGONOME"}, {"TABPROJATIV", "NOME"},  {"TABPROGRAMA", "NOME"},
    {"TABCATEC", "NOME"},       {"TABORGAO", "NOME"},         {"TABPODER", "NOME"},
    {"ORDCAI", "NOME"},         {"CENTROCUSTO", "DESCR"},
};
// Document numbers printed in narrow columns, filled with digits.
const char *const kNumberColumns[][2] = {
    {"RATEIO_PAGAMENTO", "CHEQN"}, {"ORDCAI", "CHEQN"}, {"DESPES", "DOCUM"},
};

class LongTextYear : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new TestDatabase;
        DbConnection &db = s_db->connection();
        DemoDataGenerator(db, DemoDataGenerator::Size::Small).generate();
        const auto fill = [&](const char *table, const char *column, bool digits) {
            const int length =
                db.scalar("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                          "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                          "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?",
                          {QString::fromLatin1(table), QString::fromLatin1(column)})
                    .toInt();
            ASSERT_GT(length, 0) << table << "." << column;
            const QString text = digits ? QString("1234567890").repeated(4).left(length)
                                        : longText(length);
            s_db->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NOT NULL")
                           .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                       {text});
        };
        for (const auto &c : kNameColumns)
            fill(c[0], c[1], false);
        for (const auto &c : kNumberColumns)
            fill(c[0], c[1], true);
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

public:
    static DbConnection &connection() { return s_db->connection(); }

protected:
    static TestDatabase *s_db;
    QTemporaryDir m_dir;
};

TestDatabase *LongTextYear::s_db = nullptr;

class AnnexOverprintTest : public LongTextYear, public ::testing::WithParamInterface<std::string>
{
};
class StateAnnexOverprintTest : public LongTextYear
{
};

// The annex of the parameter for March 2012, consolidated or of entity 01, optionally
// with a link chosen.
ReportDocument annexDocument(const QString &number, const QString &entity,
                             const QString &group = {})
{
    DbConnection &db = LongTextYear::connection();
    std::unique_ptr<AnnexReport> annex = annex_catalog::make(number);
    AnnexRequest request;
    request.fiscalYear = 2012;
    request.month = 3;
    request.codEmp = entity;
    request.vinGrupo = group;
    // The selector shows 50 characters of the entity's name.
    if (entity != "00")
        request.entityName = db.scalar("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1").toString().left(50);
    request.resolution = AnnexRequest::resolutionTitle(2012);
    return annex->document(annex->make(db, request), request, AnnexClient::read(db));
}

TEST_P(AnnexOverprintTest, NoWordPrintsOverAnotherWithTheLongestTexts)
{
    qputenv("TCEPI_HOME", m_dir.path().toUtf8());
    const QString number = QString::fromStdString(GetParam());
    for (const QString &entity : {QStringLiteral("00"), QStringLiteral("01")}) {
        const ReportDocument doc = annexDocument(number, entity);
        const QString path = m_dir.filePath(QStringLiteral("anexo%1-%2.pdf").arg(number, entity));
        EXPECT_EQ(pdf_word_boxes::overprinted(doc, path), "") << "entity " << entity.toStdString();
    }
}

// The page header of each annex as its layout places it: the resolution and the page
// number in their corners, the reference once per page (annex VI: in each unit's heading),
// the opening balance of annex VII on every page, annex IV's link line in 12 points, and
// a summary that never opens a page without rows.
TEST_P(AnnexOverprintTest, PageFurnitureStandsWhereTheLayoutSays)
{
    qputenv("TCEPI_HOME", m_dir.path().toUtf8());
    const QString number = QString::fromStdString(GetParam());
    const ReportDocument doc = annexDocument(number, "00", "01");
    const ReportLayout &layout = doc.layout();
    const double middle = layout.pageSetup().sizeMm().width() / 2;
    const QString resolution = AnnexRequest::resolutionTitle(2012);
    const QString reference = "Referência : MARÇO DE 2012";
    for (int p = 0; p < layout.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        const ReportDrawItem *pageNumber = nullptr;
        const ReportDrawItem *resolutionLine = nullptr;
        const ReportDrawItem *link = nullptr;
        int references = 0;
        int referencesInPageHeader = 0;
        int openingBalances = 0;
        bool rows = false;
        bool summary = false;
        for (const ReportDrawItem &item : layout.pages().at(p).items) {
            if (item.text.startsWith("Página "))
                pageNumber = &item;
            if (item.text == resolution)
                resolutionLine = &item;
            if (item.text.startsWith("VINGRUPO") || item.text.startsWith("01-"))
                link = &item;
            references += item.text == reference;
            referencesInPageHeader += item.text == reference && item.band == ReportDrawItem::Band::PageHeader;
            openingBalances += item.text == "Saldo Anterior";
            rows = rows || item.band == ReportDrawItem::Band::Detail;
            summary = summary || item.band == ReportDrawItem::Band::Summary;
        }
        ASSERT_TRUE(pageNumber && resolutionLine);
        const bool pageNumberLeft = number == "II" || number == "V";
        EXPECT_EQ(pageNumber->rectMm.center().x() < middle, pageNumberLeft);
        EXPECT_EQ(resolutionLine->rectMm.center().x() < middle,
                  !(pageNumberLeft || number == "III"));
        if (number == "III") {
            EXPECT_GT(pageNumber->rectMm.top(), resolutionLine->rectMm.bottom() + 20); // under the title
        }
        if (number == "VI") {
            EXPECT_EQ(referencesInPageHeader, 0);
            EXPECT_GE(references, 1); // in the units' headings
        } else if (number != "X" && number != "XII") {
            EXPECT_EQ(references, 1);
        }
        if (number == "VII") {
            EXPECT_EQ(openingBalances, 1);
        }
        if (number == "IV") {
            ASSERT_TRUE(link);
            EXPECT_EQ(link->font.points, 12);
        }
        if (summary && (number == "VII" || number == "VIII" || number == "XII")) {
            EXPECT_TRUE(rows);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnnex, AnnexOverprintTest,
                         ::testing::ValuesIn([] {
                             std::vector<std::string> numbers;
                             for (const QString &n : annex_catalog::numbers())
                                 numbers.push_back(n.toStdString());
                             return numbers;
                         }()),
                         [](const auto &info) { return "Anexo" + info.param; });

// The state annexes' forms and their two filled lists, from the same year.
TEST_F(StateAnnexOverprintTest, NoWordOfAFormOrListPrintsOverAnother)
{
    DbConnection &db = s_db->connection();
    const state_annexes::Period period = state_annexes::Period::forMonth(2012, 3);
    for (const state_annexes::Layout &layout : state_annexes::layouts()) {
        if (layout.name.isEmpty())
            continue;
        const ReportDocument doc = state_annexes::document(db, layout, period, 3);
        const QString path = m_dir.filePath(layout.name + QStringLiteral(".pdf"));
        EXPECT_EQ(pdf_word_boxes::overprinted(doc, path, 5), "") << layout.name.toStdString();
    }
}

} // namespace
