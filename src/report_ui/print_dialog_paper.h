#pragma once

#include <QList>
#include <QObject>
#include <QPageSize>
#include <QPageLayout>
#include <QPointer>

class QDialog;
class QPrintDialog;
class QPrinter;

// Keeps Qt's print dialog on the report's own paper and orientation. The dialog sets its
// printer to the queue's default paper (A4 in most offices) when it is accepted, and opens
// its paper choice ("Propriedades") on that paper, whatever the printer was set to: a
// Letter annex then went out on A4 unasked. While the dialog runs, each paper choice it
// makes (one per printer chosen) opens on the report's paper and orientation; after it,
// apply() keeps what the user confirmed in a paper choice and otherwise the report's own.
class PrintDialogPaper : public QObject
{
public:
    PrintDialogPaper(QPrintDialog &dialog, const QPageLayout &reportLayout);

    // Sets the printer's paper and orientation once the dialog is accepted; `papers` are the
    // papers of the printer chosen (asked of the print service off the window's thread).
    void apply(QPrinter &printer, const QList<QPageSize> &papers) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void putReportPaper(QDialog &choice);

    QPrintDialog *m_dialog;
    QPageLayout m_report;
    // The paper choice the user last confirmed, while the dialog still holds it (it makes a
    // new one when another printer is chosen).
    QPointer<QDialog> m_confirmed;
};
