#pragma once

#include <QString>

// One logged field error.
struct ErrorLogRow {
    // The widths of the log file's fixed text fields.
    static constexpr int kTipoWidth = 60;
    static constexpr int kIdWidth = 60;
    static constexpr int kErroWidth = 256;

    int seq = 0;
    QString status = QStringLiteral("E");
    QString tipo;
    QString id;
    QString erro;
    QString solucao;

    // The first 250 characters of the solution, as the grid shows it.
    QString corrigir() const { return solucao.left(250); }
};
