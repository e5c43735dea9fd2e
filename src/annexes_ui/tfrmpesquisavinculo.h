#pragma once

#include <QDialog>
#include <QString>

class DbConnection;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The application-link lookup "Pesquisa de Vínculos": a tree of the link groups and their
// links; "Ok" returns the link selected (a click on a group selects its first link).
class TFrmPesquisaVinculo : public QDialog
{
    Q_OBJECT
public:
    static const QString kSqlComFicha; // links used by a revenue line, expense line or account
    static const QString kSqlTodos;    // every link
    // Shown when the selection of the tree becomes empty.
    static const QString kMsgSemSelecao;

    explicit TFrmPesquisaVinculo(DbConnection &conexao, QWidget *parent = nullptr);

    // Loads the links and the tree ("Só Vinculos com ficha ou conta" decides which).
    void CARREGA();
    // The link of the selected node; empty when a group or nothing is selected.
    QString vingrupo() const { return m_grupo; }
    QString vincodigo() const { return m_codigo; }
    QString vinGRUPONOME() const { return m_grupoNome; }
    QString vinCODIGONOME() const { return m_codigoNome; }

    QTreeWidget *TreeView1;
    QCheckBox *CHECK;
    QPushButton *btnOk;
    QPushButton *BitBtn1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PEGA(QTreeWidgetItem *item);

    DbConnection &m_conexao;
    QString m_grupo, m_codigo, m_grupoNome, m_codigoNome;
    bool m_loading = false;
};
