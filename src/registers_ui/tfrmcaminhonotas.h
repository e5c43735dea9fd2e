#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The text editor with which the generator opens a generated file: keba.ini, section TCEPI,
// key BLOCO_NOTAS, written through the line-preserving ini class so every other line of the
// product's file stays as it was.
class TfrmCaminhoNotas : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCaminhoNotas(QWidget *parent = nullptr);

    void FormShow();
    void btnAbrirClick();
    void btnOKClick();

    QLineEdit *edCaminho;
    QPushButton *btnAbrir;
    QPushButton *btnOK;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
