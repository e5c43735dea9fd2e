#include "sagres/payment_files.h"

#include "core/decimal.h"
#include "records/field_format.h"
#include "records/field_formatter.h"
#include "sagres/dropped_records.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace payment_files
{

namespace
{

using F = RecordField;
using run_statement::bind;

const QString kPeriod = QStringLiteral("(%1 >= :DTINI AND %1 <= :DTFIM)");
// Commitments of the year only: restos a pagar (budget lines of 3211...) have their own files.
const QString kNotRestos = QStringLiteral(" AND (NOT %1.BALCO LIKE '3211%' OR %1.BALCO IS NULL)");

// The error key of a commitment's instalment: "NEMPG/NUMSUB".
QString instalmentKey(const QueryRow &row)
{
    return row.text(QStringLiteral("NEMPG")) + QLatin1Char('/') +
           row.text(QStringLiteral("NUMSUB"));
}

F zeros(const QString &name, int width)
{
    return F::constant(name, width, QString(width, QLatin1Char('0')));
}

} // namespace

FileDeclaration liquidacao()
{
    FileDeclaration f = FileDeclaration::numbered(16, QStringLiteral("Liquidacao.txt"),
                                                  QStringLiteral("16. LIQUIDACAO "),
                                                  QStringLiteral("LIQUIDACAO"), 87);
    const QList<dropped_records::Requirement> needs = {dropped_records::supplier("C")};
    f.columns = {QStringLiteral("UNIDADE"), QStringLiteral("NEMPG"), QStringLiteral("NUMSUB"),
                 QStringLiteral("DATAE"),   QStringLiteral("VADEM"), QStringLiteral("FALTA")};
    f.query = [needs](const RunContext &c) {
        return bind(
            QStringLiteral("SELECT DISTINCT T.CODAUDESP AS UNIDADE, P.NEMPG, A.NUMSUB, A.DATAE, "
                           "SUM(A.VADEM) AS VADEM, ") +
                dropped_records::column(needs) +
                QStringLiteral(" FROM VIEWLIQ A INNER JOIN DESPES P ON P.PKEMP = A.PKEMP "
                               "INNER JOIN DESDIS B ON B.FICHA = P.FICHA "
                               "LEFT JOIN DESFOR C ON C.CODIF = P.CODIF "
                               "LEFT JOIN TABUNIDADE T ON T.CODLO = B.CODLO WHERE ") +
                kPeriod.arg(QStringLiteral("A.DATAE")) + QStringLiteral(" AND (B.EXTRA = 'N')") +
                kNotRestos.arg(QStringLiteral("B")) + QStringLiteral(" AND (A.VADEM > 0)") +
                run_statement::entityCondition(c, QStringLiteral("B.EMPRESA")) +
                QStringLiteral(" GROUP BY 1, 2, 3, 4, 6 ORDER BY 1, 2, 3, 4"),
            c);
    };
    f.key = instalmentKey;
    f.checkRow = dropped_records::rowCheck(needs, QStringLiteral("LIQUIDAÇÃO"), instalmentKey);
    f.fields = {
        F::frame(),
        F::year(),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::code(QStringLiteral("NUMSUB"), 7),
        F::date(QStringLiteral("DATAE")),
        F::value(QStringLiteral("VADEM")),
        F::constant(QStringLiteral("TIPO_DOCUMENTO"), 1, QStringLiteral("9")),
        zeros(QStringLiteral("NOTA"), 20),
        zeros(QStringLiteral("SERIE"), 5),
        zeros(QStringLiteral("UF"), 2),
        F::frame(),
    };
    return f;
}

namespace
{

// The payment rows of the month, each under its record's key. A row paid from a cash account
// (ledger account 3111...) is written with the account number "000000000000" and class "1";
// a discount row under the instalment's cheque: the smallest cheque text of the commitment's
// instalment, so a real cheque number comes before "DESCONTO". Rows without a cheque text
// are not payments of the layout. One pass over the month's rows serves the four kinds.
QString paymentRows(const QString &falta, const RunContext &c)
{
    const QString cash = QStringLiteral("E.BALCO LIKE '3111%'");
    return QStringLiteral(
               "SELECT T.CODAUDESP AS UNIDADE, A.NEMPG, A.NUMSUB, A.DTLAN, E.BALCO, "
               "CAST(IIF(%1, '000000000000', A.CONTA) AS VARCHAR(12)) AS CONTA, "
               "G.VINCODIGO_TCE, CAST(IIF(%1, '1', E.CLASSPI) AS VARCHAR(2)) AS CLASSPI, "
               "IIF(A.CHEQN = 'DESCONTO', (SELECT MIN(A2.CHEQN) FROM RATEIO_PAGAMENTO A2 "
               "WHERE A2.PKEMP = A.PKEMP AND A2.NEMPG = A.NEMPG AND A2.NUMSUB = A.NUMSUB), "
               "A.CHEQN) AS CHEQN, ")
               .arg(cash) +
           // Only amounts paid count: a reversal (negative) adds nothing to the value.
           QStringLiteral("IIF(A.VALOR > 0, A.VALOR, 0) AS VALOR, ") + falta +
           // The same account number may stand in several entities: the payment takes one
           // register row of it, its own entity's first, so no payment comes twice.
           QStringLiteral(
               " FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
               "LEFT JOIN DESFOR D ON D.CODIF = B.CODIF INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
               "LEFT JOIN DESCON E ON E.CONTA = A.CONTA AND E.EMPRESA = "
               "(SELECT FIRST 1 E2.EMPRESA FROM DESCON E2 WHERE E2.CONTA = A.CONTA "
               "ORDER BY IIF(E2.EMPRESA = C.EMPRESA, 0, 1), E2.EMPRESA) "
               "LEFT JOIN VINCODIGO G ON G.VINGRUPO = B.VINGRUPO AND G.VINCODIGO = B.VINCODIGO "
               "LEFT JOIN TABUNIDADE T ON T.CODLO = C.CODLO WHERE ") +
           kPeriod.arg(QStringLiteral("A.DTLAN")) + QStringLiteral(" AND (C.EXTRA = 'N')") +
           kNotRestos.arg(QStringLiteral("C")) + QStringLiteral(" AND (A.CHEQN IS NOT NULL)") +
           run_statement::entityCondition(c, QStringLiteral("C.EMPRESA"));
}

} // namespace

FileDeclaration pagamentos()
{
    FileDeclaration f = FileDeclaration::numbered(17, QStringLiteral("Pagamentos.txt"),
                                                  QStringLiteral("17. PAGAMENTOS "),
                                                  QStringLiteral("PAGAMENTOS"), 112);
    // A payment of a commitment without an amount (which Empenhos.txt leaves out) is
    // logged under the commitment's number instead of vanishing.
    const QList<dropped_records::Requirement> needs = {
        dropped_records::commitmentAmount("B"), dropped_records::supplier("D"),
        dropped_records::link("G"), dropped_records::bankAccount("E")};
    f.columns = {
        QStringLiteral("UNIDADE"),       QStringLiteral("NEMPG"),   QStringLiteral("NUMSUB"),
        QStringLiteral("DTLAN"),         QStringLiteral("BALCO"),   QStringLiteral("CONTA"),
        QStringLiteral("VINCODIGO_TCE"), QStringLiteral("CLASSPI"), QStringLiteral("CHEQN"),
        QStringLiteral("VALOR"),         QStringLiteral("FALTA")};
    f.query = [needs](const RunContext &c) {
        // One record per unit, commitment, instalment, date, account and cheque, carrying
        // what was paid under that key: the value is summed here, in the one query.
        return bind(QStringLiteral("SELECT UNIDADE, NEMPG, NUMSUB, DTLAN, BALCO, CONTA, "
                                   "VINCODIGO_TCE, CLASSPI, CHEQN, SUM(VALOR) AS VALOR, FALTA "
                                   "FROM (") +
                        paymentRows(dropped_records::column(needs), c) +
                        QStringLiteral(") P GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 11 "
                                       "ORDER BY 1, 2, 3, 4, 6, 9"),
                    c);
    };
    f.key = instalmentKey;
    f.checkRow = [needs](const QueryRow &row, FileRun &run) {
        // Nothing paid under the key (only reversals): no record.
        if (!(FieldFormatter::money(row.value(QStringLiteral("VALOR"))) > Decimal(0, 0)))
            return false;
        return dropped_records::complete(row, run, needs, QStringLiteral("PAGAMENTO"),
                                         instalmentKey(row));
    };
    f.fields = {
        F::frame(),
        F::year(),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::code(QStringLiteral("NUMSUB"), 7),
        F::date(QStringLiteral("DTLAN")),
        F::signedValue(QStringLiteral("VALOR")),
        F::code(QStringLiteral("CONTA"), 12).computed([](const QueryRow &row, const RunContext &) {
            if (row.text(QStringLiteral("BALCO")).startsWith(QLatin1String("3111")))
                return QVariant(QStringLiteral("0"));
            return QVariant(row.text(QStringLiteral("CONTA")).trimmed());
        }),
        // The cheque text keeps its first six characters.
        F::code(QStringLiteral("CHEQN"), 6).cutAllowed(),
        zeros(QStringLiteral("zeros11"), 11),
        zeros(QStringLiteral("zeros3"), 3),
        zeros(QStringLiteral("zeros6"), 6),
        zeros(QStringLiteral("zeros12"), 12),
        F::code(QStringLiteral("VINCODIGO_TCE"), 2)
            .computed([](const QueryRow &row, const RunContext &) {
                const QString code = row.text(QStringLiteral("VINCODIGO_TCE"));
                return QVariant(code.isEmpty() ? QStringLiteral("99") : code);
            }),
        F::constant(QStringLiteral("CLASSE"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(CLASSE_CONTA_BANCARIA(row.text(QStringLiteral("BALCO")),
                                                      row.text(QStringLiteral("CLASSPI"))));
            }),
        F::frame(),
    };
    return f;
}

FileDeclaration retencao()
{
    FileDeclaration f =
        FileDeclaration::numbered(18, QStringLiteral("Retencao.txt"),
                                  QStringLiteral("18. RETENCAO "), QStringLiteral("RETENCAO"), 53);
    const QList<dropped_records::Requirement> needs = {dropped_records::supplier("E")};
    f.columns = {QStringLiteral("UNIDADE"), QStringLiteral("NEMPG"), QStringLiteral("NUMSUB"),
                 QStringLiteral("CODRE"),   QStringLiteral("VAREC"), QStringLiteral("FALTA")};
    f.query = [needs](const RunContext &c) {
        return bind(
            QStringLiteral("SELECT DISTINCT T.CODAUDESP AS UNIDADE, B.NEMPG, A.NUMSUB, D.CODRE, "
                           "SUM(A.VAREC) AS VAREC, ") +
                dropped_records::column(needs) +
                QStringLiteral(" FROM RECEIT A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                               "LEFT JOIN DESFOR E ON E.CODIF = B.CODIF "
                               "INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                               "INNER JOIN RECDIS D ON D.FICHA = A.FICHA "
                               "LEFT JOIN TABUNIDADE T ON T.CODLO = C.CODLO WHERE ") +
                kPeriod.arg(QStringLiteral("A.DTLAN")) +
                run_statement::entityCondition(c, QStringLiteral("C.EMPRESA")) +
                QStringLiteral(" AND C.EXTRA = 'N' GROUP BY 1, 2, 3, 4, 6 ORDER BY 1, 2, 3, 4"),
            c);
    };
    f.key = instalmentKey;
    f.checkRow = dropped_records::rowCheck(needs, QStringLiteral("RETENÇÃO"), instalmentKey);
    f.fields = {
        F::frame(),
        F::year(),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::code(QStringLiteral("NUMSUB"), 7).computed([](const QueryRow &row, const RunContext &) {
            const QString numsub = row.text(QStringLiteral("NUMSUB"));
            return QVariant(numsub.isEmpty() ? QStringLiteral("1") : numsub);
        }),
        // The withholdings of the month less their reversals: a negative total (more
        // reversed than withheld in the month) is sent without its sign and no fault.
        F::value(QStringLiteral("VAREC")).negativeAllowed(),
        F::code(QStringLiteral("TIPO"), 2).computed([](const QueryRow &row, const RunContext &) {
            // The withholding's kind by its revenue code: INSS, ISS or another.
            const QString code = row.text(QStringLiteral("CODRE")).left(7);
            return QVariant(code == QLatin1String("1113.05")   ? QStringLiteral("1")
                            : code == QLatin1String("1112.04") ? QStringLiteral("2")
                                                               : QStringLiteral("5"));
        }),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    return {liquidacao(), pagamentos(), retencao()};
}

} // namespace payment_files
