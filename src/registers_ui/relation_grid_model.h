#pragma once

#include "registers/court_code_state.h"
#include "registers/relation_definition.h"
#include "widgets/dataset_table_model.h"

#include <QColor>
#include <functional>

// The model of a relation grid: the dataset's rows in the register colours, the columns the
// definition makes editable written into the current record (posted at once, saved later by the
// form), 'S'/'N' columns as check boxes, and the court-code column painted by its state:
// 8421631 when missing or unknown, and in the current row 7124735, or red (255) when the
// row's code is missing or unknown.
class RelationGridModel : public DatasetTableModel
{
    Q_OBJECT

public:
    using StateOf = std::function<CourtCodeState(int viewRow)>;

    RelationGridModel(const RelationDefinition &definition, QObject *parent = nullptr);

    void setStateOf(StateOf stateOf) { m_stateOf = std::move(stateOf); }
    CourtCodeState stateAt(int row) const;
    const RelationColumn &columnDefinition(int column) const { return m_columns.at(column); }
    // The background of a cell, drawn as current (selected or focused) or not.
    QColor cellBackground(int row, int column, bool current) const;
    // Current cells are written in bold.
    bool boldWhenCurrent() const { return m_redOnlyWhenMissing; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QList<RelationColumn> m_columns;
    QString m_codeField;
    bool m_redRow;
    bool m_redWhenCurrent;
    bool m_redOnlyWhenMissing;
    StateOf m_stateOf;
};
