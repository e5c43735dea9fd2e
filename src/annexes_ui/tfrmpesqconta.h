#pragma once

#include <QDialog>

class DbConnection;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
struct BankAccountSearch;

// Annex I's bank-account lookup "Pesquisa de contas": the entity's bank accounts, searched
// by number, resource, bank, ledger account, kinds and application link; "&Ok" returns the
// selected account (conta()), which is also remembered for the next opening.
class TFrmpesqconta : public QDialog
{
    Q_OBJECT
public:
    TFrmpesqconta(DbConnection &conexao, const QString &codEmp, QWidget *parent = nullptr);

    void btnprocuraClick();
    // The account of the selected row; empty when the list is empty.
    QString conta() const;
    // The account confirmed last, shared by every opening while the program runs.
    static QString lastAccount();

    QLineEdit *EDITCONTA;
    QLineEdit *editRECUR;
    QLineEdit *editbanco;
    QLineEdit *edbalco;
    QListWidget *ENS;
    QLineEdit *edVingrupo;
    QLineEdit *edVinCodigo;
    QPushButton *btnconsultaPre;
    QLabel *LGRUPO;
    QLabel *LCODIGO;
    QPushButton *btnprocura;
    QTableWidget *gridpesquisa;
    QPushButton *btnincluir;
    QPushButton *btnOk;
    QPushButton *btnVoltar;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void list(const BankAccountSearch *search);
    void checkLink(QLineEdit *edit);
    void btnconsultaPreClick();
    void btnOkClick();

    DbConnection &m_conexao;
    QString m_codEmp;
    bool m_shown = false;
};
