/*
 * Checks the generator window's typed inputs and turns them into a run's parameters. check() tests
 * the month, year, entity, folder and unit in that order, and returns the first failure together
 * with the control that should get the focus. snapshot() converts the text fields into a
 * RunContext and relies on check() having passed. withFinalSeparator() completes a folder's text
 * before check() sees it.
 */
#include "sagres/generator_request.h"

#include "core/product_paths.h"

#include <QDir>

namespace
{

bool wholeNumber(const QString &text)
{
    bool ok = false;
    // Leading and trailing spaces are ignored: " 2024 " passes, while "20a4" fails.
    text.trimmed().toInt(&ok);
    return ok;
}

bool endsWithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'));
}

// The folder text must end with a separator and name an existing folder.
bool folderExists(const QString &folder)
{
    if (!endsWithSeparator(folder))
        return false;
    // The final separator is dropped before the lookup, so "C:\out\" tests "C:\out".
    return QDir(localPath(folder.chopped(1))).exists();
}

} // namespace

QString GeneratorRequest::withFinalSeparator(const QString &folder)
{
    if (folder.trimmed().isEmpty() || endsWithSeparator(folder) ||
        !QDir(localPath(folder)).exists())
        return folder;
    // A backslash is used only when the text has no forward slash: "C:\out" becomes "C:\out\",
    // while "C:/out" or a mixed text gets "/".
    const bool backslashes = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'));
    return folder + QLatin1Char(backslashes ? '\\' : '/');
}

GeneratorRequest::Problem GeneratorRequest::check() const
{
    if (month < 1 || month > 12)
        return {QStringLiteral("Escolha o Mês de Referência !"), QStringLiteral("cboMesSAGRES")};
    // The size is taken before trimming, so the year must be exactly four characters that parse as
    // an integer.
    if (mexer.size() != 4 || !wholeNumber(mexer))
        return {QStringLiteral("O Exercício (%1) não é Válido!").arg(mexer), QString()};
    if (entityText.trimmed().isEmpty())
        return {QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!"),
                QStringLiteral("edEmpresa")};
    // A consolidated run accepts any non-empty entity text, and snapshot() then sets the entity to
    // 0.
    if (!consolidated && !wholeNumber(entityText))
        return {QStringLiteral("Entidade Contábil Inválida! Informe o número da entidade ou "
                               "marque \"Exportar Dados Consolidados\"."),
                QStringLiteral("edEmpresa")};
    if (!folderExists(folder))
        return {
            QStringLiteral("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"),
            QStringLiteral("edCaminho")};
    if (!isCourtCode(unit))
        return {kInvalidUnit.arg(kUnitMaxDigits), QStringLiteral("edUnidade")};
    return {};
}

bool GeneratorRequest::isCourtCode(const QString &unit)
{
    // It starts every output file's name, so a separator, a wildcard or a long text would
    // write, or delete, files elsewhere.
    if (unit.size() > kUnitMaxDigits)
        return false;
    // An empty unit skips this loop and passes.
    for (QChar c : unit)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

RunContext GeneratorRequest::snapshot() const
{
    RunContext c = RunContext::forMonth(mexer.toInt(), month);
    c.consolidated = consolidated;
    c.entity = consolidated ? 0 : entityText.trimmed().toInt();
    c.skipInitialFiles = skipInitialFiles;
    c.exportChart = exportChart;
    c.outputFolder = localPath(folder);
    c.unit = unit;
    return c;
}

