/*
 * Builds annex I, the bank reconciliation. queries returns a single query over CONCILIACAO at the
 * request's end date, limited to the request's entity and link and, if given, one account. build
 * passes its rows through unchanged, and addBands groups them by account and then by GRUPO.
 * setOption takes the optional account, and completeOptions checks that DESCON has it before the
 * run. Accounts always show their heading and opening and closing balances; kinds 1 and 6 print no
 * rows or totals.
 */
#include "annexes/annex_i.h"

#include "database/database.h"
#include "report/report_decimal.h"
#include "report/report_format.h"

using Item = ReportItem;

namespace
{

// GRUPO is read as an integer; a null or non-numeric value gives 0, whose rows are printed.
int kindOf(const ReportContext &ctx)
{
    return ctx.value(QStringLiteral("GRUPO")).toInt();
}

// Hides the kind's column titles, rows and total; the account's heading and balances stay.
bool printsItems(const ReportContext &ctx)
{
    const int kind = kindOf(ctx);
    return kind != 1 && kind != 6;
}

// The value column of a block's total shows the credits of a deposits block, the debits of
// a cheques block, and for other kinds the debits unless only credits are there.
bool showsCreditTotal(const ReportContext &ctx)
{
    const int kind = kindOf(ctx);
    if (kind == 2)
        return true;
    if (kind == 3)
        return false;
    // Example: DEBIT summing to 0 and CREDIT to 150 shows the credit total; when both are 0 the
    // debit total is shown.
    return ctx.data->sum(QStringLiteral("DEBIT"), ctx.range).isZero() &&
           !ctx.data->sum(QStringLiteral("CREDIT"), ctx.range).isZero();
}

} // namespace

AnnexReport::Frame AnnexI::frame() const
{
    Frame f;
    f.number = QStringLiteral("I");
    f.title = QStringLiteral("CONCILIAÇÃO BANCÁRIA");
    return f;
}

bool AnnexI::setOption(const QString &name, const QString &value)
{
    // Only "conta" is accepted. Its length is measured after trimming, so surrounding spaces don't
    // count; any other name or a longer value returns false and leaves the option unchanged.
    if (name != QLatin1String("conta") || value.trimmed().size() > kContaMaxLength)
        return false;
    m_options.conta = value.trimmed();
    return true;
}

QStringList AnnexI::optionHelp() const
{
    return {QStringLiteral("--conta <conta>    one bank account (up to %1 characters)")
                .arg(kContaMaxLength)};
}

QString AnnexI::completeOptions(DbConnection &connection, const AnnexRequest &request)
{
    // An empty string means nothing to report: either no account was asked for or DESCON has it.
    // Otherwise the text names the account, plus the entity when the request is not consolidated.
    if (m_options.conta.isEmpty() || accountExists(connection, request, m_options.conta))
        return {};
    return request.consolidated()
               ? QStringLiteral("no bank account %1 in DESCON").arg(m_options.conta)
               : QStringLiteral("no bank account %1 of entity %2 in DESCON")
                     .arg(m_options.conta, request.codEmp);
}

// The value is compared as text, so 2 and 3 get their names and any other kind prints as its own
// number.
QString AnnexI::kindText(const QVariant &grupo)
{
    const QString text = grupo.toString();
    if (text == QLatin1String("2"))
        return kDeposits;
    if (text == QLatin1String("3"))
        return kCheques;
    return text;
}

bool AnnexI::accountExists(DbConnection &connection, const AnnexRequest &request,
                           const QString &conta)
{
    SqlCondition statement{QStringLiteral("SELECT SALDO FROM DESCON D WHERE D.CONTA = :CONTA"),
                           {{QStringLiteral("CONTA"), conta}}};
    // Limits the account lookup to the request's entity through alias D.
    statement += request.entityCondition(QStringLiteral("D"));
    return AnnexQuery{statement.sql, statement.params}.fetchBare(connection) > 0;
}

QVector<AnnexQuery> AnnexI::queries(const AnnexRequest &request) const
{
    // The accounts are matched by entity and number; a number kept by two entities is
    // reconciled once, with the bank of the first of them.
    const SqlCondition entity = request.entityCondition(QStringLiteral("DC"));
    // accounts starts as a copy of entity, so its params also serve entity.sql, which is spliced
    // into the bank subquery below.
    SqlCondition accounts = entity;
    accounts += request.linkCondition(QStringLiteral("DC"));
    if (!m_options.conta.isEmpty())
        accounts += {QStringLiteral(" AND DC.CONTA = :CONTA"),
                     {{QStringLiteral("CONTA"), m_options.conta}}};
    QVariantMap params = accounts.params;
    // The request's end date, passed to CONCILIACAO.
    params.insert(QStringLiteral("DATA"), request.dtFim());
    // FIRST 1 ordered by EMPRESA picks the bank of the lowest entity that holds the number. The
    // LEFT JOIN keeps accounts whose bank has no BANCOS row, leaving NOME null. The final order
    // matches the two group levels that addBands sets up.
    return {{QStringLiteral("SELECT X.BANCO, B.NOME, X.CONTA, X.GRUPO, X.DATA, X.CHEQUE, "
                            "X.CREDIT, X.DEBIT, X.SALDO FROM ("
                            "SELECT (SELECT FIRST 1 DC.BANCO FROM DESCON DC "
                            "WHERE DC.CONTA = CC.CONTA") +
                 entity.sql +
                 QStringLiteral(" ORDER BY DC.EMPRESA) AS BANCO, CC.* "
                                "FROM CONCILIACAO(:DATA) CC WHERE EXISTS (SELECT 1 FROM DESCON DC "
                                "WHERE DC.CONTA = CC.CONTA") +
                 accounts.sql +
                 QStringLiteral(")) X LEFT JOIN BANCOS B ON B.BANCO = X.BANCO "
                                "ORDER BY X.CONTA, X.GRUPO, X.DATA, X.CHEQUE"),
             params}};
}

AnnexContent AnnexI::build(QVector<ReportData> results, const AnnexRequest &) const
{
    AnnexContent content;
    // There is one query, so the result list holds exactly one element.
    content.data = std::move(results[0]);
    return content;
}

void AnnexI::addBands(ReportDefinition &d, double width) const
{
    const QString money = report_format::kMoney;
    // Columns: description, document, date, value.
    const QVector<double> x = {0, 110, 140, 165, width};
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };

    ReportGroup account;
    account.field = QStringLiteral("CONTA");
    // Each account starts on a new page.
    account.newPage = true;
    account.repeatHeader = true; // a block that continues on the next page keeps its heading
    account.header.heightMm = 16;
    account.header.add(Item::makeBox(QRectF(0, 1, width, 7)));
    // A long bank name wraps; the box grows with it and the opening balance moves down.
    account.header.add(Item::makeField(QRectF(2, 2, width - 4, 5), QStringLiteral("CONTA"))
                           .size(9)
                           .bold()
                           .wrap()
                           .replace([](const ReportContext &ctx, const QString &conta) {
                               return QStringLiteral("Nº DA CONTA / BANCO: ") + conta +
                                      QStringLiteral(" / ") + ctx.value(QStringLiteral("NOME")).toString();
                           }));
    // The text is empty and filled by replace; the opening balance is SALDO of the account's first
    // row in query order, and the closing balance below uses its last row.
    account.header.add(Item::makeText(QRectF(2, 9.5, width - 4, 5), QString())
                           .size(9)
                           .bold()
                           .replace([](const ReportContext &ctx, const QString &) {
                               return QStringLiteral("SALDO INICIAL: ") +
                                      report_format::formatValue(
                                          ctx.data->first(QStringLiteral("SALDO"), ctx.range),
                                          report_format::kMoney);
                           }));
    account.footer.heightMm = 10;
    account.footer.add(Item::makeBox(QRectF(0, 2, width, 7)));
    account.footer.add(Item::makeText(QRectF(2, 3, width - 4, 5), QString())
                           .size(9)
                           .bold()
                           .replace([](const ReportContext &ctx, const QString &) {
                               return QStringLiteral("SALDO FINAL: ") +
                                      report_format::formatValue(
                                          ctx.data->last(QStringLiteral("SALDO"), ctx.range),
                                          report_format::kMoney);
                           }));

    ReportGroup kind;
    kind.field = QStringLiteral("GRUPO");
    kind.keepTogether = true;
    kind.repeatHeader = true; // and its column titles
    kind.header.heightMm = 6;
    kind.header.visibleWhen = printsItems;
    kind.header.add(Item::makeLine(QPointF(0, 5.5), QPointF(width, 5.5)));
    const QStringList titles = {QStringLiteral("DESCRIÇÃO"), QStringLiteral("DOCUMENTO"),
                                QStringLiteral("DATA"), QStringLiteral("Valor")};
    for (int i = 0; i < titles.size(); ++i)
        kind.header.add(Item::makeText(col(i, 1, 4.5), titles.at(i)).size(8).bold().align(i == 0 ? Qt::AlignLeft : i == 3 ? Qt::AlignRight : Qt::AlignHCenter));
    kind.footer.heightMm = 7;
    kind.footer.visibleWhen = printsItems;
    // The rule runs over the value column only.
    kind.footer.add(Item::makeLine(QPointF(x[3], 1), QPointF(width, 1)));
    kind.footer.add(Item::makeText(col(2, 1.5, 4.5), QStringLiteral("TOTAL")).size(8).bold().right());
    // This sum and the credit sum below share one cell, and their conditions are opposite, so
    // exactly one is drawn. Only the credit sum blanks a zero, so an empty debit total prints
    // 0,00-style zero.
    kind.footer.add(Item::makeSum(col(3, 1.5, 4.5), QStringLiteral("DEBIT"), money)
                        .size(8)
                        .bold()
                        .right()
                        .when([](const ReportContext &ctx) { return !showsCreditTotal(ctx); }));
    kind.footer.add(Item::makeSum(col(3, 1.5, 4.5), QStringLiteral("CREDIT"), money)
                        .size(8)
                        .bold()
                        .right()
                        .blankZero()
                        .when(showsCreditTotal));
    d.groups = {account, kind};

    d.detail.heightMm = 4;
    d.detail.visibleWhen = printsItems;
    // The field is replaced by kindText, so deposits and cheques print their names and other kinds
    // their number.
    d.detail.add(Item::makeField(col(0, 0, 4), QStringLiteral("GRUPO"))
                     .size(8)
                     .cuttable()
                     .replace([](const ReportContext &ctx, const QString &) {
                         return kindText(ctx.value(QStringLiteral("GRUPO")));
                     }));
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("CHEQUE")).size(8).centre());
    d.detail.add(Item::makeField(col(2, 0, 4), QStringLiteral("DATA"), report_format::kDate).size(8).centre());
    // DEBIT and CREDIT share the value column and each is blank when zero; CREDIT is hidden for
    // cheques, so a cheque row shows only its debit.
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("DEBIT"), money).size(8).right().blankZero());
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("CREDIT"), money)
                     .size(8)
                     .right()
                     .blankZero()
                     .when([](const ReportContext &ctx) { return kindOf(ctx) != 3; }));
}
