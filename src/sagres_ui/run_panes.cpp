/*
 * A vertical splitter with the status list and its legend on top and the error grid below, which
 * sizes them by the status list's percentage of the height. Whenever the user drags the handle to
 * a share strictly between 0 and 100, that share is kept in m_lastShown, and percentToStore falls
 * back to it while the grid is hidden. Every errorAdded of the ErrorLog reopens the grid with the
 * stored share, shrunk when needed so the grid shows kOpeningRows rows.
 */
#include "sagres_ui/run_panes.h"

#include "records/error_log.h"
#include "sagres_ui/error_grid_widget.h"
#include "sagres_ui/status_legend_widget.h"
#include "sagres_ui/status_list_widget.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

RunPanes::RunPanes(ErrorLog &log, QWidget *parent)
    : QSplitter(Qt::Vertical, parent), m_status(new StatusListWidget),
      m_errors(new ErrorGridWidget(log))
{
    setObjectName(QStringLiteral("RzSplitter1"));
    auto *top = new QWidget;
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_status);
    layout->addWidget(new StatusLegendWidget(top));
    addWidget(top);
    addWidget(m_errors);
    // Each pane keeps a few rows in sight however short the window: the window scrolls
    // rather than leave a list without a row.
    m_status->setMinimumHeight(m_status->header()->sizeHint().height() +
                               kLeastRows * (qMax(m_status->fontMetrics().height(),
                                              m_status->iconSize().height()) + 6) +
                               2 * m_status->frameWidth());
    // The list above gets its header, kLeastRows rows of the taller of text and icon plus 6 pixels
    // each, and both frame edges; the grid gives its own height for rows.
    m_errors->setMinimumHeight(m_errors->heightForRows(kLeastRows));
    setChildrenCollapsible(true);
    hideErrors();
    // The share is applied on every error, so a drag made during a run gives way at the next
    // error.
    connect(&log, &ErrorLog::errorAdded, this, &RunPanes::openErrorPane);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        const int shown = statusPercent();
        // 0 or 100 means one pane was collapsed; such a share is not remembered.
        if (shown > 0 && shown < 100)
            m_lastShown = shown;
    });
}

int RunPanes::statusPercent() const
{
    const QList<int> s = sizes();
    const int total = s.value(0) + s.value(1);
    // A hidden grid counts as 100 whatever sizes() reports, as do empty sizes.
    if (total <= 0 || m_errors->isHidden())
        return 100;
    // For example, sizes of 300 and 100 give 75.
    return qRound(100.0 * s.value(0) / total);
}

int RunPanes::percentToStore() const
{
    const int shown = statusPercent();
    return shown > 0 && shown < 100 ? shown : m_lastShown;
}

void RunPanes::setStatusPercent(int percent)
{
    if (percent > 0 && percent < 100)
        m_lastShown = percent;
    m_errors->setVisible(percent < 100);
    // The floor of 100 keeps the split proportional before layout, when the height is still 0; 70
    // percent of 400 gives sizes of 280 and 120.
    const int total = qMax(100, orientation() == Qt::Vertical ? height() : width());
    setSizes({total * percent / 100, total - total * percent / 100});
}

void RunPanes::openErrorPane()
{
    int percent = errorPanePercent(m_stored ? m_stored() : QString());
    // The handle is excluded so only the room the panes share is divided.
    const int total = height() - handleWidth();
    if (total > 0) {
        const int least = m_errors->heightForRows(kOpeningRows);
        if (total * (100 - percent) / 100 < least)
            percent = std::max(kStatusLeast, 100 - (least * 100 + total - 1) / total);
    }
    setStatusPercent(percent);
}

int RunPanes::errorPanePercent(const QString &pnlerro)
{
    bool ok = false;
    const int value = pnlerro.trimmed().toInt(&ok);
    if (!ok || value == 99 || value < 1 || value > 99)
        return 70;
    return value;
}
