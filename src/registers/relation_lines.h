#pragma once

#include "registers/relation_spec.h"

#include <QString>

class CachedDataset;
class CourtTable;
class DbConnection;

// The relation of the product's revenue and expense lines to the court's codes (COD_TCE,
// and EXP_TCE 'S' when a line is sent), in three modes: budget revenue lines (08),
// extra-budgetary revenue lines (09) and extra-budgetary expense lines (10). Queries, the
// automatic rules and the checks run here without a window.
namespace relation_lines
{

enum class Mode { Receita08, ReceitaExtra09, DespesaExtra10 };

struct ModeInfo {
    QString code;        // "08", "09", "10"
    QString title;       // the title strip
    QString caption;     // the window title
    QString tab;         // the tab sheet of the mode
    QString grid;        // the mode's grid
    QString statusLabel; // the mode's "TCE-PI: " panel
    QString courtFile;
    QString pickerKind;  // LISTA of the code picker
    QString pickerTitle;
    QString helpTopic;
};

// Mode from "08", "09" or "10"; false for anything else.
bool modeFromCode(const QString &code, Mode *mode);
ModeInfo info(Mode mode);
// The grid's columns of the mode.
QList<RelationColumn> columns(Mode mode);

// The list's choice made with "Filtrar": an entity (0 for every entity) and, in modes 09
// and 10, the ledger-account prefix whose lines are left out (empty: none).
struct Filter {
    int empresa = 0;
    QString excluir;
};

// Fields, table and key of the mode's list (lines are found by FICHA).
void configure(CachedDataset &dataset, Mode mode);
// The list's query and parameters: the opening list (every entity, nothing left out) when
// filter is null.
void setQuery(CachedDataset &dataset, Mode mode, const Filter *filter);
// Lines of modes 09 and 10 without a court code, leaving out the filter's prefix (the
// entity is not looked at). Throws DbError.
int countWithoutCode(DbConnection &connection, Mode mode, const Filter *filter);

// The first eight digits of a code ("1.1.1.2.02.00.00" gives "11120200").
QString eightDigits(const QString &code);
// Mode 08's opening rules: a line without a court code gets the first eight digits of its
// CODRE, and a court code written with dots is reduced to its first eight digits. True
// when a dotted code was corrected. Changes are posted, not saved.
bool applyOpeningRules(CachedDataset &dataset);
// "Filtrar" in mode 08: lines without a court code get the first eight digits of CODRE.
// Returns the lines filled.
int fillMissingCodes(CachedDataset &dataset);
// "Classificação Automática": a line whose court code is blank gets the first court code
// that begins with the digits of the first ten characters of its CODRE. Returns the lines
// classified; nothing without a loaded table.
int classify(CachedDataset &dataset, const CourtTable &table);
// EXP_TCE 'S' (or 'N') on every line of the list. Nothing is saved.
void markAll(CachedDataset &dataset, bool mark);

// The status panel's text for a court code: 17 blanks, the code, two blanks and its
// description when the table has it; empty otherwise.
QString statusText(const CourtTable &table, const QString &code);

} // namespace relation_lines
