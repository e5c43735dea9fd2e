#include "sagres/revenue_files.h"

#include "core/decimal.h"
#include "records/field_formatter.h"
#include "sagres/revenue_levels.h"
#include "sagres/run_statement.h"

namespace revenue_files
{

namespace
{

using F = RecordField;
using run_statement::bind;

// "1" when the amount is above zero, else "2".
QString entryKind(const QVariant &amount)
{
    return FieldFormatter::money(amount) > Decimal(0, 0) ? QStringLiteral("1")
                                                         : QStringLiteral("2");
}

// An extra-budgetary movement per ledger account and entity: receipts (file 20) or
// payments (file 21) of the month whose sum is not zero.
FileDeclaration extraMovement(int number, const QString &name, const QString &title,
                              const QString &tipo, const QString &sql, const QString &amount)
{
    FileDeclaration f = FileDeclaration::numbered(number, name, title, tipo, 43);
    f.columns = {QStringLiteral("BALCO"), QStringLiteral("EMPRESA"), amount};
    // A field row names the account and its entity.
    f.key = [](const QueryRow &row) {
        return row.text(QStringLiteral("BALCO")) + QLatin1Char('/') +
               row.text(QStringLiteral("EMPRESA"));
    };
    f.query = [sql, amount](const RunContext &c) {
        return bind(
            sql + run_statement::entityCondition(c, QStringLiteral("B.EMPRESA")) +
                QStringLiteral(" GROUP BY B.BALCO, B.EMPRESA HAVING SUM(A.%1) <> 0").arg(amount),
            c);
    };
    f.fields = {
        F::frame(),
        F::ledgerAccount(QStringLiteral("BALCO"), QStringLiteral("EMPRESA")),
        F::constant(QStringLiteral("TIPO"), 1, QString())
            .computed([amount](const QueryRow &row, const RunContext &) {
                return QVariant(entryKind(row.value(amount)));
            }),
        // A negative sum is written as its magnitude, with kind 2.
        F::value(amount).negativeAllowed(),
        F::frame(),
    };
    return f;
}

} // namespace

FileDeclaration receitaOrcamentaria()
{
    FileDeclaration f = FileDeclaration::numbered(19, QStringLiteral("ReceitaOrcamentaria.txt"),
                                                  QStringLiteral("19. RECEITAORCAMENTARIA"),
                                                  QStringLiteral("RECEITA ORCAMENTARIA"), 38);
    f.columns = {QStringLiteral("CODRE"), QStringLiteral("VAREC")};
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("CODRE")); };
    f.query = [](const RunContext &c) {
        return revenue_levels::levelSixSums(
            c, {QStringLiteral("MES"), QStringLiteral("VAREC"), false, true});
    };
    f.fields = {
        F::frame(),
        // The court's code has nine digits: a longer code keeps its first nine.
        F::digits(QStringLiteral("CODRE"), 9).cutAllowed(),
        F::constant(QStringLiteral("TIPO"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                // Codes of 95 and 97 are deductions and adjustments: always kind 1.
                const QString code = row.text(QStringLiteral("CODRE"));
                if (code.startsWith(QLatin1String("97")) || code.startsWith(QLatin1String("95")))
                    return QVariant(QStringLiteral("1"));
                return QVariant(entryKind(row.value(QStringLiteral("VAREC"))));
            }),
        // A negative sum is written as its magnitude, with kind 2 (unless 95 or 97).
        F::value(QStringLiteral("VAREC")).negativeAllowed(),
        F::frame(),
    };
    return f;
}

FileDeclaration receitaExtra()
{
    return extraMovement(
        20, QStringLiteral("ReceitaExtra.txt"), QStringLiteral("20. RECEITAEXTRA"),
        QStringLiteral("RECEITA EXTRA"),
        QStringLiteral("SELECT DISTINCT B.BALCO, B.EMPRESA, SUM(A.VAREC) AS VAREC FROM RECEIT A "
                       "INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE B.EXTRA = 'S' AND "
                       "A.DTLAN >= :DTINI AND A.DTLAN <= :DTFIM"),
        QStringLiteral("VAREC"));
}

FileDeclaration despesaExtra()
{
    return extraMovement(
        21, QStringLiteral("DespesaExtra.txt"), QStringLiteral("21. DESPESAEXTRA"),
        QStringLiteral("DESPESA EXTRA"),
        QStringLiteral("SELECT DISTINCT B.BALCO, B.EMPRESA, SUM(A.VAPAG) AS VAPAG FROM VIEWVAPAG "
                       "A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE B.EXTRA = 'S' AND "
                       "A.DTPAG >= :DTINI AND A.DTPAG <= :DTFIM"),
        QStringLiteral("VAPAG"));
}

QList<FileDeclaration> all()
{
    return {receitaOrcamentaria(), receitaExtra(), despesaExtra()};
}

} // namespace revenue_files
