#pragma once

#include "report/report_document.h"
#include "sagres/error_report.h"

// The reports the generator's checks print: the payment orders paid with several cheques
// (ppReport), the restos a pagar dated in the year (RelRestos), the commitments of budget
// units used in conflicting ways (RelUNIDADE), the budget lines of those units in two
// columns (RelFICHA) and the restos whose unit no longer exists (RelErro). Each takes the
// rows of its check's dataset, with the fields named as the dataset names them.
namespace precondition_reports
{

using Client = ErrorReport::Client;

// Fields: CODLO, ORDPG, EMPRESA, NEMPG, NUMSUB, EXTRACT, COUNT.
ReportDocument cheques(const ReportData &rows);
// Fields: EMPRESA, NEMPG, DATAE, VADEM, ANO_RESTO.
ReportDocument restos(const ReportData &rows, const Client &client);
// Fields: CODLO, UNIDADE, EMPENHO, DATA, ENTIDADE, NOME_ENTIDADE, CPF, ACAO.
ReportDocument unidade(const ReportData &rows, const Client &client);
// Fields: SAGRE, CODLO, EMPRESA, FICHA, ENTIDADE.
ReportDocument ficha(const ReportData &rows, const Client &client);
// Fields: EMPRESA, TIPO, CHAVE, VALOR, ERRO, SOLUCAO; an empty list prints a blank report.
ReportDocument erro(const ReportData &rows, const Client &client);
// The document names of these reports ("ppReport", ...), which name the files that a view
// saves them in.
QStringList names();

} // namespace precondition_reports
