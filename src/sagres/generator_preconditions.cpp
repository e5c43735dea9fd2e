#include "sagres/generator_preconditions.h"

#include "core/product_paths.h"
#include "database/court_table.h"
#include "database/database.h"
#include "sagres/generator_view.h"


namespace
{

using messages::Box;
using messages::Buttons;
using messages::Icon;

const QString kAttention = QStringLiteral("Atenção");
const QString kConfirmation = QStringLiteral("Confirmação");

// The units in use in the year, as each check and the analysis list them: (a) units of the
// budget lines of an entity, then (b) the previous units of commitments whose unit exists
// and whose line has an entity and (c) the previous units of the restos a pagar still
// unpaid at the start of the year. %1 is the select list of a part over T (TABUNIDADE),
// D (DESDIS), E (TABEMPRESA) and, in parts b and c, P (DESPES); %2 further joins; %3 a
// further condition of parts b and c. Part c takes one parameter, 1 January of the year.
QString unitsOfBudgetLines(const QString &columns, const QString &joins)
{
    return QStringLiteral("SELECT %1 FROM TABUNIDADE T"
                          " INNER JOIN DESDIS D ON D.CODLO = T.CODLO"
                          " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA%2"
                          " WHERE D.EXTRA = 'N' AND T.CODLO <> ''")
        .arg(columns, joins);
}

QString unitsOfCommitments(const QString &columns, const QString &joins,
                           const QString &condition = QString())
{
    return QStringLiteral(
               "SELECT %1 FROM DESPES P"
               " INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT"
               " INNER JOIN DESDIS D ON D.FICHA = P.FICHA"
               " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA%2"
               " WHERE P.CODLO_ANT <> ''%3"
               " UNION "
               "SELECT %1 FROM CALCULA_APAGAR(CAST(? AS DATE)) C"
               " INNER JOIN DESDIS D ON D.FICHA = C.FICHA"
               " INNER JOIN DESPES P ON P.PKEMP = C.PKEMP"
               " INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT"
               " LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA%2"
               " WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT <> ''%3")
        .arg(columns, joins, condition);
}

QString unitsInUse(const QString &columns, const QString &joins = QString())
{
    return unitsOfBudgetLines(columns, joins) + QStringLiteral(" UNION ") +
           unitsOfCommitments(columns, joins);
}

// The unit's manager: the agent of TCEPI_GESTOR whose unit is the unit's court code. The
// code is compared as text, so that a manager row with an empty or odd unit cannot end
// the check with a conversion error.
const QString kManagerJoins = QStringLiteral(
    " LEFT JOIN TCEPI_GESTOR G ON TRIM(G.UNIDADE) = CAST(T.CODAUDESP AS VARCHAR(11))"
    " LEFT JOIN TCEPI_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG");
const QString kManagerCpf =
    QStringLiteral("CAST(SUBSTRING(COALESCE(A.CPF, '') FROM 1 FOR 15) AS VARCHAR(15))");

QString stopText(const char *what, const char *menu)
{
    return QStringLiteral("Não foi Encontrado Nenhum %1 Cadastro, Cadastre-os antes de "
                          "Continuar!\rAcesse o Menu \"Cadastros Auxiliares\" > \"%2\"")
        .arg(QString::fromUtf8(what), QString::fromUtf8(menu));
}

void stop(GeneratorView &view, const QString &text)
{
    view.showBox(Box{GeneratorPreconditions::kStopCaption, text, Icon::Warning, Buttons::Ok});
}

void plain(GeneratorView &view, const QString &text)
{
    view.showBox(Box{messages::kAppTitle, text, Icon::None, Buttons::Ok});
}

// A confirmation with "Sim" and "Não": true when the user chose to stop. A question closed
// without an answer (a termination signal ends its loop: the box has no "Cancelar") and a
// program that is ending stop as well.
bool asksToStop(GeneratorView &view, const QString &text, const QString &caption = kConfirmation,
                Icon icon = Icon::Question)
{
    const int answer = view.showBox(Box{caption, text, icon, Buttons::YesNo});
    return answer == messages::mrYes || answer == messages::mrCancel ||
           answer == messages::mrNone || view.abortRequested();
}

// A question in the middle of the checks: true when the user goes on, with the wait window,
// which the box hid, shown again for the checks left.
bool goesOn(GeneratorView &view, const QString &text, const QString &caption = kConfirmation,
            Icon icon = Icon::Question)
{
    if (asksToStop(view, text, caption, icon))
        return false;
    view.showWait();
    return true;
}

// Closes the wait window however the analysis ends.
struct WaitWindow {
    GeneratorView &view;
    explicit WaitWindow(GeneratorView &v) : view(v) { view.showWait(); }
    ~WaitWindow() { view.closeWait(); }
};

} // namespace

GeneratorPreconditions::GeneratorPreconditions(DbConnection &connection)
    : m_connection(connection)
{
}

int GeneratorPreconditions::count(const QString &sql, const QVariantList &params)
{
    return m_connection.scalar(sql, params).toInt();
}

ReportData GeneratorPreconditions::fetch(const QString &sql, const QVariantList &params)
{
    DbQuery query(m_connection, sql);
    query.setParams(params);
    query.open();
    ReportData data(query.columnNames());
    const int columns = query.columnCount();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        data.addRow(row);
    }
    query.close();
    return data;
}

precondition_reports::Client GeneratorPreconditions::client(int year)
{
    return ErrorReport::Client::read(m_connection, QString::number(year));
}

bool GeneratorPreconditions::check(const RunContext &context, GeneratorView &view)
{
    // 5: in January, budget units shared by several entities or managers.
    if (context.january()) {
        const bool found = UNIDADE_ORCAMENTARIA_DUPLICADA(context.periodStart.year(), view);
        if (found && asksToStop(view, QStringLiteral("Foi Encontrado Problemas com as Unidades "
                                                     "Orçamentárias!, Deseja Interromper a "
                                                     "Exportação?")))
            return false;
    }
    // 6 to 16 read the year (on a large one the journal's last date alone is a while) under
    // the wait window, which also clears the place of the box answered just before; a check
    // that asks and goes on shows it again for the checks left.
    const WaitWindow wait(view);
    // 6 to 8: the registers the court's files need.
    struct Register {
        const char *table, *what, *menu;
    };
    for (const Register &r :
         {Register{"TCEPI_AGENTEPOLITICO", "Agente Político", "Cadastro de Agentes Políticos"},
          Register{"TCEPI_ORDENADOR", "Ordenador de Despesa",
                   "Cadastro de Ordenadores de Despesas"},
          Register{"TCEPI_GESTOR", "Gestor", "Cadastro de Gestores"}}) {
        if (count(QStringLiteral("SELECT COUNT(*) TOT FROM %1").arg(QLatin1String(r.table))) == 0) {
            stop(view, stopText(r.what, r.menu));
            return false;
        }
    }
    return unitsRelated(context, view) && statistics(context, view) &&
           subElementTable(context, view) &&
           categoriesRelated(view) && paymentsAllocated(context, view) &&
           singleCheques(context, view) && journalUpToDate(context, view) &&
           restosOfTheYear(context, view);
}

// 9: every unit in use has its court code. One query over the units in use, however many
// there are (no list of codes pasted into the text).
bool GeneratorPreconditions::unitsRelated(const RunContext &context, GeneratorView &view)
{
    const QString sql =
        QStringLiteral("SELECT COUNT(*) TOT FROM TABUNIDADE U INNER JOIN (%1) L ON L.CODLO = U.CODLO"
                       " WHERE U.CODAUDESP IS NULL")
            .arg(unitsInUse(QStringLiteral("DISTINCT T.CODLO")));
    if (count(sql, {QDate(context.periodEnd.year(), 1, 1)}) == 0)
        return true;
    stop(view, QStringLiteral("O Relacionamento de Undiades Orçamentárias Não Está Completo!\r"
                              "Acesse o Menu \"Relacionamento das Tabelas\" > \"Relacionamento "
                              "das Unidades Orçamentárias (KEBA - SAGRES)\""));
    return false;
}

// 10: the month's statistics (a stored 0 counts; no row or a null does not).
bool GeneratorPreconditions::statistics(const RunContext &context, GeneratorView &view)
{
    const QString referencia = context.periodStart.toString(QStringLiteral("MM/yyyy"));
    const QVariant campo = m_connection.scalar(
        QStringLiteral("SELECT CAMPO_01 FROM TCEPI_ESTATISTICA WHERE REFERENCIA = ?"), {referencia});
    if (!campo.isNull() && !campo.toString().isEmpty())
        return true;
    stop(view, QStringLiteral("Algumas informações devem ser preenchidas no Cadastro de "
                              "Estatísticas, Corrija antes de Continuar!\rAcesse o Menu "
                              "\"Cadastros Auxiliares\" > \"Cadastro de Estatísticas do "
                              "Município por Referência (MES/ANO)\""));
    return false;
}

// 11: the court's sub-element table in the product's table folder (its name in any letter
// case, as the folder came from a Windows installation).
bool GeneratorPreconditions::subElementTable(const RunContext &context, GeneratorView &view)
{
    QString folder = m_tablesFolder.isEmpty() ? context.tableFolder : m_tablesFolder;
    if (folder.isEmpty()) {
        try {
            folder = CourtTable::tableFolder();
        } catch (const std::exception &) {
            folder.clear(); // no product configuration: the table is not there
        }
    }
    if (!folder.isEmpty() && CourtTable::exists(localPath(folder), CourtTable::kSubElementsFile))
        return true;
    stop(view, QStringLiteral("Para essa versão do Sagres é necessário um arquivo de parâmetros "
                              "que não foi encontrado!\rAtualize o sistema baixando o módulo: "
                              "\"KEBA - Auxiliares (Tabdef)\""));
    return false;
}

// 12: economic categories in use without a court code (a warning). The empty mask of the
// relation (" . .  .  .") holds no code either.
bool GeneratorPreconditions::categoriesRelated(GeneratorView &view)
{
    const QString part = QStringLiteral(
        "SELECT DISTINCT T.CATEC, T.ELEMENTO, T.DESDOBRO, T.NOME, T.COD_TCE FROM TABCATEC T"
        " INNER JOIN DESPES P ON P.%1 = T.CATEC"
        " WHERE T.COD_TCE IS NULL OR TRIM(REPLACE(T.COD_TCE, '.', '')) = ''");
    const QString sql = part.arg(QLatin1String("CATEC")) + QStringLiteral(" UNION ") +
                        part.arg(QLatin1String("CATEC_ANT")) + QStringLiteral(" ORDER BY 1, 2");
    DbQuery q(m_connection, sql);
    q.open();
    const bool any = q.next();
    q.close();
    if (!any)
        return true;
    return goesOn(view, QStringLiteral("Para essa versão do Sagres é extramente recomendável "
                                       "\rque seja feito o ralacionamento das categorias "
                                       "econômicas,\rpara isso acesse nesse módulo o menu "
                                       "\"Relacionamento das Tabelas\" \rsub item "
                                       "\"Relacionamento das Categorias Econômicas\"\r\r"
                                       "Deseja interromper a Geração dos Arquivos?"));
}

// 13: payment orders of the month not allocated to commitments: an order without any
// allocation, or with an allocation that has no id.
bool GeneratorPreconditions::paymentsAllocated(const RunContext &context, GeneratorView &view)
{
    const int found = count(
        QStringLiteral("SELECT COUNT(*) FROM ORDPAG O"
                       " LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG = O.ORDPG"
                       " WHERE RP.ID IS NULL AND O.COMP = 'S' AND O.DTPAG >= ? AND O.DTPAG <= ?"),
        {context.periodStart, context.periodEnd});
    if (found == 0)
        return true;
    stop(view, QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r"
                              "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de "
                              "pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""));
    return false;
}

ReportData GeneratorPreconditions::cheques(const RunContext &context)
{
    QString sql = QStringLiteral(
        "SELECT C.CODLO, A.ORDPG, A.EMPRESA, A.NEMPG, A.NUMSUB,"
        " EXTRACT(YEAR FROM A.DTLAN) AS \"EXTRACT\", COUNT(*) AS \"COUNT\""
        " FROM RATEIO_PAGAMENTO A"
        " INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
        " INNER JOIN DESFOR D ON D.CODIF = B.CODIF"
        " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
        " INNER JOIN VINCODIGO G ON G.VINGRUPO = B.VINGRUPO AND G.VINCODIGO = B.VINCODIGO"
        " WHERE (A.DTLAN >= ? AND A.DTLAN <= ?) AND (B.VADEM > 0) AND (A.CHEQN <> 'DESCONTO')"
        // An account number kept by several entities counts each payment once.
        " AND EXISTS (SELECT 1 FROM DESCON E WHERE E.CONTA = A.CONTA)");
    QVariantList params{context.periodStart, context.periodEnd};
    if (!context.consolidated) {
        sql += QStringLiteral(" AND (A.EMPRESA = ?)");
        params.append(context.entity);
    }
    sql += QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6 HAVING COUNT(*) > 1");
    return fetch(sql, params);
}

// 14: orders paid with several cheques or accounts (a warning with its report).
bool GeneratorPreconditions::singleCheques(const RunContext &context, GeneratorView &view)
{
    const ReportData rows = cheques(context);
    if (rows.rowCount() == 0)
        return true;
    plain(view, QStringLiteral("Reveja os pagamentos efetuado com vários cheque ou várias \r"
                               "contas numa mesma ordem de pagamento. Faça uma parcela para \r"
                               "cada cheque e/ou conta individualmente.\r\rA seguir será "
                               "demostrado um relatório com as Ordens de pagamentos que \r"
                               "estão nessa situação"));
    view.showReport(precondition_reports::cheques(rows));
    return goesOn(view, QStringLiteral("Deseja interromper a exportação dos Arquivos ?"),
                  kAttention, Icon::Information);
}

// 15: the journal reaches the month (months compared; one fiscal year per database).
bool GeneratorPreconditions::journalUpToDate(const RunContext &context, GeneratorView &view)
{
    const QVariant last =
        m_connection.scalar(QStringLiteral("SELECT MAX(DATAE) AS \"DATA\" FROM CONDIA"));
    const QDate date = last.toDate();
    if (!last.isNull() && date.isValid() && date.month() >= context.periodEnd.month())
        return true;
    plain(view, QStringLiteral("A data final informada para geração dos arquivos é maior que a "
                               "ultima data encontrada nos\rlançamentos do Diário [KEBA], esses "
                               "arquivos só poderão ser gerados no período informado após\r"
                               "efetuar os lançamentos de rotina para o mesmo período!"));
    return false;
}

ReportData GeneratorPreconditions::restos()
{
    return fetch(QStringLiteral(
        "SELECT D.EMPRESA, A.NEMPG, A.DATAE, A.VADEM, A.ANO_RESTO FROM DESPES A"
        " INNER JOIN DESDIS D ON D.FICHA = A.FICHA"
        " WHERE D.BALCO LIKE '3211%' AND EXTRACT(YEAR FROM A.DATAE) = (SELECT FIRST 1 MEXER FROM "
        "CADCLI) AND A.VADEM > 0 ORDER BY D.EMPRESA, A.NEMPG"));
}

// 16: restos a pagar dated in the fiscal year (a warning with its report).
bool GeneratorPreconditions::restosOfTheYear(const RunContext &context, GeneratorView &view)
{
    const ReportData rows = restos();
    if (rows.rowCount() == 0)
        return true;
    plain(view, QStringLiteral("Existem Restos à Pagar com Data do Empenho Dentro do Exercício "
                               "Atual!\rSerá Necessário Corrigir Essas Informações Antes de "
                               "Continuar\r\rSerá Exibido a Seguir uma Lista com Todos Esses "
                               "Empenhos Relacionados\rNão é Recomendado Continuar Sem Corrigir "
                               "Esse Problema!"));
    view.showReport(precondition_reports::restos(rows, client(context.periodStart.year())));
    return !asksToStop(view, QStringLiteral("Foi Encontrado Problemas nos Restos à Pagar!, Deseja "
                                            "Interromper a Exportação?"));
}

ReportData GeneratorPreconditions::unidades(int year)
{
    const QString columns =
        QStringLiteral("T.CODLO, T.CODAUDESP AS UNIDADE,"
                       " CAST(SUBSTRING(T.NOME FROM 1 FOR 60) AS VARCHAR(60)) AS NOME, %1 AS CPF,"
                       " D.EMPRESA AS CODAUDESP")
            .arg(kManagerCpf);
    return fetch(unitsInUse(columns, kManagerJoins) + QStringLiteral(" ORDER BY 1"),
                 {QDate(year, 1, 1)});
}

ReportData GeneratorPreconditions::unidadesRel(int year)
{
    const QString unitColumns =
        QStringLiteral("T.CODLO, T.CODAUDESP AS UNIDADE, %1 AS EMPENHO, %2 AS DATA,"
                       " D.EMPRESA AS ENTIDADE, E.NOME AS NOME_ENTIDADE, ") +
        kManagerCpf + QStringLiteral(" AS CPF");
    // The units of budget lines, each with commitment 0 on 1 January; then the
    // commitments of a unit made in another entity than the unit's first one (by number).
    const QString lines = unitsOfBudgetLines(
        unitColumns.arg(QStringLiteral("0"), QStringLiteral("CAST(? AS TIMESTAMP)")),
        kManagerJoins);
    const QString otherEntity = QStringLiteral(
        " AND D.EMPRESA <> (SELECT FIRST 1 D2.EMPRESA FROM DESDIS D2"
        " INNER JOIN TABEMPRESA E2 ON E2.EMPRESA = D2.EMPRESA"
        " WHERE D2.CODLO = P.CODLO_ANT ORDER BY D2.EMPRESA)");
    const QString commitments = unitsOfCommitments(
        unitColumns.arg(QStringLiteral("P.NEMPG"), QStringLiteral("P.DATAE")), kManagerJoins,
        otherEntity);
    const QDate first(year, 1, 1);
    ReportData rows = fetch(lines + QStringLiteral(" UNION ") + commitments +
                                QStringLiteral(" ORDER BY 1, 3"),
                            {QDateTime(first, QTime(0, 0)), first});
    ReportData withAcao(rows.fields() + QStringList{QStringLiteral("ACAO")});
    for (int i = 0; i < rows.rowCount(); ++i) {
        QVariantMap row;
        for (const QString &field : rows.fields())
            row.insert(field, rows.value(i, field));
        row.insert(QStringLiteral("ACAO"), rows.value(i, QStringLiteral("EMPENHO")).toLongLong() <= 0
                                               ? QStringLiteral("OK")
                                               : QStringLiteral("CORRIJIR"));
        withAcao.addRow(row);
    }
    return withAcao;
}

ReportData GeneratorPreconditions::fichas()
{
    return fetch(QStringLiteral(
        "SELECT DISTINCT T.CODAUDESP AS SAGRE, T.CODLO, E.EMPRESA, D.FICHA,"
        " CAST(SUBSTRING(T.NOME FROM 1 FOR 60) AS VARCHAR(60)) AS ENTIDADE"
        " FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO"
        " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA"
        " WHERE D.EXTRA = 'N' ORDER BY T.CODLO, E.EMPRESA, D.FICHA"));
}

QSet<QString> GeneratorPreconditions::conflictingUnits(const ReportData &unidades)
{
    QSet<QString> units;
    const QString codlo = QStringLiteral("CODLO");
    for (int i = 1; i < unidades.rowCount(); ++i) {
        const QString code = unidades.value(i, codlo).toString();
        if (code == unidades.value(i - 1, codlo).toString())
            units.insert(code.toUpper());
    }
    return units;
}

ReportData GeneratorPreconditions::onlyUnits(const ReportData &rows, const QSet<QString> &units)
{
    ReportData kept(rows.fields());
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (!units.contains(rows.value(i, QStringLiteral("CODLO")).toString().toUpper()))
            continue;
        QVariantList values;
        for (const QString &field : rows.fields())
            values.append(rows.value(i, field));
        kept.addRow(values);
    }
    return kept;
}

GeneratorPreconditions::UnitAnalysis GeneratorPreconditions::analyseUnits(int year)
{
    UnitAnalysis analysis;
    const QSet<QString> units = conflictingUnits(unidades(year));
    if (units.isEmpty())
        return analysis;
    analysis.units = onlyUnits(unidadesRel(year), units);
    if (analysis.units.rowCount() == 0)
        return analysis;
    analysis.fichas = onlyUnits(fichas(), units);
    analysis.client = client(year);
    return analysis;
}

bool GeneratorPreconditions::showUnitAnalysis(const UnitAnalysis &analysis, GeneratorView &view)
{
    if (analysis.units.rowCount() == 0)
        return false;
    plain(view, QStringLiteral("Existem Unidade Orçamentárias Duplicadas,\rVerifique os Restos à "
                               "Pagar que possam estar Em Entidade Diferentes com a Mesma Undiade "
                               "Orçamentária,\rVerifique Também se não Existema Mais de Um Agente "
                               "Político Cadastra para a Mesma Unidade Orçamentária,\rVerifique se "
                               "a mesma unidade orçamentária não consta em mais de uma entidade!"));
    view.showReport(precondition_reports::unidade(analysis.units, analysis.client));
    view.showReport(precondition_reports::ficha(analysis.fichas, analysis.client));
    return true;
}

bool GeneratorPreconditions::UNIDADE_ORCAMENTARIA_DUPLICADA(int year, GeneratorView &view)
{
    UnitAnalysis analysis;
    {
        WaitWindow wait(view);
        analysis = analyseUnits(year);
    }
    return showUnitAnalysis(analysis, view);
}

ReportData GeneratorPreconditions::erros(int year)
{
    // Restos whose previous unit is no code of TABUNIDADE (NOT EXISTS: a unit without a
    // code cannot hide every row, as NOT IN over a null would).
    const ReportData found = fetch(
        QStringLiteral("SELECT DISTINCT D.EMPRESA, P.NEMPG, P.CODLO_ANT"
                       " FROM CALCULA_APAGAR(CAST(? AS DATE)) C"
                       " INNER JOIN DESDIS D ON D.FICHA = C.FICHA"
                       " INNER JOIN DESPES P ON P.PKEMP = C.PKEMP"
                       " WHERE P.CODLO_ANT IS NOT NULL AND NOT EXISTS (SELECT 1 FROM TABUNIDADE T"
                       " WHERE T.CODLO = P.CODLO_ANT) ORDER BY 1, 2"),
        {QDate(year, 1, 1)});
    ReportData rows({QStringLiteral("EMPRESA"), QStringLiteral("TIPO"), QStringLiteral("CHAVE"),
                     QStringLiteral("VALOR"), QStringLiteral("ERRO"), QStringLiteral("SOLUCAO")});
    for (int i = 0; i < found.rowCount(); ++i)
        rows.addRow(QVariantList{
            found.value(i, QStringLiteral("EMPRESA")), QStringLiteral("EMPENHO"),
            found.value(i, QStringLiteral("NEMPG")).toString(),
            found.value(i, QStringLiteral("CODLO_ANT")).toString(),
            QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"),
            QStringLiteral("ALTERE O EMPENHO DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE")});
    return rows;
}

void GeneratorPreconditions::verify(int year, GeneratorView &view)
{
    // Everything is read under one wait window, before the first report or box: none of
    // them leaves work to do without it.
    ReportData rows;
    precondition_reports::Client header;
    UnitAnalysis analysis;
    {
        WaitWindow wait(view);
        rows = erros(year);
        if (rows.rowCount() > 0)
            header = client(year);
        analysis = analyseUnits(year);
    }
    if (rows.rowCount() > 0)
        view.showReport(precondition_reports::erro(rows, header));
    if (!showUnitAnalysis(analysis, view))
        plain(view, kNoUnitProblem);
}
