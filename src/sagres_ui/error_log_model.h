/*
 * A table model over an ErrorLog's rows with six fixed columns. It keeps no rows of its own and
 * reads every value from the log on demand.
 */
#pragma once

#include "records/error_log.h"

#include <QAbstractTableModel>
#include <QPointer>

// The error grid's rows: an error log's rows in their colours, following its changes.
class ErrorLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColStatus, ColSeq, ColTipo, ColId, ColErro, ColCorrigir, ColumnCount };

    explicit ErrorLogModel(ErrorLog &log, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // A QPointer reads null once the log is destroyed, and the counts then fall to zero.
    QPointer<ErrorLog> m_log;
};
