#pragma once

#include <QDialog>
#include <QVariant>

class CachedDataset;
class DatasetTableModel;
class DbConnection;
class QLabel;
class QPushButton;
class QTableView;

// The budget-unit picker of the vehicle relation: the units that already have a court
// number (TABUNIDADE.CODAUDESP), by name. On OK with rows the caller reads codigo().
class TFLUnidades : public QDialog
{
    Q_OBJECT

public:
    explicit TFLUnidades(DbConnection &conexao, QWidget *parent = nullptr);
    ~TFLUnidades() override;

    // Loads the units; once, when first shown.
    void FormShow();
    void DBGrid1DblClick();
    bool temLinhas() const;
    QVariant codigo() const;

    QTableView *DBGrid1;
    QLabel *lblStatus;
    QLabel *StatusBar1;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    CachedDataset *cdsDados;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DatasetTableModel *m_model;
    bool m_loaded = false;
};
