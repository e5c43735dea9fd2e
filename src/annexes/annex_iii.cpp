/*
 * Produces Annex III, the analytic statement, by simulating the year's closing on the ledger
 * CONDIA up to the month's end. fetchRows runs the sums, chart and link statements and derives the
 * closing rows from the sums. It then streams the ledger rows and closing rows into an XML working
 * copy in the program's folder, summing each account and entity before the month and within it,
 * and passes build those sums in place of the ledger. build matches each chart row to the sums by
 * its reduced code and forms previous, movement and current balances. It also flags which rows add
 * into each system's total and removes the working copy.
 */
#include "annexes/annex_iii.h"

#include "annexes/annex_error.h"
#include "core/program_folder.h"
#include "database/client_dataset_xml.h"
#include "database/database.h"
#include "report/report_format.h"

#include <QFile>
#include <map>

using Item = ReportItem;

namespace
{

// These batch numbers go into IMP on the patrimonial and economic closing rows; after the first
// print, the economic batch also becomes the year-start batch.
constexpr int kPatrimonialBatch = 700;
constexpr int kEconomicBatch = 701;

// Rows of kinds 34, 35 and 36 (closings) never count.
const QString kCounted = QStringLiteral("COALESCE(CONDIA.IE, 0) NOT IN (34, 35, 36)");


// The entity condition: an entity chosen, from 2007 on (earlier years are consolidated).
SqlCondition entityCondition(const AnnexRequest &request)
{
    // Before 2007 no entity condition is added, so every entity's rows count.
    if (request.fiscalYear < 2007)
        return {};
    return request.entityCondition(QStringLiteral("CONDIA"));
}

struct Sums
{
    // All four sums start at zero with two decimals; the first pair gathers rows dated before the
    // month, the second pair the rest up to the month's end.
    Decimal antDebit{0, 2}, antCredit{0, 2}, movDebit{0, 2}, movCredit{0, 2};
};

// The copy's sums by account and entity (−1 for the closing rows, which carry none).
using SumsByAccount = std::map<QString, std::map<int, Sums>>;

// The sums of the copy taken as its rows pass: before the month and in it. The ledger comes
// ordered by account, so a row's account is looked up only when it changes.
class SumsBuilder
{
public:
    explicit SumsBuilder(const QDate &ini) : m_ini(ini) {}

    void add(const QString &balco, int entity, const QDate &date, const Decimal &debit,
             const Decimal &credit)
    {
        // The cached pointer stays valid while other accounts are added because std::map does not
        // move its nodes; operator[] creates the entry of an account not yet seen.
        if (!m_account || balco != m_balco) {
            m_account = &m_sums[balco];
            m_balco = balco;
        }
        Sums &s = (*m_account)[entity];
        // Rows dated before the given date go to the before sums; rows on or after it go to the
        // movement sums.
        if (date < m_ini) {
            s.antDebit += debit;
            s.antCredit += credit;
        } else {
            s.movDebit += debit;
            s.movCredit += credit;
        }
    }

    // One row per account and entity.
    ReportData rows() const
    {
        ReportData data({QStringLiteral("BALCO"), QStringLiteral("EMPRESA"), QStringLiteral("ANT_DEBIT"),
                         QStringLiteral("ANT_CREDI"), QStringLiteral("MOV_DEBIT"), QStringLiteral("MOV_CREDI")});
        // The maps iterate in key order, so the rows come sorted by account, then by entity with
        // the closing rows' −1 first.
        for (const auto &[balco, entities] : m_sums)
            for (const auto &[entity, s] : entities)
                data.addRow({balco, entity, QVariant::fromValue(s.antDebit), QVariant::fromValue(s.antCredit),
                             QVariant::fromValue(s.movDebit), QVariant::fromValue(s.movCredit)});
        return data;
    }

private:
    QDate m_ini;
    SumsByAccount m_sums;
    std::map<int, Sums> *m_account = nullptr;
    QString m_balco;
};

// Reads the rows() output back by position (account, entity, four sums) into the nested map that
// build searches.
SumsByAccount sumsByAccount(const ReportData &rows)
{
    SumsByAccount sums;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QVariantList &v = rows.rowValues(row);
        // If the same account and entity appear twice, the later row's sums replace the earlier.
        sums[v.at(0).toString()][v.at(1).toInt()] = Sums{annexAmount(v.at(2)), annexAmount(v.at(3)),
                                                         annexAmount(v.at(4)), annexAmount(v.at(5))};
    }
    return sums;
}

// The working copy's columns: the ledger's, in the statement's order.
QList<XmlPacketField> workingFields()
{
    // The 18 columns must match the ledger statement's select list one for one, because its rows
    // are written unchanged; fetchRows asserts that count.
    return {{QStringLiteral("SEQUENCIA"), QStringLiteral("i4")},
                     {QStringLiteral("BALCO"), QStringLiteral("string"), 8},
                     {QStringLiteral("TITCO"), QStringLiteral("string"), 50},
                     {QStringLiteral("DATAE"), QStringLiteral("date")},
                     {QStringLiteral("HISTO"), QStringLiteral("i4")},
                     {QStringLiteral("DEBIT"), QStringLiteral("fixed"), 15, 2},
                     {QStringLiteral("CREDI"), QStringLiteral("fixed"), 15, 2},
                     {QStringLiteral("SALDO"), QStringLiteral("fixed"), 15, 2},
                     {QStringLiteral("IE"), QStringLiteral("i4")},
                     {QStringLiteral("DISCRI"), QStringLiteral("string"), 200},
                     {QStringLiteral("IMP"), QStringLiteral("string"), 3},
                     {QStringLiteral("SEQ"), QStringLiteral("i4")},
                     {QStringLiteral("TIPO"), QStringLiteral("string"), 2},
                     {QStringLiteral("VINGRUPO"), QStringLiteral("string"), 3},
                     {QStringLiteral("VINCODIGO"), QStringLiteral("string"), 3},
                     {QStringLiteral("AUTOMA"), QStringLiteral("string"), 1},
                     {QStringLiteral("EMPRESA"), QStringLiteral("i4")},
                     {QStringLiteral("TIPO_FINAL"), QStringLiteral("string"), 1}};
}

// The accounts a report row sums, by its reduced code: one character, the class account
// alone; two to five, every account that starts with them; six or more, the account itself.
// Returns the account (or start) and whether it is a start.
std::pair<QString, bool> accountsOf(const QString &code)
{
    // Examples: "1" gives "100000" alone; "35" and "3511" give every account that starts with
    // them; "351101" gives only that account.
    if (code.size() == 1)
        return {code + QStringLiteral("00000"), false};
    return {code, code.size() <= 5};
}

// A closing row as a row of the working copy.
QVariantList copyRow(const AnnexIII::ClosingRow &c)
{
    // Slots left unset stay null, so SALDO, DISCRI and EMPRESA, among others, are empty in the
    // copy.
    QVariantList values(18);
    values[0] = 0;
    // Heading rows carry only a title, date, kind, batch and sequence; posting rows carry the
    // account, the history and the amount on its side.
    if (!c.balco.isEmpty())
        values[1] = c.balco;
    if (!c.titco.isEmpty())
        values[2] = c.titco;
    values[3] = c.datae;
    if (!c.balco.isEmpty()) {
        values[4] = c.histo;
        values[c.isDebit ? 5 : 6] = QVariant::fromValue(c.isDebit ? c.debit : c.credi);
    }
    values[8] = c.ie;
    // IMP is a three-character string column in the copy, so the batch is written as text.
    values[10] = QString::number(c.imp);
    values[11] = c.seq;
    return values;
}

} // namespace

AnnexReport::Frame AnnexIII::frame() const
{
    Frame f;
    f.number = QStringLiteral("III");
    f.title = QStringLiteral("DEMONSTRATIVO ANALÍTICO");
    f.corners = Frame::Corners::PageNumberBesideTitle;
    return f;
}

// Only "negativos" is recognised, with mostrar or inverter; anything else returns false and keeps
// the current mode.
bool AnnexIII::setOption(const QString &name, const QString &value)
{
    if (name != QLatin1String("negativos"))
        return false;
    if (value == QLatin1String("mostrar"))
        m_options.negatives = Negatives::Show;
    else if (value == QLatin1String("inverter"))
        m_options.negatives = Negatives::Invert;
    else
        return false;
    return true;
}

QStringList AnnexIII::optionHelp() const
{
    return {QStringLiteral("--negativos mostrar|inverter  annex III: show negative balances or move "
                           "them to the other column (default)")};
}

QString AnnexIII::workingFilePath()
{
    return executableFolder() + workingFileName();
}

// Examples: "351101" is kept because positions 5–6 are "01"; "351100" becomes "3511", "350000"
// becomes "35", and "100000" becomes "1". The loop leaves at least one character.
QString AnnexIII::reducedCode(const QString &balco)
{
    if (balco.mid(4, 2) != QLatin1String("00"))
        return balco;
    QString code = balco;
    while (code.size() > 1 && code.endsWith(QLatin1Char('0')))
        code.chop(1);
    return code;
}

// The statements are returned as ledger, sums, chart and link; fetchRows reads them by these
// positions.
QVector<AnnexQuery> AnnexIII::queries(const AnnexRequest &request) const
{
    // The link and entity conditions are appended straight after the fixed conditions of the
    // ledger and sums statements and inside the chart's EXISTS.
    SqlCondition chosen = request.linkCondition(QStringLiteral("CONDIA"));
    chosen += entityCondition(request);
    const QString &conditions = chosen.sql;
    QVariantMap params = chosen.params;
    params.insert(QStringLiteral("FIM"), request.dtFim());

    // The ledger copy up to the month's end; the second option moves a negative debit into
    // the credit column and a negative credit into the debit column, row by row.
    const QString amounts =
        m_options.negatives == Negatives::Show
            ? QStringLiteral("DEBIT, CREDI")
            // A NULL side is the zero it stands for.
            : QStringLiteral("CASE WHEN (DEBIT > 0) THEN DEBIT WHEN (COALESCE(DEBIT, 0) = 0 AND CREDI < 0)"
                             " THEN CREDI * -1 WHEN (DEBIT < 0) THEN 0 END AS DEBIT,"
                             " CASE WHEN (CREDI > 0) THEN CREDI WHEN (COALESCE(CREDI, 0) = 0 AND DEBIT < 0)"
                             " THEN DEBIT * -1 WHEN (CREDI < 0) THEN 0 END AS CREDI");
    // Example of the inverting amounts: DEBIT −50 with CREDI 0 gives DEBIT 0 and CREDI 50. A side
    // that no WHEN matches, such as both zero, comes back NULL. Ordering by BALCO lets SumsBuilder
    // look an account up only when it changes.
    AnnexQuery ledger{QStringLiteral("SELECT SEQUENCIA, BALCO, TITCO, DATAE, HISTO, ") + amounts +
                          QStringLiteral(", SALDO, IE, DISCRI, IMP, SEQ, TIPO, VINGRUPO, VINCODIGO, AUTOMA,"
                                         " COALESCE(EMPRESA, 0) AS EMPRESA, TIPO_FINAL FROM CONDIA"
                                         " WHERE DATAE <= :FIM AND ") +
                          kCounted + conditions + QStringLiteral(" ORDER BY BALCO"),
                      params};

    // The sums the closing starts from, in one pass over the five accounts.
    const QString firstOfJanuary = QStringLiteral(
        "CONDIA.IE IN (1, 2, 3) AND EXTRACT(MONTH FROM DATAE) = 1 AND EXTRACT(DAY FROM DATAE) = 1");
    // The year-opening sums of 351101 and 361101 take only first-of-January rows of kinds 1 to 3;
    // the other three accounts take every counted row up to the month's end.
    const QString toMonthEnd = QStringLiteral("DATAE <= :FIM AND ") + kCounted;
    // The statement returns a single row, with each column summing one side of one account under
    // that account's condition.
    AnnexQuery sums{
        QStringLiteral("SELECT"
                       " SUM(CASE WHEN BALCO = '351101' AND %1 THEN DEBIT END) AS A_DEBIT,"
                       " SUM(CASE WHEN BALCO = '351101' AND %1 THEN CREDI END) AS A_CREDI,"
                       " SUM(CASE WHEN BALCO = '361101' AND %1 THEN DEBIT END) AS B_DEBIT,"
                       " SUM(CASE WHEN BALCO = '361101' AND %1 THEN CREDI END) AS B_CREDI,"
                       " SUM(CASE WHEN BALCO = '491101' AND %2 THEN DEBIT END) AS Q_DEBIT,"
                       " SUM(CASE WHEN BALCO = '491101' AND %2 THEN CREDI END) AS Q_CREDI,"
                       " SUM(CASE WHEN BALCO = '122101' AND %2 THEN CREDI END) AS C_CREDI,"
                       " SUM(CASE WHEN BALCO = '112101' AND %2 THEN DEBIT END) AS D_DEBIT"
                       " FROM CONDIA WHERE BALCO IN ('351101', '361101', '491101', '122101', '112101')")
                .arg(firstOfJanuary, toMonthEnd) +
            conditions,
        params};

    // The report rows: every account of the ledger that the entity's chart holds, and every
    // synthetic account of the general chart.
    const SqlCondition chartEntity = entityCondition(request);
    const QString &entity = chartEntity.sql;
    const QVariantMap &chartParams = chartEntity.params;
    // A ledger account appears with the entity whose ledger rows it has; synthetic accounts
    // (positions 5–6 "00") come from the general chart with entity 0. UNION drops identical rows,
    // and the result is sorted by class, then debit/credit side, then account.
    AnnexQuery chart{
        QStringLiteral("SELECT SUBSTRING(K.BALCO FROM 1 FOR 1) AS ORDEM, K.BALCO,"
                       " COALESCE(K.TITCO, P.TITCO) AS NOME_CONTA, COALESCE(K.D_C, P.D_C) AS D_C,"
                       " K.EMPRESA FROM CONPLA_KEBA K LEFT JOIN CONPLA P ON P.BALCO = K.BALCO"
                       " WHERE EXISTS (SELECT 1 FROM CONDIA WHERE CONDIA.BALCO = K.BALCO"
                       " AND CONDIA.EMPRESA = K.EMPRESA") +
            entity +
            QStringLiteral(") UNION SELECT SUBSTRING(BALCO FROM 1 FOR 1), BALCO, TITCO, D_C, 0 FROM CONPLA"
                           " WHERE SUBSTRING(BALCO FROM 5 FOR 2) = '00' ORDER BY 1, 4, 2"),
        chartParams};

    // The names of the chosen link for the link line.
    AnnexQuery link{QStringLiteral(
                        "SELECT (SELECT G.VINGRUPO || '-' || COALESCE(G.VINGRUPONOME, '') FROM VINGRUPO G"
                        " WHERE G.VINGRUPO = CAST(:G AS VARCHAR(3))) AS GRUPO,"
                        " (SELECT C.VINCODIGO || '-' || COALESCE(C.VINCODIGONOME, '') FROM VINCODIGO C"
                        " WHERE C.VINGRUPO = CAST(:G AS VARCHAR(3)) AND C.VINCODIGO = CAST(:C AS VARCHAR(3)))"
                        " AS CODIGO FROM RDB$DATABASE"),
                    {{QStringLiteral("G"), request.vinGrupo}, {QStringLiteral("C"), request.vinCodigo}}};
    // The link statement reads Firebird's one-row RDB$DATABASE, so it yields one row, with null
    // names when the group or code is not found.
    return {ledger, sums, chart, link};
}

// The year-start offset rows carry batchBefore and 1 January. The patrimonial and economic rows
// carry the month's end, and the 112101/122101 offset carries the economic batch and 1 January.
QVector<AnnexIII::ClosingRow> AnnexIII::closing(const ClosingSums &sums, const QDate &date,
                                                int fiscalYear, int batchBefore)
{
    QVector<ClosingRow> rows;
    int batch = batchBefore;
    const QDate january(fiscalYear, 1, 1);
    const auto add = [&](const QString &balco, int histo, bool debit, const Decimal &value,
                         int ie, const QDate &when) {
        ClosingRow r;
        r.balco = balco;
        r.datae = when;
        r.histo = histo;
        r.isDebit = debit;
        (debit ? r.debit : r.credi) = value;
        r.ie = ie;
        r.imp = batch;
        // SEQ is the row's 1-based position among all returned rows, headings included.
        r.seq = rows.size() + 1;
        rows << r;
    };
    const auto heading = [&](const QString &title) {
        ClosingRow r;
        r.titco = title;
        r.datae = date;
        // Heading rows are kind 35 with no account, so they are written to the copy but never
        // summed.
        r.ie = 35;
        r.imp = batch;
        r.seq = rows.size() + 1;
        rows << r;
    };
    const Decimal zero(0, 2);
    // The offset below may set a or b to zero, and the patrimonial cases test the values it
    // leaves.
    Decimal a = sums.a, b = sums.b;

    // Year-start offset of 351101 and 361101, at most one of the two.
    if (b < a && b > zero) {
        // Example: a 100 and b 40 give four rows of 40 on 1 January, crediting 351101 and debiting
        // 361101 through 391101; b becomes zero and a stays 100.
        add(QStringLiteral("351101"), 466, false, b, 1, january);
        add(QStringLiteral("391101"), 466, true, b, 1, january);
        add(QStringLiteral("361101"), 466, true, b, 1, january);
        add(QStringLiteral("391101"), 466, false, b, 1, january);
        b = zero;
    } else if (b >= a && a > zero) {
        add(QStringLiteral("361101"), 466, true, a, 1, january);
        add(QStringLiteral("391101"), 466, false, a, 1, january);
        add(QStringLiteral("351101"), 466, false, a, 1, january);
        add(QStringLiteral("391101"), 466, true, a, 1, january);
        a = zero;
    }

    const Decimal q = sums.q;
    // Example: q −250 gives x 250 and y 0; q 250 gives x 0 and y 250; q 0 leaves both zero.
    const Decimal x = q < zero ? -q : zero; // creditor result
    const Decimal y = q < zero ? zero : q;  // debtor result

    // From here the rows take the patrimonial batch, and after the economic heading the economic
    // batch.
    batch = kPatrimonialBatch;
    heading(QStringLiteral("SISTEMA PATRIMONIAL"));
    const auto p = [&](const char *balco, int histo, bool debit, const Decimal &value) {
        add(QString::fromLatin1(balco), histo, debit, value, 35, date);
    };
    // The cases are not exclusive; each runs when its condition holds. With a and b zero and a
    // creditor result, only P5b runs.
    if (b > zero && !x.isZero()) { // P1
        p("391101", 466, true, x);
        p("361101", 468, false, x);
    }
    if (!a.isZero() && !x.isZero() && x < a) { // P2a
        p("391101", 496, true, x);
        p("351101", 467, false, x);
    }
    // Example: a 100 and x 150 give debits of 100 (history 465) and 50 (history 466) on 391101,
    // with credits of 100 on 351101 and 50 on 361101.
    if (!a.isZero() && !x.isZero() && x > a) { // P2b
        p("391101", 465, true, a);
        p("391101", 466, true, x - a);
        p("351101", 467, false, a);
        p("361101", 482, false, x - a);
    }
    if (b > zero && !y.isZero() && y < b) { // P3a
        p("391101", 484, false, y);
        p("361101", 494, true, y);
    }
    if (b > zero && !y.isZero() && y > b) { // P3b
        p("391101", 493, false, b);
        p("361101", 495, true, b);
        p("391101", 484, false, y - b);
        p("351101", 482, true, y - b);
    }
    if (!a.isZero() && !y.isZero()) { // P4
        p("391101", 484, false, y);
        p("351101", 482, true, y);
    }
    if ((a + b).isZero() && !y.isZero()) { // P5a
        p("391101", 484, false, y);
        p("351101", 482, true, y);
    }
    if ((a + b).isZero() && !x.isZero()) { // P5b
        p("391101", 466, true, x);
        p("361101", 468, false, x);
    }

    batch = kEconomicBatch;
    heading(QStringLiteral("SISTEMA ECONOMICO"));
    // A zero result takes the else branch and posts zero-valued rows on 491101 and 451101.
    if (q < zero) {
        p("491101", 469, true, -q);
        p("461101", 470, false, -q);
    } else {
        p("491101", 492, false, q);
        p("451101", 491, true, q);
    }

    // Offset of 112101 and 122101 by the smaller amount, on 1 January.
    if (!sums.d.isZero() && !sums.c.isZero()) {
        // Example: d 300 and c 200 mean the debits cover, so m is 200, and 112101 is credited and
        // 122101 debited by 200. With d 150 and c 200, m is 150 and the same two rows come in the
        // other order.
        const bool debitsCover = sums.d - sums.c >= zero;
        const Decimal m = debitsCover ? sums.c : sums.d;
        if (debitsCover) {
            add(QStringLiteral("112101"), 472, false, m, 36, january);
            add(QStringLiteral("122101"), 472, true, m, 36, january);
        } else {
            add(QStringLiteral("122101"), 472, true, m, 36, january);
            add(QStringLiteral("112101"), 472, false, m, 36, january);
        }
    }
    return rows;
}

// The ledger itself is never returned; only its sums, with the chart and the link results, reach
// build in that order.
QVector<ReportData> AnnexIII::fetchRows(DbConnection &connection, const AnnexRequest &request) const
{
    const QVector<AnnexQuery> statements = queries(request);
    // The sums, chart and link statements run before the ledger is streamed, because the closing
    // rows depend on the sums.
    const ReportData sumRow = statements.at(1).fetch(connection);
    ReportData chart = statements.at(2).fetch(connection);
    ReportData link = statements.at(3).fetch(connection);

    const auto sum = [&](const char *field) { return annexAmount(sumRow.value(0, QString::fromLatin1(field))); };
    ClosingSums sums;
    // Each account's sum is a net amount on its natural side: 351101 and 491101 as debit less
    // credit, 361101 as credit less debit.
    sums.a = sum("A_DEBIT") - sum("A_CREDI");
    sums.b = sum("B_CREDI") - sum("B_DEBIT");
    sums.q = sum("Q_DEBIT") - sum("Q_CREDI");
    sums.c = sum("C_CREDI");
    sums.d = sum("D_DEBIT");
    const QVector<ClosingRow> closingRows =
        closing(sums, request.dtFim(), request.fiscalYear, m_lastBatch);
    // The first print's year-start rows take the batch held before; every later print's take the
    // economic batch.
    m_lastBatch = kEconomicBatch;

    // The working copy: the ledger rows and the closing rows, written to the program's
    // folder for this print and removed when the data is built. Each row is summed as it
    // passes into the copy.
    const QString path = workingFilePath();
    // Any copy left from an earlier print is removed before writing starts.
    QFile::remove(path);
    SumsBuilder byAccount(request.dtIni());
    m_rowsStreamed = 0;
    try {
        ClientDatasetXmlWriter copy(path, workingFields());
        // The statement's columns are the copy's, in its order: its rows go in unchanged.
        const int balcoColumn = 1, dateColumn = 3, debitColumn = 5, creditColumn = 6, entityColumn = 16;
        // m_rowsStreamed was reset to zero above, so it stays zero when writing fails before
        // forEachRow returns.
        m_rowsStreamed = statements.at(0).forEachRow(connection, [&](const QVariantList &values) {
            Q_ASSERT(values.size() == 18);
            copy.addRow(values);
            const QString balco = values.at(balcoColumn).toString();
            // Rows without an account are written to the copy but not summed.
            if (!balco.isEmpty())
                byAccount.add(balco, values.at(entityColumn).toInt(), values.at(dateColumn).toDate(),
                              annexAmount(values.at(debitColumn)), annexAmount(values.at(creditColumn)));
        });
        const Decimal zero(0, 2);
        for (const ClosingRow &c : closingRows) {
            copy.addRow(copyRow(c));
            // Closing rows are summed under entity −1, so only chart rows of entity 0 take them
            // in.
            if (!c.balco.isEmpty())
                byAccount.add(c.balco, -1, c.datae, c.isDebit ? c.debit : zero, c.isDebit ? zero : c.credi);
        }
        copy.finish();
    } catch (const ClientDatasetXmlError &e) {
        // A write failure becomes an AnnexError naming the copy's path and the writer's message.
        throw AnnexError(QStringLiteral("Erro no encerramento simulado do Anexo III: o arquivo de "
                                        "trabalho %1 não pôde ser gravado.\n%2")
                             .arg(path, e.message()));
    }
    return {byAccount.rows(), std::move(chart), std::move(link)};
}

// Expects fetchRows' results: the sums in [0], the chart in [1] and the link in [2].
AnnexContent AnnexIII::build(QVector<ReportData> results, const AnnexRequest &request) const
{
    const SumsByAccount byAccount = sumsByAccount(results.at(0));
    const ReportData &chart = results.at(1);
    const ReportData &link = results.at(2);

    // The report rows, each summed over the copy.
    struct Row
    {
        QString ordem, code, name, dc;
        int entity;
        Decimal devAnt, creAnt, devMov, creMov, devSal, creSal;
    };
    QVector<Row> rows;
    const Decimal zero(0, 2);
    const QString path = workingFilePath();
    const bool invert = m_options.negatives == Negatives::Invert;
    for (int i = 0; i < chart.rowCount(); ++i) {
        Row r;
        r.ordem = chart.value(i, QStringLiteral("ORDEM")).toString();
        r.code = reducedCode(chart.value(i, QStringLiteral("BALCO")).toString());
        r.name = chart.value(i, QStringLiteral("NOME_CONTA")).toString();
        r.dc = chart.value(i, QStringLiteral("D_C")).toString();
        r.entity = chart.value(i, QStringLiteral("EMPRESA")).toInt();
        const auto [key, prefix] = accountsOf(r.code);
        Sums s;
        // Every account that starts with a prefix key follows lower_bound(key) in the map's order,
        // so the loop stops at the first one that no longer does; an exact key stops after one
        // account.
        for (auto it = byAccount.lower_bound(key);
             it != byAccount.end() && (prefix ? it->first.startsWith(key) : it->first == key); ++it) {
            for (const auto &[entity, part] : it->second) {
                // A row with an entity takes only that entity's sums; a row of entity 0 takes
                // every entity's, including the closing rows' −1.
                if (r.entity != 0 && entity != r.entity)
                    continue;
                s.antDebit += part.antDebit;
                s.antCredit += part.antCredit;
                s.movDebit += part.movDebit;
                s.movCredit += part.movCredit;
            }
        }
        const bool debtor = r.dc == QLatin1String("D");
        r.devAnt = r.creAnt = r.devSal = r.creSal = zero;
        r.devMov = s.movDebit;
        r.creMov = s.movCredit;
        // Example: a debtor account with 100 debit and 150 credit before the month has devAnt −50;
        // with 20 debit in the month its balance is −30.
        if (debtor)
            r.devAnt = s.antDebit - s.antCredit;
        else
            r.creAnt = s.antCredit - s.antDebit;
        const Decimal balance = debtor ? r.devAnt + s.movDebit - s.movCredit
                                       : r.creAnt + s.movCredit - s.movDebit;
        if (!invert) {
            (debtor ? r.devSal : r.creSal) = balance;
        } else {
            // Inverted, the example prints creSal 30 and creAnt 50, with devAnt and devSal zero;
            // shown, it prints devAnt −50 and devSal −30.
            if (balance >= zero)
                (debtor ? r.devSal : r.creSal) = balance;
            else
                (debtor ? r.creSal : r.devSal) = -balance;
            if (debtor && r.devAnt < zero) {
                r.creAnt = -r.devAnt;
                r.devAnt = zero;
            } else if (!debtor && r.creAnt < zero) {
                r.devAnt = -r.creAnt;
                r.creAnt = zero;
            }
        }
        const bool allZero = r.devAnt.isZero() && r.creAnt.isZero() && r.devMov.isZero() &&
                             r.creMov.isZero() && r.devSal.isZero() && r.creSal.isZero();
        // Rows with nothing to show are dropped, but one-character class rows are kept even when
        // empty.
        if (allZero && r.code.size() >= 2)
            continue;
        rows << r;
    }
    // build reads nothing from the copy itself, so it is removed once the rows are summed.
    QFile::remove(path);

    // Codes compare as text, so a synthetic prefix row such as "35" sorts before its account
    // "351101"; stable_sort keeps the chart's order among rows with equal keys.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &l, const Row &r) {
        if (l.ordem != r.ordem)
            return l.ordem < r.ordem;
        if (l.dc != r.dc)
            return l.dc < r.dc;
        if (l.code != r.code)
            return l.code < r.code;
        return l.entity < r.entity;
    });

    // "TOTAL DO SISTEMA" adds every amount of the copy once, the closing rows' included: it
    // adds the rows that no other printed row of the system holds (a synthetic row without
    // an entity holds every account below it and the closing rows, which carry none), so a
    // row whose amounts are already in a row above it is printed but not added.
    std::map<std::pair<QString, bool>, QVector<int>> rowsByAccounts; // (key, prefix) → rows
    // Rows are indexed by the accounts they sum, so a row can find any others that hold a prefix
    // of its code.
    for (int i = 0; i < rows.size(); ++i)
        rowsByAccounts[accountsOf(rows.at(i).code)] << i;
    // Example: with "35" (entity 0) and "351101" (entity 3) in one system, "351101" finds the "35"
    // row of entity 0 and is not added; "35" finds only itself and is added.
    const auto totalled = [&](int i) {
        const Row &r = rows.at(i);
        const auto [key, prefix] = accountsOf(r.code);
        // Another row holds this one's amounts: the same accounts or more, for every entity
        // or for this row's; of two rows holding the same amounts the first is added.
        const auto holds = [&](const std::pair<QString, bool> &accounts, bool same) {
            const auto found = rowsByAccounts.find(accounts);
            if (found == rowsByAccounts.end())
                return false;
            for (const int other : found->second) {
                const Row &o = rows.at(other);
                if (other == i || o.ordem != r.ordem)
                    continue;
                if (o.entity == 0 && r.entity != 0)
                    return true;
                if (o.entity == r.entity && (!same || other < i))
                    return true;
            }
            return false;
        };
        // Prefixes of two to five characters are checked. same is true only at the row's own
        // prefix length, where the first of two equal rows is the one added.
        for (qsizetype length = 2; length <= std::min<qsizetype>(5, key.size()); ++length)
            if (holds({key.left(length), true}, prefix && length == key.size()))
                return false;
        // A prefix row not held by a shorter prefix is added. An exact account is added unless an
        // entity-0 row or an earlier same-entity row sums that same account.
        return prefix || !holds({key, false}, true);
    };

    AnnexContent content;
    ReportData data({QStringLiteral("ORDEM"), QStringLiteral("BALCO"), QStringLiteral("NOME_CONTA"),
                     QStringLiteral("D_C"), QStringLiteral("EMPRESA"), QStringLiteral("DEVANT"),
                     QStringLiteral("CREANT"), QStringLiteral("DEVMOV"), QStringLiteral("CREMOV"),
                     QStringLiteral("DEVSAL"), QStringLiteral("CRESAL"), QStringLiteral("TOTALIZA")});
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        data.addRow(QVariantList{r.ordem, r.code, r.name, r.dc, r.entity, QVariant::fromValue(r.devAnt),
                                 QVariant::fromValue(r.creAnt), QVariant::fromValue(r.devMov),
                                 QVariant::fromValue(r.creMov), QVariant::fromValue(r.devSal),
                                 QVariant::fromValue(r.creSal), totalled(i) ? 1 : 0});
    }
    content.data = std::move(data);

    // The link line: the group's and the code's names, when chosen and found.
    QString line;
    const QString group = link.value(0, QStringLiteral("GRUPO")).toString();
    const QString code = link.value(0, QStringLiteral("CODIGO")).toString();
    // With a code found but no group, the line starts with "/ ".
    if (!request.vinGrupo.isEmpty() && !group.isEmpty())
        line = group;
    if (!request.vinCodigo.isEmpty() && !code.isEmpty())
        line += QStringLiteral("/ ") + code;
    content.texts.insert(QStringLiteral("ppVinc"), line);
    return content;
}

void AnnexIII::addBands(ReportDefinition &d, double width) const
{
    const QString money = report_format::kMoney;
    // The code, name and entity columns take 78 mm, and the rest splits into six equal amount
    // columns; e.g. a width of 190 gives 112 / 6 ≈ 18.67 mm each, with the last edge set to the
    // width exactly.
    const double amount = (width - 78) / 6;
    QVector<double> x = {0, 14, 70, 78};
    for (int i = 1; i <= 6; ++i)
        x << (i == 6 ? width : 78 + amount * i);
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    const QStringList fields = {QStringLiteral("DEVANT"), QStringLiteral("CREANT"), QStringLiteral("DEVMOV"),
                                QStringLiteral("CREMOV"), QStringLiteral("DEVSAL"), QStringLiteral("CRESAL")};

    ReportBand &header = d.pageHeader;
    const double top = header.heightMm;
    header.add(Item::makeBox(QRectF(0, top, width, 5)));
    header.add(Item::makeText(QRectF(0, top + 0.5, x[3], 4), QStringLiteral("Contas")).size(8).bold().centre());
    const QStringList spans = {QStringLiteral("Saldos Anteriores"), QStringLiteral("Movimento"),
                               QStringLiteral("Saldos Atuais")};
    // Each span covers a pair of amount columns: i 0 from x[3] to x[5], i 1 from x[5] to x[7], i 2
    // from x[7] to x[9].
    for (int i = 0; i < 3; ++i)
        header.add(Item::makeText(QRectF(x[3 + 2 * i], top + 0.5, x[5 + 2 * i] - x[3 + 2 * i], 4), spans.at(i))
                       .size(8)
                       .bold()
                       .centre());
    // The header grows by the 5 mm of the span box, so the column titles go below it.
    header.heightMm = top + 5;
    addColumnTitles(header, x,
                    {QStringLiteral("Código"), QStringLiteral("Nome da Conta"), QStringLiteral("Ent."),
                     QStringLiteral("Devedores"), QStringLiteral("Credores"), QStringLiteral("Débito"),
                     QStringLiteral("Crédito"), QStringLiteral("Devedores"), QStringLiteral("Credores")},
                    {});

    d.detail.heightMm = 3.8;
    d.detail.add(Item::makeField(col(0, 0, 3.8), QStringLiteral("BALCO")).size(6.5));
    d.detail.add(Item::makeField(col(1, 0, 3.8), QStringLiteral("NOME_CONTA")).size(6.5).cuttable());
    d.detail.add(Item::makeField(col(2, 0, 3.8), QStringLiteral("EMPRESA")).size(6.5).centre());
    for (int i = 0; i < 6; ++i)
        d.detail.add(Item::makeField(col(3 + i, 0, 3.8), fields.at(i), money).size(6.5).right().blankZero());
    // Vertical separators stand at every inner edge, between all nine columns.
    for (int i = 1; i < x.size() - 1; ++i)
        d.detail.add(Item::makeLine(QPointF(x.at(i), 0), QPointF(x.at(i), 3.8)));

    // The group breaks on ORDEM, the account's first character, giving one total footer per
    // system.
    ReportGroup system;
    system.field = QStringLiteral("ORDEM");
    system.footer.heightMm = 8;
    system.footer.add(Item::makeBox(QRectF(0, 1, width, 6)));
    system.footer.add(Item::makeText(QRectF(1, 2, x[3] - 2, 4), QStringLiteral("TOTAL DO SISTEMA")).size(7).bold());
    for (int i = 0; i < 6; ++i)
        system.footer.add(Item::makeSum(col(3 + i, 2, 4), fields.at(i), money)
                              .size(6.5)
                              .bold()
                              .right()
                              .filter([](const ReportData &data, int row) {
                                  // The footer sums only rows flagged TOTALIZA, so amounts already
                                  // held by a flagged row are not added twice.
                                  return data.value(row, QStringLiteral("TOTALIZA")).toInt() == 1;
                              }));
    d.groups << system;

    d.summary.heightMm = 2;
    d.pageFooter.heightMm = 2;
    d.pageFooter.add(Item::makeLine(QPointF(0, 1), QPointF(width, 1)));
}
