/*
 * Unit tests of the budget file declarations and writers, fed by a FakeRowSource. FileFixture
 * holds a 2012 context, March unless a month is given, and takes canned rows keyed by a fragment
 * of the SQL. After write it exposes the file's condition, its lines and the logged errors as
 * id|message. One test walks every entry of declaredFiles() through SagresFileWriter::record and
 * the query builder, and the others trace each budget file through its checks and fixed-width
 * layout.
 */
#include "core/decimal.h"
#include "records/error_log.h"
#include "records/sagres_file_writer.h"
#include "sagres/budget_files.h"
#include "sagres/declared_files.h"
#include "support/file_fixture.h"

#include <gtest/gtest.h>

namespace
{

// Builds a PPA_CADASTRO answer row with both laws and their dates; QTD_LDO is 1 in every row built
// here.
QueryRow plan(const QVariant &lei, const QVariant &ppaDate, const QVariant &leiLdo,
              const QVariant &ldoDate)
{
    return QueryRow{{"LEI", lei},
                    {"DTVIGENCIA_PPA", ppaDate},
                    {"LEI_LDO", leiLdo},
                    {"DTVIGENCIA_LDO", ldoDate},
                    {"QTD_LDO", 1}};
}

} // namespace

TEST(DeclaredFiles, WidthsAddUpAndNoRecordHoldsALineBreak)
{
    const RunContext context = RunContext::forMonth(2012, 3);
    for (const FileDeclaration &file : declaredFiles()) {
        SCOPED_TRACE(file.name.toStdString());
        // Field widths must add up to the record length. Only Orcamento.txt is written without CR
        // LF, and only files numbered 21 or lower set anyData.
        EXPECT_EQ(file.fieldWidthSum(), file.recordLength);
        EXPECT_EQ(file.crlf, file.name != "Orcamento.txt");
        EXPECT_EQ(file.setsAnyData, file.number <= 21);
        // Every column holds line breaks, tabs and a Windows-1252 character.
        QueryRow row;
        {
            QStringList columns = file.columns;
            QVariantList values;
            // Every column gets the same string, so each field's cleaning is exercised whatever
            // its type.
            for (int i = 0; i < columns.size(); ++i)
                values.append(QStringLiteral("a\r\nb\tº\nc"));
            row = QueryRow(columns, values);
        }
        ErrorLog log;
        FakeRowSource source;
        FileRun run(context, source, log, file.seq, file.errorTipo);
        const QString record = SagresFileWriter::record(file, row, context, run);
        // The record keeps its declared length even though every value held line breaks and a tab.
        EXPECT_EQ(record.size(), file.recordLength);
        EXPECT_FALSE(record.contains(QChar('\r')));
        EXPECT_FALSE(record.contains(QChar('\n')));
        EXPECT_FALSE(record.contains(QChar('\t')));
        EXPECT_TRUE(record.startsWith("000000"));
        // Queries bind the period and entity; nothing of them is in the text.
        RunContext single = context;
        single.consolidated = false;
        single.entity = 7;
        // With a single entity, the period and entity 7 must travel as parameters, and each
        // parameter must be named in the SQL.
        const SqlStatement s = file.query(single);
        EXPECT_FALSE(s.sql.contains("2012"));
        EXPECT_FALSE(s.sql.contains("= 7"));
        for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
            EXPECT_TRUE(s.sql.contains(':' + it.key())) << it.key().toStdString();
    }
}

TEST(BudgetFiles, OrcamentoIsOneRecordOf48BytesWithoutLineEnd)
{
    FileFixture r;
    // Two plan rows are answered, and only the first reaches the single record.
    r.source.answer("PPA_CADASTRO", {plan(15, QDate(2009, 12, 20), "123", QDate(2011, 7, 1)),
                                     plan(99, QDate(), "1", QDate())});
    EXPECT_EQ(r.write(budget_files::orcamento()).condition, FileCondition::Written);
    EXPECT_EQ(readAll(r.context.filePath("Orcamento.txt")),
              QByteArray("00000020122012200900152012010720110123201200000"
                         "0"));
}

TEST(BudgetFiles, OrcamentoLawsAndDates)
{
    FileFixture r;
    // Sets up a five-digit law, no PPA date and no LDO law.
    r.source.answer("PPA_CADASTRO", {plan(12345, QVariant(), QVariant(), QDate(2011, 7, 1))});
    EXPECT_EQ(r.write(budget_files::orcamento()).condition, FileCondition::Errors);
    const QByteArray bytes = readAll(r.context.filePath("Orcamento.txt"));
    EXPECT_EQ(bytes.size(), 48);
    EXPECT_EQ(bytes.mid(10, 8), "        "); // a null approval date: no date made up
    EXPECT_EQ(bytes.mid(18, 8), "12345201"); // five digits kept, the year cut
    EXPECT_EQ(bytes.mid(34, 8), "00002012"); // an empty law
    // The four checks share the record kind and an empty key: the first is logged. The
    // law cut by its width is logged under the field's name.
    EXPECT_EQ(r.errors(), QStringList({"|DATA DA APROVAÇÃO DO PPA INVALIDA",
                                       "LEI|CÓDIGO 123452012 MAIOR QUE O CAMPO LEI (8 POSIÇÕES)"}));
}

TEST(BudgetFiles, OrcamentoWithoutPlanOrWithInitialFilesSkipped)
{
    FileFixture r;
    EXPECT_EQ(r.write(budget_files::orcamento()).condition, FileCondition::NoInformation);
    // With no plan row the result is NoInformation and one error keyed 0, yet the file is still
    // created.
    EXPECT_EQ(r.errors(), QStringList{"0|CADASTRO NÃO ENCONTRADO"});
    EXPECT_TRUE(QFile::exists(r.context.filePath("Orcamento.txt")));

    FileFixture skipped;
    // With skipInitialFiles set, the plan row is ignored, giving no error and an empty file.
    skipped.context.skipInitialFiles = true;
    skipped.source.answer("PPA_CADASTRO", {plan(1, QDate(2009, 1, 1), 2, QDate(2009, 1, 1))});
    EXPECT_EQ(skipped.write(budget_files::orcamento()).condition, FileCondition::NoInformation);
    EXPECT_TRUE(skipped.errors().isEmpty());
    EXPECT_EQ(readAll(skipped.context.filePath("Orcamento.txt")).size(), 0);
}

TEST(BudgetFiles, UnidadeOrcamentariaChecksAndRecord)
{
    FileFixture r;
    const auto unit = [](const char *codlo, const QVariant &unidade, const char *nome,
                         const char *cpf) {
        return QueryRow{{"CODLO", codlo},
                        {"UNIDADE", unidade},
                        {"NOME", nome},
                        {"CPF", cpf},
                        {"CODAUDESP", 201001}};
    };
    // The look-up returns a row, so no unit is logged as absent from the year.
    r.source.answer("CODAUDESP = :UNIDADE", {QueryRow{{"X", 1}}});
    // Answers three units: one complete, one without a manager's CPF, and one without a unit code.
    r.source.answer("UNION",
                    {unit("01", "02001", "Secretaria de Saúde", "123.456.789-01"),
                     unit("02", "02002", "Gabinete", ""), unit("03", QVariant(), "Extinta", "")});
    EXPECT_EQ(r.write(budget_files::unidadeOrcamentaria()).condition, FileCondition::Errors);
    const QList<QByteArray> lines = r.lines(budget_files::unidadeOrcamentaria());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "00000002001" + QByteArray("SECRETARIA DE SAUDE").leftJustified(50) +
                            "12345678901" + QByteArray(71, ' ') + "4" + "201001" + "000000");
    EXPECT_EQ(lines[1].mid(61, 11), "00000000000"); // no manager: eleven zeros
    EXPECT_EQ(lines[2].mid(6, 5), "00000");
    // Unit 01 raises nothing, while 02 and 03 are keyed by their CODLO.
    EXPECT_EQ(r.errors(), QStringList({"02|GESTOR NÃO ENCONTRADO",
                                       "03|CODIGO DA UNIDADE ORCAMENTARIA INVALIDO"}));
    // The period is bound in each branch, the look-up once per unit code.
    const SqlStatement &q = r.source.statements.first();
    EXPECT_EQ(q.sql.count(":DTINI"), 4);
    EXPECT_EQ(q.params.value("DTFIM").toDate(), QDate(2012, 3, 31));
}

TEST(BudgetFiles, UnidadeOrcamentariaLogsAUnitMissingFromTheYear)
{
    FileFixture r;
    // The look-up gets no answer, so the unit is logged under an empty key as missing from the
    // year.
    r.source.answer(
        "UNION",
        {QueryRow{
            {"CODLO", "09"}, {"UNIDADE", "09009"}, {"NOME", ""}, {"CPF", "1"}, {"CODAUDESP", 0}}});
    r.write(budget_files::unidadeOrcamentaria());
    EXPECT_EQ(r.errors(),
              QStringList{"|CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"});
}

TEST(BudgetFiles, ProgramasCutsFreeTextAndFillsMissingObjectives)
{
    FileFixture r;
    r.source.answer(
        "TABPROGRAMA",
        {QueryRow{{"PROGRAMA", "12"}, {"NOME", QString(100, 'n')}, {"OBJETIVOS", QVariant()}},
         QueryRow{{"PROGRAMA", "13"}, {"NOME", ""}, {"OBJETIVOS", "linha 1\r\nlinha 2"}}});
    r.write(budget_files::programas());
    const QList<QByteArray> lines = r.lines(budget_files::programas());
    ASSERT_EQ(lines.size(), 2);
    // The name fills its 70 characters as 69 letters and a space. The null objective becomes NADA
    // INFORMADO, padded to 150.
    EXPECT_EQ(lines[0], "0000000012" + QByteArray(69, 'N') + " " + "NADA INFORMADO" +
                            QByteArray(136, ' ') + "000000");
    EXPECT_EQ(lines[1].mid(80, 16), "LINHA 1 LINHA 2 ");
    // The empty name is logged under program 13, and its record is still written.
    EXPECT_EQ(r.errors(), QStringList{"13|DENOMINACAO DO PROGRAMA INVALIDO"});
    // Outside January the export-date window is bound; in January every row goes.
    EXPECT_TRUE(r.source.statements.first().sql.contains("A.DT_INSERIR >= :DTINI"));
    FileFixture january(1);
    january.write(budget_files::programas());
    EXPECT_FALSE(january.source.statements.first().sql.contains("DT_INSERIR"));
    EXPECT_TRUE(january.source.statements.first().params.isEmpty());
}

TEST(BudgetFiles, AcaoWritesTheMappedType)
{
    FileFixture r;
    // Type 0 is written as is, while a null TIPO leaves its one character blank.
    r.source.answer("TABPROJATIV",
                    {QueryRow{{"PROJATIV", "1001"}, {"NOME", "Obra"}, {"TIPO", "0"}},
                     QueryRow{{"PROJATIV", "2002"}, {"NOME", "x"}, {"TIPO", QVariant()}}});
    r.write(budget_files::acao());
    const QList<QByteArray> lines = r.lines(budget_files::acao());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "0000001001" + QByteArray("OBRA").leftJustified(70) + "0" + "000000");
    EXPECT_EQ(lines[1].mid(80, 1), " ");
}

TEST(BudgetFiles, DotacaoValueAndTrailingZeros)
{
    FileFixture r;
    // With one entity chosen, the statement must bind EMPRESA 2.
    r.context.consolidated = false;
    r.context.entity = 2;
    r.source.answer("FROM DESDIS",
                    {QueryRow{{"UNIDADE", "02001"},
                              {"FUNCAO", "10"},
                              {"SUBFUNCAO", "301"},
                              {"PROGRAMA", "12"},
                              {"PROJATIV", "2001"},
                              {"CATEGORIA", "3"},
                              {"GRUPO", "1"},
                              {"MODALIDADE", "90"},
                              {"ELEMENTO", "11"},
                              {"DOTAC", QVariant::fromValue(Decimal(150000050, 2))}}});
    EXPECT_EQ(r.write(budget_files::dotacao()).condition, FileCondition::Written);
    const QList<QByteArray> lines = r.lines(budget_files::dotacao());
    ASSERT_EQ(lines.size(), 1);
    // Program 12 is padded to 0012, and 38 zeros close the record.
    EXPECT_EQ(lines[0], "000000"
                        "2012"
                        "02001"
                        "10"
                        "301"
                        "0012"
                        "2001"
                        "000000"
                        "3"
                        "1"
                        "90"
                        "11"
                        "0000001500000,50" +
                            QByteArray(38, '0'));
    EXPECT_EQ(r.source.statements.first().params.value("EMPRESA"), QVariant(2));
}
