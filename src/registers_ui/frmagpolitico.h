#pragma once

#include "registers_ui/record_editor_form.h"

class DbComboBox;
class DbDateEdit;
class DbLineEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class RadioGroup;

// The register of political agents (mayor, deputy mayor, councillors, the council's
// president, municipal secretaries): one agent at a time on the page " Cadastro ", the list
// of all agents with a search on the page " Visualizar ".
class TFrmAgPolitico : public RecordEditorForm
{
    Q_OBJECT

public:
    explicit TFrmAgPolitico(DbConnection &conexao, QWidget *parent = nullptr);

    CachedDataset *cdsAGENTE() const { return registro(); }

    // Lists the agents by code (a whole number) or by a part of the name, case as typed.
    void BitPesquisarClick();

    QTabWidget *PagMan;
    QWidget *TabCad;
    QWidget *TabVis;
    DbDateEdit *DBDateEdit1;
    DbLineEdit *DBEdit9;     // CPF
    DbLineEdit *DBEdit3;     // RG
    DbLineEdit *DBEdit4;     // issuing body
    DbLineEdit *DBEdit2;     // name
    DbLineEdit *DBEdit10;    // city
    DbLineEdit *DBEdit5;     // state
    DbLineEdit *DBEdit6;     // e-mail
    DbComboBox *DBComboBox1; // type
    DbLineEdit *DBEdit1;     // key
    QLineEdit *edPesquisar;
    RadioGroup *rdOpcao;
    QPushButton *BitPesquisar;
    QLabel *pnMsg;

protected:
    QString listQuery() const override;
    QWidget *firstEditControl() const override;
    bool podeSalvar() override;
    bool podeExcluir() override;
    void registroCarregadoDaLista() override;

private:
    bool cpfAceito();
};
