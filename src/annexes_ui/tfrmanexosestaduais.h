#pragma once

#include "widgets/month_combo_box.h"

#include <QDate>
#include <QWidget>

class DbConnection;
class QTreeWidget;

// The state annex selector: the month and the list of the state administration's annexes;
// a click on a row writes its spreadsheet under "XLS" in the year's data folder (the bank
// statement and the commitments are previewed first) and marks the row as exported.
class TfrmAnexosEstaduais : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAnexosEstaduais(DbConnection &conexao, QWidget *parent = nullptr);
    ~TfrmAnexosEstaduais() override;

    static inline const QString kMonthPrompt = QStringLiteral(" <Escolha o Mês>");

    MonthComboBox *cbMesEst;
    QTreeWidget *LstEstadual;

    // The fiscal year and the period of the chosen month.
    QString mexer;
    QDate DtIni;
    QDate DtFim;

    void cbMesEstChange();
    void LstEstadualClick(int row);

private:
    DbConnection &m_conexao;
};

// The open selector, or null.
extern TfrmAnexosEstaduais *frmAnexosEstaduais;
