#pragma once

class DatasetTableModel;
class QTableView;

// The grids over a cached dataset that the registers, their searches and the lookups show.
namespace dataset_grid
{

// Registers paint their lists 12966618 / 16251385 with the selected row 7124735; searches
// and lookups 15134703 / 15726583 with 10280695.
enum class Colours { Register, Search };

// Whole-row, read-only, single selection grid over the model, black text on the alternating
// colours, the grid's current row kept with the dataset's; a click on a column title sorts
// the dataset by that column (OrdenaPorColuna) when it has rows. The columns are sized by a
// GridColumnFitter: whole where the width allows, the wide text columns taking the rest.
void configure(QTableView &grid, DatasetTableModel &model, Colours colours);

} // namespace dataset_grid
