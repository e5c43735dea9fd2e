#pragma once

#include "records/run_context.h"
#include "report/report_data.h"
#include "sagres/precondition_reports.h"

#include <QSet>
#include <QString>

class DbConnection;
class GeneratorView;

// The database checks a generator run makes once its inputs passed (the month, the year,
// the entity and the folder, GeneratorRequest::check()), before anything is written: the
// January budget-unit analysis, the registers of agents, authorisers and managers, the
// budget units related, the month's statistics, the court's sub-element table, the
// economic categories related, payments allocated to commitments, orders paid with several
// cheques, the journal up to date and restos a pagar dated in the year. Each reads the
// run's parameters and speaks through the run's view (boxes, questions, reports), so it
// runs the same with the window, headless and in tests. Nothing here writes.
class GeneratorPreconditions
{
public:
    static inline const QString kStopCaption = QStringLiteral("Lançamento interrompido!!!");
    static inline const QString kNoUnitProblem = QStringLiteral(
        "Nenhuma Inconsistência Referente as Unidades Orçamentárias Encontrada!");

    explicit GeneratorPreconditions(DbConnection &connection);

    // The product's table folder (directory code "TD"), where the court's tables lie and
    // where check 11 looks for the sub-element table: the run's table folder unless set.
    void setTablesFolder(const QString &folder) { m_tablesFolder = folder; }

    // Checks 5 to 16 in order; false when one of them stopped the run (its message shown).
    // Database errors are thrown (the run reports them and ends).
    bool check(const RunContext &context, GeneratorView &view);

    // The budget-unit analysis (UNIDADE_ORCAMENTARIA_DUPLICADA) of the fiscal year: true
    // when units used in conflicting ways were found, told and printed. All it reads comes
    // under the wait window, before its message and reports.
    bool UNIDADE_ORCAMENTARIA_DUPLICADA(int year, GeneratorView &view);
    // "Verificar Unid. Orçamentária": restos whose unit no longer exists, then the analysis;
    // the wait window shows before the first query, and all is read before the first report.
    void verify(int year, GeneratorView &view);

    // The datasets of the checks and the analysis, as their reports print them.
    ReportData cheques(const RunContext &context);            // cdsCheques
    ReportData restos();                                      // cdsRESTOS
    ReportData unidades(int year);                            // cdsUNIDADE
    ReportData unidadesRel(int year);                         // cdsUNIDADE_REL, with ACAO
    ReportData fichas();                                      // cdsFICHA
    ReportData erros(int year);                               // cdsErro
    // Units listed on more than one row of cdsUNIDADE (rows ordered by CODLO), upper-cased.
    static QSet<QString> conflictingUnits(const ReportData &unidades);
    // The rows whose CODLO is among the units (compared upper-cased).
    static ReportData onlyUnits(const ReportData &rows, const QSet<QString> &units);

    precondition_reports::Client client(int year);

private:
    // What the analysis read: the conflicting units' rows (none when there is no conflict),
    // their budget lines and the client record for the reports' header.
    struct UnitAnalysis {
        ReportData units;
        ReportData fichas;
        precondition_reports::Client client;
    };
    UnitAnalysis analyseUnits(int year);
    bool showUnitAnalysis(const UnitAnalysis &analysis, GeneratorView &view);

    bool unitsRelated(const RunContext &context, GeneratorView &view);
    bool statistics(const RunContext &context, GeneratorView &view);
    bool subElementTable(const RunContext &context, GeneratorView &view);
    bool categoriesRelated(GeneratorView &view);
    bool paymentsAllocated(const RunContext &context, GeneratorView &view);
    bool singleCheques(const RunContext &context, GeneratorView &view);
    bool journalUpToDate(const RunContext &context, GeneratorView &view);
    bool restosOfTheYear(const RunContext &context, GeneratorView &view);
    int count(const QString &sql, const QVariantList &params = {});
    ReportData fetch(const QString &sql, const QVariantList &params = {});

    DbConnection &m_connection;
    QString m_tablesFolder;
};
