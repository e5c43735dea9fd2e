#include "sagres/chart_files.h"

#include "records/field_format.h"
#include "sagres/record_rules.h"
#include "sagres/revenue_levels.h"
#include "sagres/run_statement.h"

#include <memory>

using namespace sagres;

namespace chart_files
{

namespace
{

using F = RecordField;

const QString kChartSolution =
    QStringLiteral("INFORME NO MODULO DIARIO/RAZAO MENU PLANO DE CONTAS");
const QString kBankSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO");

// The columns every branch of the ledger-account query returns, in this order; RAMO is the
// branch number, so that the first branch that lists an account is the one written.
QString chartColumns(const QString &table, const QString &escriturada, const QString &empresa,
                     int branch)
{
    return QStringLiteral(
               "SELECT DISTINCT %1.BALCO, %1.TITCO, %1.D_C, %2 AS ESCRITURADA, "
               "CAST(SUBSTRING(%1.BALCO FROM 1 FOR 1) AS VARCHAR(1)) AS CONTABIL, "
               "CONPLA_FUNCAO.FUNCAO, CONPLA_FUNCAO.FUNCIONAMENTO, %3 AS EMPRESA, %4 AS RAMO ")
        .arg(table, escriturada, empresa)
        .arg(branch);
}

const QString kEscriturada =
    QStringLiteral("CAST(SUBSTRING(CONPLA_KEBA.BALCO FROM 5 FOR 2) AS VARCHAR(2))");
const QString kEmpresa = QStringLiteral("CAST(CONPLA_KEBA.EMPRESA AS INTEGER)");
const QString kFuncaoJoin =
    QStringLiteral(" LEFT JOIN CONPLA_FUNCAO ON CONPLA_FUNCAO.BALCO = CONPLA_KEBA.BALCO ");
// An account has journal entries. A semi-join instead of joining the journal: the journal's
// columns are never read, so the rows after DISTINCT are the same, without multiplying
// every account by its entries. "+ 0" keeps the engine on the account index: with the
// entity index too it would read every entry of the entity for each account.
const QString kHasEntries =
    QStringLiteral(" AND EXISTS (SELECT 1 FROM CONDIA WHERE CONDIA.BALCO = CONPLA_KEBA.BALCO "
                   "AND CONDIA.EMPRESA + 0 = CONPLA_KEBA.EMPRESA)");

QString elencoSql(const RunContext &c)
{
    using namespace run_statement;
    const QString window = (c.exportChart && c.january())
                               ? QString()
                               : exportWindow(QStringLiteral("CONPLA_KEBA.DT_INSERIR"));
    const QString entity = entityCondition(c, QStringLiteral("CONPLA_KEBA.EMPRESA"));
    const QString accountsWithEntries = QStringLiteral("FROM CONPLA_KEBA") + kFuncaoJoin +
                                        QStringLiteral("WHERE NOT CONPLA_KEBA.BALCO IS NULL") +
                                        kHasEntries + window + entity;

    QString sql =
        // 1. Accounts with journal entries, under their entity.
        chartColumns(QStringLiteral("CONPLA_KEBA"), kEscriturada, kEmpresa, 1) +
        accountsWithEntries +
        // 2. The same accounts consolidated under entity 0, never posting accounts.
        QStringLiteral(" UNION ALL ") +
        chartColumns(QStringLiteral("CONPLA_KEBA"), QStringLiteral("CAST('00' AS VARCHAR(2))"),
                     QStringLiteral("CAST('0' AS INTEGER)"), 2) +
        accountsWithEntries +
        // 3. Accounts of extra-budgetary revenue lines.
        QStringLiteral(" UNION ALL ") +
        chartColumns(QStringLiteral("CONPLA_KEBA"), kEscriturada, kEmpresa, 3) +
        QStringLiteral("FROM RECDIS INNER JOIN CONPLA_KEBA ON CONPLA_KEBA.BALCO = RECDIS.BALCO "
                       "AND CONPLA_KEBA.EMPRESA = RECDIS.EMPRESA") +
        kFuncaoJoin +
        QStringLiteral("WHERE (NOT CONPLA_KEBA.BALCO IS NULL) AND (RECDIS.EXTRA='S') AND "
                       "(RECDIS.EXP_TCE='S')") +
        window + entity +
        // 4. Accounts of extra-budgetary expense lines: every such line's account, and the
        //    accounts of lines marked for export within the window and entity.
        QStringLiteral(" UNION ALL ") +
        chartColumns(QStringLiteral("CONPLA_KEBA"), kEscriturada, kEmpresa, 4) +
        QStringLiteral("FROM DESDIS INNER JOIN CONPLA_KEBA ON CONPLA_KEBA.BALCO = DESDIS.BALCO "
                       "AND CONPLA_KEBA.EMPRESA = DESDIS.EMPRESA") +
        kFuncaoJoin +
        QStringLiteral("WHERE ((NOT CONPLA_KEBA.BALCO IS NULL) AND (DESDIS.EXTRA='S')) "
                       "OR (DESDIS.EXP_TCE='S')") +
        window + entity +
        // 5. Accounts of bank accounts.
        QStringLiteral(" UNION ALL ") +
        chartColumns(QStringLiteral("CONPLA_KEBA"), kEscriturada, kEmpresa, 5) +
        QStringLiteral("FROM DESCON INNER JOIN CONPLA_KEBA ON CONPLA_KEBA.BALCO = DESCON.BALCO "
                       "AND CONPLA_KEBA.EMPRESA = DESCON.EMPRESA") +
        kFuncaoJoin + QStringLiteral("WHERE (NOT CONPLA_KEBA.BALCO IS NULL)") + window + entity +
        // 6. Accounts derived from the revenue classification of the period (no window): the
        //    run fills :CONTAS_RECEITA from the revenue procedure's rows it keeps.
        QStringLiteral(" UNION ALL ") +
        chartColumns(QStringLiteral("CONPLA_KEBA"), kEscriturada, kEmpresa, 6) +
        QStringLiteral("FROM CONPLA_KEBA") + kFuncaoJoin +
        QStringLiteral("WHERE CONPLA_KEBA.BALCO STARTING WITH '111' AND POSITION('|' || "
                       "CONPLA_KEBA.BALCO || ':' || CONPLA_KEBA.EMPRESA || '|' IN CAST("
                       ":CONTAS_RECEITA AS VARCHAR(32000))) > 0") +
        entity;
    // 7. In January, the headings of the general chart under entity 0.
    if (c.january())
        sql +=
            QStringLiteral(" UNION ALL ") +
            chartColumns(QStringLiteral("CONPLA"),
                         QStringLiteral("CAST(SUBSTRING(CONPLA.BALCO FROM 5 FOR 2) AS VARCHAR(2))"),
                         QStringLiteral("CAST('0' AS INTEGER)"), 7) +
            QStringLiteral("FROM CONPLA LEFT JOIN CONPLA_FUNCAO ON CONPLA_FUNCAO.BALCO = "
                           "CONPLA.BALCO WHERE CONPLA.BALCO LIKE '%00'");
    // An account listed by several branches is written once, from the first branch that
    // lists it. The engine keeps that row itself, so the program holds no set of the
    // accounts written, whose size would grow with the chart. Among rows of one branch,
    // the description and then the remaining columns decide, so the choice never depends
    // on the engine's sort. The branches are joined with UNION ALL: each is DISTINCT and
    // their rows differ in RAMO, so a UNION's own sort would remove nothing.
    return QStringLiteral("SELECT BALCO, TITCO, D_C, ESCRITURADA, CONTABIL, FUNCAO, "
                          "FUNCIONAMENTO, EMPRESA, RAMO FROM (SELECT U.*, ROW_NUMBER() OVER "
                          "(PARTITION BY U.BALCO, U.EMPRESA ORDER BY U.RAMO, U.FUNCAO, U.TITCO, "
                          "U.D_C, U.ESCRITURADA, U.CONTABIL) AS PRIMEIRA FROM (") +
           sql +
           // The file's order: branch, account, entity, description.
           QStringLiteral(") U) R WHERE R.PRIMEIRA = 1 ORDER BY 9, 1, 8, 6");
}

QString entityDigits(const QueryRow &row)
{
    return QStringLiteral("%1").arg(row.value(QStringLiteral("EMPRESA")).toLongLong(), 2, 10,
                                    QLatin1Char('0'));
}

int entityOf(const QueryRow &row)
{
    return row.value(QStringLiteral("EMPRESA")).toInt();
}

// The level rule, unless the row brings its own parent and level (the cash record). Three
// fields of a record read the level: the last account's is kept, so the rule runs once a row.
struct RowLevel {
    QString balco;
    int empresa = 0;
    AccountLevel level;

    AccountLevel of(const QueryRow &row)
    {
        if (row.has(QStringLiteral("PAI")))
            return {row.text(QStringLiteral("PAI")), row.text(QStringLiteral("NIVEL"))};
        const QString account = row.text(QStringLiteral("BALCO"));
        const int entity = entityOf(row);
        if (level.level.isEmpty() || account != balco || entity != empresa)
            *this = {account, entity, levelOf(account, entity)};
        return level;
    }
};

QueryRow cashRecord()
{
    return QueryRow{{QStringLiteral("BALCO"), kCashAccount},
                    {QStringLiteral("TITCO"), QStringLiteral("CAIXA SAGRES")},
                    {QStringLiteral("D_C"), QStringLiteral("D")},
                    {QStringLiteral("ESCRITURADA"), kCashAccount.mid(4, 2)},
                    {QStringLiteral("CONTABIL"), kCashAccount.left(1)},
                    {QStringLiteral("FUNCIONAMENTO"), QStringLiteral("CAIXA SAGRES")},
                    {QStringLiteral("EMPRESA"), 0},
                    {QStringLiteral("PAI"), QStringLiteral("31110100")},
                    {QStringLiteral("NIVEL"), QStringLiteral("6")}};
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

AccountLevel levelOf(const QString &balco, int empresa)
{
    AccountLevel a =
        empresa != 0 ? AccountLevel{balco + QStringLiteral("00"), QStringLiteral("6")}
                     : AccountLevel{balco.left(4) + QStringLiteral("0000"), QStringLiteral("5")};
    if (balco.mid(4, 2) == QLatin1String("00"))
        a = {balco.left(3) + QStringLiteral("00000"), QStringLiteral("4")};
    if (balco.mid(3, 3) == QLatin1String("000"))
        a = {balco.left(2) + QStringLiteral("000000"), QStringLiteral("3")};
    if (balco.mid(2, 4) == QLatin1String("0000"))
        a = {balco.left(1) + QStringLiteral("0000000"), QStringLiteral("2")};
    if (balco.mid(1, 5) == QLatin1String("00000"))
        a = {QStringLiteral("00000000"), QStringLiteral("1")};
    return a;
}

FileDeclaration elencoContas()
{
    FileDeclaration f = FileDeclaration::numbered(6, QStringLiteral("ElencoContas.txt"),
                                                  QStringLiteral("6. ELENCO CONTA CONTABIL"),
                                                  QStringLiteral("ELENCO CONTA CONTABIL"), 458);
    f.slowQuery = true;
    f.columns = {
        QStringLiteral("BALCO"),         QStringLiteral("TITCO"),    QStringLiteral("D_C"),
        QStringLiteral("ESCRITURADA"),   QStringLiteral("CONTABIL"), QStringLiteral("FUNCAO"),
        QStringLiteral("FUNCIONAMENTO"), QStringLiteral("EMPRESA"),  QStringLiteral("RAMO")};

    f.query = [](const RunContext &c) {
        SqlStatement statement = run_statement::bind(elencoSql(c), c);
        statement.computed = [c, sql = statement.sql](RowSource &tables,
                                                      ProcedureStore &procedures) {
            SqlStatement accounts = run_statement::bind(sql, c);
            accounts.params.insert(QStringLiteral("CONTAS_RECEITA"),
                                   revenue_levels::exportedAccounts(c, tables, procedures));
            return tables.open(accounts);
        };
        // The period of the revenue classification.
        statement.params.insert(QStringLiteral("DTINI"), c.periodStart);
        statement.params.insert(QStringLiteral("DTFIM"), c.periodEnd);
        return statement;
    };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        const QString balco = row.text(QStringLiteral("BALCO"));
        if (LimpaTexto(row.text(QStringLiteral("TITCO"))).size() < 5)
            run.logError(balco, QStringLiteral("TITULO DA CONTA CONTABIL INVALIDO"),
                         kChartSolution);
        if (isBlank(row.text(QStringLiteral("D_C"))))
            run.logError(balco, QStringLiteral("NATUREZA DO SALDO INVALIDO"), kChartSolution);
        // The account class must be a digit of 0 to 4; any other character is logged too,
        // and the account is still written.
        bool digit = false;
        const int accountClass = row.text(QStringLiteral("CONTABIL")).trimmed().toInt(&digit);
        if (!digit || accountClass > 4)
            run.logError(balco, QStringLiteral("NATUREZA DO SALDO INVALIDO"), kChartSolution);
        return true;
    };
    f.trailer = [](const RunContext &) { return QList<QueryRow>{cashRecord()}; };

    const auto rowLevel = std::make_shared<RowLevel>();
    const auto fromLevel = [rowLevel](auto part) {
        return [rowLevel, part](const QueryRow &row, const RunContext &) {
            return QVariant(part(rowLevel->of(row)));
        };
    };
    f.fields = {
        F::frame(),
        F::year(),
        F::ledgerAccount(QStringLiteral("BALCO"), QStringLiteral("EMPRESA")),
        F::text(QStringLiteral("TITCO"), 80),
        F::code(QStringLiteral("CODIGO"), 8).cutAllowed().computed([](const QueryRow &row, const RunContext &) {
            return QVariant(row.text(QStringLiteral("BALCO")) + entityDigits(row));
        }),
        F::text(QStringLiteral("PAI"), 120).computed(fromLevel([](const AccountLevel &a) {
            return a.parent;
        })),
        F::constant(QStringLiteral("D_C"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                const QString dc = row.text(QStringLiteral("D_C")).trimmed();
                return QVariant(dc == QLatin1String("D")   ? QStringLiteral("0")
                                : dc == QLatin1String("C") ? QStringLiteral("1")
                                                           : QStringLiteral("2"));
            }),
        F::text(QStringLiteral("FUNCIONAMENTO"), 200)
            .computed([](const QueryRow &row, const RunContext &) {
                const QString text = row.text(QStringLiteral("FUNCIONAMENTO"));
                return QVariant(isBlank(text) ? QStringLiteral("NADA DEFINIDO") : text);
            }),
        F::constant(QStringLiteral("ESCRITURADA"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(row.text(QStringLiteral("ESCRITURADA")) == QLatin1String("00")
                                    ? QStringLiteral("N")
                                    : QStringLiteral("S"));
            }),
        F::plain(QStringLiteral("CONTABIL"), 1),
        F::constant(QStringLiteral("TIPO"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(TIPO_CONTA_CONTABIL(row.text(QStringLiteral("BALCO"))));
            }),
        F::plain(QStringLiteral("PAI14"), 14).computed(fromLevel([](const AccountLevel &a) {
            return CompletaZerosDireita(14, a.parent);
        })),
        F::code(QStringLiteral("NIVEL"), 2).computed(fromLevel([](const AccountLevel &a) {
            return a.level;
        })),
        F::frame(),
    };
    return f;
}

FileDeclaration cadastroContas()
{
    FileDeclaration f = FileDeclaration::numbered(
        7, QStringLiteral("CadastroContas.txt"), QStringLiteral("7. CADASTRO DE CONTA BANCÁRIA"),
        QStringLiteral("CADASTRO DE CONTA BANCARIA"), 108);
    f.columns = {QStringLiteral("CONTA"),  QStringLiteral("BANCO"),  QStringLiteral("AGENCIA"),
                 QStringLiteral("RECUR"),  QStringLiteral("BALCO"),  QStringLiteral("EMPRESA"),
                 QStringLiteral("CONTAC"), QStringLiteral("CLASSPI")};
    f.query = [](const RunContext &c) {
        // Cash accounts (3111...) are never bank accounts of the court's register.
        QString sql = QStringLiteral(
            "SELECT DESCON.CONTA, DESCON.BANCO, DESCON.AGENCIA, DESCON.RECUR, DESCON.BALCO, "
            "DESCON.EMPRESA, DESCON.CONTAC, DESCON.CLASSPI FROM DESCON "
            "WHERE DESCON.BALCO NOT LIKE '3111%'");
        sql += run_statement::windowAfterJanuary(c, QStringLiteral("DESCON.DT_INSERIR"));
        sql +=
            run_statement::entityCondition(c, QStringLiteral("DESCON.EMPRESA")) +
            QStringLiteral(" ORDER BY DESCON.EMPRESA, DESCON.CONTA, DESCON.BANCO, DESCON.AGENCIA");
        return run_statement::bind(sql, c);
    };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        const QString conta = row.text(QStringLiteral("CONTA"));
        const auto log = [&](const char *erro) {
            run.logError(conta, QString::fromUtf8(erro), kBankSolution);
        };
        const QString bank = SoDigitos(row.text(QStringLiteral("BANCO")));
        if (!bank.isEmpty() && bank.toLongLong() == 0)
            log("NUMERO DO BANCO INVALIDO");
        if (isBlank(row.text(QStringLiteral("AGENCIA"))))
            log("NUMERO DA AGENCIA INVALIDO");
        const QString title = row.text(QStringLiteral("RECUR")).trimmed();
        if (title.isEmpty())
            log("TITULO DA CONTA INVALIDO");
        if (title.size() < 5)
            log("TITULO DA CONTA INVALIDO");
        if (isBlank(row.text(QStringLiteral("CLASSPI"))))
            log("CLASSIF. PI NÃO INFORMADA");
        return true;
    };
    f.fields = {
        F::frame(),
        record_rules::bankAccountNumber(),
        F::code(QStringLiteral("BANCO"), 3),
        F::code(QStringLiteral("AGENCIA"), 6),
        F::text(QStringLiteral("RECUR"), 60),
        F::ledgerAccount(QStringLiteral("BALCO"), QStringLiteral("EMPRESA")),
        record_rules::bankAccountClass(),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    return {elencoContas(), cadastroContas()};
}

} // namespace chart_files
