#pragma once

#include <QDialog>

class DbConnection;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Annex II's unit or sector lookup "Pesquisa Unidade / Setor": searches DESTINO by code,
// by the start of the description or by a part of it; "&OK" returns the current row
// (codigo(), descricao()). The search option is kept in Compras.ini between openings.
class TFrmPesqDestino : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPesqDestino(DbConnection &conexao, QWidget *parent = nullptr);
    ~TFrmPesqDestino() override;

    int option() const;
    void setOption(int option);
    void BitBtn3Click();
    // The current row's code and description; empty when there is none.
    QString codigo() const;
    QString descricao() const;

    QGroupBox *RadioGroup1;
    QRadioButton *rbCodigo;     // "&1- Código"
    QRadioButton *rbComecaCom;  // "&2- Começa com"
    QRadioButton *rbContem;     // "&3- Contém"
    QLineEdit *MaskEdit1;
    QPushButton *BitBtn3;
    QTableWidget *DBGrid1;
    QPushButton *btnOk;
    QPushButton *btnVoltar;
    QPushButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QLabel *StatusBar1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RadioGroup1Click();
    void moveTo(int row);
    void showPosition();

    DbConnection &m_conexao;
    bool m_shown = false;
};
