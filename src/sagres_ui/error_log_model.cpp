/*
 * Adapts an ErrorLog to a Qt table view. The constructor turns the log's add and replace signals
 * into the model's insert and reset notifications. data and headerData read each cell from the
 * log's rows at the moment the view asks, with colours set by row parity and alignment by column.
 */
#include "sagres_ui/error_log_model.h"

#include "widgets/tcolor.h"

#include <QColor>

ErrorLogModel::ErrorLogModel(ErrorLog &log, QObject *parent)
    : QAbstractTableModel(parent), m_log(&log)
{
    // Each added row is announced before the log stores it and closed after, so the log must emit
    // rowAboutToBeAdded and rowAdded in pairs, one row each.
    connect(&log, &ErrorLog::rowAboutToBeAdded, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(&log, &ErrorLog::rowAdded, this, [this] { endInsertRows(); });
    // Replacing the whole list is a model reset, bracketed the same way.
    connect(&log, &ErrorLog::aboutToReplaceRows, this, [this] { beginResetModel(); });
    connect(&log, &ErrorLog::rowsReplaced, this, [this] { endResetModel(); });
}

int ErrorLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_log ? 0 : int(m_log->rows().size());
}

int ErrorLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ErrorLogModel::data(const QModelIndex &index, int role) const
{
    // The bound check keeps a view holding a stale index from reading past the end of the log's
    // rows.
    if (!m_log || !index.isValid() || index.row() >= m_log->rows().size())
        return {};
    const ErrorLogRow &r = m_log->rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColStatus:
            return r.status;
        case ColSeq:
            return r.seq;
        case ColTipo:
            return r.tipo;
        case ColId:
            return r.id;
        case ColErro:
            return r.erro;
        case ColCorrigir:
            return r.corrigir();
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColStatus || index.column() == ColSeq)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Record numbers count from 1: odd records take the first colour.
        return fromTColor(index.row() % 2 == 0 ? 15856098 : 14474424);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::ToolTipRole:
        // The solution column shows corrigir() in the cell and the row's solucao field as its
        // tooltip.
        return index.column() == ColCorrigir ? QVariant(r.solucao) : QVariant();
    }
    return {};
}

QVariant ErrorLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and every role but display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColStatus:
        return QStringLiteral("...");
    case ColSeq:
        return QStringLiteral("SEQ");
    case ColTipo:
        return QStringLiteral("TIPO");
    case ColId:
        return QStringLiteral("CHAVE");
    case ColErro:
        return QStringLiteral("ERRO");
    case ColCorrigir:
        return QStringLiteral("SOLUÇÃO");
    }
    return {};
}
