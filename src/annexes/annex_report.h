#pragma once

#include "annexes/annex_client.h"
#include "annexes/annex_query.h"
#include "annexes/annex_request.h"
#include "report/report_definition.h"
#include "report/report_document.h"

#include <QHash>
#include <QVector>

class DbConnection;

// An annex's report data: its rows (with groups, running balances and computed columns) and
// the texts of its own labels (balances, kind lines), built apart from any painting.
struct AnnexContent
{
    ReportData data;
    QHash<QString, QString> texts;
};

// One municipal annex of the court: its statements, the report data it builds from their
// rows, and its bands. The common frame (page setup, the header with the client, annex
// number, resolution, title, reference, entity, link and page count, and the signature
// block from the client record) is laid here once; an annex adds its statements, its data
// builder and its own bands.
class AnnexReport
{
public:
    // Who signs at the right of the signature block.
    enum class SecondSigner { None, Accountant, Treasurer };

    struct Frame
    {
        QString number; // "VII"
        QString title;  // "DEMONSTRATIVO DA CONTA CAIXA"
        ReportPageSetup::Paper paper = ReportPageSetup::Paper::Letter;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        bool allowPrintToFile = true;
        bool allowSaveToFile = true;
        bool signatures = true;       // the authoriser at the left
        bool authoriserTitle = true;  // the authoriser's title line (AUTORIZC)
        SecondSigner secondSigner = SecondSigner::Accountant;
        // Where the resolution and the page number print: resolution top left and page
        // number top right, or the other way round, or the resolution top right with the
        // page number at the right of the title's line (the link line under it keeps the
        // header's whole width).
        enum class Corners { ResolutionLeft, ResolutionRight, PageNumberBesideTitle };
        Corners corners = Corners::ResolutionLeft;
        double linkPoints = 8; // the link line ppVinc
    };

    virtual ~AnnexReport() = default;

    virtual Frame frame() const = 0;
    // The statements, in the order build() receives their rows.
    virtual QVector<AnnexQuery> queries(const AnnexRequest &request) const = 0;
    virtual AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const = 0;
    // Adds the annex's bands to a definition that holds the frame's page setup and header;
    // the frame then puts the signatures under the summary.
    virtual void addBands(ReportDefinition &definition, double width) const = 0;
    // The annex's own options by name (the headless program's "--name value"); false for
    // an unknown name or value.
    virtual bool setOption(const QString &name, const QString &value);
    virtual QStringList optionHelp() const { return {}; }

    // Completes the options from what they name, as the options form's lookups do (annex
    // II reads the name of its unit or sector). Returns why they cannot be taken (a unit or
    // an account that does not exist), empty when they can; nothing to do by default.
    virtual QString completeOptions(DbConnection &connection, const AnnexRequest &request);

    // Writes an annex makes in the database before its statements run (annex X brings the
    // budget lines' credit-kind flags into line), in one transaction of its own; nothing by
    // default.
    virtual void prepare(DbConnection &connection, const AnnexRequest &request) const;
    // How long the steps of make() took, in nanoseconds.
    struct MakeTimes
    {
        qint64 fetch = 0; // prepare() and the statements into rows
        qint64 build = 0; // the report data
    };
    // Makes the annex as every print does, the window's and the headless program's:
    // prepare(), then the statements in one read-only snapshot (every statement sees the
    // same data), then the report data.
    AnnexContent make(DbConnection &connection, const AnnexRequest &request,
                      MakeTimes *times = nullptr) const;
    QVector<ReportData> fetch(DbConnection &connection, const AnnexRequest &request) const;
    // The rows the last fetch() read as they passed, without keeping them (annex III's
    // ledger); -1 for an annex that keeps every row of its statements.
    virtual qint64 rowsStreamed() const { return -1; }
    ReportDefinition definition() const;
    // The report ready to preview, print or save: the data with the frame's texts.
    ReportDocument document(AnnexContent content, const AnnexRequest &request,
                            const AnnexClient &client) const;
    // The texts of the frame's labels for a request and client.
    QHash<QString, QString> frameTexts(const AnnexRequest &request,
                                       const AnnexClient &client) const;

    static constexpr double kHeaderHeight = 44;
    static constexpr double kSignatureHeight = 30;

protected:
    // The value of a yes-or-no option: none, "1" or "sim" is yes, "0", "nao" or "não" no;
    // false for any other value.
    static bool yesNoOption(const QString &value, bool *yes);
    // The statements' rows for build(), inside fetch()'s snapshot: every row of every
    // statement by default. An annex that reads a large statement as it passes does it here.
    virtual QVector<ReportData> fetchRows(DbConnection &connection, const AnnexRequest &request) const;
    // The common header band: page N of M, resolution, client, address, "ANEXO n", title,
    // link line, entity and reference.
    ReportBand pageHeader(double width) const;
    // Appends the signature block under the band's items and grows the band.
    void addSignatures(ReportBand &band, double width) const;
    // Column i of a table whose column edges are given, less a small gap on each side.
    static QRectF column(const QVector<double> &edges, int i, double top, double height);
    // Appends a box of column titles under the band's items, each title on one line or on
    // two (second non-empty), and grows the band.
    static void addColumnTitles(ReportBand &band, const QVector<double> &edges,
                                const QStringList &first, const QStringList &second);
};

// An amount read from a statement's row: null or not a number reads as 0; at least
// minScale decimals.
Decimal annexAmount(const QVariant &value, int minScale = 2);

// Every annex the program makes, by its number ("I", "VII"), from the table in
// annex_catalog.cpp.
namespace annex_catalog
{
std::unique_ptr<AnnexReport> make(const QString &number);
QStringList numbers();
} // namespace annex_catalog
