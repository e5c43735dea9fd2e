#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class CachedDataset;
class DatasetTableModel;
class DbConnection;
class DbError;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RadioGroup;

// The shape of the searches the registers and the annexes open (agents, budget units): the options
// "&1- Código", "&2- Começa com" and "&3- Contém", a search text, a grid in the search
// colours, " Registro n de m" in the status bar, and "&OK" / "&Voltar". On OK the caller
// reads the chosen row from Query1 before freeing the dialog. The grid stays empty until
// the user searches; typed text reaches the query only as parameters.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    enum Opcao { Codigo = 0, ComecaCom = 1, Contem = 2 };

    ~SearchDialog() override;

    // Runs the search for the edit's text and the chosen option.
    void BitBtn3Click();
    // OK when a row is chosen; without one the dialog goes back as a cancel.
    void BitBtn1Click();
    QString statusText() const;

    RadioGroup *RadioGroup1;
    QLineEdit *MaskEdit1;
    QPushButton *BitBtn3;
    QTableView *DBGrid1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn5;
    QPushButton *BitBtn6;
    QPushButton *BitBtn7;
    QPushButton *BitBtn8;
    QLabel *StatusBar1;
    CachedDataset *Query1;

protected:
    // The search opens with the focus in its edit: what the user types first is the
    // search text.
    void showEvent(QShowEvent *event) override;

    struct Column {
        QString field;
        QString title;
    };
    SearchDialog(DbConnection &conexao, const QString &name, const QString &caption,
                 const QList<Column> &columns, QWidget *parent);

    DbConnection &conexao() const { return m_conexao; }
    // Sets Query1's command text and parameters for the trimmed text (empty: every row)
    // and the option; false, after telling the user why, when the text cannot be searched.
    virtual bool preparaConsulta(const QString &texto, Opcao opcao) = 0;
    // Says a failed search to the user; by default a box with DbError::userMessage() (a lost
    // connection in Portuguese, any other error in the server's words).
    virtual void reportError(const DbError &error);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostraPosicao();

    DbConnection &m_conexao;
    DatasetTableModel *m_model;
};
