#pragma once

#include "report/report_band.h"
#include "report/report_page_setup.h"

// A level of grouping: rows with equal values of the field form a group, with its own
// header and footer, optionally starting a page or kept whole on one page.
struct ReportGroup
{
    QString field;
    bool newPage = false;
    bool keepTogether = false;
    // The header prints again at the top of each page (or column) the group continues on.
    bool repeatHeader = false;
    ReportBand header;
    ReportBand footer;
};

// The declarative layout of a report: page setup, the bands from the title to the page
// footer, and the groups (outer first). Painting and export take their positions from
// the layout that this definition and a report's data produce.
struct ReportDefinition
{
    QString documentName = QStringLiteral("Report");
    // The report's title as the user knows it ("ANEXO VII - DEMONSTRATIVO DA CONTA CAIXA"):
    // the preview's caption and the name a saved file is offered.
    QString caption;
    ReportPageSetup page;
    ReportBand title;         // first page, under the page header
    ReportBand pageHeader;    // every page, at the top
    ReportBand columnHeader;  // every page, under the page header (and title)
    QVector<ReportGroup> groups;
    ReportBand detail;
    ReportBand summary;       // once at the end, never split across pages
    // The summary never starts a page alone: the last row goes with it where a page holds
    // both.
    bool keepSummaryWithRows = false;
    ReportBand pageFooter;    // every page, at the bottom
    // Groups and detail rows flow down this many columns of a page before the next page
    // (page header, title, column headings, summary and page footer span the page).
    int columns = 1;
    QString noDataText = QStringLiteral("Nenhum dado para ser impresso.");
    // The preview's zoom when it opens: a percentage, or -1 for the page's width.
    int previewZoom = 100;
    bool allowPrintToFile = true;
    bool allowSaveToFile = true;

    // The caption, or "Relatório" for a report without one.
    QString shownTitle() const
    {
        return caption.trimmed().isEmpty() ? QStringLiteral("Relatório") : caption.trimmed();
    }
};
