/*
 * Checks the request's period bounds and header texts, the SQL conditions it builds from the
 * chosen entity and link, the client's CNPJ punctuation and the lookup of annexes by their Roman
 * number. Each case sets only the request fields it needs, then reads the results back through the
 * static helpers or the member methods.
 */
#include "support/annex_fixture.h"

TEST(AnnexRequest, PeriodStartsOnTheSecondOfJanuaryAndEndsOnTheMonthsLastDay)
{
    struct Case {
        int year, month;
        QDate start, end;
    };
    // January runs from the 2nd, and every other month from the 1st to its last day. February ends
    // on the 29th in 2012 and on the 28th in 2011.
    const Case cases[] = {
        {2012, 1, QDate(2012, 1, 2), QDate(2012, 1, 31)},
        {2012, 2, QDate(2012, 2, 1), QDate(2012, 2, 29)},
        {2011, 2, QDate(2011, 2, 1), QDate(2011, 2, 28)},
        {2012, 12, QDate(2012, 12, 1), QDate(2012, 12, 31)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AnnexRequest::periodStart(c.year, c.month), c.start) << c.month;
        EXPECT_EQ(AnnexRequest::periodEnd(c.year, c.month), c.end) << c.month;
    }
}

TEST(AnnexRequest, HeaderLines)
{
    AnnexRequest r;
    r.fiscalYear = 2012;
    r.month = 3;
    // With no entity code chosen, the entity line reads Consolidado and the link line stays empty.
    EXPECT_EQ(r.referenceLine(), QString("Referência : MARÇO DE 2012"));
    EXPECT_EQ(r.entityLine(), QString("Entidade: Consolidado"));
    EXPECT_EQ(r.linkLine(), QString());
    r.codEmp = "03";
    r.entityName = "FUNDO MUNICIPAL DE SAÚDE  ";
    // The trailing blanks of the stored name are dropped from the printed line.
    EXPECT_EQ(r.entityLine(), QString("Entidade: FUNDO MUNICIPAL DE SAÚDE"));
    // entity() reads the code "03" as the number 3.
    EXPECT_EQ(r.entity(), 3);
    // A code without a group filters but prints no link line.
    r.vinCodigo = "001";
    EXPECT_EQ(r.linkLine(), QString());
    r.vinGrupo = "02";
    EXPECT_EQ(r.linkLine(), QString("VINGRUPO = 02 VINCODIGO = 001"));
    EXPECT_EQ(AnnexRequest::monthName(9), QString("SETEMBRO"));
}

TEST(AnnexRequest, LinkAndEntityConditionsOnlyWhenChosenAndAlwaysBound)
{
    AnnexRequest r;
    // A default request yields no SQL and no parameters, so appending both conditions changes
    // nothing.
    SqlCondition where = r.linkCondition("C");
    where += r.entityCondition("C");
    EXPECT_TRUE(where.sql.isEmpty());
    EXPECT_TRUE(where.params.isEmpty());
    // The quote stays inside a bound parameter, never in the SQL text. A % is appended to it so
    // the code matches as a prefix.
    r.vinCodigo = "00'1";
    r.codEmp = "02";
    where += r.linkCondition("C");
    where += r.entityCondition("C");
    EXPECT_EQ(
        where.sql,
        QString(" AND C.VINCODIGO LIKE CAST(:VINCODIGO AS VARCHAR(10)) AND C.EMPRESA = :EMPRESA"));
    EXPECT_EQ(where.params.value("VINCODIGO").toString(), QString("00'1%"));
    // The entity code "02" is bound as the integer 2.
    EXPECT_EQ(where.params.value("EMPRESA").toInt(), 2);
    // The group and the code may sit on two tables.
    r.vinGrupo = "02";
    // The two-argument form takes one column for the group and another for the code, each matched
    // as a prefix.
    const SqlCondition split = r.linkCondition("F.VINGRUPO", "E.VINCODIGO");
    EXPECT_EQ(split.sql, QString(" AND F.VINGRUPO LIKE CAST(:VINGRUPO AS VARCHAR(10))"
                                 " AND E.VINCODIGO LIKE CAST(:VINCODIGO AS VARCHAR(10))"));
    EXPECT_EQ(split.params.value("VINGRUPO").toString(), QString("02%"));
}

TEST(AnnexClient, PunctuatesTheCnpj)
{
    EXPECT_EQ(AnnexClient::punctuatedCnpj("06553564/0001-38"), QString("06.553.564/0001-38"));
}

TEST(AnnexCatalog, FindsTheAnnexesByNumber)
{
    for (const QString &number : annex_catalog::numbers()) {
        const auto annex = annex_catalog::make(number);
        ASSERT_TRUE(annex) << number.toStdString();
        EXPECT_EQ(annex->frame().number, number);
        // The preview's caption and the saved file's name: the number and the title.
        EXPECT_EQ(annex->definition().caption,
                  "ANEXO " + number + " - " + annex->frame().title);
    }
    EXPECT_EQ(annex_catalog::make("VII")->definition().caption,
              QString("ANEXO VII - DEMONSTRATIVO DA CONTA CAIXA"));
    // Lookup ignores case, and an unknown number such as XI gives no annex.
    EXPECT_TRUE(annex_catalog::make("vii"));
    EXPECT_FALSE(annex_catalog::make("XI"));
}
