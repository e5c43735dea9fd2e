#pragma once

#include <QList>
#include <QString>
#include <memory>

class DbConnection;
class QDialog;
class QWidget;

// What the main menu opens in this layer, made for the main window's table of forms by the
// form's class name; the main window shows each over the dimmed backdrop and frees it on
// return.

// A form made on the connection.
using FormOnConnectionMaker = std::unique_ptr<QDialog> (*)(DbConnection &, QWidget *);
struct MenuForm {
    const char *className;
    FormOnConnectionMaker make;
};

// The forms made on the connection: the registers (TFrmAgPolitico,
// TFrmAgPoliticoGestorUnidade, TFrmAgPoliticoOrdenador, TFrmEstatisticas), the relations
// (TFSagreEntidade, TFSagresUnidade, TFrmRelacionarFonte, TFrmRelacionarCATEC,
// TFrmRelacionarVeiculos), the export-date corrections (TfrmContaContabilPI,
// TfrmContaCorrentePI, TfrmAcerto) and TFrmParamCaixa.
const QList<MenuForm> &menuForms();
// The form of one of those class names; nullptr for another name.
std::unique_ptr<QDialog> novoForm(const QString &className, DbConnection &conexao,
                                  QWidget *parent);

// TFM9 in mode "08", "09" or "10" (nullptr for another mode).
std::unique_ptr<QDialog> novoFM9(DbConnection &conexao, const QString &modo, QWidget *parent);
// The settings that need no connection: TfrmCaminhoNotas and TFrmEnte.
std::unique_ptr<QDialog> novoCaminhoNotas(QWidget *parent);
std::unique_ptr<QDialog> novoEnte(QWidget *parent);
