#pragma once

class DbConnection;
class QWidget;

// What the main menu opens in this layer: each register is created, shown modally over
// the dimmed backdrop (MostraModalComFundo) and freed when it returns.
void abreAgPolitico(DbConnection &conexao, QWidget *parent = nullptr);
void abreGestores(DbConnection &conexao, QWidget *parent = nullptr);
void abreOrdenadores(DbConnection &conexao, QWidget *parent = nullptr);
