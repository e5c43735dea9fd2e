#pragma once

#include <QString>

// The condition a SAGRES file ends with, as the status list shows it.
enum class FileCondition {
    Errors = 0,        // at least one field error was logged
    Written = 1,       // written without error
    Writing = 2,       // being written
    NoInformation = 3, // no row, or an option or the month excludes the file
};

inline QString conditionText(FileCondition c)
{
    return QString::number(int(c));
}

inline QString conditionLegend(FileCondition c)
{
    switch (c) {
    case FileCondition::Errors:
        return QStringLiteral("Dados incorretos no arquivo");
    case FileCondition::Written:
        return QStringLiteral("Gerado com Sucesso");
    case FileCondition::Writing:
        return QStringLiteral("Sendo Preenchido");
    case FileCondition::NoInformation:
        return QStringLiteral("Nenhuma Informação Encontrada");
    }
    return {};
}
