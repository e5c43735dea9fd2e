#include "sagres/balance_files.h"

#include "records/field_format.h"
#include "sagres/record_rules.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace balance_files
{

namespace
{

using F = RecordField;
using run_statement::bind;

const QString kBankSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO");

} // namespace

FileDeclaration conciliacaoBancaria()
{
    FileDeclaration f = FileDeclaration::numbered(26, QStringLiteral("ConciliacaoBancaria.txt"),
                                                  QStringLiteral("26. CONCILIACAOBANCARIA"),
                                                  QStringLiteral("CONCILIACAO BANCARIA"), 225);
    f.columns = {QStringLiteral("CONTA"),      QStringLiteral("GRUPO"),
                 QStringLiteral("NOME"),       QStringLiteral("DTLAN"),
                 QStringLiteral("CHEQN"),      QStringLiteral("VALOR"),
                 QStringLiteral("BALCO"),      QStringLiteral("CLASSPI"),
                 QStringLiteral("CADASTRADA"), QStringLiteral("SEQUENCIA")};
    f.query = [](const RunContext &c) {
        // The items the reconciliation procedure reports at the month's end, of the month,
        // of groups 1 to 4 with an amount, cash accounts left out. The bank account is joined
        // on the left so that an item of an account missing from the register is logged
        // instead of vanishing; the running number counts the records written only.
        const QString items =
            QStringLiteral(
                "SELECT DISTINCT A.CONTA, CASE A.GRUPO WHEN 0 THEN '1' WHEN 1 THEN '2' WHEN 2 "
                "THEN '5' WHEN 3 THEN '3' WHEN 4 THEN '4' END AS GRUPO, A.GRUPO AS ORIGEM, "
                "A.NOME, A.DTLAN, A.CHEQN, (COALESCE(A.CREDI, 0) + COALESCE(A.DEBIT, 0)) AS "
                "VALOR, A.SALDO, B.BALCO, B.CLASSPI, IIF(B.CONTA IS NULL, 0, 1) AS CADASTRADA "
                "FROM CONCILIA(:DTFIM) A LEFT JOIN DESCON B ON B.CONTA = A.CONTA AND "
                "B.EMPRESA = ") +
            // An account number kept by several entities gives one register row: the chosen
            // entity's, or the lowest entity's in a consolidated run.
            (c.consolidated ? QStringLiteral("(SELECT MIN(B2.EMPRESA) FROM DESCON B2 WHERE "
                                             "B2.CONTA = A.CONTA)")
                            : QStringLiteral(":EMPRESA")) +
            QStringLiteral(
                " WHERE (NOT B.BALCO LIKE '3111%' OR "
                "B.BALCO IS NULL) AND (A.DTLAN >= :DTINI AND A.DTLAN <= :DTFIM) AND "
                "(((A.GRUPO > 0) AND (A.GRUPO < 5)) AND (CAST((COALESCE(A.CREDI, 0) + "
                "COALESCE(A.DEBIT, 0)) AS NUMERIC(14,2)) <> 0))") +
            run_statement::entityCondition(c, QStringLiteral("B.EMPRESA"));
        return bind(QStringLiteral("SELECT X.CONTA, X.GRUPO, X.NOME, X.DTLAN, X.CHEQN, X.VALOR, "
                                   "X.BALCO, X.CLASSPI, X.CADASTRADA, ROW_NUMBER() OVER "
                                   "(PARTITION BY X.CADASTRADA ORDER BY X.CONTA, X.DTLAN, "
                                   "X.ORIGEM DESC) AS SEQUENCIA FROM (") +
                        items + QStringLiteral(") X ORDER BY X.CONTA, X.DTLAN, X.ORIGEM DESC, 10"),
                    c);
    };
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("CONTA")).trimmed(); };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        if (row.value(QStringLiteral("CADASTRADA")).toInt() != 0)
            return true;
        run.logError(row.text(QStringLiteral("CONTA")).trimmed(),
                     QStringLiteral("PENDENCIA DE CONTA BANCARIA NAO CADASTRADA - NÃO EXPORTADA"),
                     kBankSolution);
        return false;
    };
    f.fields = {
        F::frame(),
        record_rules::bankAccountNumber(),
        F::code(QStringLiteral("SEQUENCIA"), 8),
        F::constant(QStringLiteral("GRUPO"), 1, QString()).from(QStringLiteral("GRUPO")),
        F::text(QStringLiteral("NOME"), 150).computed([](const QueryRow &row, const RunContext &) {
            const QString name = row.text(QStringLiteral("NOME"));
            return QVariant(LimpaTexto(name).isEmpty() ? QStringLiteral("SEM DESCRICAO") : name);
        }),
        F::date(QStringLiteral("DTLAN")),
        F::code(QStringLiteral("CHEQN"), 6),
        F::constant(QStringLiteral("ZEROS"), 11, QStringLiteral("00000000000")),
        F::value(QStringLiteral("VALOR")),
        record_rules::bankAccountClass(),
        F::frame(),
    };
    return f;
}

FileDeclaration saldoInicial()
{
    FileDeclaration f = FileDeclaration::numbered(27, QStringLiteral("SaldoInicial.txt"),
                                                  QStringLiteral("27. SALDOINICIAL"),
                                                  QStringLiteral("SALDO INICIAL"), 41);
    f.columns = {QStringLiteral("CONTA"), QStringLiteral("BALCO"), QStringLiteral("CLASSPI"),
                 QStringLiteral("SALDOINICIAL")};
    f.skip = [](const RunContext &c) { return c.skipInitialFiles; };
    f.query = [](const RunContext &c) {
        // One row per bank account, then one per cash ledger account under the account
        // number of zeros and class "1".
        const QString entity = run_statement::entityCondition(c, QStringLiteral("A.EMPRESA"));
        return bind(QStringLiteral("SELECT A.CONTA, A.BALCO, A.CLASSPI, SUM(A.SALDOINICIAL) AS "
                                   "SALDOINICIAL, 1 AS RAMO FROM DESCON A WHERE (NOT A.BALCO "
                                   "LIKE '3111%' OR A.BALCO IS NULL)") +
                        entity +
                        QStringLiteral(" GROUP BY 1, 2, 3 UNION ALL SELECT CAST('000000000000' "
                                       "AS VARCHAR(12)), A.BALCO, CAST('1' AS VARCHAR(2)), "
                                       "SUM(A.SALDOINICIAL) AS SALDOINICIAL, 2 FROM DESCON A "
                                       "WHERE A.BALCO LIKE '3111%'") +
                        entity + QStringLiteral(" GROUP BY 1, 2, 3 ORDER BY 5, 1, 2, 3"),
                    c);
    };
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("CONTA")).trimmed(); };
    f.fields = {
        F::frame(),
        record_rules::bankAccountNumber(),
        F::value(QStringLiteral("SALDOINICIAL")),
        record_rules::bankAccountClass(),
        F::frame(),
    };
    return f;
}

FileDeclaration saldoMensal()
{
    FileDeclaration f = FileDeclaration::numbered(28, QStringLiteral("SaldoMensal.txt"),
                                                  QStringLiteral("28. SALDOMENSAL"),
                                                  QStringLiteral("SALDO MENSAL"), 41);
    f.columns = {QStringLiteral("CONTA"), QStringLiteral("BALCO"), QStringLiteral("CLASSPI"),
                 QStringLiteral("VALOR")};
    f.query = [](const RunContext &c) {
        // The balance of an account is its credits less its debits in the cash book up to
        // the month's end, read for every account in this one statement (the book's index
        // on account and date). The bank accounts come first, in account order; then one
        // cash record with the total of the cash accounts, whenever there are any, even
        // for an entity without bank accounts.
        const QString entity = run_statement::entityCondition(c, QStringLiteral("D.EMPRESA"));
        return bind(
            QStringLiteral(
                "SELECT A.CONTA, A.BALCO, A.CLASSPI, COALESCE(SUM(B.CREDI),0) - "
                "COALESCE(SUM(B.DEBIT),0) AS VALOR, 1 AS RAMO FROM (SELECT DISTINCT D.CONTA, "
                "D.BALCO, D.CLASSPI FROM DESCON D WHERE D.BALCO NOT LIKE '3111%'") +
                entity +
                QStringLiteral(
                    ") A LEFT JOIN ORDCAI B ON B.CONTA = A.CONTA AND B.DTLAN < :DTSEGUINTE "
                    "GROUP BY "
                    "A.CONTA, A.BALCO, A.CLASSPI UNION ALL SELECT CAST('000000000000' AS "
                    "VARCHAR(12)), CAST(NULL AS VARCHAR(8)), CAST('1' AS VARCHAR(2)), "
                    "COALESCE(SUM(K.VALOR), 0), 2 FROM (SELECT C.CONTA, C.BALCO, "
                    "COALESCE(SUM(B.CREDI), 0) - COALESCE(SUM(B.DEBIT), 0) AS VALOR FROM "
                    "(SELECT DISTINCT "
                    "D.CONTA, D.BALCO FROM DESCON D WHERE D.BALCO LIKE '3111%'") +
                entity +
                QStringLiteral(") C LEFT JOIN ORDCAI B ON B.CONTA = C.CONTA AND B.DTLAN < "
                               ":DTSEGUINTE GROUP BY C.CONTA, C.BALCO) K HAVING COUNT(*) > 0 ORDER "
                               "BY 5, 1, 2, 3"),
            c);
    };
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("CONTA")).trimmed(); };
    f.fields = {
        F::frame(),
        record_rules::bankAccountNumber(),
        F::value(QStringLiteral("VALOR")),
        record_rules::bankAccountClass(),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    return {conciliacaoBancaria(), saldoInicial(), saldoMensal()};
}

} // namespace balance_files
