#pragma once

#include "annexes/annex_report.h"

#include <QDate>

// Annex III, the analytic trial balance ("DEMONSTRATIVO ANALÍTICO"): for every ledger
// account, synthetic and analytic, the balance before the month, the month's debits and
// credits and the balance at its end, as if the year were closed at the month's end. The
// ledger (CONDIA) up to the month's end is copied to the working file tcepi_anx3n.xml in
// the program's folder, a simulated closing is appended to the copy, and the copy is summed;
// the product's ledger is only read.
class AnnexIII : public AnnexReport
{
public:
    enum class Negatives { Show = 0, Invert = 1 }; // " Opção de Impressão: "

    struct Options
    {
        Negatives negatives = Negatives::Invert;
    };

    // A row the simulated closing appends to the copy.
    struct ClosingRow
    {
        QString balco;  // empty for the two heading rows
        QString titco;  // heading rows only
        QDate datae;
        int histo = 0;
        Decimal debit;  // one of the two is set
        Decimal credi;
        bool isDebit = true;
        int ie = 0;
        int imp = 0;
        int seq = 0;
    };

    // The sums the closing starts from.
    struct ClosingSums
    {
        Decimal a; // opening balance of 351101 (debits − credits of kinds 1 to 3 on 1 January)
        Decimal b; // opening balance of 361101 (credits − debits)
        Decimal q; // economic result: debits − credits of 491101 up to the month's end
        Decimal c; // credits of 122101
        Decimal d; // debits of 112101
    };

    AnnexIII() = default;
    explicit AnnexIII(const Options &options) : m_options(options) {}

    Frame frame() const override;
    // The ledger copy, the sums the closing starts from, the report rows and the link's names.
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    // Takes the sums by account and entity, the report rows and the link's names.
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    qint64 rowsStreamed() const override { return m_rowsStreamed; }
    void addBands(ReportDefinition &definition, double width) const override;
    bool setOption(const QString &name, const QString &value) override;
    QStringList optionHelp() const override;

    static QString workingFileName() { return QStringLiteral("tcepi_anx3n.xml"); }
    // executableFolder() + the working file's name.
    static QString workingFilePath();
    // The rows of the simulated closing at a date, for a fiscal year, numbered from 1.
    // batchBefore is the batch number of the previous print (0 on the first of a run).
    static QVector<ClosingRow> closing(const ClosingSums &sums, const QDate &date, int fiscalYear,
                                       int batchBefore);
    // "110000" → "11", "111100" → "1111", "100000" → "1"; codes whose characters 5 and 6
    // are not "00" are kept whole.
    static QString reducedCode(const QString &balco);

protected:
    // Reads the ledger once, as it passes: each row goes into the working copy and into the
    // sums of its account and entity, and so do the closing rows after it; no row is kept.
    QVector<ReportData> fetchRows(DbConnection &connection, const AnnexRequest &request) const override;

private:
    Options m_options;
    // The batch number of this annex's last print (0 before the first): the year-start
    // offset rows of the next print's working copy take it. Writing a print's copy sets
    // it, so it is kept apart from the annex's options.
    mutable int m_lastBatch = 0;
    // The ledger rows the last print read into its copy (-1 before the first).
    mutable qint64 m_rowsStreamed = -1;
};
