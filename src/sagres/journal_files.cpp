/*
 * Builds files 29 and 30 of the run from one netting of the month's journal postings.
 * entryAccounts nets them per entry and account. File 29 lists each entry once, with its type and
 * a history of the accounts whose net is not zero. File 30 writes one item per such account, with
 * its side and absolute amount. Both files share the entry number, the error key and the solution
 * text, so a header and its items stay aligned.
 */
#include "sagres/journal_files.h"

#include "records/field_format.h"
#include "sagres/chart_files.h"
#include "sagres/run_statement.h"

#include <algorithm>

using namespace sagres;

namespace journal_files
{

namespace
{

using F = RecordField;

// The code entryAccounts gives every cash line; historyOf compares against it to write the court's
// cash account in place of a padded account code.
const QString kCashLedger = QStringLiteral("000000");

// The month's postings of accounts of the chart netted per entry (kind IE, number IMP) and
// account; all cash postings of an entry make one line with account "000000", entity 0.
QString entryAccounts(const RunContext &c)
{
    // VALOR is credits minus debits. The inner join keeps only postings whose account and entity
    // appear in CONPLA_KEBA. Grouping by the first four select positions makes the collapsed cash
    // expressions the grouping keys, which merges all 3111 accounts of an entry.
    return QStringLiteral(
               "SELECT A.IE, A.IMP, CASE WHEN A.BALCO LIKE '3111%' THEN CAST('000000' AS "
               "VARCHAR(8)) ELSE A.BALCO END AS BALCO, CASE WHEN A.BALCO LIKE '3111%' THEN 0 ELSE "
               "COALESCE(A.EMPRESA, 0) END AS EMPRESA, SUM(COALESCE(A.CREDI, 0) - "
               "COALESCE(A.DEBIT, 0)) AS VALOR FROM "
               "CONDIA A INNER JOIN CONPLA_KEBA B ON B.BALCO = A.BALCO AND B.EMPRESA = A.EMPRESA "
               "WHERE A.DATAE >= :DTINI AND A.DATAE <= :DTFIM AND NOT A.BALCO IS NULL") +
           run_statement::entityCondition(c, QStringLiteral("B.EMPRESA")) +
           QStringLiteral(" GROUP BY 1, 2, 3, 4");
}

// Month, kind and number: "03070012" for kind 7, number 12 in March.
QString entryNumber(const QueryRow &row, const RunContext &c)
{
    return CampoNumerico(QStringLiteral("%1").arg(c.month, 2, 10, QLatin1Char('0')), 2) +
           CampoNumerico(row.text(QStringLiteral("IE")), 2) +
           CampoNumerico(row.text(QStringLiteral("IMP")), 4);
}

// Shared by files 29 and 30, so an entry's header and its items carry the same number.
F::Rule numberRule()
{
    return [](const QueryRow &row, const RunContext &c) { return QVariant(entryNumber(row, c)); };
}

// The error key of both files, e.g. "IE: 7  IMP: 12", with the texts as the query returns them.
QString entryId(const QueryRow &row)
{
    return QStringLiteral("IE: ") + row.text(QStringLiteral("IE")) + QStringLiteral("  IMP: ") +
           row.text(QStringLiteral("IMP"));
}

const QString kJournalSolution = QStringLiteral("EXISTEM LANÇAMENTOS INCORRETOS NO DIÁRIO");

} // namespace

// Each item splits at its last colon into account and entity. The entity becomes two digits, e.g.
// "311201:3" gives CampoNumerico("31120103", 8). The ", " is added after every account, the last
// one included.
QString historyOf(const QString &accounts)
{
    struct Account {
        QString balco;
        qlonglong empresa;
    };
    QList<Account> list;
    for (const QString &item : accounts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
        list.append({item.left(colon), item.mid(colon + 1).toLongLong()});
    }
    // Sorting by code, then entity, makes the history independent of the order LIST returned. For
    // example, "000000" sorts before "311201", so the cash account is named first.
    std::sort(list.begin(), list.end(), [](const Account &a, const Account &b) {
        return a.balco != b.balco ? a.balco < b.balco : a.empresa < b.empresa;
    });
    QString history = QStringLiteral("CONTAS: ");
    for (const Account &a : std::as_const(list)) {
        history +=
            a.balco == kCashLedger
                ? chart_files::kCashAccount
                : CampoNumerico(
                      a.balco + QStringLiteral("%1").arg(a.empresa, 2, 10, QLatin1Char('0')), 8);
        history += QStringLiteral(", ");
    }
    return history;
}

FileDeclaration lancamentoContabil()
{
    FileDeclaration f = FileDeclaration::numbered(29, QStringLiteral("LancamentoContabil.txt"),
                                                  QStringLiteral("29. LANCAMENTO CONTABIL"),
                                                  QStringLiteral("LANCAMENTO CONTABIL"), 180);
    f.columns = {QStringLiteral("IE"), QStringLiteral("IMP"), QStringLiteral("TIPO"),
                 QStringLiteral("CONTAS")};
    // The kind maps to TIPO as follows: below 4 gives '1', 4 to 34 and above 36 give '2', and 35
    // or 36 give '3'. A null kind matches no WHEN and gets '0'. The account list is cut to 32000
    // characters.
    f.query = [](const RunContext &c) {
        // One row per entry with its type and the accounts it moves (those whose postings do
        // not net to zero), listed from the same netting as file 30, so that the history
        // names the entry's own accounts and no other entry's of the same number.
        return run_statement::bind(
            QStringLiteral(
                "SELECT X.IE, X.IMP, CASE WHEN (X.IE < 4) THEN '1' WHEN (((X.IE > 3) AND (X.IE < "
                "35)) OR (X.IE > 36)) THEN '2' WHEN ((X.IE = 35) OR (X.IE = 36)) THEN '3' ELSE "
                "'0' END AS TIPO, CAST(SUBSTRING(LIST(CASE WHEN X.VALOR <> 0 THEN X.BALCO || ':' "
                "|| X.EMPRESA END, ';') FROM 1 FOR 32000) AS VARCHAR(32000)) AS CONTAS FROM (") +
                entryAccounts(c) + QStringLiteral(") X GROUP BY X.IE, X.IMP ORDER BY 1, 2"),
            c);
    };
    f.key = entryId;
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        if (row.text(QStringLiteral("CONTAS")).isEmpty()) {
            // Every account of the entry nets to zero: nothing to send; an entry without kind
            // or number is a fault of the journal.
            if (row.text(QStringLiteral("IE")).trimmed().isEmpty() ||
                row.text(QStringLiteral("IMP")).trimmed().isEmpty())
                run.logError(entryId(row), QString(), kJournalSolution);
            // Returning false leaves the row out of the file, whether or not an error was logged.
            return false;
        }
        // When CampoNumerico yields more than the two or four characters of the number, the error
        // is logged but the row is still written.
        if (CampoNumerico(row.text(QStringLiteral("IE")), 2).size() > 2 ||
            CampoNumerico(row.text(QStringLiteral("IMP")), 4).size() > 4)
            run.logError(entryId(row), QStringLiteral("NUMERO DO LANCAMENTO EXCEDE O LAYOUT"),
                         kJournalSolution);
        return true;
    };
    f.fields = {
        F::frame(),
        F::plain(QStringLiteral("NUMERO"), 8).computed(numberRule()),
        F::date(QStringLiteral("DATA")).computed([](const QueryRow &, const RunContext &c) {
            // Every entry is dated at the period's end, not at its own posting date.
            return QVariant(c.periodEnd);
        }),
        F::constant(QStringLiteral("FIXO"), 1, QStringLiteral("1")),
        F::constant(QStringLiteral("TIPO"), 1, QString()).from(QStringLiteral("TIPO")),
        F::plain(QStringLiteral("HISTORICO"), 150)
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(historyOf(row.text(QStringLiteral("CONTAS"))));
            }),
        F::frame(),
    };
    return f;
}

FileDeclaration lancamentoContabilItem()
{
    FileDeclaration f = FileDeclaration::numbered(30, QStringLiteral("LancamentoContabilItem.txt"),
                                                  QStringLiteral("30. LANCAMENTO CONTABIL ITEM"),
                                                  QStringLiteral("LANCAMENTO CONTABIL ITEM"), 51);
    f.columns = {QStringLiteral("IE"),       QStringLiteral("IMP"),      QStringLiteral("CONTA"),
                 QStringLiteral("ENTIDADE"), QStringLiteral("NATUREZA"), QStringLiteral("VALOR")};
    // NATUREZA is '1' when debits exceed credits and '2' otherwise, and the amount is sent without
    // its sign. For example, a debit of 150 and a credit of 100 give VALOR -50, NATUREZA '1' and
    // amount 50. Zero nets are dropped, exactly as file 29 drops them from its history.
    f.query = [](const RunContext &c) {
        // The cash line is written as the court's cash account 31110199: account 311101 of
        // "entity" 99.
        return run_statement::bind(
            QStringLiteral("SELECT X.IE, X.IMP, CASE WHEN X.BALCO = '000000' THEN "
                           "CAST('311101' AS VARCHAR(8)) ELSE X.BALCO END AS CONTA, CASE WHEN "
                           "X.BALCO = '000000' THEN 99 ELSE X.EMPRESA END AS ENTIDADE, CASE WHEN "
                           "X.VALOR < 0 THEN '1' ELSE '2' END AS NATUREZA, ABS(X.VALOR) AS VALOR "
                           "FROM (") +
                entryAccounts(c) +
                QStringLiteral(") X WHERE X.VALOR <> 0 ORDER BY X.IE, X.IMP, X.BALCO, X.EMPRESA"),
            c);
    };
    f.key = entryId;
    f.fields = {
        F::frame(),
        F::plain(QStringLiteral("NUMERO"), 8).computed(numberRule()),
        F::ledgerAccount(QStringLiteral("CONTA"), QStringLiteral("ENTIDADE")),
        F::constant(QStringLiteral("NATUREZA"), 1, QString()).from(QStringLiteral("NATUREZA")),
        F::value(QStringLiteral("VALOR")),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    // File 29, then file 30, in their numbered order.
    return {lancamentoContabil(), lancamentoContabilItem()};
}

} // namespace journal_files
