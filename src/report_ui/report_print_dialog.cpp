/*
 * Checks Qt's print form before letting it accept. A range typed into the pages field is read
 * against the report's page count, and a print to a printer first asks the print service, off the
 * window's thread, about the chosen printer.
 */
#include "report_ui/report_print_dialog.h"

#include "report/report_page_ranges.h"
#include "report_ui/print_service_check.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

ReportPrintDialog::ReportPrintDialog(QPrinter *printer, int pageCount, QWidget *parent)
    : QPrintDialog(printer, parent), m_pageCount(pageCount)
{
}

void ReportPrintDialog::accept()
{
    // The names of Qt's own form.
    auto *pagesChoice = findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
    auto *pagesTyped = findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
    // This applies only when the user picked the pages option. An unreadable range warns and
    // returns, so the dialog stays open with the text selected.
    if (pagesChoice && pagesTyped && pagesChoice->isEnabled() && pagesChoice->isChecked()) {
        QPageRanges pages;
        QString error;
        if (!report_page_ranges::read(pagesTyped->text(), m_pageCount, &pages, &error)) {
            messages::warning(error);
            pagesTyped->setFocus();
            pagesTyped->selectAll();
            return;
        }
        pagesTyped->setText(pages.toString());
    }
    // A print to a file needs no print service; Qt's form enables its file name for it.
    const auto *file = findChild<QLineEdit *>(QStringLiteral("filename"));
    const auto *printers = findChild<QComboBox *>(QStringLiteral("printers"));
    // Cleared first, so that a print to a file leaves printerPapers() empty.
    m_papers.clear();
    if (!(file && file->isEnabled()) &&
        !print_service_check::answers(this, false, printers ? printers->currentText() : QString(),
                                      &m_papers)) {
        reject();
        return;
    }
    QPrintDialog::accept();
}
