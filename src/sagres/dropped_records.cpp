/*
 * Builds the SQL and the checks that stop rows with a missing joined table from leaving a file
 * silently. Each Requirement pairs an SQL test with a one-letter code and its error texts.
 * column() turns a list of them into a query's FALTA column, and complete() or rowCheck() reads
 * that column back per row and logs the matching error. Pass the same list to both, since a code
 * is looked up only in the list given.
 */
#include "sagres/dropped_records.h"

namespace dropped_records
{

namespace
{

const QString kExpenseSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS");

} // namespace

Requirement supplier(const QString &alias)
{
    return {alias + QStringLiteral(".CODIF IS NULL"), QStringLiteral("F"),
            QStringLiteral("FORNECEDOR CADASTRADO"),
            QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES")};
}

Requirement link(const QString &alias)
{
    return {alias + QStringLiteral(".VINGRUPO IS NULL"), QStringLiteral("V"),
            QStringLiteral("VÍNCULO DE APLICAÇÃO CADASTRADO"), kExpenseSolution};
}

Requirement category(const QString &alias)
{
    return {alias + QStringLiteral(".CATEC IS NULL"), QStringLiteral("C"),
            QStringLiteral("CATEGORIA ECONÔMICA CADASTRADA"), kExpenseSolution};
}

Requirement bankAccount(const QString &alias)
{
    return {alias + QStringLiteral(".CONTA IS NULL"), QStringLiteral("B"),
            QStringLiteral("CONTA BANCÁRIA CADASTRADA"),
            QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO")};
}

Requirement bankAccountNumber(const QString &paymentAlias)
{
    // Takes bankAccount's code and texts and replaces only the test, so the empty alias never
    // reaches the SQL.
    Requirement r = bankAccount(QString());
    r.missingTest = QStringLiteral("NOT EXISTS (SELECT 1 FROM DESCON X WHERE X.CONTA = %1.CONTA)")
                        .arg(paymentAlias);
    return r;
}

Requirement commitmentAmount(const QString &alias)
{
    // COALESCE counts a NULL VADEM as 0, so NULL, 0 and any negative amount all give 'A'.
    return {QStringLiteral("COALESCE(%1.VADEM, 0) <= 0").arg(alias), QStringLiteral("A"),
            QStringLiteral("VALOR EMPENHADO"), kExpenseSolution};
}

Requirement destination(const QString &alias)
{
    return {alias + QStringLiteral(".COD IS NULL"), QStringLiteral("D"),
            QStringLiteral("DESTINO CADASTRADO"),
            QStringLiteral("INFORME NO MODULO COMPRAS - FROTAS - CAD. VEICULOS")};
}

Requirement decree(const QString &alias, const QString &solucao)
{
    return {alias + QStringLiteral(".DECRETO IS NULL"), QStringLiteral("E"),
            QStringLiteral("DECRETO CADASTRADO"), solucao};
}

QString column(const QList<Requirement> &requirements)
{
    QString sql = QStringLiteral("CAST(CASE");
    // The WHEN clauses keep the list's order and CASE stops at the first true one. With
    // supplier("E") then link("E"), a row missing both gets 'F'.
    for (const Requirement &r : requirements)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(r.missingTest, r.code);
    return sql + QStringLiteral(" ELSE '' END AS VARCHAR(1)) AS FALTA");
}

bool complete(const QueryRow &row, FileRun &run, const QList<Requirement> &requirements,
              const QString &subject, const QString &id)
{
    const QString code = row.text(QStringLiteral("FALTA")).trimmed();
    if (code.isEmpty())
        return true;
    for (const Requirement &r : requirements)
        if (r.code == code) {
            run.logError(id, QStringLiteral("%1 SEM %2 - NÃO EXPORTADO").arg(subject, r.missing),
                         r.solucao);
            return false;
        }
    // A FALTA code that matches no requirement in the list drops the row without writing an error
    // row.
    return false;
}

std::function<bool(const QueryRow &, FileRun &)>
rowCheck(const QList<Requirement> &requirements, const QString &subject,
         const std::function<QString(const QueryRow &)> &key)
{
    // [=] copies the requirements, subject and key into the closure, so it stays usable after the
    // caller's arguments are gone.
    return [=](const QueryRow &row, FileRun &run) {
        return complete(row, run, requirements, subject, key(row));
    };
}

} // namespace dropped_records
