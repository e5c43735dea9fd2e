#pragma once

#include <QString>
#include <memory>

class DbConnection;
class QDialog;
class QWidget;

// What the main menu opens in this layer, made for the main window's table of forms (by
// class name: TFrmAgPolitico, TFrmAgPoliticoGestorUnidade, TFrmAgPoliticoOrdenador,
// TFrmEstatisticas), which shows each over the dimmed backdrop and frees it on return.
std::unique_ptr<QDialog> novoAgPolitico(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoGestores(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoOrdenadores(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoEstatisticas(DbConnection &conexao, QWidget *parent);

// The relations of the product's codes to the court's: TFSagreEntidade, TFSagresUnidade,
// TFrmRelacionarFonte, TFrmRelacionarCATEC, TFrmRelacionarVeiculos, and TFM9 in mode
// "08", "09" or "10" (nullptr for another mode).
std::unique_ptr<QDialog> novoSagreEntidade(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoSagresUnidade(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoRelacionarFonte(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoRelacionarCATEC(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoRelacionarVeiculos(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoFM9(DbConnection &conexao, const QString &modo, QWidget *parent);

// The export-date corrections and the settings: TfrmContaContabilPI, TfrmContaCorrentePI,
// TfrmAcerto, TFrmParamCaixa on the connection; TfrmCaminhoNotas and TFrmEnte need none.
std::unique_ptr<QDialog> novoContaContabilPI(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoContaCorrentePI(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoAcerto(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoParamCaixa(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoCaminhoNotas(QWidget *parent);
std::unique_ptr<QDialog> novoEnte(QWidget *parent);
