#pragma once

#include "records/run_context.h"

#include <QString>

// What the generator window holds when "Gerar Arquivos" is pressed, as the user typed it.
// A run takes its snapshot from it (a RunContext) once the inputs pass their checks, so
// nothing the user does during the run changes the run.
struct GeneratorRequest {
    QString mexer;      // fiscal year of the client record
    int month = 0;      // 1-12; 0 when no month is chosen
    QString entityText; // edEmpresa
    bool consolidated = true;
    bool skipInitialFiles = false;
    bool exportChart = false;
    QString folder; // edCaminho, the output folder ending with a separator
    QString unit;   // edUnidade, the managing-unit code

    // A failed input check: the message and the control that gets the focus.
    struct Problem {
        QString text;
        QString control;
    };

    static constexpr int kUnitMaxDigits = 10;
    // %1: kUnitMaxDigits.
    static inline const QString kInvalidUnit = QStringLiteral(
        "Unidade Gestora Inválida! Informe o código da Unidade Gestora no TCE-PI somente com "
        "números (até %1 dígitos), sem espaços, letras ou outros sinais.");

    // The managing unit is the court's code of the unit: digits only, at most
    // kUnitMaxDigits of them, or empty (the file names then start with the month).
    static bool isCourtCode(const QString &unit);

    // The inputs a run cannot do without, in this order: the month, the year, the entity
    // (a whole number when the run is not consolidated, since the file queries filter on
    // it), an existing output folder and the managing unit (digits only, or empty).
    // Returns the first problem, or an empty text.
    Problem check() const;

    // The folder text with its final separator: an existing folder typed without it gets
    // one ("\\" when the text is written with backslashes, "/" otherwise); any other text
    // is returned as it is, so check() still refuses a folder that does not exist.
    static QString withFinalSeparator(const QString &folder);

    // The run's parameters; call after check() passed. The client number format is read by
    // the run itself.
    RunContext snapshot() const;
};

