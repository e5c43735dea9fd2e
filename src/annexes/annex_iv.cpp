/*
 * Builds a two-sided financial statement: receipts on the left and expenditure on the right, each
 * with an amount for the month and one for the year up to that month. plan() lists each side's
 * lines. Each line carries a Recipe that names the bound statements and columns its two amounts
 * come from. Builder writes those statements and collapses identical ones, so recipes hold indices
 * into one shared list. queries() returns that list, and build() calls plan() again for the same
 * request. The results must therefore arrive in the order queries() gave, with the same option
 * set. side() turns each line into a row, build() puts the two sides next to each other and totals
 * the heading rows, and addBands() lays the rows out in two halves.
 */
#include "annexes/annex_iv.h"

#include "report/report_format.h"

#include <algorithm>
#include <iterator>

using Item = ReportItem;

namespace
{


// "(X.CODRE LIKE '1%' OR X.CODRE LIKE '2%')" from fixed prefixes of the catalogue.
QString anyPrefix(const QString &column, const QStringList &prefixes)
{
    // Example: "X.BALCO" with {"311", "312"} gives "(X.BALCO LIKE '311%' OR X.BALCO LIKE '312%')".
    // The prefixes are written into the text as they are, and every caller passes fixed literals.
    QStringList parts;
    for (const QString &p : prefixes)
        parts << QStringLiteral("%1 LIKE '%2%'").arg(column, p);
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The cash rows' sets of ledger-account starts, in the order of the cash statement's columns.
const QStringList kCashSets[] = {{QStringLiteral("311"), QStringLiteral("312")},
                                 {QStringLiteral("3111")},
                                 {QStringLiteral("3112"), QStringLiteral("3113"), QStringLiteral("3114")},
                                 {QStringLiteral("312")},
                                 {QStringLiteral("3115")}};

// The statements of one print, every value bound: the period, the month, the entity and
// the link, each condition only when the user chose it.
class Builder
{
public:
    // Keeps a reference to the request, so a Builder lives only inside plan() while its request
    // does.
    Builder(const AnnexRequest &request, bool paid) : m_request(request), m_paid(paid)
    {
        // INI and FIM are the first and last day of the period as the request gives them.
        // Statements compare dates with them directly.
        m_params.insert(QStringLiteral("INI"), request.dtIni());
        m_params.insert(QStringLiteral("FIM"), request.dtFim());
        // Timestamps of the last day count until its end.
        m_params.insert(QStringLiteral("NEXT"), request.dtFim().addDays(1));
        // M is the month number that EXTRACT(MONTH ...) results are compared with.
        m_params.insert(QStringLiteral("M"), request.month);
        // Every statement's link and entity conditions share these values; each statement
        // takes the ones its text uses (add).
        m_params.insert(request.linkCondition(QStringLiteral("X")).params);
        m_params.insert(request.entityCondition(QStringLiteral("X")).params);
    }

    // The statements in the order each first appears. Recipes refer to them by index, and build()
    // receives their results in this same order.
    QVector<AnnexQuery> queries;

    // The link and entity texts are appended straight after another condition, with no joining
    // word, in every statement below.
    QString link(const QString &alias) const { return m_request.linkCondition(alias).sql; }
    QString entity(const QString &alias) const { return m_request.entityCondition(alias).sql; }

    // Returns the index of the statement. Two calls that produce the same text and the same values
    // share one index. For example, revenue({"1"}) and revenue({"11"}) build identical text, so
    // every revenue line reads one result and side() picks its rows by prefix.
    int add(const QString &sql)
    {
        const AnnexQuery q{sql, paramsUsedBy(sql, m_params)};
        // Rows of one filter ("25" and "2510") share their statement.
        for (int i = 0; i < queries.size(); ++i)
            if (queries.at(i).sql == q.sql && queries.at(i).params == q.params)
                return i;
        // A new statement goes at the end, so existing indices never move.
        queries << q;
        return int(queries.size()) - 1;
    }

    using Recipe = AnnexIV::Recipe;

    // The month and year amounts come from two separate statements. When both texts are equal, one
    // index serves both.
    Recipe single(const QString &monthSql, const QString &yearSql)
    {
        Recipe r;
        r.kind = Recipe::Kind::Single;
        r.monthQuery = add(monthSql);
        r.yearQuery = yearSql == monthSql ? r.monthQuery : add(yearSql);
        return r;
    }
    // Both values from the columns of one statement.
    Recipe columns(const QString &sql, const QString &monthColumn, const QString &yearColumn)
    {
        // Both amounts come from one result and are told apart only by their column names.
        Recipe r;
        r.kind = Recipe::Kind::Single;
        r.monthQuery = r.yearQuery = add(sql);
        r.monthColumn = monthColumn;
        r.yearColumn = yearColumn;
        return r;
    }

    // Cash and bank balances of the accounts whose ledger account matches one of the
    // catalogue's sets of starts, all in one statement: the cash movements are summed by
    // account number once (before the month and up to its end), and each set adds the
    // numbers that an account of its ledger accounts holds, so a movement counts once even
    // when two entities keep an account of its number. Column ANT<i> is set i's balance
    // before the month, FIM<i> at its end.
    int cashQuery()
    {
        QStringList columns;
        // Each catalogue set adds a pair of columns. Set 2, for example, adds ANT2 and FIM2, and
        // cash() later finds a set's columns by its position in kCashSets.
        for (int i = 0; i < int(std::size(kCashSets)); ++i) {
            // Checks whether any DESCON account with this number, within the chosen link and
            // entity, has a ledger account in the set. This test runs once per summed account
            // number, not once per movement.
            const QString held = QStringLiteral("EXISTS (SELECT 1 FROM DESCON X WHERE X.CONTA = T.CONTA AND ") +
                                 anyPrefix(QStringLiteral("X.BALCO"), kCashSets[i]) + link(QStringLiteral("X")) +
                                 entity(QStringLiteral("X")) + QLatin1Char(')');
            // The first arg() fills %1 with the test and %2 with ANT or FIM; the second fills %3
            // with the set's index. Each column is credits minus debits, so money held shows as
            // positive.
            for (const char *when : {"ANT", "FIM"})
                columns << QStringLiteral("SUM(CASE WHEN %1 THEN T.C_%2 END) - SUM(CASE WHEN %1 THEN T.D_%2 END)"
                                          " AS %2%3")
                               .arg(held, QLatin1String(when))
                               .arg(i);
        }
        // The inner select sums each account number once. C_ANT and D_ANT hold movements dated
        // before INI, and C_FIM and D_FIM hold everything before NEXT. Example: a credit of 100
        // dated before the month and a debit of 30 within it give ANT 100 and FIM 70.
        return add(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                   // A movement's unused side may be NULL: it counts as zero, as a stored 0 does.
                   QStringLiteral(" FROM (SELECT O.CONTA,"
                                  " SUM(CASE WHEN O.DTLAN < :INI THEN COALESCE(O.CREDI, 0) END) AS C_ANT,"
                                  " SUM(CASE WHEN O.DTLAN < :INI THEN COALESCE(O.DEBIT, 0) END) AS D_ANT,"
                                  " SUM(COALESCE(O.CREDI, 0)) AS C_FIM, SUM(COALESCE(O.DEBIT, 0)) AS D_FIM"
                                  " FROM ORDCAI O WHERE O.DTLAN < :NEXT GROUP BY O.CONTA) T"));
    }
    // prefixes must be one of the kCashSets entries, because its position gives the column suffix.
    // The assert checks this only in debug builds. Every call builds the same cashQuery() text, so
    // all cash lines share one statement.
    Recipe cash(const QStringList &prefixes, bool receipts)
    {
        const auto set = std::find(std::begin(kCashSets), std::end(kCashSets), prefixes);
        Q_ASSERT(set != std::end(kCashSets));
        const QString n = QString::number(set - std::begin(kCashSets));
        Recipe r;
        r.kind = Recipe::Kind::Single;
        r.monthQuery = cashQuery();
        // On the receipts side, the month column is the balance before the month and the year
        // amount is the accounts' stored opening balance. The opening-balance statement is
        // filtered by the same prefixes and by the link and entity.
        if (receipts) {
            // The balance before the month, and the accounts' opening balances.
            r.monthColumn = QStringLiteral("ANT") + n;
            r.yearQuery = add(QStringLiteral("SELECT SUM(X.SALDOINICIAL) AS VALOR FROM DESCON X WHERE ") +
                              anyPrefix(QStringLiteral("X.BALCO"), prefixes) + link(QStringLiteral("X")) +
                              entity(QStringLiteral("X")));
        } else {
            // The balance at the month's end in both columns.
            r.monthColumn = r.yearColumn = QStringLiteral("FIM") + n;
            // On the expenditure side, both amounts read the one FIM column.
            r.yearQuery = r.monthQuery;
        }
        return r;
    }

    // The rows of one classification share one statement that sums the month and the year
    // by the code's first two characters; each row adds the starts it covers.
    Recipe grouped(const QString &sql, const QStringList &prefixes)
    {
        // A Grouped recipe uses only monthQuery and its prefixes. side() adds every result row
        // whose CHAVE begins with one of those prefixes.
        Recipe r;
        r.kind = Recipe::Kind::Grouped;
        r.monthQuery = add(sql);
        r.prefixes = prefixes;
        return r;
    }

    // CHAVE is the first two characters of the revenue code. MES sums receipts from INI on, and
    // ATUAL sums every receipt up to FIM with no lower bound. Because keys have two characters,
    // prefixes of one or two characters can match them: "1" covers keys "11" to "19", while "97"
    // covers only "97".
    Recipe revenue(const QStringList &prefixes)
    {
        return grouped(QStringLiteral("SELECT SUBSTRING(X.CODRE FROM 1 FOR 2) AS CHAVE,"
                                      " SUM(CASE WHEN R.DTLAN >= :INI THEN R.VAREC END) AS MES,"
                                      " SUM(R.VAREC) AS ATUAL FROM RECEIT R INNER JOIN RECDIS X"
                                      " ON X.FICHA = R.FICHA WHERE R.DTLAN <= :FIM") +
                           link(QStringLiteral("X")) + entity(QStringLiteral("X")) +
                           QStringLiteral(" GROUP BY 1"),
                       prefixes);
    }

    // Receipts of extra-budgetary lines by their ledger account.
    Recipe extraReceipts(const QString &balco)
    {
        // balco is a condition on alias X written by the caller. The month statement adds both
        // period bounds, and the year statement only the upper one.
        const QString base = QStringLiteral("SELECT SUM(R.VAREC) AS VALOR FROM RECEIT R INNER JOIN RECDIS X"
                                            " ON X.FICHA = R.FICHA WHERE ") +
                             balco + link(QStringLiteral("X")) + entity(QStringLiteral("X"));
        return single(base + QStringLiteral(" AND R.DTLAN >= :INI AND R.DTLAN <= :FIM"),
                      base + QStringLiteral(" AND R.DTLAN <= :FIM"));
    }

    // The intra-budgetary revenue: every level-2 group beginning with 7, all of them summed.
    Recipe intraBudgetary()
    {
        // RECEITA_NIVEL is read with the period bounds, and its MES and ATUAL columns are summed
        // over lines whose N2 begins with 7.
        return columns(QStringLiteral("SELECT SUM(A.MES) AS MES, SUM(A.ATUAL) AS ATUAL FROM"
                                      " RECEITA_NIVEL(:INI, :FIM) A INNER JOIN RECDIS X ON X.FICHA = A.FICHA"
                                      " WHERE A.N2 LIKE '7%'") +
                           link(QStringLiteral("X")) + entity(QStringLiteral("X")),
                       QStringLiteral("MES"), QStringLiteral("ATUAL"));
    }

    // The key is the first two characters of CFPRO. The heading passes "0", "1" and "2", while
    // each function line passes its own two digits, such as "05". Link conditions use the DESPES
    // alias and entity conditions use X, in both statements.
    Recipe expense(const QStringList &functions)
    {
        const QString filter = link(QStringLiteral("DESPES")) + entity(QStringLiteral("X")) +
                               QStringLiteral(" GROUP BY 1");
        // The payments are summed by commitment first, so each commitment's line is looked
        // up once rather than once per payment.
        if (m_paid)
            return grouped(QStringLiteral("SELECT SUBSTRING(X.CFPRO FROM 1 FOR 2) AS CHAVE,"
                                          " SUM(V.MES) AS MES, SUM(V.ATUAL) AS ATUAL FROM (SELECT V.PKEMP,"
                                          " SUM(CASE WHEN V.DTPAG >= :INI THEN V.VAPAG END) AS MES,"
                                          " SUM(V.VAPAG) AS ATUAL FROM VIEWVAPAG V WHERE V.DTPAG <= :FIM"
                                          " GROUP BY V.PKEMP) V INNER JOIN DESPES ON DESPES.PKEMP = V.PKEMP"
                                          " INNER JOIN DESDIS X ON X.FICHA = DESPES.FICHA WHERE 1 = 1") +
                               filter,
                           functions);
        // The year counts the commitments, and the annulments of commitments issued up to
        // the month.
        return grouped(QStringLiteral("SELECT SUBSTRING(X.CFPRO FROM 1 FOR 2) AS CHAVE,"
                                      " SUM(CASE WHEN DESPES.DATAE >= :INI THEN DESPES.VADEM END) AS MES,"
                                      " SUM(CASE WHEN DESPES.VADEM > 0 OR (DESPES.VADEM < 0 AND EXISTS (SELECT 1"
                                      " FROM DESPES D WHERE D.PKEMP = DESPES.PKEMPA AND EXTRACT(MONTH FROM D.DATAE) <= :M))"
                                      " THEN DESPES.VADEM END) AS ATUAL FROM DESPES INNER JOIN DESDIS X"
                                      " ON X.FICHA = DESPES.FICHA WHERE DESPES.DATAE < :NEXT") +
                           filter,
                       functions);
    }

    // Payments of the restos lines, the month's and the year's in one pass. The few lines
    // lead to their payments by line (the outer join fixes that order; a line without
    // payments adds nothing), never every payment of the year by date first.
    Recipe restosPaid()
    {
        // The month amount needs both bounds, while the year amount needs only FIM. Link
        // conditions use the payment alias X and entity conditions use DESDIS.
        return columns(QStringLiteral("SELECT SUM(CASE WHEN X.DTPAG >= :INI AND X.DTPAG <= :FIM THEN X.VAPAG END)"
                                      " AS MES, SUM(CASE WHEN X.DTPAG <= :FIM THEN X.VAPAG END) AS ATUAL"
                                      " FROM DESDIS LEFT JOIN VIEWVAPAG X ON X.FICHA = DESDIS.FICHA"
                                      " WHERE DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%'") +
                           link(QStringLiteral("X")) + entity(QStringLiteral("DESDIS")),
                       QStringLiteral("MES"), QStringLiteral("ATUAL"));
    }

    // A Monthly recipe pairs each statement index with a sign. Each statement returns a month
    // number (MES) and an amount (VALOR), and side() adds months 1 to the request's month into the
    // year amount and the request's month alone into the month amount.
    Recipe loop(QVector<QPair<int, int>> parts)
    {
        Recipe r;
        r.kind = Recipe::Kind::Monthly;
        r.monthly = std::move(parts);
        return r;
    }

    // Commitments of the budget issued and unpaid in their month: issued (net of the
    // month's annulments), less paid without instalments, less instalments paid.
    Recipe committedUnpaid()
    {
        // Link conditions use the commitment alias DP and entity conditions use DESDIS. All three
        // statements apply this same pair.
        const QString cond = link(QStringLiteral("DP")) + entity(QStringLiteral("DESDIS"));
        // An annulment reduces the issued amount only when its commitment was issued in the same
        // month as the annulment.
        const int issued = add(QStringLiteral(
            "SELECT EXTRACT(MONTH FROM DP.DATAE) AS MES, SUM(DP.VADEM) AS VALOR FROM DESPES DP"
            " INNER JOIN DESDIS ON DESDIS.FICHA = DP.FICHA WHERE DESDIS.EXTRA = 'N'"
            " AND (DP.VADEM > 0 OR (DP.VADEM < 0 AND EXISTS (SELECT 1 FROM DESPES A WHERE A.PKEMP = DP.PKEMPA"
            " AND EXTRACT(MONTH FROM A.DATAE) = EXTRACT(MONTH FROM DP.DATAE))))") + cond +
            QStringLiteral(" AND EXTRACT(MONTH FROM DP.DATAE) <= :M GROUP BY 1"));
        // SUBEM = 0 keeps commitments paid without instalments, and only payments made in the
        // month of issue count.
        const int paid = add(QStringLiteral(
            "SELECT EXTRACT(MONTH FROM DP.DATAE) AS MES, SUM(DP.VAPAG) AS VALOR FROM DESPES DP"
            " LEFT JOIN DESDIS ON DESDIS.FICHA = DP.FICHA WHERE DESDIS.EXTRA = 'N' AND DP.SUBEM = 0"
            " AND (DP.VAPAG > 0 OR (DP.VAPAG < 0 AND EXISTS (SELECT 1 FROM DESPES A WHERE A.PKEMP = DP.PKEMPA"
            " AND EXTRACT(MONTH FROM A.DATAE) = EXTRACT(MONTH FROM DP.DATAE))))"
            " AND EXTRACT(MONTH FROM DP.DTPAG) = EXTRACT(MONTH FROM DP.DATAE)") + cond +
            QStringLiteral(" AND EXTRACT(MONTH FROM DP.DATAE) <= :M GROUP BY 1"));
        // Instalments are grouped by payment month, which the conditions make equal to the
        // commitment's month of issue.
        const int instalments = add(QStringLiteral(
            "SELECT EXTRACT(MONTH FROM S.DTPAG) AS MES, SUM(S.VAPAG) AS VALOR FROM DESSUB S"
            " INNER JOIN DESPES DP ON DP.PKEMP = S.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA = DP.FICHA"
            " WHERE DESDIS.EXTRA = 'N' AND EXTRACT(MONTH FROM DP.DATAE) = EXTRACT(MONTH FROM S.DTPAG)"
            " AND (S.VAPAG > 0 OR (S.VAPAG < 0 AND (DP.VADEM >= 0 OR EXISTS (SELECT 1 FROM DESPES P"
            " WHERE P.PKEMP = DP.PKEMPA AND EXTRACT(MONTH FROM P.DATAE) = EXTRACT(MONTH FROM DP.DATAE)))))") +
            cond + QStringLiteral(" AND EXTRACT(MONTH FROM S.DTPAG) <= :M GROUP BY 1"));
        // Example: in March, 1000 issued, 400 paid whole and 100 paid in instalments, all within
        // March, adds 500 to March's amount and to the year.
        return loop({{issued, 1}, {paid, -1}, {instalments, -1}});
    }

    // Annulments, in their month, of commitments of earlier months (negative).
    Recipe earlierAnnulments()
    {
        // The sign is +1, so the annulments keep their negative values in the total.
        return loop({{add(QStringLiteral(
                          "SELECT EXTRACT(MONTH FROM DESPES.DATAE) AS MES, SUM(DESPES.VADEM) AS VALOR FROM DESPES"
                          " INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA WHERE DESDIS.EXTRA = 'N'"
                          " AND DESPES.VADEM < 0 AND EXISTS (SELECT 1 FROM DESPES A WHERE A.PKEMP = DESPES.PKEMPA"
                          " AND EXTRACT(MONTH FROM A.DATAE) < EXTRACT(MONTH FROM DESPES.DATAE))") +
                          link(QStringLiteral("DESPES")) + entity(QStringLiteral("DESDIS")) +
                          QStringLiteral(" AND EXTRACT(MONTH FROM DESPES.DATAE) <= :M GROUP BY 1")),
                      1}});
    }

    // Payments of extra-budgetary lines by their ledger account: without instalments, and
    // instalments.
    Recipe extraPayments(const QString &balco)
    {
        // cond starts with " AND ", so the caller's balco condition joins the WHERE clauses below.
        // Link conditions use DESPES and entity conditions use DESDIS.
        const QString cond = QStringLiteral(" AND ") + balco + link(QStringLiteral("DESPES")) +
                             entity(QStringLiteral("DESDIS"));
        // Payments without instalments are grouped by the month of payment.
        const int whole = add(QStringLiteral(
            "SELECT EXTRACT(MONTH FROM DESPES.DTPAG) AS MES, SUM(DESPES.VAPAG) AS VALOR FROM DESPES"
            " INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA WHERE DESPES.SUBEM = 0 AND DESDIS.EXTRA = 'S'") +
            cond + QStringLiteral(" AND EXTRACT(MONTH FROM DESPES.DTPAG) <= :M GROUP BY 1"));
        // The extra lines lead to their commitments and instalments (the outer join keeps the
        // engine from reading every instalment first; the date condition drops the
        // commitments without one).
        const int parts = add(QStringLiteral(
            "SELECT EXTRACT(MONTH FROM S.DTPAG) AS MES, SUM(S.VAPAG) AS VALOR FROM DESDIS"
            " INNER JOIN DESPES ON DESPES.FICHA = DESDIS.FICHA LEFT JOIN DESSUB S ON S.PKEMP = DESPES.PKEMP"
            " WHERE DESDIS.EXTRA = 'S'") +
            cond + QStringLiteral(" AND EXTRACT(MONTH FROM S.DTPAG) <= :M GROUP BY 1"));
        // Both parts add, because whole payments and instalment payments are separate movements.
        return loop({{whole, 1}, {parts, 1}});
    }

    // Payments in a month of budget commitments issued in another month (positive), and
    // their reversals (negative).
    Recipe otherMonthsPayments(bool reversals)
    {
        // For payments (>), only the commitment's own month of issue has to differ from the
        // payment month. For reversals (<), it is enough that the commitment's month or the
        // referenced commitment's month differs. Entity conditions use F and link conditions use
        // X.
        return loop({{add(QStringLiteral(
                          "SELECT EXTRACT(MONTH FROM X.DTPAG) AS MES, SUM(X.VAPAG) AS VALOR FROM VIEWVAPAG X"
                          " INNER JOIN DESPES DP ON DP.PKEMP = X.PKEMP INNER JOIN DESDIS F ON F.FICHA = X.FICHA"
                          " WHERE F.EXTRA = 'N' AND X.VAPAG %1 0 AND %2")
                              .arg(reversals ? QStringLiteral("<") : QStringLiteral(">"),
                                   reversals ? QStringLiteral(
                                                   "(EXTRACT(MONTH FROM DP.DATAE) <> EXTRACT(MONTH FROM X.DTPAG)"
                                                   " OR EXISTS (SELECT 1 FROM DESPES P WHERE P.PKEMP = DP.PKEMPA"
                                                   " AND EXTRACT(MONTH FROM P.DATAE) <> EXTRACT(MONTH FROM X.DTPAG)))")
                                             : QStringLiteral("EXTRACT(MONTH FROM DP.DATAE) <> EXTRACT(MONTH FROM X.DTPAG)")) +
                          entity(QStringLiteral("F")) + link(QStringLiteral("X")) +
                          QStringLiteral(" AND EXTRACT(MONTH FROM X.DTPAG) <= :M GROUP BY 1")),
                      1}});
    }

private:
    // Only the reference is kept, so the request must outlive the Builder (see the constructor).
    const AnnexRequest &m_request;
    bool m_paid;
    QVariantMap m_params;
};

using Line = AnnexIV::Line;

// Lines built without a recipe are headings or blank lines, and side() prints no amount for them
// unless their code is 23 or 24.
Line line(const QString &code, const QString &title, bool titleRow, bool extra,
          AnnexIV::Recipe recipe = {})
{
    return Line{code, title, titleRow, extra, std::move(recipe)};
}

// Deposits are ledger accounts beginning with 323, apart from the 3237 transfers. The third extra
// receipts line takes everything outside 323.
const QString kDeposits = QStringLiteral("(X.BALCO LIKE '323%' AND X.BALCO NOT LIKE '3237%')");
const QString kTransfers = QStringLiteral("(X.BALCO LIKE '3237%')");

// The same eight lines close both sides. The receipts side gives balances before the month, and
// the expenditure side gives balances at its end. The "25" heading and "2510" read the same set,
// so they show equal amounts. Exatores has no recipe. These lines are not extra, so they stay out
// of the 23/24 totals.
QVector<Line> cashLines(Builder &b, bool receipts)
{
    return {
        line({}, {}, false, true),
        line(QStringLiteral("25"),
             receipts ? QStringLiteral("SALDO MES ANTERIOR") : QStringLiteral("SALDO PARA O MES SEGUINTE"),
             true, false, b.cash(kCashSets[0], receipts)),
        line(QStringLiteral("2510"), QStringLiteral(" Disponível"), false, false, b.cash(kCashSets[0], receipts)),
        line(QStringLiteral("251101"), QStringLiteral("  Caixa"), false, false, b.cash(kCashSets[1], receipts)),
        line(QStringLiteral("251102"), QStringLiteral("  Bancos e Correspondentes"), false, false,
             b.cash(kCashSets[2], receipts)),
        line(QStringLiteral("251105"),
             receipts ? QStringLiteral("  Vinculado do C/C Bancárias") : QStringLiteral("  Vinculado em C/C Bancárias"),
             false, false, b.cash(kCashSets[3], receipts)),
        line({}, QStringLiteral("  Exatores"), false, false),
        line(QStringLiteral("251109"), QStringLiteral("  Outras Disponibilidades"), false, false,
             b.cash(kCashSets[4], receipts)),
    };
}

} // namespace

// Fixed heading data for this annex.
AnnexReport::Frame AnnexIV::frame() const
{
    Frame f;
    f.number = QStringLiteral("IV");
    f.title = QStringLiteral("DEMONSTRATIVO FINANCEIRO");
    f.linkPoints = 12;
    return f;
}

// Only "despesa" with "paga" or "empenhada" is accepted. Any other name or value returns false and
// leaves the option unchanged.
bool AnnexIV::setOption(const QString &name, const QString &value)
{
    if (name != QLatin1String("despesa"))
        return false;
    if (value == QLatin1String("paga"))
        m_options.paid = true;
    else if (value == QLatin1String("empenhada"))
        m_options.paid = false;
    else
        return false;
    return true;
}

QStringList AnnexIV::optionHelp() const
{
    return {QStringLiteral("--despesa paga|empenhada  annex IV: expenditure by payments or by "
                           "commitments (default)")};
}

// Must give the same statements in the same order for equal requests and options, because
// queries() and build() each call it separately and match results by index.
AnnexIV::Plan AnnexIV::plan(const AnnexRequest &request) const
{
    Builder b(request, m_options.paid);
    Plan p;
    // On the commitments basis, both sides gain the unpaid-commitment and payment-of-other-months
    // lines.
    const bool commitments = !m_options.paid;

    // Receipts.
    QVector<Line> &r = p.receipts;
    // The budget heading covers revenue keys beginning with 1 or 2, plus the deductions 97 and 95.
    r << line(QStringLiteral("10"), QStringLiteral("ORÇAMENTÁRIO"), true, false,
              b.revenue({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("97"), QStringLiteral("95")}))
      << line(QStringLiteral("1000"), QStringLiteral(" Receitas Correntes"), false, false, b.revenue({QStringLiteral("1")}));
    const QList<QPair<const char *, const char *>> current = {
        {"11", "  Receita Tributária"},      {"12", "  Receita de Contribuições"},
        {"13", "  Receita Patrimonial"},     {"14", "  Receita Agropecuária"},
        {"15", "  Receita Industrial"},      {"16", "  Receita de Serviços"},
        {"17", "  Transferências Correntes"}, {"19", "  Outras Receitas Correntes"}};
    // Each code is the two-digit prefix followed by "0000", so "11" gives "110000".
    for (const auto &[prefix, title] : current)
        r << line(QString::fromLatin1(prefix) + QStringLiteral("0000"), QString::fromUtf8(title), false, false,
                  b.revenue({QString::fromLatin1(prefix)}));
    // The "24" heading has no recipe. side() sets its amounts to the sum of the extra lines.
    r << line(QStringLiteral("2000"), QStringLiteral(" Receita de Capital"), false, false, b.revenue({QStringLiteral("2")}))
      << line(QStringLiteral("2100"), QStringLiteral("RECEITAS INTRA-ORÇAMENTÁRIAS"), true, false, b.intraBudgetary())
      << line(QStringLiteral("9700"), QStringLiteral(" Deduções da Receita Bruta"), false, false,
              b.revenue({QStringLiteral("97"), QStringLiteral("95")}))
      << line(QStringLiteral("24"), QStringLiteral("EXTRA-ORÇAMENTÁRIA"), true, true);
    if (commitments)
        r << line({}, QStringLiteral(" Restos a Pagar"), false, true)
          << line({}, QStringLiteral("  (Contrapartida de despesa a pagar)"), false, true)
          << line(QStringLiteral("2420"), QStringLiteral(" Despesas orcam. do exercício a pagar"), false, true,
                  b.committedUnpaid())
          << line(QStringLiteral("2421"), QStringLiteral(" Anulação emp. de meses anteriores"), false, true,
                  b.earlierAnnulments());
    // Both lines carry the code 2430 and differ only in the ledger condition they pass.
    r << line(QStringLiteral("2430"), QStringLiteral(" Depósitos"), false, true, b.extraReceipts(kDeposits))
      << line(QStringLiteral("2430"), QStringLiteral(" Transferencias Financeiras"), false, true,
              b.extraReceipts(kTransfers))
      << line(QStringLiteral("2440"), QStringLiteral(" Outras Operações"), false, true,
              b.extraReceipts(QStringLiteral("(NOT X.BALCO LIKE '323%')")));
    r << cashLines(b, true);

    // Expenditure.
    QVector<Line> &d = p.expenditure;
    // Keys beginning with 0, 1 or 2 cover every two-digit function code, so the heading totals all
    // function lines.
    d << line(QStringLiteral("21"), QStringLiteral("ORÇAMENTÁRIO"), true, false,
              b.expense({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    static const char *const functions[] = {
        " Legislativa", " Judiciária", " Essencial à Justiça", " Administração", " Defesa Nacional",
        " Segurança Pública", " Relações Exteriores", " Assistência Social", " Previdência Social",
        " Saúde", " Trabalho", " Educação", " Cultura", " Direitos da Cidadania", " Urbanismo",
        " Habitação", " Saneamento", " Gestão Ambiental", " Ciência e Tecnologia", " Agricultura",
        " Organização Agrária", " Indústria", " Comércio e Serviços", " Comunicações", " Energia",
        " Transporte", " Desporto e Lazer", " Encargos Especiais"};
    for (int f = 1; f <= 28; ++f) {
        // Zero-padded to two digits: f = 7 gives "07", so the line is coded "211107" and grouped
        // under the key "07".
        const QString nn = QStringLiteral("%1").arg(f, 2, 10, QLatin1Char('0'));
        d << line(QStringLiteral("2111") + nn, QString::fromUtf8(functions[f - 1]), false, false, b.expense({nn}));
    }
    d << line(QStringLiteral("23"), QStringLiteral("EXTRA-ORÇAMENTÁRIA"), true, true);
    // The "(Pagamento no Exercício)" line is a heading row without amounts.
    if (commitments)
        d << line(QStringLiteral("2310"), QStringLiteral(" Restos a Pagar"), false, true, b.restosPaid())
          << line({}, QStringLiteral("  (Pagamento no Exercício)"), true, false)
          << line(QStringLiteral("2331"), QStringLiteral(" Empenhos anter. pagos no mês"), false, true,
                  b.otherMonthsPayments(false))
          << line(QStringLiteral("2332"), QStringLiteral(" Anulação pgto de meses anteriores"), false, true,
                  b.otherMonthsPayments(true));
    else
        d << line(QStringLiteral("2310"), QStringLiteral(" Restos a Pagar (Pagos)"), false, true, b.restosPaid());
    // Other operations exclude both the 323 group and the 3211 restos lines, which the 2310 line
    // already counts.
    d << line(QStringLiteral("2330"), QStringLiteral(" Depósitos"), false, true, b.extraPayments(
                  QStringLiteral("(DESDIS.BALCO LIKE '323%' AND DESDIS.BALCO NOT LIKE '3237%')")))
      << line(QStringLiteral("2330"), QStringLiteral(" Transferencia Financeiras"), false, true,
              b.extraPayments(QStringLiteral("(DESDIS.BALCO LIKE '3237%')")))
      << line(QStringLiteral("2340"), QStringLiteral(" Outras Operações"), false, true,
              b.extraPayments(QStringLiteral("(DESDIS.BALCO NOT LIKE '323%' AND DESDIS.BALCO NOT LIKE '3211%')")));
    d << cashLines(b, false);

    // The Builder is discarded here, and from now on its statements exist only in the plan.
    p.queries = std::move(b.queries);
    return p;
}

QVector<AnnexQuery> AnnexIV::queries(const AnnexRequest &request) const
{
    return plan(request).queries;
}

// Produces one row per printed line. The month argument limits which months Monthly recipes read.
ReportData AnnexIV::side(const QVector<Line> &lines, const QVector<ReportData> &results, int month)
{
    ReportData data({QStringLiteral("TITULO"), QStringLiteral("EXTRA"), QStringLiteral("BALCO"),
                     QStringLiteral("NOME_CONTA"), QStringLiteral("VALOR2"), QStringLiteral("VALOR3")});
    const Decimal zero(0, 2);
    // Adds the named column over every row of a result. Single recipes use this, whether their
    // statements return one row or many.
    const auto column = [&](int query, const QString &name) {
        const ReportData &result = results.at(query);
        return result.sum(name, result.all());
    };
    int extraRow = -1;
    Decimal extraMonth = zero, extraYear = zero;
    for (const Line &l : lines) {
        Decimal monthValue = zero, yearValue = zero;
        const Recipe &recipe = l.recipe;
        // Single reads two whole columns, Grouped filters rows by the key's prefix, and Monthly
        // adds signed amounts by month number.
        if (recipe.kind == Recipe::Kind::Single) {
            monthValue = column(recipe.monthQuery, recipe.monthColumn);
            yearValue = column(recipe.yearQuery, recipe.yearColumn);
        } else if (recipe.kind == Recipe::Kind::Grouped) {
            const ReportData &result = results.at(recipe.monthQuery);
            for (int row = 0; row < result.rowCount(); ++row) {
                const QString key = result.value(row, QStringLiteral("CHAVE")).toString();
                if (std::none_of(recipe.prefixes.cbegin(), recipe.prefixes.cend(),
                                 [&](const QString &p) { return key.startsWith(p); }))
                    continue;
                monthValue += annexAmount(result.value(row, QStringLiteral("MES")));
                yearValue += annexAmount(result.value(row, QStringLiteral("ATUAL")));
            }
        } else if (recipe.kind == Recipe::Kind::Monthly) {
            for (const auto &[query, sign] : recipe.monthly) {
                const ReportData &result = results.at(query);
                for (int row = 0; row < result.rowCount(); ++row) {
                    const int m = result.value(row, QStringLiteral("MES")).toInt();
                    // Rows for months after the requested one, or with no valid month, are
                    // skipped. Example: with month 4, rows for months 1 to 4 go into the year
                    // amount and only month 4 goes into the month amount.
                    if (m < 1 || m > month)
                        continue;
                    const Decimal v = annexAmount(result.value(row, QStringLiteral("VALOR")));
                    const Decimal signed_ = sign < 0 ? -v : v;
                    yearValue += signed_;
                    if (m == month)
                        monthValue += signed_;
                }
            }
        }
        monthValue = monthValue.rescaled(2);
        yearValue = yearValue.rescaled(2);
        const QString code = l.code;
        // Zero lines are dropped unless they are two-character headings, codes beginning 23, 24,
        // 25, 31 or 9999, or lines with no code. A function line such as "211107" with nothing in
        // it disappears, while "2420" always stays.
        const bool printed = !monthValue.isZero() || !yearValue.isZero() || code.size() == 2 ||
                             code.startsWith(QLatin1String("23")) || code.startsWith(QLatin1String("24")) ||
                             code.startsWith(QLatin1String("25")) || code.startsWith(QLatin1String("31")) ||
                             code.startsWith(QLatin1String("9999")) || code.trimmed().isEmpty();
        if (!printed)
            continue;
        // Only lines that were printed feed the extra total, and the extra heading itself adds
        // zero because it has no recipe.
        if (l.extra) {
            extraMonth += monthValue;
            extraYear += yearValue;
        }
        // Lines without a statement (headings, blank lines) print no amount.
        const bool amounts = recipe.kind != Recipe::Kind::None || code == QLatin1String("24") ||
                             code == QLatin1String("23");
        // Each side has only one of these headings: 24 for receipts and 23 for expenditure.
        if (code == QLatin1String("24") || code == QLatin1String("23"))
            extraRow = data.rowCount();
        // A null value leaves the amount cells empty, which is different from printing 0,00.
        data.addRow(QVariantList{l.title_ ? QStringLiteral("S") : QStringLiteral("N"),
                                 l.extra ? QStringLiteral("S") : QStringLiteral("N"), code, l.title,
                                 amounts ? QVariant::fromValue(monthValue) : QVariant(),
                                 amounts ? QVariant::fromValue(yearValue) : QVariant()});
    }
    // Set after the loop because the extra lines come after their heading. Example: deposits
    // 100/500 and other operations 50/200 make the heading show 150/700.
    if (extraRow >= 0) {
        data.setValue(extraRow, QStringLiteral("VALOR2"), QVariant::fromValue(extraMonth));
        data.setValue(extraRow, QStringLiteral("VALOR3"), QVariant::fromValue(extraYear));
    }
    return data;
}

AnnexContent AnnexIV::build(QVector<ReportData> results, const AnnexRequest &request) const
{
    // Calls plan() again, so results must come from queries() for this same request and option.
    const Plan p = plan(request);
    const ReportData receipts = side(p.receipts, results, request.month);
    const ReportData expenditure = side(p.expenditure, results, request.month);
    // Sums one amount column over the heading rows (TITULO "S") that were printed on the given
    // side.
    const auto titles = [](const ReportData &data, const char *field) {
        return data.sum(QString::fromLatin1(field), data.all(), [](const ReportData &d, int row) {
            return d.value(row, QStringLiteral("TITULO")).toString() == QLatin1String("S");
        });
    };
    AnnexContent content;
    // The receipts columns get the prefix R_ and the expenditure columns get D_, matching the
    // names the detail band uses.
    content.data = ReportData::sideBySide(receipts, expenditure, QStringLiteral("R_"), QStringLiteral("D_"));
    // These four text names must match the labels addBands() places in the summary.
    content.texts.insert(QStringLiteral("pprecmes"), report_format::money(titles(receipts, "VALOR2")));
    content.texts.insert(QStringLiteral("ppLabel14"), report_format::money(titles(receipts, "VALOR3")));
    content.texts.insert(QStringLiteral("ppdesmes"), report_format::money(titles(expenditure, "VALOR2")));
    content.texts.insert(QStringLiteral("ppLabel15"), report_format::money(titles(expenditure, "VALOR3")));
    return content;
}

void AnnexIV::addBands(ReportDefinition &d, double width) const
{
    const QString money = report_format::kMoney;
    const double half = width / 2;
    // Column i runs from edges[i] to edges[i + 1] inside one half, inset by 0.5 on each side. For
    // example, column 1 starts at left + 56.5 and is 21 wide.
    const auto side = [&](double left, int i, double top, double height) {
        // The amounts of the month and of the year hold ±9.999.999.999,99 whole.
        const double edges[] = {0, 56, 78, half};
        return QRectF(left + edges[i] + 0.5, top, edges[i + 1] - edges[i] - 1, height);
    };
    ReportBand &header = d.pageHeader;
    const double top = header.heightMm;
    header.add(Item::makeBox(QRectF(0, top, width, 10), QColor(0xE0, 0xE0, 0xE0)));
    for (int s = 0; s < 2; ++s) {
        const double left = s * half;
        header.add(Item::makeText(QRectF(left, top + 0.5, half, 4), s == 0 ? QStringLiteral("RECEITA")
                                                                           : QStringLiteral("DESPESA"))
                       .size(8)
                       .bold()
                       .centre());
        header.add(Item::makeText(side(left, 0, top + 5, 4), QStringLiteral("Títulos")).size(8).bold());
        header.add(Item::makeText(side(left, 1, top + 5, 4), QStringLiteral("Mes R$")).size(8).bold().right());
        header.add(Item::makeText(side(left, 2, top + 5, 4), QStringLiteral("Até o Mês R$")).size(8).bold().right());
    }
    header.add(Item::makeLine(QPointF(half, top), QPointF(half, top + 10)));
    header.heightMm = top + 11;

    // Each detail row holds one receipts line and one expenditure line, fed from the R_ and D_
    // columns.
    d.detail.heightMm = 3.6;
    for (int s = 0; s < 2; ++s) {
        const double left = s * half;
        const QString prefix = s == 0 ? QStringLiteral("R_") : QStringLiteral("D_");
        d.detail.add(Item::makeField(side(left, 0, 0, 3.6), prefix + QStringLiteral("NOME_CONTA")).size(7).cuttable());
        d.detail.add(Item::makeField(side(left, 1, 0, 3.6), prefix + QStringLiteral("VALOR2"), money).size(7).right());
        d.detail.add(Item::makeField(side(left, 2, 0, 3.6), prefix + QStringLiteral("VALOR3"), money).size(7).right());
    }
    d.detail.add(Item::makeLine(QPointF(half, 0), QPointF(half, 3.6)));

    d.summary.heightMm = 8;
    d.summary.add(Item::makeBox(QRectF(0, 1, width, 6)));
    const QStringList labels = {QStringLiteral("pprecmes"), QStringLiteral("ppLabel14"),
                                QStringLiteral("ppdesmes"), QStringLiteral("ppLabel15")};
    // Labels are taken in pairs: pprecmes and ppLabel14 for receipts (s = 0), ppdesmes and
    // ppLabel15 for expenditure (s = 1).
    for (int s = 0; s < 2; ++s) {
        const double left = s * half;
        d.summary.add(Item::makeText(side(left, 0, 2, 4), QStringLiteral("TOTAL")).size(7).bold());
        d.summary.add(Item::makeLabel(side(left, 1, 2, 4), labels.at(2 * s)).size(7).bold().right());
        d.summary.add(Item::makeLabel(side(left, 2, 2, 4), labels.at(2 * s + 1)).size(7).bold().right());
    }
}
