#include "sagres/relation_files.h"

#include "database/court_table.h"
#include "records/field_format.h"
#include "sagres/revenue_levels.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace relation_files
{

namespace
{

using F = RecordField;
using run_statement::bind;

QString missingMessage(const QString &subject, const QString &menuItem)
{
    return QStringLiteral("Existem Registro Sem Relacionamento de %1 \r\rCaso tenha Efetuado o "
                          "Relacionamento Anteriormente basta acessar o Menu >>\rRelacionamento "
                          "das Tabelas >>\r        %2\rentão Será Exibido a Mensagem: \r        "
                          "Informações Salvas Com Sucesso!\r\rCaso não tenha Relacionado Ainda "
                          "Será Necessário Relacionar...")
        .arg(subject, menuItem);
}

// What a relation file gathers while it is written.
struct RelationState {
    bool courtCodesLoaded = false; // the court's table file was there
    FileRun::ValueMap courtCodes;  // its codes, as digits
    QSet<QString> sentN6;          // the level-6 codes already sent
};

// The court's table of the file: declared, so that the run checks it before writing
// anything, and loaded by the file's preparation when the table file exists; without it the
// related codes are not checked.
void readsCourtCodes(FileDeclaration &f, const QString &fileName)
{
    const CourtTableUse codes{fileName, {QStringLiteral("CODIGO")}};
    f.courtTables = {codes};
    f.prepare = [codes](FileRun &run) {
        RelationState &state = run.state<RelationState>();
        if (run.loadCourtTable(state.courtCodes, codes.fileName, codes.columns))
            state.courtCodesLoaded = true;
    };
}

// Whether a court code is missing from the file's court table (never when the table file
// is absent). The table holds the codes as digits.
bool unknownCourtCode(FileRun &run, const QString &storedCode)
{
    const RelationState &state = run.state<RelationState>();
    return state.courtCodesLoaded && !state.courtCodes.contains(SoDigitos(storedCode).trimmed());
}

// Every row carries FALTANTES, the number of lines marked for export without any court
// code: the first row stops the run before anything is written when there is one.
bool stoppedForMissingCodes(const QueryRow &row, FileRun &run, const QString &message)
{
    if (row.value(QStringLiteral("FALTANTES")).toLongLong() <= 0)
        return false;
    run.stopRun({QStringLiteral("ATENÇÃO"), message, messages::Icon::Information});
    return true;
}

// Files 9 and 10: the account and the court code of a line marked for export.
std::function<bool(const QueryRow &, FileRun &)> checkExtraLine(const QString &missing,
                                                                const QString &emptyCode,
                                                                const QString &unknownCode,
                                                                const QString &solucao)
{
    return [=](const QueryRow &row, FileRun &run) {
        if (stoppedForMissingCodes(row, run, missing))
            return false;
        if (row.text(QStringLiteral("EXP_TCE")) != QLatin1String("S"))
            return false;
        const QString balco = row.text(QStringLiteral("BALCO"));
        if (balco.isEmpty())
            run.logError(QString(), QStringLiteral("CODIGO DA CONTA CONTABIL INVALIDO"), solucao);
        const QString code = row.text(QStringLiteral("COD_TCE"));
        if (code.isEmpty())
            run.logError(balco, emptyCode, solucao);
        else if (unknownCourtCode(run, code))
            run.logError(balco, unknownCode, solucao);
        return true;
    };
}

FileDeclaration extraLineFile(int number, const QString &name, const QString &title,
                              const QString &tipo)
{
    FileDeclaration f = FileDeclaration::numbered(number, name, title, tipo, 34);
    f.columns = {QStringLiteral("COD_TCE"), QStringLiteral("BALCO"), QStringLiteral("EMPRESA"),
                 QStringLiteral("EXP_TCE"), QStringLiteral("FALTANTES")};
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("BALCO")); };
    f.fields = {
        F::frame(),
        F::ledgerAccount(QStringLiteral("BALCO"), QStringLiteral("EMPRESA")),
        F::code(QStringLiteral("COD_TCE"), 8),
        F::frame(),
    };
    return f;
}

// The grouped lines of an extra-budgetary table with the count of the lines without court
// code over all of them, in account order.
QString extraLinesSql(const QString &grouped)
{
    return QStringLiteral("SELECT G.COD_TCE, G.BALCO, G.EMPRESA, G.EXP_TCE, SUM(G.SEM_CODIGO) "
                          "OVER () AS FALTANTES FROM (") +
           grouped + QStringLiteral(") G ORDER BY 2, 3, 1");
}

} // namespace

const QString kMissingBudgetRevenue =
    missingMessage(QStringLiteral("Receita Orçamentária"),
                   QStringLiteral("11. Relacionamento Receita Orçamentária"));
const QString kMissingExtraRevenue = missingMessage(
    QStringLiteral("Receita Extra"), QStringLiteral("09. Relacionamento Receita Extra"));
const QString kMissingExtraExpense = missingMessage(
    QStringLiteral("Despesa Extra"), QStringLiteral("10. Relacionamento Despesa Extra"));

FileDeclaration relacionamentoReceitaOrcamentaria()
{
    FileDeclaration f =
        FileDeclaration::numbered(8, QStringLiteral("RelacionamentoReceitaOrcamentaria.txt"),
                                  QStringLiteral("8. RELACIONAMENTO RECEITA ORÇAMENTÁRIA"),
                                  QStringLiteral("RELACIONAMENTO RECEITA ORÇAMENTÁRIA"), 124);
    f.columns = {QStringLiteral("N6"),      QStringLiteral("COD_TCE"), QStringLiteral("CONTAB"),
                 QStringLiteral("EXP_TCE"), QStringLiteral("EMPRESA"), QStringLiteral("FALTANTES"),
                 QStringLiteral("NOME6")};
    readsCourtCodes(f, CourtTable::kBudgetRevenueFile);
    // The revenue procedure's rows kept for the run give the level-6 codes of the period
    // with their court code, the count of the lines marked for export without any (which
    // stops the run) and the name of each code. Groups whose forecast and revenue are both
    // zero are not sent, unless the run stops anyway.
    f.query = revenue_levels::relatedCodes;
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("N6")); };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        if (stoppedForMissingCodes(row, run, kMissingBudgetRevenue))
            return false;
        if (row.text(QStringLiteral("EXP_TCE")) != QLatin1String("S"))
            return false;
        // The first row of each level-6 code is sent, whatever its entity or court code.
        const QString n6 = row.text(QStringLiteral("N6"));
        if (!FileRun::addItem(run.state<RelationState>().sentN6, n6))
            return false;
        const QString solucao = QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO "
                                               "AUXILIARES, 11. RELACIONAMENTO RECEITA "
                                               "ORÇAMENTÁRIA");
        const QString code = row.text(QStringLiteral("COD_TCE"));
        if (code.isEmpty())
            run.logError(n6, QStringLiteral("CODIGO DA RECEITA INVALIDO"), solucao);
        else if (unknownCourtCode(run, code))
            run.logError(n6, QStringLiteral("CODIGO RELACIONADO DA RECEITA INVALIDO"), solucao);
        return true;
    };
    f.fields = {
        F::frame(),
        F::digits(QStringLiteral("N6"), 9),
        F::text(QStringLiteral("NOME6"), 80),
        F::digits(QStringLiteral("COD_TCE"), 9),
        F::ledgerAccount(QStringLiteral("CONTAB"), QStringLiteral("EMPRESA")),
        F::frame(),
    };
    return f;
}

FileDeclaration relacionamentoReceitaExtra()
{
    FileDeclaration f = extraLineFile(9, QStringLiteral("RelacionamentoReceitaExtra.txt"),
                                      QStringLiteral("9. RELACIONAMENTO RECEITA EXTRA"),
                                      QStringLiteral("RELACIONAMENTO RECEITA EXTRA"));
    readsCourtCodes(f, CourtTable::kExtraRevenueFile);
    f.query = [](const RunContext &c) {
        return bind(extraLinesSql(
                        QStringLiteral("SELECT RECDIS.COD_TCE, RECDIS.BALCO, RECDIS.EMPRESA, "
                                       "RECDIS.EXP_TCE, SUM(IIF(RECDIS.COD_TCE IS NULL, 1, 0)) AS "
                                       "SEM_CODIGO FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE = "
                                       "RECDIS.CODRE WHERE RECDIS.EXTRA = 'S'") +
                        run_statement::entityCondition(c, QStringLiteral("RECDIS.EMPRESA")) +
                        QStringLiteral(" AND RECDIS.EXP_TCE = 'S' GROUP BY RECDIS.COD_TCE, "
                                       "RECDIS.BALCO, RECDIS.EMPRESA, RECDIS.EXP_TCE")),
                    c);
    };
    f.checkRow =
        checkExtraLine(kMissingExtraRevenue, QStringLiteral("CODIGO DA RECEITA EXTRA INVALIDO"),
                       QStringLiteral("CODIGO RELACIONADO DA RECEITA INVALIDO"),
                       QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, "
                                      "09. RELACIONAMENTO DE RECEITA EXTRA"));
    return f;
}

FileDeclaration relacionamentoDespesaExtra()
{
    FileDeclaration f = extraLineFile(10, QStringLiteral("RelacionamentoDespesaExtra.txt"),
                                      QStringLiteral("10. RELACIONAMENTO DESPESA EXTRA"),
                                      QStringLiteral("RELACIONAMENTO DESPESA EXTRA"));
    readsCourtCodes(f, CourtTable::kExtraExpenseFile);
    f.query = [](const RunContext &c) {
        // Lines not marked for export are read (and passed over) but never counted.
        return bind(
            extraLinesSql(
                QStringLiteral("SELECT DESDIS.COD_TCE, DESDIS.BALCO, DESDIS.EMPRESA, "
                               "DESDIS.EXP_TCE, SUM(IIF(DESDIS.EXP_TCE = 'S' AND DESDIS.COD_TCE "
                               "IS NULL, 1, 0)) AS SEM_CODIGO FROM DESDIS INNER JOIN TABUNIDADE "
                               "ON TABUNIDADE.CODLO = DESDIS.CODLO WHERE DESDIS.EXTRA = 'S'") +
                run_statement::entityCondition(c, QStringLiteral("DESDIS.EMPRESA")) +
                QStringLiteral(" GROUP BY DESDIS.COD_TCE, DESDIS.BALCO, DESDIS.EMPRESA, "
                               "DESDIS.EXP_TCE")),
            c);
    };
    f.checkRow =
        checkExtraLine(kMissingExtraExpense, QStringLiteral("CODIGO DA DESPESA EXTRA INVALIDO"),
                       QStringLiteral("CODIGO RELACIONADO DA DESPESA INVALIDO"),
                       QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, "
                                      "10. RELACIONAMENTO DE DESPESA EXTRA"));
    return f;
}

QList<FileDeclaration> all()
{
    return {relacionamentoReceitaOrcamentaria(), relacionamentoReceitaExtra(),
            relacionamentoDespesaExtra()};
}

} // namespace relation_files
