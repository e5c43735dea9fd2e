#pragma once

#include "database/court_table.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class CachedDataset;
class DatasetTableModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The court-code picker: one of the court's tables in a grid, narrowed by a code prefix or
// a description text (matched in memory), and "&OK" with the chosen row current in
// cdsDados. The caller sets the title pNome, the kind LISTA ("01", "03", "08", "11") or a
// whole configuration (the sub-element picker), lblStatus and optionally a code in
// edCodigo, shows it through the presenter and, on OK with rows, reads cdsDados. The picker
// never writes the database; a missing funding-source or extra-budgetary table is built
// from the court's default rows and saved into the table folder.
class TFLista : public QDialog
{
    Q_OBJECT

public:
    struct Config {
        QString file;
        bool buildDefault = false; // the default rows when the file is missing
        QList<QPair<QString, QString>> columns; // field, title
        QString prefixField = QStringLiteral("CODIGO");
        QList<QPair<QString, QString>> equal; // fixed conditions (the element)
        // After loading, the list starts on the row whose field holds the value.
        QString positionField;
        QString positionValue;
    };

    explicit TFLista(QWidget *parent = nullptr);
    ~TFLista() override;

    // The configuration of a kind: "01", "03", "08" or "11".
    static Config kind(const QString &lista);
    // Replaces the configuration LISTA gives.
    void configure(const Config &config);
    // The folder of the court's tables; empty: the product's table folder.
    void setTableFolder(const QString &folder) { m_folder = folder; }

    // Loads (or builds) the table and runs the search when edCodigo holds text; once.
    void FormShow();
    void BitPesquisarClick();
    void btnOKClick();
    void spHelpClick();
    // Rows shown, and the current row's value of a field.
    bool temLinhas() const;
    QString valor(const QString &field) const;

    QString LISTA;
    QLabel *pNome;
    QLineEdit *edCodigo;
    QLineEdit *edPesquisa;
    QPushButton *BitPesquisar;
    QTableView *DBGrid1;
    QLabel *lblStatus;
    QToolButton *spHelp;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    CachedDataset *cdsDados;

protected:
    // The configuration in use: the one given, or the kind's.
    virtual Config configuracao() const;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Config m_config;
    bool m_configured = false;
    bool m_loaded = false;
    QString m_folder;
    CourtTable m_table;
    DatasetTableModel *m_model;
};
