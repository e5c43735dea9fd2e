#pragma once

#include "registers/export_dates.h"

#include <QDialog>

class DbConnection;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// Moves the export reference date of one action, budget unit or program to the first day
// of a chosen month, by code, with a lookup to find the code.
class TfrmAcerto : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAcerto(DbConnection &conexao, QWidget *parent = nullptr);

    // Fills the month combos from the fiscal year; once, when first shown.
    void FormShow();
    void BitBtn1Click(); // programs
    void BitBtn2Click(); // actions
    void BitBtn4Click(); // units
    // The lookups of programs, actions and units.
    void btnconsultaClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    QLineEdit *Edit1, *Edit2, *Edit3;
    QComboBox *cboAno, *cboAno2, *cboAno3;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn4;
    QPushButton *btnconsulta, *SpeedButton1, *SpeedButton2;
    QToolButton *spHelp;
    QPushButton *btncancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void executa(export_dates::Cadastro cadastro, QLineEdit *codigo, QComboBox *mes);
    void consulta(export_dates::Cadastro cadastro, QLineEdit *codigo);

    DbConnection &m_conexao;
    bool m_shown = false;
};
