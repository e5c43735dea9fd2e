#pragma once

#include "registers/export_dates.h"

#include <QDialog>

class CachedDataset;
class DatasetTableModel;
class DbConnection;
class QLineEdit;
class QPushButton;
class QTableView;

// The lookup of the export-date corrections: the programs, actions or budget units with
// their dates, narrowed by a text the searched code contains (bound, upper-cased). On OK
// the caller reads codigo().
class TfrmCosulta : public QDialog
{
    Q_OBJECT

public:
    TfrmCosulta(DbConnection &conexao, export_dates::Cadastro cadastro, QWidget *parent = nullptr);
    ~TfrmCosulta() override;

    // Every row; once, when first shown.
    void FormShow();
    void SpeedButton1Click();
    // The chosen row's code; empty without rows.
    QString codigo() const;

    QLineEdit *ED;
    QPushButton *SpeedButton1;
    QTableView *DBGrid1;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    CachedDataset *cds;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abre(const QString &texto);

    export_dates::Cadastro m_cadastro;
    DatasetTableModel *m_model;
    bool m_loaded = false;
};
