// The year database that tests and the demo use: the product's tables with the names and
// types its statements rely on, and the product's views and procedures computing what
// their callers read from them.
#include "database/database.h"
#include "core/decimal.h"
#include "support/test_database.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// An invalid QVariant, which these tests treat as SQL NULL, becomes the text NULL. Other values
// are formatted as Decimal strings such as "70.00", so whole rows can be compared as one string.
QString money(const DbQuery &query, const QString &column)
{
    const QVariant value = query.value(column);
    return value.isValid() ? value.value<Decimal>().toString() : QStringLiteral("NULL");
}

// Runs an isql-style script of the db folder: statements end with the current terminator,
// which SET TERM changes.
void runScript(DbConnection &connection, const QString &relativePath)
{
    // ASSERT_TRUE in a void helper returns from the helper only. A missing script then fails the
    // test, but the caller keeps running.
    QFile file(QStringLiteral(TCEPI_SOURCE_DIR_DEFAULT) + "/" + relativePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    // The first token after SET TERM becomes the new terminator and the second is matched but
    // ignored. In "SET TERM ^ ;" the terminator becomes "^". The SET TERM line itself is never
    // added to a statement.
    static const QRegularExpression setTerm(R"(^\s*SET\s+TERM\s+(\S+)\s*(\S+)\s*$)",
                                            QRegularExpression::CaseInsensitiveOption);
    QString terminator = ";";
    QString statement;
    // Lines accumulate until one whose trimmed text ends with the terminator. With "^" as
    // terminator, a procedure body full of inner ";" lines stays one statement until its closing
    // "END^". Any text after the last terminator is never executed.
    for (const QString &line : text.split('\n')) {
        const auto match = setTerm.match(line);
        if (match.hasMatch()) {
            terminator = match.captured(1);
            continue;
        }
        statement += line + '\n';
        if (line.trimmed().endsWith(terminator)) {
            statement = statement.trimmed();
            // The statement is trimmed first, so the chop removes exactly the terminator and not
            // trailing whitespace or the appended newline.
            statement.chop(terminator.size());
            connection.execute(statement);
            statement.clear();
        }
    }
}

// gtest builds a new fixture for every test, so each test has its own TestDatabase member.
class SchemaTest : public ::testing::Test
{
protected:
    DbConnection &db() { return m_database.connection(); }

    // The names of the columns a statement returns, in order.
    QStringList columnsOf(const QString &sql)
    {
        // The statement is only opened so its column names can be read. No rows are fetched.
        DbQuery query(db(), sql);
        query.open();
        return query.columnNames();
    }

    // The first column of every row of a catalogue query with one parameter.
    QStringList names(const QString &sql, const QString &object)
    {
        // The statement must take exactly one positional parameter. Column 0 of every row is
        // collected in the order the statement returns them.
        DbQuery query(db(), sql);
        query.setParam(0, object);
        query.open();
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

    QStringList relationColumns(const QString &relation)
    {
        // Catalogue names are blank-padded CHAR, hence the TRIM. The list is empty when no table
        // or view has that name, and callers use that to tell whether the relation exists.
        return names("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                     "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION", relation);
    }

    QStringList procedureOutputs(const QString &procedure)
    {
        // Parameter type 1 selects output parameters, so this gives the columns a selectable
        // procedure returns, in declared order.
        return names("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                     "WHERE RDB$PROCEDURE_NAME = ? AND RDB$PARAMETER_TYPE = 1 "
                     "ORDER BY RDB$PARAMETER_NUMBER", procedure);
    }

    TestDatabase m_database;
};

// ---------------------------------------------------------------------------------------
// Structure

TEST_F(SchemaTest, DatabaseIsDialect3WithWindows1252Text)
{
    // Text columns default to WIN1252, so the accented literals in these tests go in and out
    // unchanged.
    EXPECT_EQ(db().scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
              "WIN1252");
    // This engine's default WIN1252 collation upper-cases accented letters too, unlike the
    // program's own upper-casing of search texts (a to z only): searches must not compare
    // the two directly.
    EXPECT_EQ(db().scalar("SELECT UPPER('ação josé') FROM RDB$DATABASE").toString(), "AÇÃO JOSÉ");
    // Dialect 3 is checked through the monitoring table, not the database header.
    EXPECT_EQ(db().scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
}

TEST_F(SchemaTest, EveryTableOfTheProductAndOfTheProgramExists)
{
    const QStringList tables = {
        "BANCOS", "CADCLI", "CADDECRETO", "CADEST", "CENTROCUSTO", "CHEQORD", "CONDIA",
        "CONPLA", "CONPLA_FUNCAO", "CONPLA_KEBA", "DESALD", "DESCON", "DESDIS", "DESFOR",
        "DESORC", "DESPES", "DESSUB", "DESTINO", "EMPORD", "ICADREQ", "LOGO", "NOTA", "ORDCAI",
        "ORDPAG", "PARAMORC", "PORTARIA", "PPA_CADASTRO", "PPATABPROGRAMAS",
        "RATEIO_PAGAMENTO", "RECDIS", "RECEIT", "RECTAB", "REQUI", "TABCATEC", "TABEMPRESA",
        "TABORGAO", "TABPODER", "TABPROGRAMA", "TABPROJATIV", "TABUNIDADE",
        "TCEPI_AGENTEPOLITICO", "TCEPI_ESTATISTICA", "TCEPI_GESTOR", "TCEPI_ORDENADOR",
        "VEICULO", "VINCODIGO", "VINGRUPO"};
    // The fixed count catches an entry dropped or duplicated when the list is edited.
    ASSERT_EQ(tables.size(), 47);
    // A table with no columns in the catalogue does not exist.
    for (const QString &table : tables)
        EXPECT_FALSE(relationColumns(table).isEmpty()) << table.toStdString();
    // Statements spell the names in any case.
    EXPECT_NO_THROW(columnsOf("SELECT * FROM tabempresa"));
    // Unquoted identifiers are folded to upper case, so mixed-case spellings reach the same
    // tables.
    EXPECT_NO_THROW(columnsOf("SELECT * FROM RecDis"));
}

TEST_F(SchemaTest, PrimaryKeysAreNamedAfterTheirTableAndNoForeignKeyExists)
{
    // The join to RDB$RELATIONS drops system tables. A NULL system flag counts as a user table.
    DbQuery query(db(), "SELECT TRIM(C.RDB$CONSTRAINT_NAME), TRIM(C.RDB$RELATION_NAME), "
                        "TRIM(C.RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS C "
                        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME "
                        "WHERE C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY') "
                        "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0");
    query.open();
    int keys = 0;
    while (query.next()) {
        const QString name = query.value(0).toString();
        EXPECT_EQ(query.value(2).toString(), "PRIMARY KEY") << name.toStdString();
        // For example, TCEPI_ESTATISTICA must have PK_TCEPI_ESTATISTICA, the name the
        // duplicate-key test looks for in the error message.
        EXPECT_EQ(name, "PK_" + query.value(1).toString());
        ++keys;
    }
    // The lower bound keeps an empty result from passing, since the loop alone asserts nothing
    // when no rows come back.
    EXPECT_GE(keys, 30);
}

// Statements use these names unqualified over joins or add them to a SELECT *: a second
// source with the same name would make them ambiguous or duplicated.
TEST_F(SchemaTest, NamesExistOnlyWhereStatementsExpectThem)
{
    // Each object in presentIn must have the column. Each object in absentFrom must exist and lack
    // it. An empty presentIn, as with END_CGC and ANO, only asserts absence.
    struct Case
    {
        QString name;
        QStringList presentIn;
        QStringList absentFrom;
    };
    const QList<Case> cases = {
        {"ID", {"RATEIO_PAGAMENTO"}, {"ORDPAG"}},
        {"CODRE", {"RECDIS", "RECTAB"}, {"RECEIT", "RECEITA_NIVEL"}},
        {"BALCO", {"RECDIS", "DESCON", "DESDIS", "CONDIA", "CONPLA_KEBA"},
         {"RECEIT", "ORDCAI", "VIEWVAPAG", "DESPES", "DESSUB", "RECTAB", "TABUNIDADE"}},
        {"VAPAG", {"VIEWVAPAG", "DESPES", "DESSUB"}, {"DESDIS"}},
        {"VADEM", {"DESPES"}, {"DESDIS"}},
        {"CFPRO", {"DESDIS"}, {"DESPES", "VIEWVAPAG"}},
        {"VALOR", {"DESALD"}, {"DESDIS"}},
        {"DTLAN", {"DESALD"}, {"DESDIS"}},
        {"TPEM", {"DESPES"}, {"DESDIS", "DESFOR"}},
        {"NEMPG", {"DESPES"}, {"DESDIS", "DESFOR"}},
        {"ESPECIAL", {"DESDIS"}, {"DESALD"}},
        {"VINGRUPO", {"RECDIS"}, {"RECEITA_NIVEL"}},
        {"VINCODIGO", {"RECDIS"}, {"RECEITA_NIVEL"}},
        {"DT_INSERIR", {"TABPROGRAMA"}, {"PPATABPROGRAMAS"}},
        {"COD", {"DESTINO"}, {"TABEMPRESA"}},
        {"DESTI", {"DESTINO"}, {"TABEMPRESA"}},
        {"BANCO", {"EXTRATO"}, {"EMPORD", "DESPES", "DESDIS", "VINCODIGO", "CONCILIACAO"}},
        {"CONTA", {"EXTRATO"}, {"EMPORD", "DESPES", "DESDIS", "VINCODIGO"}},
        {"NLANC", {"EXTRATO"}, {"EMPORD", "DESPES", "DESDIS", "VINCODIGO"}},
        {"NOME", {"TABUNIDADE", "TABEMPRESA", "DESFOR", "BANCOS"}, {"CONCILIACAO"}},
        {"END_CGC", {}, {"CADCLI"}},
        {"ANO", {}, {"CADCLI"}},
        {"VINGRUPONOME", {"VINGRUPO"}, {"VINCODIGO"}},
        {"PKEMP", {"CALCULA_APAGAR", "VIEWLIQ", "VIEWVAPAG"}, {"EXTRATO"}},
    };
    // These names are outputs of RECEITA_NIVEL. If RECDIS had them too, a statement joining the
    // two would see each name twice.
    for (const QString &level : QStringList{"N1", "N7", "NOME1", "NOME7", "ORCADA_INICIAL",
                                            "ORCADA_ATUAL", "MES", "ATUAL", "DIF_MAIS", "DIF_MENOS"})
        EXPECT_FALSE(relationColumns("RECDIS").contains(level)) << level.toStdString();

    // Objects with no relation columns are looked up as procedures. This lets tables, views and
    // selectable procedures such as CALCULA_APAGAR be checked the same way.
    const auto columnsOfObject = [this](const QString &object) {
        const QStringList columns = relationColumns(object);
        return columns.isEmpty() ? procedureOutputs(object) : columns;
    };
    for (const Case &c : cases) {
        for (const QString &object : c.presentIn)
            EXPECT_TRUE(columnsOfObject(object).contains(c.name))
                << c.name.toStdString() << " missing in " << object.toStdString();
        for (const QString &object : c.absentFrom) {
            const QStringList columns = columnsOfObject(object);
            // Without this check, a misspelt or missing object would return no columns and pass
            // every absence check.
            EXPECT_FALSE(columns.isEmpty()) << object.toStdString();
            EXPECT_FALSE(columns.contains(c.name))
                << c.name.toStdString() << " must not be in " << object.toStdString();
        }
    }
}

// A code compared with LIKE '%xx' must be VARCHAR: CHAR padding defeats the match.
TEST_F(SchemaTest, CodesMatchedByTheirEndAreVarchar)
{
    db().execute("INSERT INTO CONPLA (BALCO, TITCO) VALUES ('311100', 'CAIXA')");
    // If BALCO were CHAR wider than six, '311100' would be stored with trailing blanks and would
    // no longer end in '00'.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CONPLA WHERE BALCO LIKE '%00'").toInt(), 1);
    db().execute("INSERT INTO DESTINO (COD, DESTI) VALUES ('000000123', 'SECRETARIA')");
    // A numeric COD would lose the leading zeros and fail this prefix match, so the code must be
    // stored as the text it was given.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESTINO WHERE COD LIKE '000000123%'").toInt(), 1);
}

// ---------------------------------------------------------------------------------------
// The program's own tables

TEST_F(SchemaTest, RegistersInsertingKeyZeroGetNewKeys)
{
    for (const QString &table : QStringList{"TCEPI_AGENTEPOLITICO", "TCEPI_GESTOR", "TCEPI_ORDENADOR"}) {
        // The same key 0 is inserted twice and then NULL once. Without a new key being assigned,
        // the second 0 would break the primary key.
        db().execute("INSERT INTO " + table + " (CODIGO) VALUES (0)");
        db().execute("INSERT INTO " + table + " (CODIGO) VALUES (0)");
        db().execute("INSERT INTO " + table + " (CODIGO) VALUES (NULL)");
        // Three distinct codes and none equal to zero show that every 0 or NULL was replaced.
        EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT CODIGO) FROM " + table).toInt(), 3);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + table + " WHERE CODIGO = 0").toInt(), 0);
    }
}

TEST_F(SchemaTest, DuplicateKeyErrorNamesThePrimaryKey)
{
    // The first row takes the key '03/2012'. The second insert repeats it, so the primary key must
    // reject it.
    db().execute("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES ('03/2012', 1)");
    try {
        db().execute("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA) VALUES ('03/2012')");
        FAIL() << "duplicate accepted";
    } catch (const DbError &error) {
        // The engine's message must carry the constraint name, which is why primary keys follow
        // the PK_ naming.
        EXPECT_TRUE(error.message().contains("PK_TCEPI_ESTATISTICA"))
            << error.message().toStdString();
    }
}

TEST_F(SchemaTest, TestExtrasAddForeignKeysAndTheMaintenanceLock)
{
    // The order matters: the lock script runs after the foreign keys, and both run before any rows
    // are written.
    runScript(db(), "db/test-extras/foreign-keys.sql");
    runScript(db(), "db/test-extras/lock.sql");
    // BLOQBANCO 'N' leaves the database unlocked for the setup rows. The manager and payer rows
    // use key 0 and get new keys, while referring to agent 7.
    db().execute("INSERT INTO CADCLI (CGC, MEXER, BLOQBANCO) VALUES ('06553481/0001-49', '2012', 'N')");
    db().execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (7, 'JOSÉ')");
    db().execute("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, 7, '21010')");
    db().execute("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, 7, '21010')");
    try {
        // Agent 7 still has a manager and a payer, so a foreign key must refuse the delete and be
        // named in quotes in the message.
        db().execute("DELETE FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 7");
        FAIL() << "agent with managers deleted";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains("\"FK_TCEPI_"))
            << error.message().toStdString();
    }

    // With BLOQBANCO 'S', each write below must be refused with the lock message, whatever the
    // statement kind or table.
    db().execute("UPDATE CADCLI SET BLOQBANCO = 'S'");
    // The four statements cover insert, update and delete across all four of the program's own
    // tables.
    for (const QString &sql : {QString("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO) VALUES (0)"),
                               QString("UPDATE TCEPI_GESTOR SET DTINI = CURRENT_DATE"),
                               QString("DELETE FROM TCEPI_ORDENADOR"),
                               QString("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA) VALUES ('01/2012')")}) {
        try {
            db().execute(sql);
            // ADD_FAILURE, unlike FAIL, lets the loop go on, so every statement is checked even
            // after one is wrongly accepted.
            ADD_FAILURE() << "written while locked: " << sql.toStdString();
        } catch (const DbError &error) {
            EXPECT_TRUE(error.message().contains("Operação não permitida, banco de dados bloqueado!"))
                << error.message().toStdString();
        }
    }
    // Setting the flag back to 'N' must reopen writing, which the insert below confirms.
    db().execute("UPDATE CADCLI SET BLOQBANCO = 'N'");
    EXPECT_NO_THROW(db().execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO) VALUES (0)"));
}

// ---------------------------------------------------------------------------------------
// Views and procedures: the columns their callers read, for both literal date forms

TEST_F(SchemaTest, ViewsAndProceduresReturnTheColumnsTheirCallersRead)
{
    // The same statement written with dd.mm.yyyy and with mm/dd/yyyy literals for the same day.
    // Both forms must give the listed columns.
    struct Case
    {
        QString dayFirst;
        QString monthFirst;
        QStringList columns;
    };
    const QList<Case> cases = {
        {"SELECT * FROM CALCULA_APAGAR('01.03.2012')", "SELECT * FROM CALCULA_APAGAR('03/01/2012')",
         {"PKEMP", "FICHA", "NEMPG", "CATEC", "CODIF", "VADEM", "APAGAR", "PROCESSADO",
          "NPROCESSADO"}},
        {"SELECT * FROM RECEITA_NIVEL('01.03.2012', '31.03.2012')",
         "SELECT * FROM RECEITA_NIVEL('03/01/2012', '03/31/2012')",
         {"FICHA", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "NOME1", "NOME2", "NOME3", "NOME4",
          "NOME5", "NOME6", "NOME7", "ORCADA_INICIAL", "ORCADA_ATUAL", "MES", "ATUAL",
          "DIF_MAIS", "DIF_MENOS"}},
        {"SELECT * FROM CONCILIA('31.03.2012')", "SELECT * FROM CONCILIA('03/31/2012')",
         {"CONTA", "GRUPO", "NOME", "DTLAN", "CHEQN", "CREDI", "DEBIT", "SALDO"}},
        {"SELECT * FROM CONCILIACAO('31.03.2012')", "SELECT * FROM CONCILIACAO('03/31/2012')",
         {"CONTA", "GRUPO", "DATA", "CHEQUE", "CREDIT", "DEBIT", "SALDO"}},
        {"SELECT * FROM extrato('%','%','01.03.2012','31.03.2012','A','%','%')",
         "SELECT * FROM extrato('%','%','03/01/2012','03/31/2012','A','%','%')",
         {"DATA", "CHEQN", "TIPO", "HISTO", "DEBIT", "CREDIT", "SALDO", "BANCO", "CONTA",
          "NLANC", "ORDPG"}},
        {"SELECT * FROM VIEWVAPAG WHERE DTPAG <= '31.03.2012'",
         "SELECT * FROM VIEWVAPAG WHERE DTPAG <= '03/31/2012'",
         {"PKEMP", "FICHA", "DTPAG", "VAPAG", "VINGRUPO", "VINCODIGO"}},
        {"SELECT * FROM VIEWLIQ WHERE DATAE <= '31.03.2012'",
         "SELECT * FROM VIEWLIQ WHERE DATAE <= '03/31/2012'",
         {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"}},
    };
    for (const Case &c : cases) {
        for (const QString &sql : {c.dayFirst, c.monthFirst}) {
            // Only the listed columns are required. Extra columns do not fail the test.
            const QStringList columns = columnsOf(sql);
            for (const QString &column : c.columns)
                EXPECT_TRUE(columns.contains(column))
                    << column.toStdString() << " missing from " << sql.toStdString();
        }
    }
    // Bound DATE arguments work as well.
    DbQuery query(db(), "SELECT * FROM CALCULA_APAGAR(:DATA)");
    // The date is bound as a QDate instead of written as a literal, so the procedure's DATE input
    // must accept a typed parameter too.
    query.setParam("DATA", QDate(2012, 1, 1));
    EXPECT_NO_THROW(query.open());
}

// ---------------------------------------------------------------------------------------
// Views and procedures: what they compute

class SchemaComputationTest : public SchemaTest
{
protected:
    // Ficha 1 carries a group and code for VINGRUPO and VINCODIGO and has no BALCO. Ficha 2 has
    // BALCO '321101'. The commitment rows below refer to these fichas.
    void SetUp() override
    {
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, VINGRUPO, VINCODIGO) "
                     "VALUES (1, 1, 'N', NULL, '01', '001')");
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) "
                     "VALUES (2, 1, 'N', '321101')");
    }

    // NEMPG is pkemp + 1000. paid is spliced in raw, and paidOn is quoted unless it is "NULL". For
    // example, commitment(10, "2012-03-01", "100", 1, 0, "30", "2012-03-10") stores VADEM 100 and
    // VAPAG 30, paid on 10 March, with SUBEM 0.
    void commitment(int pkemp, const QString &date, const QString &value, int ficha = 1,
                    int subem = 0, const QString &paid = "NULL", const QString &paidOn = "NULL")
    {
        db().execute(QString("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, VAPAG, "
                             "SUBEM, DTPAG, CATEC, VINGRUPO, VINCODIGO) VALUES (%1, %2, %3, 9, '%4', "
                             "%5, %6, %7, %8, '3.3.90.39.00', '01', '001')")
                         .arg(pkemp).arg(pkemp + 1000).arg(ficha).arg(date, value, paid)
                         .arg(subem).arg(paidOn == "NULL" ? paidOn : "'" + paidOn + "'"));
    }

    // PKEMP -> "APAGAR/PROCESSADO/NPROCESSADO" of every row CALCULA_APAGAR returns.
    QMap<int, QString> unpaid(const QString &date)
    {
        // The date is spliced in as a literal, so callers pick the day-first or month-first form.
        DbQuery query(db(), "SELECT * FROM CALCULA_APAGAR('" + date + "')");
        query.open();
        // A repeated PKEMP would overwrite its earlier entry, so each key keeps only its last row.
        QMap<int, QString> rows;
        while (query.next())
            rows[query.value("PKEMP").toInt()] = money(query, "VADEM") + " " +
                money(query, "APAGAR") + " " + money(query, "PROCESSADO") + " " +
                money(query, "NPROCESSADO");
        return rows;
    }
};

TEST_F(SchemaComputationTest, CalculaApagarGivesTheUnpaidPartOfEachCommitment)
{
    commitment(10, "2012-03-01", "100", 1, 0, "30", "2012-03-10");  // paid in part
    commitment(11, "2012-03-01", "50", 1, 0, "50", "2012-03-10");   // fully paid
    commitment(12, "2012-03-01", "80", 1, 1);                       // paid by instalments
    db().execute("INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (12, 1, '2012-03-15', 20)");
    db().execute("INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (12, 2, NULL, NULL)");
    db().execute("INSERT INTO FIX_LIQUIDACAO (PKEMP, NUMSUB, DATAE, VADEM) VALUES (12, 1, '2012-03-05', 50)");
    // PKEMPA points the negative row at commitment 12, lowering its committed value from 80 to 70
    // from 20 March on.
    db().execute("INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, DATAE, VADEM) "
                 "VALUES (13, 12, 1, '2012-03-20', -10)");                        // annulment
    commitment(14, "2012-04-02", "500");                                          // later
    // A commitment from the previous year on ficha 2, fully liquidated in December 2011.
    commitment(15, "2011-11-10", "40", 2);                                        // resto
    db().execute("INSERT INTO FIX_LIQUIDACAO (PKEMP, NUMSUB, DATAE, VADEM) VALUES (15, 1, '2011-12-01', 40)");

    const QMap<int, QString> march = unpaid("31.03.2012");
    // APAGAR is 100 committed less 30 paid. With nothing liquidated, PROCESSADO is 0 and
    // NPROCESSADO equals APAGAR.
    EXPECT_EQ(march.value(10), "100.00 70.00 0.00 70.00");
    EXPECT_FALSE(march.contains(11));
    // VADEM is 80 - 10 = 70. APAGAR is 70 less the 20 instalment = 50. PROCESSADO is 50 liquidated
    // less 20 paid = 30. NPROCESSADO is 50 - 30 = 20, so APAGAR = PROCESSADO + NPROCESSADO.
    EXPECT_EQ(march.value(12), "70.00 50.00 30.00 20.00");
    EXPECT_FALSE(march.contains(13)) << "an annulment is no commitment";
    EXPECT_FALSE(march.contains(14));
    // All 40 is liquidated and unpaid, so it is all processed.
    EXPECT_EQ(march.value(15), "40.00 40.00 40.00 0.00");
    // The month-first literal for the same day must give an identical map.
    EXPECT_EQ(unpaid("03/31/2012"), march);

    // Before the payments and the annulment: everything committed is still due.
    const QMap<int, QString> early = unpaid("01.03.2012");
    // On 1 March the payment of 10 March, the instalment of 15 March, the liquidation of 5 March
    // and the annulment of 20 March have not yet happened.
    EXPECT_EQ(early.value(10), "100.00 100.00 0.00 100.00");
    EXPECT_EQ(early.value(11), "50.00 50.00 0.00 50.00");
    EXPECT_EQ(early.value(12), "80.00 80.00 0.00 80.00");
    // On 1 January only the restos of earlier years are open.
    EXPECT_EQ(unpaid("01.01.2012").keys(), QList<int>{15});
}

TEST_F(SchemaComputationTest, ViewvapagListsDirectAndInstalmentPayments)
{
    commitment(10, "2012-03-01", "100", 1, 0, "30", "2012-03-10");
    // VAPAG 0 with a payment date still counts as no payment, so commitment 11 must not appear in
    // the view.
    commitment(11, "2012-03-01", "100", 1, 0, "0", "2012-03-10");  // nothing paid
    // With instalments, the payments come from DESSUB rows and not from the commitment's own
    // VAPAG, which is left NULL here.
    commitment(12, "2012-03-01", "80", 1, 2);
    db().execute("INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (12, 1, '2012-03-15', 20)");
    db().execute("INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (12, 2, '2012-03-15', 20)");
    DbQuery query(db(), "SELECT PKEMP, FICHA, DTPAG, VAPAG, VINGRUPO FROM VIEWVAPAG ORDER BY PKEMP");
    query.open();
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + " " + query.value(1).toString() + " " +
                    query.value(2).toDate().toString("dd.MM") + " " + money(query, "VAPAG") +
                    " " + query.value(4).toString();
    // Commitment 10 is listed once for its direct 30 payment. Commitment 12 is listed once per
    // instalment: the two equal rows are both kept, and VINGRUPO is the commitment's '01'.
    EXPECT_EQ(rows, QStringList({"10 1 10.03 30.00 01", "12 1 15.03 20.00 01",
                                 "12 1 15.03 20.00 01"}));
}

TEST_F(SchemaComputationTest, ReceitaNivelGivesLevelsNamesAndRevenueOfThePeriod)
{
    // One code with four dotted segments, one with three, a NULL code and an extra-budgetary line
    // (EXTRA 'S'), which must not come back.
    db().execute("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, TOTOR, EMPRESA) VALUES (7, '1112.02.00.00', 'N', 1000, 1)");
    db().execute("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, TOTOR, EMPRESA) VALUES (8, '1112.02.00', 'N', 100, 1)");
    db().execute("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, TOTOR, EMPRESA) VALUES (9, NULL, 'N', NULL, 1)");
    db().execute("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, TOTOR, EMPRESA) VALUES (20, '2112', 'S', 0, 1)");
    db().execute("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1', 'RECEITAS CORRENTES')");
    db().execute("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02', 'IMPOSTOS SOBRE O PATRIMÔNIO')");
    db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, '2012-02-10', 300)");
    db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, '2012-03-10', 200)");
    // Dated after the period's end, so it is left out of both MES and ATUAL.
    db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, '2012-04-01', 999)");
    db().execute("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (8, '2012-03-31', 150)");

    for (const QString &period : {QString("'01.03.2012', '31.03.2012'"),
                                  QString("'03/01/2012', '03/31/2012'")}) {
        DbQuery query(db(), "SELECT * FROM RECEITA_NIVEL(" + period + ") ORDER BY FICHA");
        query.open();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value("FICHA").toInt(), 7);
        EXPECT_EQ(query.value("N1").toString(), "1");
        // The levels are prefixes of the code: N1 '1' and N4 '1112' from the first segment, then
        // N5 to N7 add one segment each.
        EXPECT_EQ(query.value("N4").toString(), "1112");
        EXPECT_EQ(query.value("N5").toString(), "1112.02");
        EXPECT_EQ(query.value("N6").toString(), "1112.02.00");
        EXPECT_EQ(query.value("N7").toString(), "1112.02.00.00");
        EXPECT_EQ(query.value("NOME1").toString(), "RECEITAS CORRENTES");
        // Names come from the RECTAB row whose code equals the level. No row exists for level 2,
        // so NOME2 is NULL.
        EXPECT_EQ(query.value("NOME5").toString(), "IMPOSTOS SOBRE O PATRIMÔNIO");
        EXPECT_TRUE(query.isNull("NOME2"));
        EXPECT_EQ(money(query, "ORCADA_INICIAL"), "1000.00");
        EXPECT_EQ(money(query, "ORCADA_ATUAL"), "1000.00");
        // MES is the revenue dated inside the period: only 200 on 10 March. ATUAL adds everything
        // up to the period's end: 300 in February plus 200 = 500.
        EXPECT_EQ(money(query, "MES"), "200.00");
        EXPECT_EQ(money(query, "ATUAL"), "500.00");
        EXPECT_EQ(money(query, "DIF_MAIS"), "0.00");
        // The budget of 1000 minus 500 received leaves 500 short, so DIF_MENOS is 500 and DIF_MAIS
        // is 0.
        EXPECT_EQ(money(query, "DIF_MENOS"), "500.00");
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value("FICHA").toInt(), 8);
        EXPECT_EQ(query.value("N6").toString(), "1112.02.00");
        // A three-segment code fills levels only up to N6.
        EXPECT_TRUE(query.isNull("N7"));
        // 150 received on 31 March against a budget of 100 is 50 over.
        EXPECT_EQ(money(query, "DIF_MAIS"), "50.00");
        EXPECT_EQ(money(query, "DIF_MENOS"), "0.00");
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value("FICHA").toInt(), 9);
        EXPECT_TRUE(query.isNull("N1"));
        // A line with no code and no revenue still gets a row, with MES as 0.00 instead of NULL.
        EXPECT_EQ(money(query, "MES"), "0.00");
        EXPECT_FALSE(query.next()) << "extra-budgetary lines are not revenue levels";
    }
}

class BankTest : public SchemaComputationTest
{
protected:
    // The parent SetUp runs first so the DESDIS fichas exist. Account 12345 appears in two
    // entities, so procedures must not count its movements twice.
    void SetUp() override
    {
        SchemaComputationTest::SetUp();
        // The same bank account in two entities, a second bank account, a cash account.
        db().execute("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, BALCO, VINGRUPO) VALUES ('12345', '001', 1, '311201', '01')");
        db().execute("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, BALCO, VINGRUPO) VALUES ('12345', '001', 2, '311201', '01')");
        db().execute("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, BALCO, VINGRUPO) VALUES ('777', '104', 1, NULL, '02')");
        db().execute("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, BALCO) VALUES ('CAIXA', '000', 1, '311101')");
        // Cheque order 5 maps to payment order 55, which extrato reports as ORDPG for the March
        // payment.
        db().execute("INSERT INTO CHEQORD (CHEQORD, ORDPG) VALUES (5, 55)");
        movement("2012-01-01", "12345", "SALDO ANTERIOR", "1000", "0");
        movement("2012-02-10", "12345", "RECEITA", "500", "0");
        movement("2012-03-05", "12345", "PAGAMENTO", "0", "200", "000123", "5");
        // The time part still falls on 31 March, so this fee counts as dated by that day.
        movement("2012-03-31 10:30", "12345", "TARIFA", "0", "10");
        movement("2012-04-02", "12345", "DEPÓSITO", "70", "0");
        movement("2012-03-01", "CAIXA", "SUPRIMENTO", "90", "0");
        pending("12345", 3, "CHEQUE 123", "2012-03-05", "000123", "0", "200", "NULL");
        pending("12345", 2, "DEPÓSITO A CREDITAR", "2012-03-30", "DEP1", "50", "0", "'2012-04-02'");
        pending("12345", 1, "CHEQUE COMPENSADO", "2012-02-01", "000100", "0", "80", "'2012-03-01'");
        pending("12345", 4, "ABRIL", "2012-04-03", "000200", "0", "33", "NULL");
    }

    // The cheque defaults to an empty string and the cheque order to an unquoted NULL.
    void movement(const QString &date, const QString &account, const QString &history,
                  const QString &credit, const QString &debit, const QString &cheque = "",
                  const QString &cheqord = "NULL")
    {
        db().execute(QString("INSERT INTO ORDCAI (DTLAN, CONTA, NOME, CREDI, DEBIT, CHEQN, CHEQORD) "
                             "VALUES ('%1', '%2', '%3', %4, %5, '%6', %7)")
                         .arg(date, account, history, credit, debit, cheque, cheqord));
    }

    // cleared is spliced in raw, so callers pass either NULL or an already quoted date.
    void pending(const QString &account, int group, const QString &name, const QString &date,
                 const QString &cheque, const QString &credit, const QString &debit,
                 const QString &cleared)
    {
        db().execute(QString("INSERT INTO FIX_PENDENCIA (CONTA, GRUPO, NOME, DTLAN, CHEQN, CREDI, "
                             "DEBIT, DTBAIXA) VALUES ('%1', %2, '%3', '%4', '%5', %6, %7, %8)")
                         .arg(account).arg(group).arg(name, date, cheque, credit, debit, cleared));
    }

    // NULL becomes "NULL", dates become dd.MM and Decimals use their string form. Fields are
    // joined by single spaces, so an empty cheque number shows as two spaces in a row.
    QStringList rows(const QString &sql, const QStringList &columns)
    {
        DbQuery query(db(), sql);
        query.open();
        QStringList result;
        while (query.next()) {
            QStringList fields;
            for (const QString &column : columns) {
                const QVariant value = query.value(column);
                if (!value.isValid())
                    fields << "NULL";
                else if (value.typeId() == QMetaType::QDate)
                    fields << value.toDate().toString("dd.MM");
                else if (value.typeId() == qMetaTypeId<Decimal>())
                    fields << value.value<Decimal>().toString();
                else
                    fields << value.toString();
            }
            result << fields.join(' ');
        }
        return result;
    }
};

TEST_F(BankTest, ConciliaListsItemsPendingAtTheDateWithTheBookBalance)
{
    const QStringList columns = {"CONTA", "GRUPO", "NOME", "DTLAN", "CHEQN", "CREDI", "DEBIT", "SALDO"};
    const QStringList expected = {
        "12345 3 CHEQUE 123 05.03 000123 0.00 200.00 1290.00",
        "12345 2 DEPÓSITO A CREDITAR 30.03 DEP1 50.00 0.00 1290.00"};
    // The book balance at 31 March is 1000 + 500 - 200 - 10 = 1290. The uncleared cheque and the
    // deposit cleared in April are pending. Item 1, cleared on 1 March, and item 4, dated in
    // April, are not.
    EXPECT_EQ(rows("SELECT * FROM CONCILIA('31.03.2012')", columns), expected);
    EXPECT_EQ(rows("SELECT * FROM CONCILIA('03/31/2012')", columns), expected);
    // In February the cheque cleared on 1 March is still pending.
    EXPECT_EQ(rows("SELECT * FROM CONCILIA('29.02.2012')", columns),
              QStringList{"12345 1 CHEQUE COMPENSADO 01.02 000100 0.00 80.00 1500.00"});
}

TEST_F(BankTest, ConciliacaoReconcilesEachBankAccountOnce)
{
    const QStringList columns = {"CONTA", "GRUPO", "DATA", "CHEQUE", "CREDIT", "DEBIT", "SALDO"};
    // Group 1 is the book balance, 1290. Groups 2 and 3 are the pending deposit and cheque. Group
    // 6 is 1290 + 200 - 50 = 1440. Account 777 gets zero rows, and 12345 appears once despite two
    // entities.
    const QStringList expected = {
        "12345 1 31.03 NULL 0.00 0.00 1290.00",
        "12345 2 30.03 DEP1 50.00 0.00 0.00",
        "12345 3 05.03 000123 0.00 200.00 0.00",
        "12345 6 31.03 NULL 0.00 0.00 1440.00",
        "777 1 31.03 NULL 0.00 0.00 0.00",
        "777 6 31.03 NULL 0.00 0.00 0.00"};
    EXPECT_EQ(rows("SELECT * FROM CONCILIACAO('03/31/2012') ORDER BY CONTA, GRUPO", columns), expected);
    EXPECT_EQ(rows("SELECT * FROM CONCILIACAO('31.03.2012') ORDER BY CONTA, GRUPO", columns), expected);
    // The annex's statement: the bank's columns beside the procedure's, no name twice.
    db().execute("INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BANCO DO BRASIL')");
    // The statement takes BANCO and NOME from BANCOS and the rest from the procedure. The
    // procedure must not output either name, or each would appear twice.
    const QStringList names = columnsOf("SELECT BC.BANCO, BC.NOME, CC.* FROM CONCILIACAO('03/31/2012') CC "
                                        "INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA "
                                        "INNER JOIN BANCOS BC ON DC.BANCO = BC.BANCO");
    EXPECT_EQ(names.count("BANCO"), 1);
    EXPECT_EQ(names.count("NOME"), 1);
    EXPECT_EQ(names.count("CONTA"), 1);
}

TEST_F(BankTest, ExtratoNumbersMovementsAndCarriesTheBalance)
{
    const QStringList columns = {"BANCO", "CONTA", "NLANC", "DATA", "TIPO", "HISTO", "CHEQN",
                                 "CREDIT", "DEBIT", "SALDO", "ORDPG"};
    // March only: the opening balance 1500 carries in, giving 1300 after the payment and 1290
    // after the fee. NLANC restarts at 1 for each account. The April deposit is left out.
    const QStringList expected = {
        "000 CAIXA 1 01.03 C SUPRIMENTO  90.00 0.00 90.00 NULL",
        "001 12345 1 05.03 D PAGAMENTO 000123 0.00 200.00 1300.00 55",
        "001 12345 2 31.03 D TARIFA  0.00 10.00 1290.00 NULL"};
    EXPECT_EQ(rows("SELECT * FROM extrato('%','%','01.03.2012','31.03.2012','A','%','%') "
                   "ORDER BY banco, conta, NLANC", columns), expected);
    EXPECT_EQ(rows("SELECT * FROM extrato('%','%','03/01/2012','03/31/2012','A','%','%') "
                   "ORDER BY banco, conta, NLANC", columns), expected);
    // The bank '001' and group '01' filters leave account 12345, numbered 1 and 2 only once,
    // though it exists in two entities.
    EXPECT_EQ(rows("SELECT * FROM extrato('001','%','01.03.2012','31.03.2012','A','01','%')",
                   {"NLANC"}), QStringList({"1", "2"}));
    DbQuery query(db(), "SELECT * FROM extrato('%','%',:INI,:FIM,'A','%','%')");
    // Bound QDate parameters work as the period's bounds, just as the literals above do.
    query.setParam("INI", QDate(2012, 1, 2));
    query.setParam("FIM", QDate(2012, 1, 31));
    query.open();
    EXPECT_FALSE(query.next()) << "the opening movement of 1 January is before the period";
}

} // namespace
