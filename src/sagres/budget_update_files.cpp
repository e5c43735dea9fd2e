/*
 * Declares files 11 to 13 of the monthly run: the revenue forecast per level-6 code, the budget
 * alterations of the month with the kind of each, and the decrees of the period. alterationKind
 * maps an entry kind (IE), whether the line has an appropriation, and the sign of the amount to
 * the kind code sent. kindOf feeds it from a query row and serves both the alteration row check,
 * which logs an unknown kind, and the TIPO field. The alteration file also needs its decree:
 * dropped_records adds a column to the query, and the row check returns false for a row that
 * dropped_records::complete rejects.
 */
#include "sagres/budget_update_files.h"

#include "core/decimal.h"
#include "records/field_format.h"
#include "records/field_formatter.h"
#include "sagres/dropped_records.h"
#include "sagres/record_rules.h"
#include "sagres/revenue_levels.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace budget_update_files
{

namespace
{

using F = RecordField;
using record_rules::numberOfTheYear;
using run_statement::bind;

const QString kDecreeSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA, 5-MONUTENCAO DE DOTACAO, "
                   "1-SUPLEMENTACAO");

// The sign of a money column: -1, 0 or 1 (NULL counts as 0).
int signOf(const QueryRow &row, const QString &column)
{
    // Parsing the text into a Decimal keeps small amounts exact, so 0.01 gives 1 and a sum of 0.00
    // gives 0.
    const Decimal d = Decimal::fromString(row.text(column));
    return d.isZero() ? 0 : (d.isNegative() ? -1 : 1);
}

// The decree of an alteration, joined on the left (alias D).
dropped_records::Requirement decreeNeed()
{
    // Built by one function, so the query column and the row check use the same alias and solution
    // text.
    return dropped_records::decree(QStringLiteral("D"), kDecreeSolution);
}

QString kindOf(const QueryRow &row)
{
    // The sign of DOTAC only tells whether the group has an appropriation. The sign of VALOR
    // steers kinds 8, 9 and 1.
    return alterationKind(signOf(row, QStringLiteral("DOTAC")) != 0, row.text(QStringLiteral("IE")),
                          signOf(row, QStringLiteral("VALOR")));
}

} // namespace

QString alterationKind(bool withAppropriation, const QString &ie, int valueSign)
{
    // Trimmed, so a padded code such as "1 " still matches.
    const QString code = ie.trimmed();
    // Entry kinds 8 and 9 decide by the sign alone, whatever the appropriation.
    if (code == QLatin1String("8") || code == QLatin1String("9"))
        return valueSign > 0 ? QStringLiteral("13")
                             : (valueSign < 0 ? QStringLiteral("12") : QString());
    // With IE "1", a value of 500 gives "4" with an appropriation and "8" without. A value of -500
    // or 0 gives "11" either way.
    if (code == QLatin1String("1")) {
        if (valueSign <= 0)
            return QStringLiteral("11");
        return withAppropriation ? QStringLiteral("4") : QStringLiteral("8");
    }
    // Kinds 2 to 4 ignore the sign: "3" gives "2" with an appropriation and "7" without. Kind "5"
    // always gives "2".
    if (code == QLatin1String("2"))
        return withAppropriation ? QStringLiteral("3") : QStringLiteral("9");
    if (code == QLatin1String("3"))
        return withAppropriation ? QStringLiteral("2") : QStringLiteral("7");
    if (code == QLatin1String("4"))
        return withAppropriation ? QStringLiteral("1") : QStringLiteral("6");
    if (code == QLatin1String("5"))
        return QStringLiteral("2");
    // Any other code, the empty one included, gives an empty kind, which checkRow logs.
    return QString();
}

FileDeclaration previsaoReceita()
{
    FileDeclaration f = FileDeclaration::numbered(11, QStringLiteral("PrevisaoReceita.txt"),
                                                  QStringLiteral("11. RECEITA PREVISTA "),
                                                  QStringLiteral("RECEITA PREVISTA"), 41);
    f.columns = {QStringLiteral("CODRE"), QStringLiteral("TOTOR")};
    f.skip = [](const RunContext &c) { return c.skipInitialFiles; };
    f.query = [](const RunContext &c) {
        // The filter on the forecast is per line, the sum per level-6 code: a code whose
        // lines cancel out is still sent.
        return revenue_levels::levelSixSums(
            c, {QStringLiteral("ORCADA_INICIAL"), QStringLiteral("TOTOR"), true, false});
    };
    // Keyed by revenue code, so log entries point at the code.
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("CODRE")); };
    f.fields = {
        F::frame(),
        F::year(),
        F::digits(QStringLiteral("CODRE"), 9),
        // A revenue deduction (codes 9...) is forecast negative: sent as its magnitude, as
        // the value kind sends it, and no fault of the data. A negative forecast of any other
        // code is logged.
        F::value(QStringLiteral("TOTOR")).computed([](const QueryRow &row, const RunContext &) {
            // A forecast of -1500.00 on code 917... goes out as 1500.00. The same forecast on code
            // 111... stays -1500.00.
            const Decimal forecast = FieldFormatter::money(row.value(QStringLiteral("TOTOR")));
            const bool deduction = row.text(QStringLiteral("CODRE")).startsWith(QLatin1Char('9'));
            return QVariant::fromValue(deduction && forecast.isNegative() ? -forecast : forecast);
        }),
        F::frame(),
    };
    return f;
}

FileDeclaration atualizacaoOrcamentaria()
{
    FileDeclaration f = FileDeclaration::numbered(12, QStringLiteral("AtualizacaoOrcamentaria.txt"),
                                                  QStringLiteral("12. ATUALIZACAO ORCAMENTARIA "),
                                                  QStringLiteral("ATUALIZACAO ORCAMENTARIA"), 72);
    f.columns = {
        QStringLiteral("UNIDADE"),  QStringLiteral("FUNCAO"),     QStringLiteral("SUBFUNCAO"),
        QStringLiteral("PROGRAMA"), QStringLiteral("PROJATIV"),   QStringLiteral("CREDITO"),
        QStringLiteral("DECRETO"),  QStringLiteral("IE"),         QStringLiteral("CATEGORIA"),
        QStringLiteral("GRUPO"),    QStringLiteral("MODALIDADE"), QStringLiteral("ELEMENTO"),
        QStringLiteral("VALOR"),    QStringLiteral("DOTAC"),      QStringLiteral("FALTA")};
    // HAVING drops groups whose alterations net to zero, e.g. +1000 and -1000 on one line under
    // one decree. Ordering by column 7 first sorts the records by decree, then by classification
    // and entry kind.
    f.query = [](const RunContext &c) {
        // The decree is joined on the left so that an alteration whose decree is missing
        // is seen (and logged) instead of vanishing; D.DECRETO follows from B.DECRETO, so
        // the groups are those of the inner join.
        return bind(
            QStringLiteral(
                "SELECT T.CODAUDESP AS UNIDADE, C.FUNCAO, C.SUBFUNCAO, C.PROGRAMA, C.PROJATIV, "
                "C.CREDITO, B.DECRETO, B.IE, C.CATEGORIA, C.GRUPO, C.MODALIDADE, C.ELEMENTO, "
                "SUM(COALESCE(B.VALOR,0)) AS VALOR, SUM(COALESCE(C.DOTAC,0)) AS DOTAC, ") +
                dropped_records::column({decreeNeed()}) +
                QStringLiteral(
                    " FROM DESDIS C INNER JOIN DESALD B ON B.FICHA = "
                    "C.FICHA LEFT JOIN CADDECRETO D ON D.DECRETO = B.DECRETO LEFT JOIN TABUNIDADE "
                    "T ON T.CODLO = C.CODLO WHERE (B.DTLAN >= :DTINI AND B.DTLAN <= :DTFIM)") +
                run_statement::entityCondition(c, QStringLiteral("C.EMPRESA")) +
                QStringLiteral(
                    " GROUP BY T.CODAUDESP, C.FUNCAO, C.SUBFUNCAO, C.PROGRAMA, C.PROJATIV, "
                    "C.CREDITO, B.DECRETO, B.IE, C.CATEGORIA, C.GRUPO, C.MODALIDADE, "
                    "C.ELEMENTO, D.DECRETO HAVING (SUM(B.VALOR) <> 0) ORDER BY 7, 1, 2, 3, 4, "
                    "5, 6, 8, 9, 10, 11, 12"),
            c);
    };
    // Keyed by decree, so every log entry of a row names the decree to correct.
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("DECRETO")); };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        const QString decree = row.text(QStringLiteral("DECRETO"));
        // A row that complete rejects returns false and is not written. An unknown kind is only
        // logged, and the row still goes out.
        if (!dropped_records::complete(row, run, {decreeNeed()},
                                       QStringLiteral("ALTERAÇÃO ORÇAMENTÁRIA"), decree))
            return false;
        if (kindOf(row).isEmpty())
            run.logError(decree, QStringLiteral("TIPO DE ALTERACAO ORCAMENTARIA NAO PREVISTO"),
                         kDecreeSolution);
        return true;
    };
    f.fields = {
        F::frame(),
        F::year(),
    };
    f.fields += record_rules::programClassification();
    f.fields += {
        F::constant(QStringLiteral("zeros"), 6, QStringLiteral("000000")),
        F::code(QStringLiteral("DECRETO"), 8).computed(numberOfTheYear(QStringLiteral("DECRETO"))),
        // An entry kind outside the court's table is sent as "00" (and logged above).
        F::code(QStringLiteral("TIPO"), 2).computed([](const QueryRow &row, const RunContext &) {
            return QVariant(kindOf(row));
        }),
    };
    f.fields += record_rules::economicClassification();
    f.fields += {
        // A reduction is sent without its sign.
        F::value(QStringLiteral("VALOR")).negativeAllowed(),
        F::frame(),
    };
    return f;
}

FileDeclaration decretos()
{
    FileDeclaration f =
        FileDeclaration::numbered(13, QStringLiteral("Decretos.txt"),
                                  QStringLiteral("13. DECRETOS "), QStringLiteral("DECRETOS"), 40);
    f.columns = {QStringLiteral("DECRETO"), QStringLiteral("LEI"), QStringLiteral("DTLAN")};
    // The period on DTLAN is the only condition, hence the " WHERE " prefix. The records come in
    // decree order.
    f.query = [](const RunContext &c) {
        // A decree without a law of its own takes the budget law.
        return bind(
            QStringLiteral("SELECT DECRETO, COALESCE(LEI, (SELECT FIRST 1 PARAMORC.LEI "
                           "FROM PARAMORC)) AS LEI, DTLAN FROM CADDECRETO") +
                run_statement::timestampPeriod(QStringLiteral("DTLAN"), QStringLiteral(" WHERE ")) +
                QStringLiteral(" ORDER BY DECRETO"),
            c);
    };
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("DECRETO")); };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        // COALESCE in the query already falls back to the budget law, so this logs only when both
        // are missing or hold blanks alone.
        if (row.text(QStringLiteral("LEI")).trimmed().isEmpty())
            run.logError(row.text(QStringLiteral("DECRETO")),
                         QStringLiteral("NUMERO DA LEI INVALIDO"), kDecreeSolution);
        return true;
    };
    f.fields = {
        F::frame(),
        F::year(),
        F::code(QStringLiteral("DECRETO"), 8).computed(numberOfTheYear(QStringLiteral("DECRETO"))),
        F::code(QStringLiteral("LEI"), 8).computed(numberOfTheYear(QStringLiteral("LEI"))),
        F::date(QStringLiteral("DTLAN")),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    // Listed in file-number order, 11 to 13.
    return {previsaoReceita(), atualizacaoOrcamentaria(), decretos()};
}

} // namespace budget_update_files
