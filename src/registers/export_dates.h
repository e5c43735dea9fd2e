#pragma once

#include "registers/relation_spec.h"

#include <QDate>
#include <QString>
#include <QStringList>

class DbConnection;

// The export reference dates (DT_INSERIR) the user corrects: one program, action or budget
// unit at a time by code, and the chart of accounts and the bank accounts in grids. Every
// code, month and search text travels as a bound parameter.
namespace export_dates
{

enum class Cadastro { Programa, Acao, Unidade };

// The longest code or search text the forms take.
constexpr int kMaxTexto = 60;

struct CadastroInfo {
    QString missingCode; // the message when no code was typed
    QString notFound;    // the message when the code does not exist
    QString table;
    QString keyColumn;
    QString lookupSql;    // the lookup's query, every row
    QString lookupColumn; // the column the lookup searches
    QString copiedColumn; // the lookup's column copied into the code edit
};

CadastroInfo info(Cadastro cadastro);

// The twelve months of the year as the month combos offer them: "01.2012" ... "12.2012".
QStringList meses(const QString &ano);
// The first day of a month typed "MM.YYYY" or "MM/YYYY"; invalid otherwise.
QDate primeiroDia(const QString &mes);

enum class Resultado { Alterado, NaoEncontrado };
// Sets the record's DT_INSERIR to the date when the code exists. Throws DbError.
Resultado acerta(DbConnection &connection, Cadastro cadastro, const QString &codigo,
                 const QDate &data);
// The lookup's query for a search text (every row when empty): the searched column,
// upper-cased, contains the text; the parameter is BUSCA.
QString lookupSql(Cadastro cadastro, bool comBusca);
QString buscaParam(const QString &texto); // "%TEXT%"

// The chart of accounts per entity (CONPLA_KEBA): DT_INSERIR, TITCO and D_C written by the
// key EMPRESA and BALCO; CONTA is BALCO followed by the entity in two digits.
RelationSpec contasContabeis();
// The bank accounts (DESCON): DT_INSERIR written by the entity and the account, so one
// entity's date never reaches another entity's account of the same number. The query
// takes :CONTA (contained in the account, as typed) and, for one entity, :EMPRESA.
RelationSpec contasCorrentes();
QString contasCorrentesSql(bool umaEmpresa);

} // namespace export_dates
