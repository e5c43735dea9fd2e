#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TfrmAnexosTCE;

// The options form of an annex: a title panel, the annex's own options and two buttons,
// over the selector whose choices it reads.
class AnnexDialog : public QDialog
{
    Q_OBJECT
public:
    AnnexDialog(TfrmAnexosTCE &selector, const QString &objectName, const QString &title,
                QWidget *parent = nullptr);

    // " <what> - (Empresa: NN)" or " <what> - (Consolidado)".
    QString entityCaption(const QString &what) const;

    QLabel *PnTitulo;

protected:
    // The options area between the title and the buttons.
    QVBoxLayout *body() const { return m_body; }
    // Adds the two buttons at the bottom: the action and the way back (a cancel).
    void addButtons(QPushButton *action, QPushButton *back);

    TfrmAnexosTCE &m_selector;

private:
    QVBoxLayout *m_body;
};
