#include "sagres_ui/widget_run_reporter.h"

#include "sagres_ui/status_list_widget.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace
{

// A maximum of 0 is an advance whose end is not known yet: the bar shows it is busy.
// A bar repaints itself at once on each change; it is painted instead with the rest of the
// window when the event loop next runs.
void setBar(QProgressBar *bar, int position, int maximum)
{
    if (!bar)
        return;
    const int top = qMax(0, maximum);
    // Nothing shows differently: a busy bar stays busy whatever the position.
    if (bar->minimum() == 0 && bar->maximum() == top && (top == 0 || bar->value() == position))
        return;
    bar->setUpdatesEnabled(false);
    bar->setRange(0, top);
    bar->setValue(position);
    bar->setUpdatesEnabled(true);
}

} // namespace

void WidgetRunReporter::fileStatus(const QString &arq, const QString &path, FileCondition condition)
{
    if (m_controls.status)
        m_controls.status->ESCREVE_ESTATUS(arq, path, condition);
}

void WidgetRunReporter::fileEnded(const QString &arq, const QString &path, FileCondition condition,
                                  int lines, qint64 bytes)
{
    if (m_controls.status)
        m_controls.status->ESCREVE_ESTATUS(arq, path, condition, QDate::currentDate(), lines,
                                           bytes);
}

void WidgetRunReporter::fileFailed(const QString &, const QString &)
{
    if (m_controls.status)
        m_controls.status->markFailed();
}

void WidgetRunReporter::filesNotKept(const QString &note)
{
    if (m_controls.status)
        m_controls.status->markNotKept(note);
}

void WidgetRunReporter::progressTitle(const QString &title)
{
    if (m_controls.label) {
        m_controls.label->setText(title);
        m_controls.label->repaint();
    }
}

void WidgetRunReporter::partProgress(int position, int maximum)
{
    setBar(m_controls.part, position, maximum);
}

void WidgetRunReporter::totalProgress(int position, int maximum)
{
    setBar(m_controls.total, position, maximum);
}

void WidgetRunReporter::processEvents()
{
    QApplication::processEvents();
}
