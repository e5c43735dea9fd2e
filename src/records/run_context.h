#pragma once

#include <QDate>
#include <QString>

// What the user chose for a run and what the run derived from it; every file writer reads
// it (the period, the entity option, the client number format, the output names).
struct RunContext {
    QString mexer;                           // fiscal year, four digits
    int month = 0;                           // reference month, 1-12
    QDate periodStart;                       // first day of the month
    QDate periodEnd;                         // last day of the month
    bool consolidated = true;                // "Exportar Dados Consolidados": every entity
    int entity = 0;                          // the entity number when not consolidated
    QString tipoNempg = QStringLiteral("P"); // client number format
    bool skipInitialFiles = false;           // "Não Exportar Arquivos Iniciais"
    bool exportChart = false;                // "Exportar Elenco Contábil"
    QString outputFolder;                    // the folder the user chose
    QString unit;                            // managing-unit code ("Unidade Gestora")
    QString tableFolder;                     // the court's code tables (directory code "TD")

    // The run's period for a month of a fiscal year.
    static RunContext forMonth(int year, int month);

    bool january() const { return month == 1; }
    // Managing unit, month and year: "201001032012".
    QString outputPrefix() const;
    // The full path of one of the run's files.
    QString filePath(const QString &ownName) const;
};
