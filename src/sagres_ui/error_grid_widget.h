#pragma once

#include <QWidget>

class ErrorLog;
class QTableView;

// The error grid (DBGrid1) under its header "Loq de Erros - Arquivos Exportados": the log's
// rows in alternating colours, whole-row selection.
class ErrorGridWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorGridWidget(ErrorLog &log, QWidget *parent = nullptr);
    QTableView *grid() const { return m_grid; }
    // The height that shows the header, the titles and that many rows.
    int heightForRows(int rows) const;

private:
    QTableView *m_grid;
};
