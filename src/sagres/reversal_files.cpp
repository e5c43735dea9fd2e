#include "sagres/reversal_files.h"

#include "records/field_format.h"
#include "sagres/dropped_records.h"
#include "sagres/record_rules.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace reversal_files
{

namespace
{

using F = RecordField;
using run_statement::bind;
using run_statement::entityCondition;

// What a row lacks that the court's record needs (column FALTA): the rows an inner join
// would drop are read too, logged and left out, so the user sees what the court did not get.
QList<dropped_records::Requirement> liquidationNeeds()
{
    return {dropped_records::supplier(QStringLiteral("C"))};
}

QList<dropped_records::Requirement> paymentNeeds()
{
    return {dropped_records::supplier(QStringLiteral("D")),
            dropped_records::link(QStringLiteral("G")),
            dropped_records::bankAccountNumber(QStringLiteral("A"))};
}

// The joins of a payment allocation A: commitment B, supplier D, budget line C, link G, unit T.
const QString kPaymentJoins = QStringLiteral(
    " FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP LEFT JOIN DESFOR D ON "
    "D.CODIF = B.CODIF INNER JOIN DESDIS C ON C.FICHA = B.FICHA LEFT JOIN VINCODIGO G ON "
    "B.VINGRUPO = G.VINGRUPO AND B.VINCODIGO = G.VINCODIGO LEFT JOIN TABUNIDADE T ON T.CODLO = "
    "C.CODLO WHERE (A.DTLAN >= :DTINI AND A.DTLAN <= :DTFIM) AND (A.VALOR < 0)");

// The joins of a liquidation A: commitment D, budget line B, supplier C, unit T.
const QString kLiquidationJoins =
    QStringLiteral(
        " FROM VIEWLIQ A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP INNER JOIN DESDIS B ON "
        "B.FICHA = D.FICHA LEFT JOIN DESFOR C ON C.CODIF = D.CODIF LEFT JOIN TABUNIDADE T ON "
        "T.CODLO = B.CODLO") +
    run_statement::timestampPeriod(QStringLiteral("A.DATAE"), QStringLiteral(" WHERE "));

const QString kRestos = QStringLiteral(" AND (B.BALCO LIKE '3211%')");
const QString kNotRestos = QStringLiteral(" AND (NOT B.BALCO LIKE '3211%' OR B.BALCO IS NULL)");

QString commitmentKey(const QueryRow &row)
{
    return QStringLiteral("EMPENHO: %1  PARCELA: %2")
        .arg(row.text(QStringLiteral("NEMPG")), row.text(QStringLiteral("NUMSUB")));
}

// The year of the commitment's date (DTEMP), four digits.
F commitmentYear()
{
    return record_rules::yearOf(QStringLiteral("ANO_EMPENHO"), QStringLiteral("DTEMP"));
}

// The record of files 33, 34, 35 and 37: year, unit, commitment, instalment, date, amount
// and the fixed reason.
QList<RecordField> reversalRecord(const RecordField &year, const QString &parcela,
                                  const QString &date, const RecordField &value)
{
    return {
        F::frame(),
        year,
        F::code(QStringLiteral("UNIDADE"), 5),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::code(QStringLiteral("PARCELA"), 7).from(parcela),
        F::date(date),
        value,
        F::constant(QStringLiteral("MOTIVO"), 150, QStringLiteral("NADA INFORMADO")),
        F::frame(),
    };
}

// A file whose rows name their record by commitment and instalment and are dropped, with
// the error row of what they lack, when a joined register row is missing.
FileDeclaration reversalFile(int number, const QString &name, const QString &title,
                             const QList<dropped_records::Requirement> &needs,
                             const QString &subject, int recordLength = 209)
{
    // The record kind of the error rows is the progress label without its number.
    FileDeclaration f = FileDeclaration::numbered(number, name, title,
                                                  title.section(QLatin1Char(' '), 1), recordLength);
    f.key = commitmentKey;
    f.checkRow = dropped_records::rowCheck(needs, subject, commitmentKey);
    return f;
}

// The rows of an inner selection summed per record (the key columns, in the file's order)
// and per what they lack.
QString summedPerRecord(const QStringList &keys, const QString &inner)
{
    QStringList columns, positions;
    for (const QString &key : keys) {
        columns.append(QStringLiteral("R.") + key);
        positions.append(QString::number(positions.size() + 1));
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(", SUM(R.VALOR) AS VALOR, R.FALTA FROM (") + inner +
           QStringLiteral(") R GROUP BY ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(", R.FALTA ORDER BY ") + positions.join(QStringLiteral(", "));
}

const QStringList kLiquidationKeys = {QStringLiteral("UNIDADE"), QStringLiteral("DTEMP"),
                                      QStringLiteral("NEMPG"), QStringLiteral("NUMSUB"),
                                      QStringLiteral("DTLIQ")};

// The liquidation date of a reversal A: the date of the liquidation rows Q of the same
// commitment whose NUMSUBA is the reversal's NUMSUB. Where several match, one date is
// taken, so that the reversed amount is sent once: the latest not after the reversal, or,
// when every match is later, the earliest.
const QString kLiquidationDate = QStringLiteral(
    "COALESCE((SELECT MAX(Q.DATAE) FROM VIEWLIQ Q WHERE Q.PKEMP = A.PKEMP AND Q.NUMSUBA = "
    "A.NUMSUB AND Q.DATAE <= A.DATAE), (SELECT MIN(Q.DATAE) FROM VIEWLIQ Q WHERE Q.PKEMP = "
    "A.PKEMP AND Q.NUMSUBA = A.NUMSUB))");

// An invoice number passes the invoice test when its digits, read as a number, are not 0:
// when it holds a digit 1 to 9.
const QString kInvoiceOrder =
    QStringLiteral("ORDER BY IIF(N.NOTA SIMILAR TO '%[1-9]%', 0, 1), N.NOTA NULLS LAST, "
                   "N.SERIE NULLS LAST");

} // namespace

FileDeclaration liquidacaoRestoEstorno()
{
    FileDeclaration f =
        reversalFile(33, QStringLiteral("LiquidacaoRestoEstorno.txt"),
                     QStringLiteral("33. LIQUIDACAO RESTO ESTORNO"), liquidationNeeds(),
                     QStringLiteral("ESTORNO DE LIQUIDAÇÃO DE RESTOS"));
    f.columns = kLiquidationKeys + QStringList{QStringLiteral("VALOR"), QStringLiteral("FALTA")};
    f.query = [](const RunContext &c) {
        // Each reversal takes one date and the amounts are summed after that: a liquidation
        // row never repeats an amount.
        return bind(summedPerRecord(kLiquidationKeys,
                                    QStringLiteral("SELECT T.CODAUDESP AS UNIDADE, D.DATAE AS "
                                                   "DTEMP, D.NEMPG, A.NUMSUB, ") +
                                        kLiquidationDate +
                                        QStringLiteral(" AS DTLIQ, A.VADEM * -1 AS VALOR, ") +
                                        dropped_records::column(liquidationNeeds()) +
                                        kLiquidationJoins + QStringLiteral(" AND (A.VADEM < 0)") +
                                        kRestos + entityCondition(c, QStringLiteral("B.EMPRESA"))),
                    c);
    };
    const auto dropped = f.checkRow;
    f.checkRow = [dropped](const QueryRow &row, FileRun &run) {
        if (!dropped(row, run))
            return false;
        if (!row.value(QStringLiteral("DTLIQ")).isValid())
            run.logError(commitmentKey(row),
                         QStringLiteral("ESTORNO SEM LIQUIDAÇÃO ANTERIOR: DATA DA LIQUIDAÇÃO "
                                        "NÃO ENCONTRADA"),
                         QStringLiteral("CONFIRA NO MODULO CONTAS A LIQUIDAÇÃO DO EMPENHO "
                                        "ESTORNADA"));
        return true;
    };
    f.fields = reversalRecord(commitmentYear(), QStringLiteral("NUMSUB"), QStringLiteral("DTLIQ"),
                              F::value(QStringLiteral("VALOR")));
    // A reversal without its liquidation's date is logged above in its own words.
    for (RecordField &field : f.fields)
        if (field.name == QLatin1String("DTLIQ"))
            field = field.missingLoggedByFile();
    return f;
}

FileDeclaration pagamentoEstorno()
{
    FileDeclaration f = reversalFile(34, QStringLiteral("PagamentoEstorno.txt"),
                                     QStringLiteral("34. PAGAMENTO ESTORNO"), paymentNeeds(),
                                     QStringLiteral("ESTORNO DE PAGAMENTO"));
    f.columns = {QStringLiteral("DTEMP"),  QStringLiteral("UNIDADE"), QStringLiteral("NEMPG"),
                 QStringLiteral("NUMSUB"), QStringLiteral("DTLAN"),   QStringLiteral("VALOR"),
                 QStringLiteral("FALTA")};
    f.query = [](const RunContext &c) {
        return bind(summedPerRecord({QStringLiteral("DTEMP"), QStringLiteral("UNIDADE"),
                                     QStringLiteral("NEMPG"), QStringLiteral("NUMSUB"),
                                     QStringLiteral("DTLAN")},
                                    QStringLiteral("SELECT B.DATAE AS DTEMP, T.CODAUDESP AS "
                                                   "UNIDADE, A.NEMPG, A.NUMSUB, A.DTLAN, A.VALOR "
                                                   "* -1 AS VALOR, ") +
                                        dropped_records::column(paymentNeeds()) + kPaymentJoins +
                                        QStringLiteral(" AND (C.EXTRA = 'N') AND (NOT C.BALCO "
                                                       "LIKE '3211%' OR C.BALCO IS NULL)") +
                                        entityCondition(c, QStringLiteral("C.EMPRESA"))),
                    c);
    };
    f.fields = reversalRecord(commitmentYear(), QStringLiteral("NUMSUB"), QStringLiteral("DTLAN"),
                              F::value(QStringLiteral("VALOR")));
    return f;
}

FileDeclaration liquidacaoEstorno()
{
    FileDeclaration f = reversalFile(35, QStringLiteral("LiquidacaoEstorno.txt"),
                                     QStringLiteral("35. LIQUIDACAO ESTORNO"), liquidationNeeds(),
                                     QStringLiteral("ESTORNO DE LIQUIDAÇÃO"));
    f.columns = kLiquidationKeys + QStringList{QStringLiteral("VALOR"), QStringLiteral("FALTA")};
    f.query = [](const RunContext &c) {
        return bind(summedPerRecord(kLiquidationKeys,
                                    QStringLiteral("SELECT T.CODAUDESP AS UNIDADE, D.DATAE AS "
                                                   "DTEMP, D.NEMPG, A.NUMSUB, A.DATAE AS DTLIQ, "
                                                   "A.VADEM * -1 AS VALOR, ") +
                                        dropped_records::column(liquidationNeeds()) +
                                        kLiquidationJoins + kNotRestos +
                                        QStringLiteral(" AND (A.VADEM < 0) AND (B.EXTRA = 'N')") +
                                        entityCondition(c, QStringLiteral("B.EMPRESA"))),
                    c);
    };
    f.fields = reversalRecord(commitmentYear(), QStringLiteral("NUMSUB"), QStringLiteral("DTLIQ"),
                              F::value(QStringLiteral("VALOR")));
    return f;
}

FileDeclaration liquidacaoResto()
{
    FileDeclaration f = reversalFile(36, QStringLiteral("LiquidacaoResto.txt"),
                                     QStringLiteral("36. LIQUIDACAO RESTO"), liquidationNeeds(),
                                     QStringLiteral("LIQUIDAÇÃO DE RESTOS"), 87);
    f.columns = {QStringLiteral("UNIDADE"), QStringLiteral("NEMPG"), QStringLiteral("NUMSUB"),
                 QStringLiteral("DATAE"),   QStringLiteral("NOTA"),  QStringLiteral("SERIE"),
                 QStringLiteral("UF"),      QStringLiteral("VADEM"), QStringLiteral("FALTA")};
    f.query = [](const RunContext &c) {
        // One invoice per liquidation, so that an amount is never repeated for each invoice:
        // an invoice that passes the invoice test before one that does not, then the lowest.
        return bind(QStringLiteral("SELECT G.UNIDADE, G.NEMPG, G.NUMSUB, G.DATAE, (SELECT FIRST "
                                   "1 N.NOTA FROM NOTA N WHERE N.PKEMP = G.PKEMP ") +
                        kInvoiceOrder +
                        QStringLiteral(") AS NOTA, (SELECT FIRST 1 N.SERIE FROM NOTA N WHERE "
                                       "N.PKEMP = G.PKEMP ") +
                        kInvoiceOrder +
                        QStringLiteral(") AS SERIE, G.UF, G.VADEM, G.FALTA FROM (SELECT "
                                       "T.CODAUDESP AS UNIDADE, D.PKEMP, D.NEMPG, A.NUMSUB, "
                                       "A.DATAE, C.UF, ") +
                        dropped_records::column(liquidationNeeds()) +
                        QStringLiteral(", SUM(A.VADEM) AS VADEM") + kLiquidationJoins +
                        entityCondition(c, QStringLiteral("B.EMPRESA")) + kRestos +
                        QStringLiteral(" AND (A.VADEM > 0) GROUP BY 1, 2, 3, 4, 5, 6, 7) G ORDER "
                                       "BY G.UNIDADE, G.NEMPG, G.NUMSUB, G.DATAE, 5, 6, G.UF"),
                    c);
    };
    // An invoice number without digits, or of zeros only, is no invoice: type "9" and the
    // invoice fields blank.
    const auto hasInvoice = [](const QueryRow &row) {
        const QString digits = SoDigitos(row.text(QStringLiteral("NOTA"))).trimmed();
        return !digits.isEmpty() && digits.toDouble() != 0;
    };
    const auto invoiceField = [hasInvoice](const QString &column) {
        return [hasInvoice, column](const QueryRow &row, const RunContext &) {
            return hasInvoice(row) ? row.value(column) : QVariant();
        };
    };
    f.fields = {
        F::frame(),
        F::year(QStringLiteral("ANO_EMPENHO")),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::code(QStringLiteral("NUMSUB"), 7),
        F::date(QStringLiteral("DATAE")),
        F::value(QStringLiteral("VADEM")),
        F::constant(QStringLiteral("TIPO_DOCUMENTO"), 1, QString())
            .computed([hasInvoice](const QueryRow &row, const RunContext &) {
                return QVariant(hasInvoice(row) ? QStringLiteral("1") : QStringLiteral("9"));
            }),
        F::plain(QStringLiteral("NOTA"), 20).computed(invoiceField(QStringLiteral("NOTA"))),
        F::plain(QStringLiteral("SERIE"), 5).computed(invoiceField(QStringLiteral("SERIE"))),
        F::plain(QStringLiteral("UF"), 2).computed(invoiceField(QStringLiteral("UF"))),
        F::frame(),
    };
    return f;
}

FileDeclaration pagamentoRestoEstorno()
{
    FileDeclaration f = reversalFile(37, QStringLiteral("PagamentoRestoEstorno.txt"),
                                     QStringLiteral("37. PAGAMENTOS RESTO ESTORNO"), paymentNeeds(),
                                     QStringLiteral("ESTORNO DE PAGAMENTO DE RESTOS"));
    f.columns = {QStringLiteral("ID"),    QStringLiteral("NEMPG"), QStringLiteral("NUMSUB"),
                 QStringLiteral("DTLAN"), QStringLiteral("VALOR"), QStringLiteral("UNIDADE"),
                 QStringLiteral("FALTA")};
    const auto key = [](const QueryRow &row) {
        return QStringLiteral("RATEIO: %1  EMPENHO: %2")
            .arg(row.text(QStringLiteral("ID")), row.text(QStringLiteral("NEMPG")));
    };
    f.key = key;
    f.checkRow = dropped_records::rowCheck(paymentNeeds(),
                                           QStringLiteral("ESTORNO DE PAGAMENTO DE RESTOS"), key);
    f.query = [](const RunContext &c) {
        // One record per payment allocation row; a bank account listed under several
        // entities does not repeat it.
        return bind(QStringLiteral("SELECT A.ID, A.NEMPG, A.NUMSUB, A.DTLAN, A.VALOR, "
                                   "T.CODAUDESP AS UNIDADE, ") +
                        dropped_records::column(paymentNeeds()) + kPaymentJoins +
                        QStringLiteral(" AND (C.BALCO LIKE '3211%')") +
                        entityCondition(c, QStringLiteral("C.EMPRESA")) +
                        QStringLiteral(" ORDER BY A.NEMPG, A.ID"),
                    c);
    };
    f.fields = reversalRecord(F::year(QStringLiteral("ANO_EMPENHO")), QStringLiteral("ID"),
                              QStringLiteral("DTLAN"), F::signedValue(QStringLiteral("VALOR")));
    return f;
}

QList<FileDeclaration> all()
{
    return {liquidacaoRestoEstorno(), pagamentoEstorno(), liquidacaoEstorno(), liquidacaoResto(),
            pagamentoRestoEstorno()};
}

} // namespace reversal_files
