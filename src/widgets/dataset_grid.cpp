#include "widgets/dataset_grid.h"

#include "database/cached_dataset.h"
#include "database/ordena_por_coluna.h"
#include "widgets/dataset_table_model.h"
#include "widgets/grid_column_fitter.h"
#include "widgets/tcolor.h"

#include <QHeaderView>
#include <QTableView>

namespace dataset_grid
{

void configure(QTableView &grid, DatasetTableModel &model, Colours colours)
{
    const bool registerColours = colours == Colours::Register;
    model.setRowColours(fromTColor(registerColours ? 12966618 : 15134703),
                        fromTColor(registerColours ? 16251385 : 15726583));
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are chosen whole: Tab leaves the grid for the next control instead of going round
    // its cells forever.
    grid.setTabKeyNavigation(false);
    grid.verticalHeader()->hide();
    grid.horizontalHeader()->setSectionsClickable(true);
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, fromTColor(registerColours ? 7124735 : 10280695));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid.setPalette(palette);
    model.followCurrentRow(grid.selectionModel());
    // Columns whole where the width allows, the wide text columns taking the rest.
    GridColumnFitter::install(grid);
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, &grid,
                     [&model](int section) {
                         CachedDataset *dataset = model.dataset();
                         if (dataset && dataset->isActive() && !dataset->isEmpty())
                             OrdenaPorColuna(dataset, model.fieldAt(section));
                     });
}

} // namespace dataset_grid
