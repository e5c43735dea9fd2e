#pragma once

#include <QDialog>
#include <QList>

class CachedDataset;
class DbConnection;
class DbLineEdit;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The register of municipal statistics: the 21 counts the court wants with each month's
// files, one row of TCEPI_ESTATISTICA per reference "MM/YYYY" of the fiscal year, edited
// on page 1; page 2 copies one reference's counts to another.
class TFrmEstatisticas : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEstatisticas(DbConnection &conexao, QWidget *parent = nullptr);
    ~TFrmEstatisticas() override;

    CachedDataset *cdsESTAT() const { return m_cdsESTAT; }
    bool emEdicao() const { return m_emEdicao; }
    // The edit of CAMPO_01 ... CAMPO_21 (1 to 21).
    DbLineEdit *campo(int numero) const { return m_campos.value(numero - 1); }
    // The fiscal year the reference lists follow (the client record's MEXER).
    const QString &ano() const { return m_ano; }

    void cboReferenciaChange();
    // Edits the chosen reference; one not stored yet is created empty when the user agrees.
    void BitAlterarClick();
    // Saves the counts; on an error the form stays in edit mode with the input kept.
    bool BitOkClick();
    void BitCancelarClick();
    void BitDuplicarClick();
    // Copies the base reference's counts to the new reference (created or overwritten).
    void AdvSmoothButton1Click();
    void AdvSmoothButton2Click();

    QToolButton *spHelp;
    QPushButton *BitAlterar;
    QPushButton *BitDuplicar;
    QPushButton *BitOk;
    QPushButton *BitCancelar;
    QPushButton *BitSair;
    QStackedWidget *RzPageControl1;
    QWidget *pagina1;
    QWidget *pagina2;
    QComboBox *cboReferencia;
    QComboBox *cboBase;
    QComboBox *cboNova;
    QPushButton *AdvSmoothButton1;
    QPushButton *AdvSmoothButton2;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    // The close box and Esc while editing ask whether to save the changes first, when
    // there are any; an edit without changes is discarded without a question.
    void reject() override;

private:
    void abreReferencia(const QString &referencia);
    void modoNavegacao();
    void modoEdicao();
    void recadastraDigitado();

    DbConnection &m_conexao;
    CachedDataset *m_cdsESTAT;
    QList<DbLineEdit *> m_campos;
    QString m_ano;
    bool m_emEdicao = false;
};
