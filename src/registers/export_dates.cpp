/*
 * Sets and shows the export date DT_INSERIR of the program, action and unit registers, and defines
 * the grids of the accounting and bank accounts. info() is the one place that gives each
 * register's messages, table, key column and lookup query. acerta(), lookupSql() and buscaParam()
 * build their SQL from it. meses() and primeiroDia() give the month texts and turn one back into a
 * date.
 */
#include "registers/export_dates.h"

#include "database/database.h"
#include "database/db_transaction.h"
#include "database/record_view.h"

#include <QRegularExpression>

namespace export_dates
{
using Editor = RelationColumn::Editor;

CadastroInfo info(Cadastro cadastro)
{
    // Unidade breaks out to the return after the switch, so any value not listed here also gets
    // the unit's texts.
    switch (cadastro) {
    case Cadastro::Programa:
        // DT_INSERIR qualified: the plan's programs may carry a column of that name too.
        return {QStringLiteral("Digite um Programa Antes de Executar ..."),
                QStringLiteral("Programa Não Encontrada, Verifique a Existencia dessa Conta"),
                QStringLiteral("TABPROGRAMA"),
                QStringLiteral("PROGRAMA"),
                QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS, A.DT_INSERIR "
                               "FROM TABPROGRAMA A LEFT JOIN PPATABPROGRAMAS B ON B.PROGRAMA = "
                               "A.PROGRAMA"),
                QStringLiteral("A.PROGRAMA"),
                QStringLiteral("PROGRAMA")};
    case Cadastro::Acao:
        return {QStringLiteral("Digite uma Ação Antes de Executar ..."),
                QStringLiteral("Ação Não Encontrada, Verifique a Existencia dessa Conta"),
                QStringLiteral("TABPROJATIV"),
                QStringLiteral("PROJATIV"),
                QStringLiteral("SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME, "
                               "TABPROJATIV.DT_INSERIR FROM TABPROJATIV"),
                QStringLiteral("TABPROJATIV.PROJATIV"),
                QStringLiteral("PROJATIV")};
    case Cadastro::Unidade:
        break;
    }
    // DISTINCT keeps one row per unit when the LEFT JOIN finds several DESORC rows for it.
    return {QStringLiteral("Digite uma Unidade Antes de Executar ..."),
            QStringLiteral("Unidade Orçamentária Não Encontrada, Verifique a Existencia dessa "
                           "Unidade"),
            QStringLiteral("TABUNIDADE"),
            QStringLiteral("CODLO"),
            QStringLiteral("SELECT DISTINCT TABUNIDADE.CODLO AS CODLO, TABUNIDADE.NOME, "
                           "TABUNIDADE.DT_INSERIR FROM TABUNIDADE LEFT JOIN DESORC ON "
                           "DESORC.CODLO = TABUNIDADE.CODLO"),
            QStringLiteral("TABUNIDADE.CODLO"),
            QStringLiteral("CODLO")};
}

QStringList meses(const QString &ano)
{
    QStringList out;
    // For ano " AAAA " this gives "01.AAAA" through "12.AAAA". The year is only trimmed, never
    // checked.
    for (int m = 1; m <= 12; ++m)
        out << QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(ano.trimmed());
    return out;
}

QDate primeiroDia(const QString &mes)
{
    // Accepts a month of one or two digits, then "." or "/", then a four-digit year, with spaces
    // allowed around it.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})[./](\\d{4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(mes);
    if (!match.hasMatch())
        return {};
    // Group 2 is the year and group 1 the month. A month outside 1 to 12 still matches but gives
    // an invalid date, just as a text that does not match does.
    return QDate(match.captured(2).toInt(), match.captured(1).toInt(), 1);
}

Resultado acerta(DbConnection &connection, Cadastro cadastro, const QString &codigo,
                 const QDate &data)
{
    const CadastroInfo i = info(cadastro);
    // Longer than any code: it cannot name one (and would not fit the parameter).
    if (codigo.size() > kMaxTexto)
        return Resultado::NaoEncontrado;
    // Only the column and table names from info() go into the text, and the typed code is always a
    // parameter. The cast fixes the parameter's type and length for both statements.
    const QString where = QStringLiteral(" WHERE %1 = CAST(? AS VARCHAR(%2))")
                              .arg(i.keyColumn)
                              .arg(kMaxTexto);
    // One transaction, committed by the connection: a connection lost while the commit ran
    // is then told as a change that may be stored (DbError::commitOutcomeUnknown).
    DbTransaction transaction(connection, DbTransaction::Policy::Own);
    // The count comes first, so a missing code returns before any update or commit is run.
    const QVariant found = connection.scalar(
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(i.table) + where, {codigo});
    if (found.toInt() == 0)
        return Resultado::NaoEncontrado;
    // The date is bound first because its placeholder comes before the WHERE one.
    connection.execute(
        QStringLiteral("UPDATE %1 SET DT_INSERIR = ?").arg(i.table) + where, {data, codigo});
    // Reached only after both statements succeed. An exception from scalar() or execute() passes
    // out before the commit.
    transaction.commit();
    return Resultado::Alterado;
}

QString lookupSql(Cadastro cadastro, bool comBusca)
{
    const CadastroInfo i = info(cadastro);
    if (!comBusca)
        return i.lookupSql;
    // The parameter is two characters longer than kMaxTexto to hold the two '%' that buscaParam()
    // adds. The column is upper-cased by the database and the text by buscaParam().
    return i.lookupSql + QStringLiteral(" WHERE UPPER(%1) LIKE CAST(:BUSCA AS VARCHAR(%2))")
                             .arg(i.lookupColumn)
                             .arg(kMaxTexto + 2);
}

QString buscaParam(const QString &texto)
{
    // "ab" becomes "%AB%". The text is cut to kMaxTexto before the '%' are added, so the result
    // always fits the cast in lookupSql().
    return QLatin1Char('%') + texto.left(kMaxTexto).toUpper() + QLatin1Char('%');
}

RelationDefinition contasContabeis()
{
    RelationDefinition s;
    s.objectName = QStringLiteral("frmContaContabilPI");
    s.caption = QStringLiteral("Acerta Elenco Contábil para Exportar para o  SAGRES");
    s.title = QStringLiteral("Elenco de Conta Contábil ");
    s.datasetName = QStringLiteral("cdsConta");
    s.gridName = QStringLiteral("wwDBGrid1");
    s.table = QStringLiteral("CONPLA_KEBA");
    s.query = QStringLiteral("SELECT DISTINCT CONPLA_KEBA.EMPRESA, CONPLA_KEBA.BALCO, "
                             "CONPLA_KEBA.TITCO, CONPLA_KEBA.D_C, CONPLA_KEBA.DT_INSERIR "
                             "FROM CONPLA_KEBA ORDER BY 2, 1");
    // The shown account is BALCO followed by EMPRESA padded to two digits: BALCO "1111" with
    // EMPRESA 3 gives "111103". An EMPRESA above 99 keeps all of its digits.
    auto conta = [](const RecordView &row) -> QVariant {
        return row.value(QStringLiteral("BALCO")).toString() +
               QStringLiteral("%1").arg(row.value(QStringLiteral("EMPRESA")).toInt(), 2, 10,
                                        QLatin1Char('0'));
    };
    // EMPRESA and BALCO together are the row's key. CONTA is not read from the query but computed
    // for each row by the lambda above.
    s.fields = {FieldDef(QStringLiteral("EMPRESA"), FieldType::Integer).asKey().asRequired(),
                FieldDef(QStringLiteral("BALCO"), FieldType::String, 8).asKey().asRequired(),
                FieldDef(QStringLiteral("TITCO"), FieldType::String, 50),
                FieldDef(QStringLiteral("D_C"), FieldType::String, 1),
                FieldDef(QStringLiteral("DT_INSERIR"), FieldType::Date),
                FieldDef(QStringLiteral("CONTA"), FieldType::String, 18).calculatedBy(conta)};
    // Only the date column is given an editor. CONTA has neither an editor nor a width because it
    // is computed.
    s.columns = {{QStringLiteral("DT_INSERIR"), QStringLiteral("DATA"), Editor::Date},
                 {QStringLiteral("CONTA"), QStringLiteral("CONTA")},
                 {QStringLiteral("TITCO"), QStringLiteral("TITCO"), Editor::Text, 50},
                 {QStringLiteral("D_C"), QStringLiteral("D_C"), Editor::Text, 1}};
    s.codeField = QStringLiteral("DT_INSERIR");
    s.redWhenCurrent = false;
    s.savedMessage = QStringLiteral("Informações Salvas Com Sucesso!");
    s.helpTopic = QStringLiteral("::/IDH_Topic2290.htm");
    return s;
}

QString contasCorrentesSql(bool umaEmpresa)
{
    // CONTAINING matches the typed text anywhere in C.CONTA, ignoring case. The company filter is
    // added only when asked, and ORDER BY is always appended last so it follows the whole WHERE
    // clause.
    return QStringLiteral("SELECT C.BANCO, C.AGENCIA, C.CONTA, C.BALCO, C.RECUR, C.DT_INSERIR, "
                          "C.EMPRESA, E.NOME FROM DESCON C INNER JOIN TABEMPRESA E ON "
                          "E.EMPRESA = C.EMPRESA WHERE C.CONTA CONTAINING CAST(:CONTA AS VARCHAR(60))") +
           (umaEmpresa ? QStringLiteral(" AND C.EMPRESA = :EMPRESA") : QString()) +
           QStringLiteral(" ORDER BY C.CONTA");
}

RelationDefinition contasCorrentes()
{
    RelationDefinition s;
    s.objectName = QStringLiteral("frmContaCorrentePI");
    s.caption = QStringLiteral("Acerta Conta Corrente para Exportar para o  SAGRES");
    s.title = QStringLiteral("Relação de Contas Corrente");
    s.datasetName = QStringLiteral("cdsConta");
    s.gridName = QStringLiteral("wwDBGrid1");
    s.table = QStringLiteral("DESCON");
    // The grid's query is the form without the company filter, but it still has the :CONTA
    // parameter to be bound when it is opened.
    s.query = contasCorrentesSql(false);
    // CONTA and EMPRESA form the key. DT_INSERIR is the only field that is neither key nor
    // display-only. NOME comes from TABEMPRESA through the join.
    s.fields = {FieldDef(QStringLiteral("BANCO"), FieldType::String, 3).asDisplayOnly(),
                FieldDef(QStringLiteral("AGENCIA"), FieldType::String, 6).asDisplayOnly(),
                FieldDef(QStringLiteral("CONTA"), FieldType::String, 12).asKey().asRequired(),
                FieldDef(QStringLiteral("BALCO"), FieldType::String, 8).asDisplayOnly(),
                FieldDef(QStringLiteral("RECUR"), FieldType::String, 16).asDisplayOnly(),
                FieldDef(QStringLiteral("DT_INSERIR"), FieldType::Date),
                FieldDef(QStringLiteral("EMPRESA"), FieldType::Integer).asKey().asRequired(),
                FieldDef(QStringLiteral("NOME"), FieldType::String, 80).asDisplayOnly()};
    s.columns = {{QStringLiteral("DT_INSERIR"), QStringLiteral("DATA"), Editor::Date},
                 {QStringLiteral("CONTA"), QStringLiteral("CONTA")},
                 {QStringLiteral("BANCO"), QStringLiteral("BC")},
                 {QStringLiteral("AGENCIA"), QStringLiteral("AG")},
                 {QStringLiteral("RECUR"), QStringLiteral("TITULO")},
                 {QStringLiteral("BALCO"), QStringLiteral("PLANO")},
                 {QStringLiteral("EMPRESA"), QStringLiteral("EP")},
                 {QStringLiteral("NOME"), QStringLiteral("ENTIDADE")}};
    s.codeField = QStringLiteral("DT_INSERIR");
    s.redWhenCurrent = false;
    s.savedMessage = QStringLiteral("Informações Salvas Com Sucesso!");
    s.helpTopic = QStringLiteral("::/IDH_Topic2300.htm");
    return s;
}

} // namespace export_dates
