#include "annexes/annex_vii.h"

#include "report/report_decimal.h"
#include "report/report_format.h"

using Item = ReportItem;

namespace
{

const QString kMoney = report_format::kMoney;

Decimal singleSum(const ReportData &result)
{
    return result.rowCount() ? report_decimal::fromVariant(result.value(0, QStringLiteral("SALDO")))
                             : Decimal(0, 2);
}

} // namespace

AnnexReport::Frame AnnexVII::frame() const
{
    Frame f;
    f.number = QStringLiteral("VII");
    f.title = QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA");
    f.secondSigner = SecondSigner::Treasurer;
    return f;
}

bool AnnexVII::setOption(const QString &name, const QString &value)
{
    if (name != QLatin1String("caixas"))
        return false;
    return yesNoOption(value, &m_options.cashOnly);
}

QStringList AnnexVII::optionHelp() const
{
    return {QStringLiteral("--caixas           \"Só caixas\" (cash accounts only)")};
}

SqlCondition AnnexVII::accountCondition(const AnnexRequest &request) const
{
    // A movement belongs to the book when an account of that number passes the entity,
    // link and kind conditions. EXISTS rather than a join: a number kept by two entities
    // must not count its movements twice.
    SqlCondition where{QStringLiteral("EXISTS (SELECT 1 FROM DESCON C WHERE C.CONTA = O.CONTA"),
                       {}};
    where += request.entityCondition(QStringLiteral("C"));
    where += request.linkCondition(QStringLiteral("C"));
    if (m_options.cashOnly)
        where.sql += QStringLiteral(" AND (C.BALCO LIKE '3111%' OR C.BANCO = '000')");
    where.sql += QLatin1Char(')');
    return where;
}

QVector<AnnexQuery> AnnexVII::queries(const AnnexRequest &request) const
{
    const SqlCondition accountsCondition = accountCondition(request);
    const QString &accounts = accountsCondition.sql;
    const QVariantMap &params = accountsCondition.params;
    // A movement with one side NULL counts that side as zero; the book's time stamps run to
    // the end of the period's last day (a movement at 23:59 of the month's last day is in).
    const QDate dayAfter = request.dtFim().addDays(1);
    AnnexQuery before{QStringLiteral("SELECT SUM(COALESCE(O.CREDI, 0) - COALESCE(O.DEBIT, 0)) "
                                     "AS SALDO FROM ORDCAI O "
                                     "WHERE O.DTLAN < :INI AND ") + accounts,
                      params};
    before.params.insert(QStringLiteral("INI"), request.dtIni());
    // The book's order, then every other column of the movement: the product's table has no
    // key of its own, and rows equal in all of them print alike, so a reprint (or a copy of
    // the database whose rows lie in another order) gives the same book and balances.
    AnnexQuery movements{
        QStringLiteral("SELECT O.DTLAN, O.ORDCRE AS ORDEM, Q.ORDPG, O.NTRANSF, O.CHEQN, O.CONTA, "
                       "O.NOME AS HISTORICO, COALESCE(O.DEBIT, 0) AS CREDITO, COALESCE(O.CREDI, 0) AS DEBITO "
                       "FROM ORDCAI O LEFT JOIN CHEQORD Q ON Q.CHEQORD = O.CHEQORD "
                       "WHERE O.DTLAN >= :INI AND O.DTLAN < :SEGUINTE AND ") +
            accounts +
            QStringLiteral(" AND (O.CREDI <> 0 OR O.DEBIT <> 0) "
                           "ORDER BY O.DTLAN, O.DEBIT, O.ORDCRE, Q.ORDPG, O.NTRANSF, "
                           "O.CREDI, O.CHEQN, O.CONTA, O.NOME, O.CHEQORD"),
        params};
    movements.params.insert(QStringLiteral("INI"), request.dtIni());
    movements.params.insert(QStringLiteral("SEGUINTE"), dayAfter);
    AnnexQuery after{QStringLiteral("SELECT SUM(COALESCE(O.CREDI, 0) - COALESCE(O.DEBIT, 0)) "
                                    "AS SALDO FROM ORDCAI O WHERE O.DTLAN < :SEGUINTE AND ") +
                         accounts,
                     params};
    after.params.insert(QStringLiteral("SEGUINTE"), dayAfter);
    return {before, movements, after};
}

AnnexContent AnnexVII::build(QVector<ReportData> results, const AnnexRequest &) const
{
    AnnexContent content;
    const Decimal opening = singleSum(results.value(0));
    const Decimal closing = singleSum(results.value(2));
    content.data = std::move(results[1]);
    ReportData &data = content.data;
    data.addRunningBalance(QStringLiteral("SALDO"), opening, QStringLiteral("DEBITO"),
                           QStringLiteral("CREDITO"));
    ReportData numbered({QStringLiteral("REG")});
    for (int row = 0; row < data.rowCount(); ++row)
        numbered.addRow(QVariantList{row + 1});
    data = ReportData::sideBySide(numbered, data, QString(), QString());
    content.texts.insert(QStringLiteral("SALDO_ANTERIOR"), report_format::money(opening));
    content.texts.insert(QStringLiteral("SALDO_SEGUINTE"), report_format::money(closing));
    return content;
}

void AnnexVII::addBands(ReportDefinition &d, double width) const
{
    // Columns: operation, date, description, document, debit, credit, balance. Each amount
    // column holds -9.999.999.999,99 whole at 8 points; the description takes what the
    // others leave.
    const double amountWidth = 25;
    const double document = width - 3 * amountWidth;
    const QVector<double> x = {0, 12, 29, document - 19, document, document + amountWidth,
                               document + 2 * amountWidth, width};
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    ReportBand &header = d.pageHeader;
    const QStringList first = {QStringLiteral("Nº de"), QStringLiteral("Data"), QStringLiteral("Histórico"),
                               QStringLiteral("Doc. de"), QStringLiteral("Débito"),
                               QStringLiteral("Crédito"), QStringLiteral("Saldo")};
    const QStringList second = {QStringLiteral("Oper."), QString(), QString(),
                                QStringLiteral("Sustentação"), QString(), QString(),
                                QStringLiteral("Final")};
    addColumnTitles(header, x, first, second);

    // Under the headings of every page, the balance the page starts from: on the first page
    // the balance before the period, on a later one the last balance of the page before
    // (the page header stands on the page's first row).
    const double balanceTop = header.heightMm;
    const auto hasRows = [](const ReportContext &ctx) { return ctx.data && ctx.data->rowCount() > 0; };
    header.add(Item::makeText(col(2, balanceTop, 4.5), QStringLiteral("Saldo Anterior")).size(8).bold().when(hasRows));
    header.add(Item::makeLabel(col(6, balanceTop, 4.5), QStringLiteral("SALDO_ANTERIOR"))
                   .size(8)
                   .bold()
                   .right()
                   .when(hasRows)
                   .replace([](const ReportContext &ctx, const QString &opening) {
                       if (ctx.row <= 0)
                           return opening;
                       return report_format::formatValue(
                           ctx.data->value(ctx.row - 1, QStringLiteral("SALDO")), kMoney);
                   }));
    header.heightMm = balanceTop + 5;

    d.detail.heightMm = 4;
    d.detail.add(Item::makeField(col(0, 0, 4), QStringLiteral("REG"), QStringLiteral("00000")).size(8).centre());
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("DTLAN"), report_format::kDate).size(8).centre());
    d.detail.add(Item::makeField(col(2, 0, 4), QStringLiteral("HISTORICO")).size(8).cuttable());
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("CHEQN")).size(8).centre());
    d.detail.add(Item::makeField(col(4, 0, 4), QStringLiteral("DEBITO"), kMoney).size(8).right());
    d.detail.add(Item::makeField(col(5, 0, 4), QStringLiteral("CREDITO"), kMoney).size(8).right());
    d.detail.add(Item::makeField(col(6, 0, 4), QStringLiteral("SALDO"), kMoney).size(8).right());

    d.keepSummaryWithRows = true;
    d.summary.heightMm = 8;
    d.summary.add(Item::makeBox(QRectF(0, 1, width, 6)));
    d.summary.add(Item::makeText(col(2, 1.5, 5), QStringLiteral("Saldo Seguinte")).size(8).bold());
    d.summary.add(Item::makeLabel(col(6, 1.5, 5), QStringLiteral("SALDO_SEGUINTE")).size(8).bold().right());
}
