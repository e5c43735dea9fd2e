/*
 * Tests the start-up fixups, the managers precheck, the report header row and the register queries
 * against the year database the fixture builds. Each test seeds tables with plain SQL and calls
 * the code under test through the fixture's module. It then reads rows back, the code columns
 * through codes(), and checks the recorder for message boxes.
 */
#include "app/managers_precheck.h"
#include "app/startup_fixups.h"
#include "registers/register_datasets.h"
#include "year_fixture.h"

namespace
{

class StartupFixups : public YearFixture
{
protected:
    void SetUp() override
    {
        YearFixture::SetUp();
        // This runs after the base fixture has made the database, so the module reads and writes
        // the same file the tests seed.
        module.setLocationOverride(db.location());
    }

    // COD_TCE and BALCO_TCE of the lines of a table, "FICHA:COD_TCE:BALCO_TCE" with "-"
    // for NULL.
    QStringList codes(const QString &table)
    {
        QStringList rows;
        DbQuery q(db.connection(),
                  "SELECT FICHA, COD_TCE, BALCO_TCE FROM " + table + " ORDER BY FICHA");
        q.open();
        while (q.next()) {
            // A NULL column reads as an invalid QVariant and prints "-", while an empty string
            // prints as nothing, so "2::X" and "2:-:X" stay distinct.
            auto text = [&](int i) { return q.value(i).isValid() ? q.value(i).toString() : "-"; };
            rows << text(0) + ":" + text(1) + ":" + text(2);
        }
        return rows;
    }
};

TEST_F(StartupFixups, OlderCodesMoveOnlyWhileNoLineHoldsACourtCode)
{
    db.exec("INSERT INTO DESDIS (FICHA, COD_TCE, BALCO_TCE) VALUES (1, NULL, '3.1.90.11')");
    db.exec("INSERT INTO DESDIS (FICHA, COD_TCE, BALCO_TCE) VALUES (2, '', '3.3.90.30')");
    db.exec("INSERT INTO DESDIS (FICHA, COD_TCE, BALCO_TCE) VALUES (3, NULL, NULL)");
    // One revenue line already has a code: the revenue table is left alone.
    db.exec("INSERT INTO RECDIS (FICHA, COD_TCE, BALCO_TCE) VALUES (1, NULL, '1112.02')");
    db.exec("INSERT INTO RECDIS (FICHA, COD_TCE, BALCO_TCE) VALUES (2, '1113.05', '1113.01')");

    startup_fixups::run(module);
    EXPECT_EQ(codes("DESDIS"), (QStringList{"1:3.1.90.11:-", "2:3.3.90.30:-", "3:-:-"}));
    EXPECT_EQ(codes("RECDIS"), (QStringList{"1:-:1112.02", "2:1113.05:1113.01"}));

    // The next start finds codes and changes nothing.
    db.exec("UPDATE DESDIS SET BALCO_TCE = 'X' WHERE FICHA = 3");
    // DESDIS now holds codes, so the 'X' stays in BALCO_TCE and the fixup can run on every start
    // without moving anything twice.
    startup_fixups::run(module);
    EXPECT_EQ(codes("DESDIS"), (QStringList{"1:3.1.90.11:-", "2:3.3.90.30:-", "3:-:X"}));

    // Once no revenue line holds a code any more, its older codes move too.
    db.exec("UPDATE RECDIS SET COD_TCE = ''");
    // Setting COD_TCE to '' counts as no code, so both RECDIS lines move on this run.
    startup_fixups::run(module);
    EXPECT_EQ(codes("RECDIS"), (QStringList{"1:1112.02:-", "2:1113.01:-"}));
}

TEST_F(StartupFixups, EmptyAuthoriserUnitsBecomeNull)
{
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '')");
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (2, 1, NULL)");
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (3, 1, '101')");
    // '' becomes NULL and NULL stays NULL, which gives the count of 2, while '101' is left as it
    // was.
    startup_fixups::run(module);
    EXPECT_EQ(db.connection()
                  .scalar("SELECT COUNT(*) FROM TCEPI_ORDENADOR WHERE UNIDADE IS NULL")
                  .toInt(),
              2);
    EXPECT_EQ(
        db.connection().scalar("SELECT UNIDADE FROM TCEPI_ORDENADOR WHERE CODIGO = 3").toString(),
        "101");
}

TEST_F(StartupFixups, ManagersPrecheck)
{
    const QString text = "Foi Necessário mudar a Estrutura do Arquivo de Gestores,\r"
                         "agora os Gestores são cadastros como os Ordenadores de despesa\r"
                         "por Período e por Unidade Orçamentária, Portanto será necessário "
                         "refazer esse Cadastro!";
    auto managers = [&] {
        return db.connection().scalar("SELECT COUNT(*) FROM TCEPI_GESTOR").toInt();
    };
    // Empty table: no message, nothing deleted.
    EXPECT_FALSE(managersPrecheck(module));
    EXPECT_TRUE(recorder.boxes().isEmpty());

    // Every manager has a unit: nothing happens.
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '101')");
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (2, 2, '102')");
    EXPECT_FALSE(managersPrecheck(module));
    EXPECT_EQ(managers(), 2);

    // One without a unit (empty text or null): the message and every row deleted.
    for (const char *unit : {"''", "NULL"}) {
        recorder.clear();
        db.exec(QString("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (3, 3, %1)")
                    .arg(unit));
        EXPECT_TRUE(managersPrecheck(module));
        EXPECT_EQ(recorder.texts(), QStringList{text});
        ASSERT_EQ(recorder.boxes().size(), 1);
        EXPECT_EQ(recorder.boxes().at(0).caption, "TCE-PI");
        EXPECT_EQ(managers(), 0);
        // Every row, code 3 included, was deleted, so reinserting code 1 with a unit gives the
        // next pass a table that again mixes units with one missing.
        db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '101')");
    }
}

TEST_F(StartupFixups, ReportHeaderPunctuatesTheCnpj)
{
    // The CNPJ is stored with only "/" and "-"; the header adds the dots to give
    // 12.345.678/0001-90.
    db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1, ENDERE) VALUES ('12345678/0001-90', '2012', "
            "'PREFEITURA', 'PRAÇA DA MATRIZ, 1')");
    const QVariantMap row = module.cabRelRow();
    EXPECT_EQ(row.value("END_CGC").toString(), "PRAÇA DA MATRIZ, 1  -  CNPJ: 12.345.678/0001-90");
    EXPECT_EQ(row.value("ANO").toString(), "Orçamento Programa     -     Exercício de  2012");
    EXPECT_EQ(row.value("CLNT1").toString(), "PREFEITURA");
    const ReportClientHeader header = module.reportClientHeader();
    EXPECT_EQ(header.name, "PREFEITURA");
    EXPECT_EQ(header.addressWithCnpj, row.value("END_CGC").toString());
    EXPECT_EQ(header.yearText, row.value("ANO").toString());
}

TEST_F(StartupFixups, ManagersQueryNamesTheUnitOfTheStoredCourtCode)
{
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (5, '123', 'JOSÉ')");
    // Characters 2 to 6 of CODLO name another unit than the court code does.
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('01', '001', '01', '0100101', 'CÂMARA', 99)");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('02', '010', '01', '0201001', 'SECRETARIA DE SAÚDE', 10010)");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('02', '010', '02', '0201002', 'FUNDO DE SAÚDE', 10010)");
    // '10010' equals CODAUDESP of both units of organ 010, yet the query must return a single row.
    // Characters 2 to 6 of CÂMARA's CODLO '0100101' are also "10010", so a match on CODLO would
    // pick the wrong unit.
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 5, '10010')");
    // With an empty unit no unit matches, yet the agent's row must still come back, with a null
    // unit name.
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 5, '')");

    for (const QString &sql : {register_datasets::sqlGestor(), register_datasets::sqlOrdenador()}) {
        DbQuery q(module.Conexao(), sql);
        // Both queries take the record's CODIGO, and 1 is the key of the seeded row in each table.
        q.setParam("CODIGO", 1);
        q.open();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value("NOME").toString(), "JOSÉ");
        EXPECT_EQ(q.value("CPF").toString(), "123");
        if (sql == register_datasets::sqlGestor()) // one name per code, the first unit's
            EXPECT_EQ(q.value("NOME_UNIDADE").toString(), "SECRETARIA DE SAÚDE");
        else
            EXPECT_FALSE(q.value("NOME_UNIDADE").isValid());
        EXPECT_FALSE(q.next());
    }
}

} // namespace
