#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The transfer parameters of TCEPIPARAM.ini: the SAGRES code of the entity that transfers
// to the municipality, the extra-budgetary revenue and expense prefixes of the transfers,
// and whether the bidding register is used.
class TFrmEnte : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEnte(QWidget *parent = nullptr);
    // TCEPIPARAM.ini; empty: the one in the year's data folder.
    void setParamsPath(const QString &path) { m_path = path; }

    void FormShow();
    void btnOKClick();

    QLineEdit *edEnte;
    QLineEdit *edReceita;
    QLineEdit *edDespesa;
    QCheckBox *chLicita;
    QPushButton *btnOK;
    QPushButton *btncancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString path() const;

    QString m_path;
    bool m_shown = false;
};
