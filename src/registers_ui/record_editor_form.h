#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

class CachedDataset;
class DatasetTableModel;
class DbConnection;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

// The shape the registers of agents, managers and authorisers share: a top bar (help,
// "&Inserir", "&Alterar", "&Excluir"), a body the register fills, and a bottom bar ("&Ok",
// "&Cancelar", "&Voltar", first / prior / next / last); browse and edit modes by the
// controls' tags; a list grid in the register colours with title-click sort; and the save
// routine. The register dataset (one record, loaded by its key CODIGO) and the list
// dataset cdsLista belong to the form.
class RecordEditorForm : public QDialog
{
    Q_OBJECT

public:
    ~RecordEditorForm() override;

    DbConnection &conexao() const { return m_conexao; }
    CachedDataset *registro() const { return m_registro; }
    bool emEdicao() const { return m_emEdicao; }

    void BitInsirirClick();
    void BitAlterarClick();
    // The save routine: post, a transaction when none is active, apply, commit. On an
    // error it is rolled back, the error is reported and the form stays in edit mode with
    // the input kept; on success the list is reloaded and the form goes to browse mode.
    bool BitOkClick();
    // Drops the edit; the fields show the list's highlighted record.
    void BitCancelarClick();
    void BitExcluirClick();
    void spFirstClick();
    void spPriorClick();
    void spNextClick();
    void spLastClick();
    void DBGrid1DblClick();

    CachedDataset *cdsLista;
    DatasetTableModel *listModel;
    QTableView *DBGrid1;
    QToolButton *spHelp;
    QPushButton *BitInsirir;
    QPushButton *BitAlterar;
    QPushButton *BitExcluir;
    QPushButton *BitOk;
    QPushButton *BitCancelar;
    QPushButton *BitSair;
    QPushButton *spFirst;
    QPushButton *spPrior;
    QPushButton *spNext;
    QPushButton *spLast;

protected:
    // The form takes ownership of the register dataset.
    RecordEditorForm(DbConnection &conexao, CachedDataset *registro, const QString &helpTopic,
                     QWidget *parent);

    QHBoxLayout *topBar() const { return m_topBar; }
    QVBoxLayout *body() const { return m_body; }

    // The list query without condition and order.
    virtual QString listQuery() const = 0;
    // Where the focus goes after "&Inserir" and "&Alterar".
    virtual QWidget *firstEditControl() const = 0;
    // Checks before a save; false after telling the user why.
    virtual bool podeSalvar() { return true; }
    // Checks before a deletion; false after telling the user why.
    virtual bool podeExcluir() { return true; }
    // After a double click loaded a list row.
    virtual void registroCarregadoDaLista() {}

    // Reads one record by its key into the register dataset.
    void carregaRegistro(const QVariant &codigo);
    // Opens the list with a condition (its parameters already set on cdsLista).
    void abreLista(const QString &condicao = QString());
    void modoNavegacao();
    void modoEdicao();
    // The save routine without leaving edit mode or reloading: true when committed.
    bool salvaRegistro();
    // Drops the edit (its changes and any transaction left open) and goes to browse mode.
    void descartaEdicao();
    // Reopens the list with its condition and parameters (acompanhaLista after).
    void recarregaLista();
    // After the list was read: its highlighted row is the record shown (that record's row,
    // or, when the list does not hold it and no edit is under way, the record of the list's
    // current row is loaded).
    void acompanhaLista();

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    // The close box and Esc while editing ask whether to save the changes first, when
    // there are any; an edit without changes is discarded without a question.
    void reject() override;

private:
    enum class Move { First, Prior, Next, Last };
    void navega(Move move);
    // The user moved the list's highlighted row (a click, the arrow keys): outside an edit,
    // its record is shown, so that the buttons act on the row highlighted.
    void segueLista();

    DbConnection &m_conexao;
    CachedDataset *m_registro;
    QHBoxLayout *m_topBar;
    QVBoxLayout *m_body;
    bool m_emEdicao = false;
    bool m_listaPeloPrograma = false; // the form itself reads or moves the list
};
