#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

class CachedDataset;
class DatasetTableModel;
class DbConnection;
class QLineEdit;
class QPushButton;
class QTableView;

// The entity lookup of the generator window: every accounting entity of the year's
// database with its number, name and court code. On the OK result the caller reads the
// chosen entity from EMPRESA, NOME and CODAUDESP (or the current row of cdsLocEmpresa)
// before freeing the dialog.
class TFrmPesquisaEmpresa : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPesquisaEmpresa(DbConnection &conexao, QWidget *parent = nullptr);
    ~TFrmPesquisaEmpresa() override;

    // The query of every entity; with a search text, the entities whose name contains it
    // or whose number starts with it (the text is bound, never put into the statement).
    static const QString kSql;
    static const QString kSqlPesquisa;

    // Shows the entities that match a search text (all of them for an empty text).
    void pesquisa(const QString &texto);

    // The entity chosen with "&Ok": its number, its name and its court code (empty when
    // the entity has none yet). Untouched when the user goes back.
    QVariant EMPRESA;
    QString NOME;
    QString CODAUDESP;

    CachedDataset *cdsLocEmpresa;
    QLineEdit *edLocalizar;
    QTableView *DBGrid1;
    QPushButton *btnOk;
    QPushButton *btnVoltar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOkClick();
    // Runs the query for the current search text; false after an error was shown.
    bool abre();

    DatasetTableModel *model_;
};
