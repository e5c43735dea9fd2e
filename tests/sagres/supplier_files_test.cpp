/*
 * Checks the supplier file writer against a test database. Suppliers become fixed-width lines only
 * when they are creditors of commitments in the run's scope. Duplicate, document and UF problems
 * go to the error log with a suggested solution. Also checks the person-type rule and the
 * excess-revenue file, including the filter to one entity when the context is not consolidated.
 */
#include "records/db_row_source.h"
#include "sagres/supplier_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace
{

// Builds an expected supplier line: six zeros, the 14-digit document, the name space-padded to 80,
// the person type, the UF, the city padded to 60 and six closing zeros. leftJustified only pads,
// so the names and cities passed in must fit their widths.
QByteArray supplier(const char *document, const char *name, const char *type, const char *uf,
                    const char *city)
{
    return QByteArray("000000") + document + QByteArray(name).leftJustified(80) + type + uf +
           QByteArray(city).leftJustified(60) + "000000";
}

void insertSuppliers(TestDatabase &db)
{
    // Supplier 2 has null CEPCI and UF, and its expected line shows this register's city and state
    // instead.
    db.exec("INSERT INTO CADCLI (CGC, MEXER, CID, EST) VALUES ('12345678/0001-00', '2012', "
            "'Picos', 'PI')");
    // Each budget record FICHA maps to an entity. The single-entity run relies on FICHA 2 being
    // the only record of entity 2.
    db.exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N')");
    db.exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (2, 2, 'N')");
    const QString supplier = "INSERT INTO DESFOR (CODIF, INSMF, NOME, CEPCI, UF) VALUES (?, ?, ?, "
                             "?, ?)";
    // Expected lines show names in upper case without accents, and documents stripped to digits
    // and left-padded to 14, e.g. 123.456.789-09 becomes 00012345678909.
    db.exec(supplier, {1, "123.456.789-09", QString("José Ávila"), "Teresina", "PI"});
    db.exec(supplier,
            {2, "11.222.333/0001-81", QString("Posto São João Ltda"), QVariant(), QVariant()});
    db.exec(supplier, {3, "12345678909", "Ana", "Picos", "PI"}); // a CPF without punctuation
    // With no document, the expected line carries the CODIF zero-padded as 00000000000004, and the
    // supplier is reported as an invalid CPF/CNPJ.
    db.exec(supplier, {4, QVariant(), "Sem Documento", "Oeiras", "PI"});
    db.exec(supplier, {5, "123.456.789-00", "Errado", "Picos", "PI"});
    // An empty UF becomes two spaces in the line and yields a UF error keyed by CODIF 6.
    db.exec(supplier, {6, "11.222.333/0001-80", "Invalido", "Picos", ""});
    db.exec(supplier, {7, "529.982.247-25", "Pessoal", "Picos", "PI"});
    // Suppliers 8 to 11 share one document. The expectation is a single duplicate error keyed by
    // that document, not one per row.
    db.exec(supplier, {8, "111.444.777-35", "Abril", "Picos", "PI"});
    db.exec(supplier, {9, "111.444.777-35", "Abril", "Picos", "PI"}); // same document and name
    db.exec(supplier, {10, "111.444.777-35", "Outro Nome", "Picos", "PI"}); // same document only
    db.exec(supplier, {11, "111.444.777-35", "Modalidade", "Picos", "PI"});
    const QString commitment = "INSERT INTO DESPES (PKEMP, CODIF, FICHA, DATAE, CATEC, "
                               "MODALIDADE) VALUES (?, ?, ?, ?, ?, ?)";
    const QDateTime march(QDate(2012, 3, 31), QTime(0, 0));
    db.exec(commitment, {1, 1, 1, march, "3.3.90.30.01", "90"});
    db.exec(commitment, {2, 2, 1, march, "3.1.90.11.00", "90"});
    db.exec(commitment, {3, 2, 2, march, "3.3.90.39.00", "90"});
    db.exec(commitment, {4, 3, 1, march, QVariant(), QVariant()}); // nothing classified
    // PKEMP values 8 to 10 keep clear of the other commitments' keys.
    for (const int codif : {4, 5, 6})
        db.exec(commitment, {4 + codif, codif, 1, march, "3.3.90.30.01", "90"});
    // Supplier 7's only commitment is 3.1.90.11.00, and it is absent from the expected lines.
    // Supplier 2 also has a 3.3.90.39.00 commitment and is present.
    db.exec(commitment, {20, 7, 1, march, "3.1.90.11.00", "90"});
    // Dated a day after the others. Supplier 8, whose only commitment this is, is left out of the
    // expected lines.
    db.exec(commitment,
            {21, 8, 1, QDateTime(QDate(2012, 4, 1), QTime(0, 0)), "3.3.90.30.01", "90"});
    // Supplier 11, with only a modality 91 commitment, is also left out.
    db.exec(commitment, {22, 11, 1, march, "3.3.91.30.01", "91"});
}

} // namespace

TEST(SupplierFiles, CreditorsOfTheYearUpToTheMonthWithTheirChecks)
{
    TestDatabase db;
    insertSuppliers(db);
    FileFixture r;
    DbRowSource source(db.connection());
    const FileDeclaration file = supplier_files::fornecedores();
    EXPECT_EQ(r.write(file, source).condition, FileCondition::Errors);
    EXPECT_EQ(
        r.lines(file),
        QList<QByteArray>({supplier("00000000000004", "SEM DOCUMENTO", "2", "PI", "OEIRAS"),
                           supplier("11222333000180", "INVALIDO", "2", "  ", "PICOS"),
                           supplier("11222333000181", "POSTO SAO JOAO LTDA", "2", "PI", "PICOS"),
                           supplier("00012345678900", "ERRADO", "1", "PI", "PICOS"),
                           supplier("00012345678909", "JOSE AVILA", "1", "PI", "TERESINA"),
                           supplier("00012345678909", "ANA", "1", "PI", "PICOS")}));
    // The errors are expected in exactly this order, each entry as key|message.
    EXPECT_EQ(r.errors(),
              QStringList({"111.444.777-35|FORNECEDOR EM DUPLICIDADE",
                           "4|CPF/CNPJ DO FORNECEDOR INVALIDO", "6|UF DO FORNECEDOR INVALIDO",
                           "5|CPF/CNPJ DO FORNECEDOR INVALIDO"}));
    EXPECT_EQ(r.log.rows().first().solucao,
              QString("INFORME NESSE MESMO MÓDULO EM UTILITÁRIOS > ACERTA CADASTRO DUPLICADOS"));
    EXPECT_EQ(r.log.rows().last().solucao,
              "INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");

    // Entity 2's commitments bring only their creditor; the duplicates are the register's.
    FileFixture single;
    single.context.consolidated = false;
    single.context.entity = 2;
    single.write(file, source);
    // Only commitment 3 uses FICHA 2, so just supplier 2 is written. The one error is the
    // duplicate, which is checked over the whole register rather than the entity's creditors.
    EXPECT_EQ(single.lines(file).size(), 1);
    EXPECT_EQ(single.errors().size(), 1);
}

TEST(SupplierFiles, PersonTypeByTheCountOfDigits)
{
    // Eleven digits after dropping punctuation give type 1; any other count, including nine or
    // none, gives 2.
    EXPECT_EQ(supplier_files::personType("123.456.789-09"), "1");
    EXPECT_EQ(supplier_files::personType("12345678909"), "1");
    EXPECT_EQ(supplier_files::personType("11.222.333/0001-81"), "2");
    EXPECT_EQ(supplier_files::personType("123.456.789"), "2");
    EXPECT_EQ(supplier_files::personType(""), "2");
}

TEST(SupplierFiles, ExcessRevenueSendsEveryChangeOfTheMonth)
{
    TestDatabase db;
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA) VALUES (50, '1112.02.00.00', 1)");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA) VALUES (51, '1.2', 2)");
    const QString change = "INSERT INTO DESALD (FICHA, IE, VALOR, DTLAN) VALUES (?, ?, ?, ?)";
    // Rows with IE 2 are kept, while the IE 1 row and the February row below are expected to be
    // dropped.
    db.exec(change, {50, 2, "1000.00", QDate(2012, 3, 10)});
    db.exec(change, {50, 2, "1000.00", QDate(2012, 3, 10)}); // another change, equal
    db.exec(change, {51, 2, "5.50", QDate(2012, 3, 31)});
    db.exec(change, {50, 1, "7.00", QDate(2012, 3, 10)}); // not by excess revenue
    db.exec(change, {50, 2, "9.00", QDate(2012, 2, 29)}); // February
    FileFixture r;
    DbRowSource source(db.connection());
    const FileDeclaration file = supplier_files::excessoArrecadacao();
    r.write(file, source);
    // Revenue code 1112.02.00.00 appears as its first eight digits, 11120200, in a field nine
    // wide. The value is zero-padded to 16 with a decimal comma.
    const QByteArray equal = "000000"
                             "10032012"
                             "11120200 "
                             "0000000001000,00"
                             "000000";
    // Both identical changes appear, so rows are not deduplicated.
    EXPECT_EQ(r.lines(file), QList<QByteArray>({equal, equal,
                                                "000000"
                                                "31032012"
                                                "12       "
                                                "0000000000005,50"
                                                "000000"}));
    FileFixture single;
    single.context.consolidated = false;
    single.context.entity = 2;
    single.write(file, source);
    // Only the FICHA 51 change belongs to entity 2.
    EXPECT_EQ(single.lines(file).size(), 1);
}

TEST(SupplierFiles, DuplicatesAreLoggedEvenWithoutCreditors)
{
    TestDatabase db;
    const QString supplier = "INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (?, ?, 'ANA')";
    db.exec(supplier, {1, "123.456.789-09"});
    db.exec(supplier, {2, "123.456.789-09"});
    FileFixture r;
    DbRowSource source(db.connection());
    const FileDeclaration file = supplier_files::fornecedores();
    // With no creditors nothing is written and the condition is NoInformation, yet the duplicate
    // check still logs its error.
    EXPECT_EQ(r.write(file, source).condition, FileCondition::NoInformation);
    EXPECT_EQ(r.errors(), QStringList{"123.456.789-09|FORNECEDOR EM DUPLICIDADE"});
}
