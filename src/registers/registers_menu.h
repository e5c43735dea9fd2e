#pragma once

#include <memory>

class DbConnection;
class QDialog;
class QWidget;

// What the main menu opens in this layer: each register is created, shown modally over
// the dimmed backdrop (MostraModalComFundo) and freed when it returns.
void abreAgPolitico(DbConnection &conexao, QWidget *parent = nullptr);
void abreGestores(DbConnection &conexao, QWidget *parent = nullptr);
void abreOrdenadores(DbConnection &conexao, QWidget *parent = nullptr);
void abreEstatisticas(DbConnection &conexao, QWidget *parent = nullptr);

// The same forms made for an opener that shows and frees them itself (the main window's
// table of forms, by class name: TFrmAgPolitico, TFrmAgPoliticoGestorUnidade,
// TFrmAgPoliticoOrdenador, TFrmEstatisticas).
std::unique_ptr<QDialog> novoAgPolitico(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoGestores(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoOrdenadores(DbConnection &conexao, QWidget *parent);
std::unique_ptr<QDialog> novoEstatisticas(DbConnection &conexao, QWidget *parent);
