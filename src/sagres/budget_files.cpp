/*
 * Declares files 1 to 5 of the monthly run, each as a FileDeclaration that carries its number,
 * file name, title, record width, the columns read, a query built from the RunContext and bound by
 * run_statement::bind, an optional key and row check, and the fixed-width fields of its record. A
 * row check logs problems through FileRun and returns true here in every case, so faults are
 * reported without holding back a record. The helpers in the unnamed namespace are shared: the
 * entity condition on D.EMPRESA, the name check of programs and actions, and the select list and
 * manager joins repeated in the three branches of the budget-unit query.
 */
#include "sagres/budget_files.h"

#include "records/field_format.h"
#include "sagres/record_rules.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace budget_files
{

namespace
{

using F = RecordField;
using run_statement::bind;
using run_statement::windowAfterJanuary;

// The appropriation table is aliased D wherever this file filters by entity, so the column is
// fixed once here.
QString entityCondition(const RunContext &c)
{
    return run_statement::entityCondition(c, QStringLiteral("D.EMPRESA"));
}

// These solution texts go as the third argument of logError, next to the error they answer.
const QString kPpaSolution =
    QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA");
const QString kLdoSolution =
    QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO");
const QString kExpenseTableSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA");

// A row whose name is empty logs the file's error under the row's key.
std::function<bool(const QueryRow &, FileRun &)>
requireName(const QString &keyColumn, const QString &erro, const QString &solucao)
{
    // The three strings are captured by value, so the returned check outlives the arguments it was
    // made from. It returns true even after logging, so a program or action without a name is
    // still written and the missing name only shows up in the log.
    return [=](const QueryRow &row, FileRun &run) {
        if (row.text(QStringLiteral("NOME")).isEmpty())
            run.logError(row.text(keyColumn), erro, solucao);
        return true;
    };
}

// The select list shared by the three branches of the budget-unit query.
QString unitColumns(const QString &codlo)
{
    // %1 is the column that supplies CODLO: T.CODLO in the first branch, P.CODLO_ANT in the other
    // two. Every branch yields the same five columns, which the UNION needs. NOME and CPF default
    // to '' and are cut to 60 and 15 characters, so a unit or manager that is not found gives
    // empty text. An entity without a code gives 0. The trailing space lets the FROM text follow
    // directly.
    return QStringLiteral(
               "SELECT DISTINCT %1 AS CODLO, T.CODAUDESP AS UNIDADE, "
               "CAST(SUBSTRING(COALESCE(T.NOME,'') FROM 1 FOR 60) AS VARCHAR(60)) AS NOME, "
               "CAST(SUBSTRING(COALESCE(A.CPF,'') FROM 1 FOR 15) AS VARCHAR(15)) AS CPF, "
               "CAST(COALESCE(E.CODAUDESP,'0') AS INTEGER) AS CODAUDESP ")
        .arg(codlo);
}

// The manager's unit has its blanks and leading zeros trimmed before it is compared with the unit
// code cast to text, so ' 00123' matches 123. The political agent then supplies the CPF. Both
// joins are left joins, so a unit without a manager is still listed, with an empty CPF. The
// leading and trailing spaces let the text sit between the FROM text and the WHERE text.
const QString kManagerJoins =
    QStringLiteral(" LEFT JOIN TCEPI_GESTOR G ON TRIM(LEADING '0' FROM TRIM(G.UNIDADE)) ="
                   " CAST(T.CODAUDESP AS VARCHAR(11))"
                   " LEFT JOIN TCEPI_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG ");

} // namespace

FileDeclaration orcamento()
{
    FileDeclaration f =
        FileDeclaration::numbered(1, QStringLiteral("Orcamento.txt"),
                                  QStringLiteral("1. ORCAMENTO"), QStringLiteral("PPA/LDO"), 48);
    // The only file shown with crlf turned off and firstRowOnly set.
    f.crlf = false;
    f.firstRowOnly = true;
    f.columns = {QStringLiteral("LEI"), QStringLiteral("DTVIGENCIA_PPA"), QStringLiteral("LEI_LDO"),
                 QStringLiteral("DTVIGENCIA_LDO"), QStringLiteral("QTD_LDO")};
    // Skipped when the run's skipInitialFiles is set, like the other opening-balance files (11 and
    // 27).
    f.skip = [](const RunContext &c) { return c.skipInitialFiles; };
    f.query = [](const RunContext &c) {
        // More than one guidelines law would make a plain sub-select fail and end the run:
        // the latest approved one is taken (both sub-selects pick the same row) and the count
        // lets the file log the duplicate.
        return bind(
            QStringLiteral(
                "SELECT P.LEI, P.DTAPROV AS DTVIGENCIA_PPA, (SELECT FIRST 1 L.LEI FROM "
                "PPA_CADASTRO L WHERE L.TIPO_LANC = 'NV' AND L.MODULO = 'LDO' ORDER BY "
                "L.DTAPROV DESC NULLS LAST, L.LEI DESC) AS LEI_LDO, (SELECT FIRST 1 L.DTAPROV "
                "FROM PPA_CADASTRO L WHERE L.TIPO_LANC = 'NV' AND L.MODULO = 'LDO' ORDER BY "
                "L.DTAPROV DESC NULLS LAST, L.LEI DESC) AS DTVIGENCIA_LDO, (SELECT COUNT(*) "
                "FROM PPA_CADASTRO L WHERE L.TIPO_LANC = 'NV' AND L.MODULO = 'LDO') AS QTD_LDO "
                "FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'PPA'"),
            c);
    };
    // Both law numbers go through numberOfTheYear. missingLoggedByFile on the two dates matches
    // the date checks in checkRow, which log an invalid PPA or LDO date with its own solution
    // text.
    f.fields = {
        F::frame(),
        F::year(),
        F::date(QStringLiteral("DTVIGENCIA_PPA")).missingLoggedByFile(),
        F::code(QStringLiteral("LEI"), 8)
            .computed(record_rules::numberOfTheYear(QStringLiteral("LEI"))),
        F::date(QStringLiteral("DTVIGENCIA_LDO")).missingLoggedByFile(),
        F::code(QStringLiteral("LEI_LDO"), 8)
            .computed(record_rules::numberOfTheYear(QStringLiteral("LEI_LDO"))),
        F::frame(),
    };
    // Runs when the query returns no PPA row at all. Since there is then no row, checkRow never
    // runs, and this single entry under key "0" is the whole log of the file.
    f.onNoRows = [](FileRun &run) {
        run.logError(QStringLiteral("0"), QStringLiteral("CADASTRO NÃO ENCONTRADO"), kLdoSolution);
    };
    // Each check logs on its own and the row is always written, so one run reports every missing
    // item at once.
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        if (!DataValida(row.value(QStringLiteral("DTVIGENCIA_PPA")).toDate()))
            run.logError({}, QStringLiteral("DATA DA APROVAÇÃO DO PPA INVALIDA"), kPpaSolution);
        if (!DataValida(row.value(QStringLiteral("DTVIGENCIA_LDO")).toDate()))
            run.logError({}, QStringLiteral("DATA DA APROVAÇÃO DA LDO INVALIDA"), kLdoSolution);
        if (row.text(QStringLiteral("LEI")).isEmpty())
            run.logError({}, QStringLiteral("NUMERO DA LEI ORCAMENTARIA INVALIDO"), kPpaSolution);
        if (row.text(QStringLiteral("LEI_LDO")).isEmpty())
            run.logError({}, QStringLiteral("NUMERO DA LEI LDO INVALIDO"), kLdoSolution);
        // QTD_LDO counts every new-version LDO law. For example, 2 means the query took the most
        // recent one and left the other out, and this entry reports that under key "LDO".
        if (row.value(QStringLiteral("QTD_LDO")).toInt() > 1)
            run.logError(
                QStringLiteral("LDO"),
                QStringLiteral("MAIS DE UMA LEI LDO CADASTRADA: FOI ENVIADA A MAIS RECENTE"),
                kLdoSolution);
        return true;
    };
    return f;
}

FileDeclaration unidadeOrcamentaria()
{
    FileDeclaration f = FileDeclaration::numbered(2, QStringLiteral("UnidadeOrcamentaria.txt"),
                                                  QStringLiteral("2. UNIDADE ORCAMENTARIA"),
                                                  QStringLiteral("UNIDADE ORCAMENTARIA"), 156);
    f.columns = {QStringLiteral("CODLO"), QStringLiteral("UNIDADE"), QStringLiteral("NOME"),
                 QStringLiteral("CPF"), QStringLiteral("CODAUDESP")};
    f.query = [](const RunContext &c) {
        // The same entity condition and insertion-date window are appended to the WHERE of each
        // branch, so all three filter alike.
        const QString tail =
            entityCondition(c) + windowAfterJanuary(c, QStringLiteral("T.DT_INSERIR"));
        // Three branches joined by UNION, which also drops rows repeated across branches. The
        // first takes units with non-extra appropriations. The second takes units named in
        // CODLO_ANT of commitments that resolve to an entity. The third takes units named in
        // CODLO_ANT of commitments with an amount still to pay (VADEM > 0) on ledger 3211... as of
        // :DTINI. Only in the third can the entity be absent, giving CODAUDESP 0.
        const QString sql =
            unitColumns(QStringLiteral("T.CODLO")) +
            QStringLiteral("FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO"
                           " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") +
            kManagerJoins +
            QStringLiteral(
                "WHERE (D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) AND (T.CODLO <> ''))") +
            tail + QStringLiteral(" UNION ") + unitColumns(QStringLiteral("P.CODLO_ANT")) +
            QStringLiteral("FROM DESPES P INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT"
                           " LEFT JOIN DESDIS D ON D.FICHA = P.FICHA"
                           " LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") +
            kManagerJoins +
            QStringLiteral("WHERE (NOT E.EMPRESA IS NULL) AND ((NOT P.CODLO_ANT IS NULL) AND "
                           "(P.CODLO_ANT <> ''))") +
            tail + QStringLiteral(" UNION ") + unitColumns(QStringLiteral("P.CODLO_ANT")) +
            QStringLiteral("FROM CALCULA_APAGAR(:DTINI) C INNER JOIN DESDIS D ON D.FICHA = C.FICHA"
                           " INNER JOIN DESPES P ON P.PKEMP = C.PKEMP"
                           " LEFT JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT"
                           " LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA") +
            kManagerJoins +
            QStringLiteral("WHERE (D.BALCO LIKE '3211%') AND (C.VADEM > 0) AND ((NOT P.CODLO_ANT "
                           "IS NULL) AND (P.CODLO_ANT <> ''))") +
            tail;
        return bind(sql, c);
    };
    // Widths: unit code 5, name 50 (the query keeps 60), CPF 11, a 71-wide filler, the constant
    // "4" and the entity code 6, between the frames.
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::text(QStringLiteral("NOME"), 50),
        F::code(QStringLiteral("CPF"), 11),
        F::constant(QStringLiteral("filler"), 71, QString()),
        F::constant(QStringLiteral("fixed code"), 1, QStringLiteral("4")),
        F::code(QStringLiteral("CODAUDESP"), 6),
        F::frame(),
    };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        // The checks run in order, and the first two end early. With no unit code, or a code
        // absent from TABUNIDADE, the name and manager checks are skipped. Every path returns
        // true, so the unit is written regardless.
        const QString codlo = row.text(QStringLiteral("CODLO"));
        const QString unit = row.text(QStringLiteral("UNIDADE"));
        if (unit.isEmpty()) {
            run.logError(codlo, QStringLiteral("CODIGO DA UNIDADE ORCAMENTARIA INVALIDO"),
                         kExpenseTableSolution);
            return true;
        }
        // A separate lookup per row, bound by :UNIDADE. When it finds nothing, the error is logged
        // with no key.
        if (!run.exists(
                {QStringLiteral("SELECT FIRST 1 1 FROM TABUNIDADE WHERE CODAUDESP = :UNIDADE"),
                 {{QStringLiteral("UNIDADE"), unit}}})) {
            run.logError(
                {}, QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"),
                QStringLiteral("ALTERE OS EMPENHOS DE RESTOS A PAGAR INFORMANDO UMA "
                               "UNIDADE EXISTENTE"));
            return true;
        }
        // The key pairs both codes, e.g. "(0201) (20101)", because the name belongs to the unit
        // while CODLO is what the user edits.
        if (row.text(QStringLiteral("NOME")).isEmpty())
            run.logError(QStringLiteral("(%1) (%2)").arg(codlo, unit),
                         QStringLiteral("DENOMINACAO DA UNIDADE ORCAMENTARIA INVALIDO"),
                         QStringLiteral("INFORME OU CADASTRE-A NO MODULO CONTAS MENU CADASTRO "
                                        "AUXILIARES, TABELA DA DESPESA"));
        // The CPF goes through SoDigitos before the empty test. A unit whose manager joins found
        // nobody has CPF '' from the query and is logged here.
        if (SoDigitos(row.text(QStringLiteral("CPF"))).isEmpty())
            run.logError(codlo, QStringLiteral("GESTOR NÃO ENCONTRADO"),
                         QStringLiteral("INFORME NO MENU \"CADASTROS AUXILIARES\" > \"CADASTRO DE "
                                        "GESTORES (VERIFIQUE SE AS DATAS ESTÃO NO EXERCICIO)\""));
        return true;
    };
    return f;
}

FileDeclaration programas()
{
    FileDeclaration f =
        FileDeclaration::numbered(3, QStringLiteral("Programas.txt"),
                                  QStringLiteral("3. PROGRAMAS"), QStringLiteral("PROGRAMAS"), 236);
    f.columns = {QStringLiteral("PROGRAMA"), QStringLiteral("NOME"), QStringLiteral("OBJETIVOS")};
    // The window is the only condition of this query, hence the " WHERE " prefix. DISTINCT folds
    // the rows repeated by the left join on PPATABPROGRAMAS.
    f.query = [](const RunContext &c) {
        return bind(
            QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS FROM "
                           "TABPROGRAMA A LEFT JOIN PPATABPROGRAMAS B ON B.PROGRAMA = "
                           "A.PROGRAMA ") +
                windowAfterJanuary(c, QStringLiteral("A.DT_INSERIR"), QStringLiteral(" WHERE ")),
            c);
    };
    // Empty objectives go out as "NADA INFORMADO", so that field is never blank. A missing name is
    // left to checkRow.
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("PROGRAMA"), 4),
        F::freeText(QStringLiteral("NOME"), 70, 69),
        F::freeText(QStringLiteral("OBJETIVOS"), 150, 149)
            .computed([](const QueryRow &row, const RunContext &) {
                const QString text = row.text(QStringLiteral("OBJETIVOS"));
                return QVariant(text.isEmpty() ? QStringLiteral("NADA INFORMADO") : text);
            }),
        F::frame(),
    };
    f.checkRow =
        requireName(QStringLiteral("PROGRAMA"), QStringLiteral("DENOMINACAO DO PROGRAMA INVALIDO"),
                    QStringLiteral("INFORME NO MODULO PPA/LDO MENU CADASTRO, TABELA DE PROGRAMAS"));
    return f;
}

FileDeclaration acao()
{
    FileDeclaration f = FileDeclaration::numbered(
        4, QStringLiteral("Acao.txt"), QStringLiteral("4. AÇÃO"), QStringLiteral("ACAO"), 87);
    f.columns = {QStringLiteral("PROJATIV"), QStringLiteral("NOME"), QStringLiteral("TIPO")};
    f.query = [](const RunContext &c) {
        // '1' and '2' pass through, '3' and '4' become '0', and any other type yields NULL. The
        // DESORC left join adds no column, so DISTINCT folds the repeats it creates.
        const QString sql = QStringLiteral(
            "SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME,  CASE  WHEN TABPROJATIV.TIPO "
            "= '1' THEN '1'  WHEN TABPROJATIV.TIPO = '2' THEN '2'  WHEN TABPROJATIV.TIPO IN ('3', "
            "'4') THEN '0'  END AS TIPO  FROM TABPROJATIV  LEFT JOIN DESORC ON DESORC.PROJATIV = "
            "TABPROJATIV.PROJATIV ");
        return bind(sql + windowAfterJanuary(c, QStringLiteral("TABPROJATIV.DT_INSERIR"),
                                             QStringLiteral(" WHERE ")),
                    c);
    };
    // TIPO starts as an empty one-character constant and takes its value from the TIPO column.
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("PROJATIV"), 4),
        F::text(QStringLiteral("NOME"), 70),
        F::constant(QStringLiteral("TIPO"), 1, QString()).from(QStringLiteral("TIPO")),
        F::frame(),
    };
    f.checkRow = requireName(QStringLiteral("PROJATIV"),
                             QStringLiteral("DENOMINACAO DA ACAO INVALIDA"), kExpenseTableSolution);
    return f;
}

FileDeclaration dotacao()
{
    FileDeclaration f =
        FileDeclaration::numbered(5, QStringLiteral("Dotacao.txt"), QStringLiteral("5. DOTAÇÃO"),
                                  QStringLiteral("DOTACAO"), 94);
    // The nine classification columns serve both as the columns read and as the key. The key
    // lambda captures the list by copy, so it outlives this function.
    const QStringList classification = {
        QStringLiteral("UNIDADE"),  QStringLiteral("FUNCAO"),     QStringLiteral("SUBFUNCAO"),
        QStringLiteral("PROGRAMA"), QStringLiteral("PROJATIV"),   QStringLiteral("CATEGORIA"),
        QStringLiteral("GRUPO"),    QStringLiteral("MODALIDADE"), QStringLiteral("ELEMENTO")};
    f.columns = classification + QStringList{QStringLiteral("DOTAC")};
    f.query = [](const RunContext &c) {
        // DOTAC <> 0 drops zero lines before the sum. Entity, window and EXTRA = 'N' follow as
        // further conditions, and grouping by the classification sums the appropriations of each
        // line.
        QString sql = QStringLiteral(
            "SELECT DISTINCT T.CODAUDESP AS UNIDADE, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, "
            "D.PROJATIV, D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO, "
            "SUM(COALESCE(D.DOTAC,0)) AS DOTAC FROM DESDIS D LEFT JOIN TABUNIDADE T ON T.CODLO = "
            "D.CODLO WHERE (D.DOTAC <> 0) ");
        sql += entityCondition(c) + windowAfterJanuary(c, QStringLiteral("D.DT_INSERIR")) +
               QStringLiteral(" AND (D.EXTRA = 'N') GROUP BY T.CODAUDESP, D.FUNCAO, D.SUBFUNCAO, "
                              "D.PROGRAMA, D.PROJATIV, D.CATEGORIA, D.GRUPO, D.MODALIDADE, "
                              "D.ELEMENTO");
        return bind(sql, c);
    };
    // The classification values are joined with '.' in list order, e.g.
    // "20101.04.122.0001.2001.3.3.90.39", so a log entry names the exact appropriation line.
    f.key = [classification](const QueryRow &row) {
        QStringList parts;
        for (const QString &column : classification)
            parts.append(row.text(column));
        return parts.join(QLatin1Char('.'));
    };
    f.fields = {
        F::frame(),
        F::year(),
    };
    f.fields += record_rules::programClassification();
    // The economic parts come after six zeros, then the summed appropriation and a 38-wide code
    // field.
    f.fields += {
        F::constant(QStringLiteral("zeros"), 6, QStringLiteral("000000")),
        F::plain(QStringLiteral("CATEGORIA"), 1),
        F::plain(QStringLiteral("GRUPO"), 1),
        F::code(QStringLiteral("MODALIDADE"), 2),
        F::code(QStringLiteral("ELEMENTO"), 2),
        F::value(QStringLiteral("DOTAC")),
        F::code(QStringLiteral("zeros38"), 38).computed([](const QueryRow &, const RunContext &) {
            // Always "0", whatever the row.
            return QVariant(QStringLiteral("0"));
        }),
    };
    return f;
}

QList<FileDeclaration> all()
{
    // Listed in file-number order, 1 to 5.
    return {orcamento(), unidadeOrcamentaria(), programas(), acao(), dotacao()};
}

} // namespace budget_files
