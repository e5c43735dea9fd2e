/*
 * Tests the register files: political agents, authorisers, managers, monthly statistics, vehicles
 * and vehicle usage, each written as fixed-width text lines. Each test supplies rows in one of two
 * ways. Some feed rows straight through a FakeRowSource. Others insert them into a TestDatabase
 * and read them back through a DbRowSource. A FileFixture then writes the declared file, and the
 * test checks the returned condition, the lines written and the error log rows. A fixture built
 * without a month covers March 2012: the database tests keep 1 and 31 March and drop 1 April.
 * Setting context.consolidated to false with an entity number limits a run to that entity's data.
 */
#include "records/db_row_source.h"
#include "sagres/register_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace
{

// A file written from the fixture's database for a month of 2012.
QList<QByteArray> writeFromDb(TestDatabase &db, FileFixture &r, const FileDeclaration &file)
{
    // A new DbRowSource is built on the database's connection at each call, so one test can write
    // several files from the same database.
    DbRowSource source(db.connection());
    r.write(file, source);
    // The fixture returns the written file split into records. The tests compare whole records or
    // pick fields out by offset with mid.
    return r.lines(file);
}

// Only CPF, RG, ORGAO, EMAIL and TIPO vary between cases. The accented name and town show how text
// is folded: "José da Silva" is written as "JOSE DA SILVA" and "Várzea do Jatobá" as "VARZEA DO
// JATOBA".
QueryRow agent(const QVariant &cpf, const QVariant &rg, const QVariant &orgao,
               const QVariant &email, const QVariant &tipo)
{
    return QueryRow{{"CODIGO", 1},
                    {"CPF", cpf},
                    {"RG", rg},
                    {"ORGAO", orgao},
                    {"NOME", QString("José da Silva")},
                    {"MUNICIPIO", QString("Várzea do Jatobá")},
                    {"UF", "PI"},
                    {"EMAIL", email},
                    {"TIPO", tipo},
                    {"DATA", QDate(2012, 3, 5)}};
}

// Two units with CODLO 02001 and 03001, whose CODAUDESP values are 2001 and 3001, and two agents
// with codes 1 and 2. The authoriser and manager tests point at these through CODIGO_AG and
// UNIDADE.
void insertAgentsAndUnits(TestDatabase &db)
{
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('01', '002', '01', '02001', 'SAUDE', 2001)");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('01', '003', '01', '03001', 'EDUCACAO', 3001)");
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '123.456.789-09', "
            "'JOSE')");
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (2, '111.444.777-35', "
            "'MARIA')");
}

} // namespace

TEST(RegisterFiles, AgentRecordAndItsChecks)
{
    FileFixture r;
    FakeRowSource source;
    // The cases are: a valid agent; one without RG and e-mail; one with a blank CPF; one with TIPO
    // 6; and one whose CPF differs from the fourth's only in its last digit and that also lacks
    // ORGAO.
    source.answer("TCEPI_AGENTEPOLITICO",
                  {agent("123.456.789-09", "1234567", "SSP-PI", "jose@pi.gov.br", "1"),
                   // Several faults: only the first found is logged for the CPF.
                   agent("111.444.777-35", QVariant(), "SSP", QVariant(), "2"),
                   // A CPF without any digit is no CPF.
                   agent("   ", "99", "SSP", "a@b.c", "3"),
                   agent("529.982.247-25", "1", "SSP", "a@b.c", "6"),
                   agent("529.982.247-26", "1", QVariant(), "a@b.c", "4")});
    const FileDeclaration file = register_files::agentePolitico();
    // Faults are logged, so the condition is Errors, yet the size check below shows that all five
    // records are still written.
    EXPECT_EQ(r.write(file, source).condition, FileCondition::Errors);
    const QList<QByteArray> lines = r.lines(file);
    ASSERT_EQ(lines.size(), 5);
    // Traced layout of the first record: 6 zeros, then the CPF as 11 digits with its punctuation
    // dropped, then RG right-aligned in 11 zeros. ORGAO follows with its '-' dropped, padded to
    // 10. Then come the name (60), town (60), UF (2), e-mail upper-cased (50), TIPO (1) and 6
    // zeros. RG therefore starts at offset 17 and the e-mail at 160.
    EXPECT_EQ(lines[0], "000000"
                        "12345678909"
                        "00001234567"
                        "SSPPI     " +
                            QByteArray("JOSE DA SILVA").leftJustified(60) +
                            QByteArray("VARZEA DO JATOBA").leftJustified(60) + "PI" +
                            QByteArray("JOSE@PI.GOV.BR").leftJustified(50) + "1" + "000000");
    // Empty fields are zeros or blanks by their kind; the record is still written.
    EXPECT_EQ(lines[1].mid(17, 11), "00000000000");
    // Offset 160 is the e-mail field, reached as 6+11+11+10+60+60+2. The missing e-mail becomes 50
    // blanks, while the missing RG above became 11 zeros.
    EXPECT_EQ(lines[1].mid(160, 50), QByteArray(50, ' '));
    // Offset 6 is the CPF field. A CPF of three spaces is written as eleven zeros, and its record
    // is still written.
    EXPECT_EQ(lines[2].mid(6, 11), "00000000000");
    // Each row is "key|message", and the key is the CPF exactly as stored, with its dots and dash
    // or as blanks. The first agent logs nothing. The second logs only its e-mail fault.
    EXPECT_EQ(r.errors(), QStringList({"111.444.777-35|EMAIL NO CADASTRO INVALIDA",
                                       "   |CPF AGENTE POLITICO INVALIDO",
                                       QString("529.982.247-25|TIPO INVÁLIDO OU NÃO INFORMADO"),
                                       "529.982.247-26|CPF AGENTE POLITICO INVALIDO"}));
    // Every row this file logs carries sequence 38, the type "AGENTE POLITICO" and the same remedy
    // text pointing at the menu where agents are kept.
    for (const ErrorLogRow &row : r.log.rows()) {
        EXPECT_EQ(row.seq, 38);
        EXPECT_EQ(row.tipo, "AGENTE POLITICO");
        EXPECT_EQ(row.solucao, "INFORME NESSE MODULO CADASTRO AUXILIARES MENU AGENTES POLITICOS");
    }
}

TEST(RegisterFiles, NoAgentOfTheMonthIsLoggedInJanuaryOnly)
{
    // With no rows at all, January gives NoInformation and logs one row with an empty key. March
    // gives Written, with an empty file and an empty log.
    for (const int month : {1, 3}) {
        FileFixture r(month);
        FakeRowSource none;
        const FileDeclaration file = register_files::agentePolitico();
        EXPECT_EQ(r.write(file, none).condition,
                  month == 1 ? FileCondition::NoInformation : FileCondition::Written);
        EXPECT_TRUE(r.lines(file).isEmpty());
        EXPECT_EQ(r.errors(),
                  month == 1 ? QStringList{QString("|NENHUM AGENTE POLITICO CADASTRADO OU DATA NÃO "
                                                   "INFORMADA!")}
                             : QStringList());
    }
}

TEST(RegisterFiles, AgentsOfTheMonthFromTheDatabase)
{
    TestDatabase db;
    // The rows differ only in CODIGO, CPF and DATA. The dates 1 March, 31 March and 1 April show
    // that both ends of March are kept and the next month is not.
    const QString insert = "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, "
                           "MUNICIPIO, UF, EMAIL, TIPO, DATA) VALUES (?, ?, '12', 'SSP', 'ANA', "
                           "'PICOS', 'PI', 'a@b.c', '1', ?)";
    db.exec(insert, {1, "123.456.789-09", QDate(2012, 3, 1)});
    db.exec(insert, {2, "111.444.777-35", QDate(2012, 3, 31)});
    db.exec(insert, {3, "529.982.247-25", QDate(2012, 4, 1)});
    FileFixture r;
    const QList<QByteArray> lines = writeFromDb(db, r, register_files::agentePolitico());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].mid(6, 11), "12345678909");
    EXPECT_EQ(lines[1].mid(6, 11), "11144477735");
    EXPECT_TRUE(r.errors().isEmpty());
}

TEST(RegisterFiles, AuthorisersOfTheMonthWithTheirUnitComparedAsText)
{
    TestDatabase db;
    insertAgentsAndUnits(db);
    const QString insert = "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) "
                           "VALUES (?, ?, ?, ?, ?)";
    // Authoriser rows 4 and 5 name no known unit, and row 3 is marked as not in March. Only rows 1
    // and 2 reach the March file below.
    db.exec(insert, {1, 1, "2001", QDate(2012, 3, 5), QVariant()});
    db.exec(insert, {2, 2, "03001", QDate(2012, 1, 1), QDate(2012, 3, 20)}); // leading zero
    db.exec(insert, {3, 2, "2001", QDate(2012, 2, 15), QDate(2012, 4, 10)}); // not in March
    db.exec(insert, {4, 1, "ABC", QDate(2012, 3, 1), QVariant()});           // no such unit
    db.exec(insert, {5, 1, "", QDate(2012, 3, 1), QVariant()});              // none given
    FileFixture march;
    // Each record is 6 zeros, the agent's CPF as 11 digits, a 5-digit unit, DTINI as ddMMyyyy, "1"
    // and 6 zeros. The unit given as "2001" is written as 02001, and the one given as "03001" is
    // written as 03001.
    EXPECT_EQ(writeFromDb(db, march, register_files::ordenador()), QList<QByteArray>({"000000"
                                                                                      "12345678909"
                                                                                      "02001"
                                                                                      "05032012"
                                                                                      "1"
                                                                                      "000000",
                                                                                      "000000"
                                                                                      "11144477735"
                                                                                      "03001"
                                                                                      "01012012"
                                                                                      "1"
                                                                                      "000000"}));
    FileFixture february(2), april(4);
    // February and April each give a single authoriser record from the same five rows.
    EXPECT_EQ(writeFromDb(db, february, register_files::ordenador()).size(), 1);
    EXPECT_EQ(writeFromDb(db, april, register_files::ordenador()).size(), 1);
}

TEST(RegisterFiles, AuthorisersOfOneEntityAndManagersOfTheMonth)
{
    TestDatabase db;
    insertAgentsAndUnits(db);
    // DESORC ties PROJATIV 2001 to CODLO 02001 and to EMPRESA 2. With entity 2 alone, only the
    // authoriser on unit "2001" is written, and not the one on "3001".
    db.exec("INSERT INTO DESORC (PROJATIV, CODLO, EMPRESA) VALUES ('2001', '02001', 2)");
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES "
            "(1, 1, '2001', '2012-03-10', NULL)");
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES "
            "(2, 2, 'X1', '2012-01-01', '2012-02-29')");
    const QString insert = "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) "
                           "VALUES (?, ?, ?, '2012-03-01')";
    db.exec(insert, {1, 1, "2001"});
    db.exec(insert, {2, 2, "3001"});
    FileFixture r;
    r.context.consolidated = false;
    r.context.entity = 2;
    const QList<QByteArray> authorisers = writeFromDb(db, r, register_files::ordenador());
    ASSERT_EQ(authorisers.size(), 1);
    // Offset 17 follows the 6 zeros and the 11 CPF digits. This is where the unit's five digits
    // sit.
    EXPECT_EQ(authorisers[0].mid(17, 5), "02001");

    // A manager record carries no unit: 6 zeros, CPF, DTINI as ddMMyyyy, "1" and 6 zeros. March
    // holds only the manager starting on 10 March. The one ending 29 February is written only in
    // the February run below.
    EXPECT_EQ(writeFromDb(db, r, register_files::gestor()), QList<QByteArray>{"000000"
                                                                              "12345678909"
                                                                              "10032012"
                                                                              "1"
                                                                              "000000"});
    FileFixture february(2);
    EXPECT_EQ(writeFromDb(db, february, register_files::gestor()), QList<QByteArray>{"000000"
                                                                                     "11144477735"
                                                                                     "01012012"
                                                                                     "1"
                                                                                     "000000"});
}

TEST(RegisterFiles, StatisticsOfTheMonth)
{
    TestDatabase db;
    // REFERENCIA as "MM/yyyy" picks the month's row. A NULL CAMPO_02, or any field the INSERT
    // leaves out, is written as 000000, just as a zero would be.
    db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01, CAMPO_02, CAMPO_21) VALUES "
            "('03/2012', 1850, NULL, 75)");
    db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES ('04/2012', 1)");
    FileFixture r;
    // The 21 fields are 6 digits each, shown here as 001850, then 19 times 000000, then 000075,
    // between the usual 6-zero head and tail.
    EXPECT_EQ(writeFromDb(db, r, register_files::dadosEstatisticos()),
              QList<QByteArray>{"000000"
                                "001850" +
                                QByteArray("000000").repeated(19) + "000075" + "000000"});
    FileFixture may(5);
    const FileDeclaration file = register_files::dadosEstatisticos();
    DbRowSource source(db.connection());
    // May has no REFERENCIA row, so the file reports NoInformation.
    EXPECT_EQ(may.write(file, source).condition, FileCondition::NoInformation);
}

TEST(RegisterFiles, VehiclesAndTheirMonthlyReadings)
{
    TestDatabase db;
    // DESTINO rows carry the EMPRESA that the single-entity run filters on. Destination 2 belongs
    // to entity 2 and holds only NIC3000.
    db.exec("INSERT INTO DESTINO (COD, DESTI, EMPRESA) VALUES ('000000001', 'GARAGEM', 1)");
    db.exec("INSERT INTO DESTINO (COD, DESTI, EMPRESA) VALUES ('000000002', 'CAMARA', 2)");
    const QString vehicle = "INSERT INTO VEICULO (PLACA, RENAVAM, ANO, MODELO, COR, COMBUSTIVEL, "
                            "CODAUDESP, DESTINO, INATIVO, EXP_TCE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?)";
    db.exec(vehicle, {"NIA1000", "123456789", "2010", QString("Fiat Uno - Econômico"), "Branca",
                      "G", 2001, "000000001", 0, "S"});
    db.exec(vehicle,
            {"NIB2000", QVariant(), "2008", "Gol", "Prata", "E", QVariant(), "000000001", 0, "S"});
    db.exec(vehicle,
            {"NIC3000", "987654321", "2011", "Onibus", "Amarela", "D", 1001, "000000002", 0, "S"});
    // NID4000 is inactive and NIE5000 has EXP_TCE 'N'. Neither appears in the file nor in the log.
    // NIF6000 points at destination 99, which DESTINO lacks, so it is logged instead.
    db.exec(vehicle, {"NID4000", "555", "2011", "Velho", "Azul", "A", 1001, "000000001", 1, "S"});
    db.exec(vehicle,
            {"NIE5000", "666", "2011", "Nao enviado", "Azul", "F", 1001, "000000001", 0, "N"});
    db.exec(vehicle,
            {"NIF6000", "777", "2011", "Sem destino", "Azul", "F", 1001, "000000099", 0, "S"});
    const QString entry = "INSERT INTO PORTARIA (CODIGO, PLACA, SAIDA, ENTRADA, KMINI, KMFIM) "
                          "VALUES (?, ?, ?, ?, ?, ?)";
    // Each exit (SAIDA) is at 8 h and each return (ENTRADA) at 0 h on the given day of 2012.
    const auto at = [](int month, int day, int hour) {
        return QDateTime(QDate(2012, month, day), QTime(hour, 0));
    };
    db.exec(entry, {1, "NIA1000", at(3, 10, 8), at(3, 10, 0), 1500, 1620});
    db.exec(entry, {2, "NIA1000", at(3, 2, 8), at(3, 2, 0), 1000, 1100});
    db.exec(entry, {3, "NIA1000", at(2, 27, 8), at(2, 28, 0), 900, 950}); // February
    db.exec(entry, {4, "NIB2000", at(3, 5, 8), at(3, 5, 0), 10, 20});     // no RENAVAM
    db.exec(entry, {5, "NIC3000", at(3, 7, 8), at(3, 8, 0), QVariant(), 300});
    db.exec(entry, {6, "NID4000", at(3, 7, 8), at(3, 8, 0), 1, 2}); // inactive

    FileFixture r;
    // Traced record: 6 zeros, RENAVAM (9, zeros when missing), plate (7, starting at offset 15),
    // ANO twice, then the model (60). The model is upper-cased with its accent and '-' dropped,
    // leaving two spaces in "FIAT UNO  ECONOMICO". Next come colour (20), "1" and a fuel mark. The
    // mark is G as "1", E as a blank and D as "4". The record ends with 14 zeros, CODAUDESP as 5
    // digits (NULL as 00000) and 6 zeros.
    EXPECT_EQ(
        writeFromDb(db, r, register_files::veiculos()),
        QList<QByteArray>(
            {"000000"
             "123456789"
             "NIA1000"
             "2010"
             "2010" +
                 QByteArray("FIAT UNO  ECONOMICO").leftJustified(60) +
                 QByteArray("BRANCA").leftJustified(20) +
                 "1"
                 "1"
                 "00000000000000"
                 "02001"
                 "000000",
             "000000"
             "000000000"
             "NIB2000"
             "2008"
             "2008" +
                 QByteArray("GOL").leftJustified(60) + QByteArray("PRATA").leftJustified(20) +
                 "1"
                 " "
                 "00000000000000"
                 "00000"
                 "000000",
             "000000"
             "987654321"
             "NIC3000"
             "2011"
             "2011" +
                 QByteArray("ONIBUS").leftJustified(60) + QByteArray("AMARELA").leftJustified(20) +
                 "1"
                 "4"
                 "00000000000000"
                 "01001"
                 "000000"}));
    // Unlike the agent file, a vehicle without RENAVAM is still written but is also logged under
    // its plate.
    EXPECT_EQ(r.errors(), QStringList({"NIB2000|RENAVAM INVALIDO OU NÃO INFORMADO",
                                       QString("NIF6000|VEICULO SEM DESTINO CADASTRADO - NÃO "
                                               "EXPORTADO")}));
    // The vehicle file logs its rows under sequence 41.
    EXPECT_EQ(r.log.rows().first().seq, 41);

    // The first exit's reading and the last return's, the month's entries only; a vehicle
    // without RENAVAM has no record.
    EXPECT_EQ(writeFromDb(db, r, register_files::utilizacaoVeiculos()),
              QList<QByteArray>({"000000"
                                 "123456789"
                                 "0000001000"
                                 "0000001620"
                                 "000000",
                                 "000000"
                                 "987654321"
                                 "0000000000"
                                 "0000000300"
                                 "000000"}));

    FileFixture single;
    // Entity 2 keeps only the vehicle whose destination belongs to EMPRESA 2, which is NIC3000.
    // Its usage file then has that single record.
    single.context.consolidated = false;
    single.context.entity = 2;
    const QList<QByteArray> entity2 = writeFromDb(db, single, register_files::veiculos());
    ASSERT_EQ(entity2.size(), 1);
    EXPECT_EQ(entity2[0].mid(15, 7), "NIC3000");
    EXPECT_EQ(writeFromDb(db, single, register_files::utilizacaoVeiculos()).size(), 1);
}

// The current RENAVAM has eleven digits: the court's field keeps nine and each vehicle's row
// names its plate, so that a second vehicle with the same fault is logged too.
TEST(RegisterFiles, AnElevenDigitRenavamIsLoggedUnderEachVehiclesPlate)
{
    // Two vehicles share every field except plate and an 11-digit RENAVAM. Each has one March
    // entry, so both appear in the vehicle file and in the usage file.
    TestDatabase db;
    db.exec("INSERT INTO DESTINO (COD, DESTI, EMPRESA) VALUES ('000000001', 'GARAGEM', 1)");
    const QString vehicle = "INSERT INTO VEICULO (PLACA, RENAVAM, ANO, MODELO, COR, COMBUSTIVEL, "
                            "CODAUDESP, DESTINO, INATIVO, EXP_TCE) VALUES (?, ?, '2015', 'VAN', "
                            "'BRANCA', 'D', 2001, '000000001', 0, 'S')";
    db.exec(vehicle, {"NIA1000", "01234567890"});
    db.exec(vehicle, {"NIB2000", "98765432109"});
    const QString entry = "INSERT INTO PORTARIA (CODIGO, PLACA, SAIDA, ENTRADA, KMINI, KMFIM) "
                          "VALUES (?, ?, ?, ?, 10, 20)";
    const QDateTime day(QDate(2012, 3, 5), QTime(8, 0));
    db.exec(entry, {1, "NIA1000", day, day});
    db.exec(entry, {2, "NIB2000", day, day});

    // Each file is paired with the log type its rows must carry, so one loop checks both files for
    // the same truncation and logging.
    const struct {
        FileDeclaration file;
        const char *tipo;
    } cases[] = {{register_files::veiculos(), "VEICULOS"},
                 {register_files::utilizacaoVeiculos(), "UTILIZACAO DOS VEICULOS"}};
    for (const auto &c : cases) {
        FileFixture r;
        const QList<QByteArray> lines = writeFromDb(db, r, c.file);
        ASSERT_EQ(lines.size(), 2) << c.tipo;
        // The 9-digit field keeps the first nine digits: "01234567890" is written as "012345678".
        EXPECT_EQ(lines[0].mid(6, 9), "012345678") << c.tipo;
        EXPECT_EQ(r.errors(),
                  QStringList({"NIA1000 RENAVAM|CÓDIGO 01234567890 MAIOR QUE O CAMPO RENAVAM "
                               "(9 POSIÇÕES)",
                               "NIB2000 RENAVAM|CÓDIGO 98765432109 MAIOR QUE O CAMPO RENAVAM "
                               "(9 POSIÇÕES)"}))
            << c.tipo;
        EXPECT_EQ(r.log.rows().first().tipo, c.tipo);
    }
}
