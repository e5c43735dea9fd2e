#include "report_ui/print_dialog_paper.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

namespace
{

// The marks Qt's paper choice carries (its own form's names).
const char kPaperList[] = "pageSizeCombo";
const char kPrepared[] = "reportPaperPut";

bool isPaperChoice(QObject *object)
{
    auto *dialog = qobject_cast<QDialog *>(object);
    return dialog != nullptr && dialog->findChild<QComboBox *>(QLatin1String(kPaperList));
}

} // namespace

PrintDialogPaper::PrintDialogPaper(QPrintDialog &dialog, const QPageLayout &reportLayout)
    : m_dialog(&dialog), m_report(reportLayout)
{
    // The paper choice is made late (when it is first opened, or when the dialog is
    // accepted) as a dialog of the print dialog's own: each child is watched until it shows.
    dialog.installEventFilter(this);
}

bool PrintDialogPaper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && watched == m_dialog) {
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::Show && watched != m_dialog && isPaperChoice(watched) &&
               !watched->property(kPrepared).toBool()) {
        watched->setProperty(kPrepared, true);
        auto *choice = static_cast<QDialog *>(watched);
        putReportPaper(*choice);
        connect(choice, &QDialog::accepted, this, [this, choice] { m_confirmed = choice; });
    }
    return QObject::eventFilter(watched, event);
}

void PrintDialogPaper::putReportPaper(QDialog &choice)
{
    auto *papers = choice.findChild<QComboBox *>(QLatin1String(kPaperList));
    for (int i = 0; i < papers->count(); ++i) {
        const QVariant paper = papers->itemData(i);
        if (paper.canConvert<QPageSize>() &&
            paper.value<QPageSize>().isEquivalentTo(m_report.pageSize())) {
            papers->setCurrentIndex(i);
            break;
        }
    }
    const bool landscape = m_report.orientation() == QPageLayout::Landscape;
    // Clicked, as a user does: the choice follows the click, not the mark.
    if (auto *orientation = choice.findChild<QRadioButton *>(
            landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")))
        orientation->click();
}

void PrintDialogPaper::apply(QPrinter &printer, const QList<QPageSize> &papers) const
{
    if (m_confirmed)
        return;
    // Nobody chose a paper: the report's own, where the printer has it (a file takes any);
    // otherwise the printer's paper in the report's orientation, the page fitted to it.
    const QList<QPageSize> sizes = printer.outputFormat() == QPrinter::PdfFormat
                                       ? QList<QPageSize>{m_report.pageSize()}
                                       : papers;
    bool offered = false;
    for (const QPageSize &size : sizes)
        offered = offered || size.isEquivalentTo(m_report.pageSize());
    if (offered) {
        QPageLayout layout = m_report;
        layout.setMode(QPageLayout::FullPageMode);
        printer.setPageLayout(layout);
    } else {
        printer.setPageOrientation(m_report.orientation());
    }
}
