#pragma once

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
