/*
 * Adapts the base dataset table model to a grid described by a RelationDefinition. It keeps the
 * definition's columns and colour flags, and paints each cell from an optional per-row court-code
 * state callback. It shows 'S'/'N' columns as check boxes and writes edits back into the dataset.
 * Reads go through data, headerData and flags, which fall back to the base model for columns
 * beyond the definition. Writes go through setData, which checks and converts the text, moves the
 * dataset to the row, edits, sets the value and posts it.
 */
#include "registers_ui/relation_grid_model.h"

#include "database/cached_dataset.h"
#include "database/dataset_error.h"
#include "widgets/edit_mask.h"
#include "widgets/messages.h"
#include "widgets/tcolor.h"

#include <QFont>

namespace
{

// Colour values handed to fromTColor: the first two alternate by row parity, the others mark the
// current cell and cells whose court code is not Known.
constexpr int kOddRow = 12966618;
constexpr int kEvenRow = 16251385;
constexpr int kCurrent = 7124735;
constexpr int kBadCode = 8421631;
constexpr int kBadCurrent = 255;

} // namespace

// Copies the definition's columns and red-colouring flags, then gives the base model each column's
// field and title in the definition's order, so a column index means the same here and in
// m_columns.
RelationGridModel::RelationGridModel(const RelationDefinition &definition, QObject *parent)
    : DatasetTableModel(parent), m_columns(definition.columns), m_codeField(definition.codeField),
      m_redRow(definition.redRowWhenCodeBad), m_redWhenCurrent(definition.redWhenCurrent),
      m_redOnlyWhenMissing(definition.redOnlyWhenMissing)
{
    QList<Column> shown;
    for (const RelationColumn &c : m_columns)
        shown.append({c.field, c.title});
    setColumns(shown);
    // The same alternating pair that cellBackground falls back to, handed to the base model.
    setRowColours(fromTColor(kOddRow), fromTColor(kEvenRow));
}

CourtCodeState RelationGridModel::stateAt(int row) const
{
    // Without a callback, or for a row outside 0 to rowCount()-1, the state is Known, so such rows
    // are never treated as bad here.
    return m_stateOf && row >= 0 && row < rowCount() ? m_stateOf(row) : CourtCodeState::Known;
}

// Chooses in order: the current-cell colours, then the bad-code colour on the code column, then
// the column's own non-zero colour, then the row-parity colour.
QColor RelationGridModel::cellBackground(int row, int column, bool current) const
{
    // Field names compare case-insensitively; with no code field no column counts as the code
    // column.
    const bool codeColumn =
        !m_codeField.isEmpty() && fieldAt(column).compare(m_codeField, Qt::CaseInsensitive) == 0;
    // With no code field the state callback is not consulted, so every row counts as Known.
    const CourtCodeState state = m_codeField.isEmpty() ? CourtCodeState::Known : stateAt(row);
    const bool bad = state != CourtCodeState::Known;
    if (current) {
        // With m_redOnlyWhenMissing only a Missing state turns red; otherwise any state other than
        // Known does.
        const bool red = m_redOnlyWhenMissing ? state == CourtCodeState::Missing : bad;
        // Red also needs m_redWhenCurrent and either the whole-row flag or this being the code
        // column; e.g. a Missing row's description cell with m_redRow false stays kCurrent.
        return fromTColor(red && m_redWhenCurrent && (m_redRow || codeColumn) ? kBadCurrent
                                                                              : kCurrent);
    }
    if (codeColumn && bad)
        return fromTColor(kBadCode);
    if (column >= 0 && column < m_columns.size() && m_columns[column].colour != 0)
        return fromTColor(m_columns[column].colour);
    // Row 0 gives (0+1)%2 == 1 and so the odd colour, row 1 the even one: the first row shown uses
    // the odd colour.
    return fromTColor((row + 1) % 2 == 1 ? kOddRow : kEvenRow);
}

QVariant RelationGridModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and columns beyond the definition are left entirely to the base model.
    if (!index.isValid() || index.column() >= m_columns.size())
        return DatasetTableModel::data(index, role);
    const RelationColumn &c = m_columns[index.column()];
    switch (role) {
    case Qt::BackgroundRole:
        // data always passes current as false, so the current-cell colours come only from direct
        // calls to cellBackground.
        return cellBackground(index.row(), index.column(), false);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::CheckStateRole:
        if (c.editor != RelationColumn::Editor::CheckSN)
            return {};
        // A CheckSN cell is checked exactly when its stored text is "S"; any other value, empty
        // included, shows unchecked.
        return DatasetTableModel::data(index, Qt::EditRole).toString() == QLatin1String("S")
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::DisplayRole:
        // CheckSN cells show no text, only the check box.
        if (c.editor == RelationColumn::Editor::CheckSN)
            return {};
        break;
    case Qt::EditRole:
        // Other columns edit the display value, so an editor opens on what the cell shows.
        if (c.editor != RelationColumn::Editor::CheckSN)
            return DatasetTableModel::data(index, Qt::DisplayRole);
        break;
    default:
        break;
    }
    return DatasetTableModel::data(index, role);
}

QVariant RelationGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers of columns marked bold get the bold, underlined font; every other
    // case goes to the base model.
    if (orientation == Qt::Horizontal && role == Qt::FontRole && section >= 0 &&
        section < m_columns.size() && m_columns[section].bold) {
        QFont font;
        font.setBold(true);
        font.setUnderline(true);
        return font;
    }
    return DatasetTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RelationGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = DatasetTableModel::flags(index);
    if (!index.isValid() || index.column() >= m_columns.size())
        return f;
    // None keeps the base flags, CheckSN adds only checkability, and every other editor kind makes
    // the cell editable.
    switch (m_columns[index.column()].editor) {
    case RelationColumn::Editor::None:
        return f;
    case RelationColumn::Editor::CheckSN:
        return f | Qt::ItemIsUserCheckable;
    default:
        return f | Qt::ItemIsEditable;
    }
}

bool RelationGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    CachedDataset *ds = dataset();
    // Nothing is written when there is no active dataset, the index is outside the definition, the
    // column has no editor, or the role does not match the editor kind.
    if (!ds || !ds->isActive() || !index.isValid() || index.column() >= m_columns.size())
        return false;
    const RelationColumn &c = m_columns[index.column()];
    QVariant stored;
    if (c.editor == RelationColumn::Editor::None)
        return false;
    if (c.editor == RelationColumn::Editor::CheckSN) {
        if (role != Qt::CheckStateRole)
            return false;
        // Check state maps back to the stored letters: Checked gives "S", any other state "N".
        stored = value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N");
    } else {
        if (role != Qt::EditRole)
            return false;
        QString text = value.toString();
        // A masked cell is either complete or empty.
        const QString mask = c.editor == RelationColumn::Editor::Mask   ? c.mask
                             : c.editor == RelationColumn::Editor::Date ? edit_mask::kDate
                                                                        : QString();
        // Mask columns use their own mask and Date columns the shared date mask; other editors
        // have none and skip the fill check.
        if (!mask.isEmpty()) {
            // An empty fill stores empty text, an incomplete one is refused with a warning naming
            // the value and the column, and a complete one is replaced by the mask's text of the
            // input.
            switch (edit_mask::fillOf(mask, text)) {
            case edit_mask::Fill::Empty:
                text.clear();
                break;
            case edit_mask::Fill::Incomplete:
                messages::warning(QStringLiteral("\"%1\" está incompleto em \"%2\": preencha "
                                                 "todas as posições ou deixe o campo vazio.")
                                      .arg(text.trimmed(), c.title.trimmed()));
                return false;
            case edit_mask::Fill::Complete:
                text = edit_mask::maskedText(mask, text);
                break;
            }
        }
        bool ok = true;
        // The dataset field parses the text; a parse failure warns and leaves the record
        // untouched.
        stored = ds->fieldByName(c.field).fromText(text, &ok);
        if (!ok) {
            messages::warning(QStringLiteral("\"%1\" não é um valor válido para a coluna \"%2\".")
                                  .arg(text, c.title.trimmed()));
            return false;
        }
    }
    try {
        // Dataset records count from 1, so view row 3 is record 4; the dataset moves only when it
        // is not already there.
        if (ds->recNo() != index.row() + 1)
            ds->setRecNo(index.row() + 1);
        // Edit is entered only from Browse, so a record already being edited is written in place.
        if (ds->state() == CachedDataset::State::Browse)
            ds->edit();
        ds->setValue(c.field, stored);
        ds->post();
    } catch (const std::exception &e) {
        // On any standard exception a pending edit is cancelled, returning the dataset to Browse,
        // and the error's text is shown.
        if (ds->state() != CachedDataset::State::Browse)
            ds->cancel();
        messages::warning(DatasetError::textOf(e));
        return false;
    }
    return true;
}
