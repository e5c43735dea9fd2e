#pragma once

#include "annexes/annex_request.h"
#include "annexes_ui/annex_action.h"
#include "widgets/entity_combo_box.h"
#include "widgets/month_combo_box.h"

#include <QDate>
#include <QWidget>

class DbConnection;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The municipal annex selector, a maximised MDI child of the main window: the reference
// month, optionally an entity and an application link, and the list of the court's annexes;
// a click on an annex produces it. The annex forms read the choices through request().
class TfrmAnexosTCE : public QWidget
{
    Q_OBJECT
public:
    // fiscalYear: the data module's MEXER; resolution: its ResolucaoPI.
    TfrmAnexosTCE(DbConnection &conexao, const QString &fiscalYear, const QString &resolution,
                  QWidget *parent = nullptr);

    static inline const QString kNoMonth = QStringLiteral("Escolha o Mês de Referência !");

    // The list's rows: "ANEXOS", "DEMONSTRATIVOS" and the first picture.
    struct Row
    {
        const char *annex;
        const char *description;
        int image;
    };
    static const QList<Row> &rows();

    // What the rows do (the program's table; a row without an entry leads nowhere).
    void setActions(const AnnexActions &actions) { m_actions = actions; }

    DbConnection &connection() const { return m_conexao; }
    // The choices as the annexes take them.
    AnnexRequest request() const;
    // Whether a month was chosen from the list (not only typed).
    bool monthChosen() const;

    // Public fields the annexes read.
    QString CodEmp = QStringLiteral("00");
    QDate DtIni;
    QDate DtFim;

    MonthComboBox *CBMES;
    QGroupBox *GVin;
    QLineEdit *VGRUPO;
    QLineEdit *VCODIGO;
    QPushButton *BitBtn2;
    QLabel *LVINCULO;
    EntityComboBox *cboEnt;
    QTreeWidget *lstMunicipais;

    void FormShow();
    void CBMESChange();
    void cboEntChange();
    void BitBtn2Click();
    // The click on a row of the list.
    void lstMunicipaisClick(int row);

protected:
    void showEvent(QShowEvent *event) override;
    // Enter on the list's selected annex makes it, as a click does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DbConnection &m_conexao;
    QString m_fiscalYear;
    QString m_resolution;
    bool m_shown = false;
    AnnexActions m_actions;
};
