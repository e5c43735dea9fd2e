#pragma once

#include <QList>
#include <QPageSize>
#include <QPrintDialog>

// Qt's print dialog with the checks its "Imprimir" lacks. The pages typed are read here
// (report_page_ranges): what cannot be read is said and the dialog stays open, and what can
// is handed to Qt's dialog in the form it reads, so an open range ("400-", "-2") prints its
// pages and nothing typed ever becomes every page. Before a print to a printer the print
// service is asked, off the window's thread and for a short time, whether it answers: Qt's
// dialog talks to it on the window's thread once accepted (the printer chosen, its paper),
// and a service that stalls there would freeze the window with no limit.
class ReportPrintDialog : public QPrintDialog
{
    Q_OBJECT
public:
    ReportPrintDialog(QPrinter *printer, int pageCount, QWidget *parent = nullptr);

    void accept() override;
    // The papers of the printer chosen, as the print service gave them when it was asked
    // on "Imprimir" (empty for a print to a file).
    const QList<QPageSize> &printerPapers() const { return m_papers; }

private:
    int m_pageCount;
    QList<QPageSize> m_papers;
};
