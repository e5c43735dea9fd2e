#include "sagres_ui/error_grid_widget.h"

#include "sagres_ui/error_log_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

ErrorGridWidget::ErrorGridWidget(ErrorLog &log, QWidget *parent)
    : QWidget(parent), m_grid(new QTableView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QLabel(QStringLiteral("Loq de Erros - Arquivos Exportados"), this);
    header->setObjectName(QStringLiteral("lblLogErros"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setMargin(3);
    layout->addWidget(header);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(new ErrorLogModel(log, this));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {30, 40, 180, 120, 320};
    for (int i = 0; i < 5; ++i)
        m_grid->setColumnWidth(i, widths[i]);
    // The selected row: colour 9812223 in blue-green-red order, black text.
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Highlight, QColor(0xFF, 0xB8, 0x95));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    m_grid->setPalette(palette);
    layout->addWidget(m_grid);
}
