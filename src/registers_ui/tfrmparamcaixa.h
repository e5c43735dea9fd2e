#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class CachedDataset;
class DbConnection;
class QLineEdit;
class QPushButton;

// The ledger-account code that the user links in the court's system to its cash account
// (CADCLI.TCEPICAIXA: the account's BALCO and the entity's two digits).
class TFrmParamCaixa : public QDialog
{
    Q_OBJECT

public:
    // Makes the cash-account help window "Help" shows (the program sets it at start).
    using HelpMaker = std::function<std::unique_ptr<QDialog>(QWidget *parent)>;
    static void setHelpMaker(HelpMaker maker);

    explicit TFrmParamCaixa(DbConnection &conexao, QWidget *parent = nullptr);

    void FormShow();
    // Writes the code; true when the client record was written and committed.
    bool btnOKClick();
    void BitBtn1Click();

    QLineEdit *DBEdit1;
    QPushButton *BitBtn1;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    CachedDataset *cdsCadCli;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DbConnection &m_conexao;
    bool m_shown = false;
};
