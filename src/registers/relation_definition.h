#pragma once

#include "database/cached_dataset.h"
#include "database/field_def.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// One column of a relation grid: the field, its title and how a cell is edited.
struct RelationColumn {
    enum class Editor {
        None,    // read-only
        Text,    // free text up to maxLength
        Digits,  // digits only, up to maxLength
        Mask,    // typed through an input mask (literals stored with the digits)
        CheckSN, // a check box: ticked 'S', cleared 'N'
        Date     // dd/mm/yyyy
    };

    RelationColumn(QString fieldName, QString columnTitle, Editor columnEditor = Editor::None,
                   int length = 0, QString inputMask = {})
        : field(std::move(fieldName)), title(std::move(columnTitle)), editor(columnEditor),
          maxLength(length), mask(std::move(inputMask))
    {
    }

    QString field;
    QString title;
    Editor editor = Editor::None;
    int maxLength = 0;
    QString mask;     // Mask: the product's edit mask ("0.0.00.00.000;1;_", '0' a required digit)
    bool bold = false; // the title in bold and underlined (the column the user fills)
    int colour = 0;   // a fixed background (blue-green-red order); 0: the row colours
};

// What a relation grid form shows and writes: the query and its fields, the table and how
// an update finds its row, the grid's columns, and the court-code column checked against
// a court table. Each relation form is one of these plus its own rules.
struct RelationDefinition {
    QString objectName; // the form's name ("FSagreEntidade")
    QString caption;    // the window title
    QString title;      // the title strip's text
    QString datasetName; // the dataset's object name ("cdsEntidade")
    QString gridName = QStringLiteral("DBGrid1");

    QString table; // the table written
    QString query;
    QList<FieldDef> fields;
    CachedDataset::UpdateMode updateMode = CachedDataset::UpdateMode::KeyOnly;
    QList<RelationColumn> columns;

    QString codeField; // the court code painted by its state; empty: none
    QString courtFile; // the court table the code is checked against; empty: none
    // The current row's cells turn red in every column when its code is missing or unknown
    // (otherwise only in the code column).
    bool redRowWhenCodeBad = true;
    // False: the current row keeps its own colour whatever its code.
    bool redWhenCurrent = true;
    // The current cell turns red only for a missing code (an unknown one keeps the current
    // colour), and current cells are written in bold.
    bool redOnlyWhenMissing = false;

    QString saveText = QStringLiteral("&Salvar");
    QString savedMessage = QStringLiteral("Alteração Salva Com Sucesso!");
    QString helpTopic; // empty: no help button, unless helpWithoutTopic
    bool helpWithoutTopic = false; // a help button that opens the help file at its start
    QStringList hints; // the bottom bar's hints, the last in bold
};
