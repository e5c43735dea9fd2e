/*
 * Drives the grid of revenue and extra expense lines that receive a court plan code (COD_TCE) and
 * an export flag. A Mode chooses the table (RECDIS joined to RECTAB for 08 and 09, DESDIS joined
 * to TABUNIDADE for 10) together with the grid's titles and columns. configure sets the fields and
 * setQuery sets the command text and its parameters; both close the dataset, so it is opened again
 * afterwards. The rules that fill, correct or classify codes all walk the open dataset through
 * forEachLine, which posts each changed line and leaves the cursor on the first row.
 */
#include "registers/relation_lines.h"

#include "core/text_routines.h"
#include "database/cached_dataset.h"
#include "database/court_table.h"
#include "database/database.h"
#include "database/record_view.h"

namespace relation_lines
{
namespace
{

using Editor = RelationColumn::Editor;

// A prefix longer than any ledger account leaves nothing more out.
constexpr int kMaxPrefix = 60;

// Modes 08 and 09 are revenue and read RECDIS; only 10 reads DESDIS.
bool isRevenue(Mode mode)
{
    return mode != Mode::DespesaExtra10;
}

// The lines' own table, as the queries name it.
QString tableOf(Mode mode)
{
    return isRevenue(mode) ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
}

QString fromPart(Mode mode)
{
    return isRevenue(mode)
               ? QStringLiteral(" FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE")
               : QStringLiteral(
                     " FROM DESDIS INNER JOIN TABUNIDADE ON TABUNIDADE.CODLO = DESDIS.CODLO");
}

QString extraCondition(Mode mode)
{
    // Only mode 08 takes the non-extra lines: mode 10 gives " WHERE DESDIS.EXTRA = 'S'", and mode
    // 08 gives " WHERE RECDIS.EXTRA = 'N'".
    return QStringLiteral(" WHERE %1.EXTRA = '%2'")
        .arg(tableOf(mode), mode == Mode::Receita08 ? QStringLiteral("N") : QStringLiteral("S"));
}

// The prefix to leave out, bound: typed text never becomes SQL, and "%" or "_" in it are
// plain characters.
QString exclusion(Mode mode, const Filter *filter)
{
    // No condition is added without a filter, in mode 08, or when the excluded text is blank or
    // only spaces.
    if (!filter || mode == Mode::Receita08 || filter->excluir.trimmed().isEmpty())
        return {};
    // STARTING WITH is a prefix test, so an excluded text of "21" leaves out every line whose
    // BALCO begins with "21". The cast gives the parameter room for up to 60 characters.
    return QStringLiteral(" AND NOT (%1.BALCO STARTING WITH CAST(:EXCLUIR AS VARCHAR(%2)))")
        .arg(tableOf(mode))
        .arg(kMaxPrefix);
}

void bindExclusion(CachedDataset &dataset, Mode mode, const Filter *filter)
{
    // Binds the parameter only when the condition is actually in the text, so the text and its
    // parameters always agree; the value is cut to 60 characters to fit the cast.
    if (!exclusion(mode, filter).isEmpty())
        dataset.setParam(QStringLiteral("EXCLUIR"), filter->excluir.left(kMaxPrefix));
}

// Walks every line from the first, editing those the change gives a new value.
template <typename Change> int forEachLine(CachedDataset &dataset, Change change)
{
    // Returns how many lines were written. A closed or empty dataset gives 0 and leaves the cursor
    // where it was.
    int changed = 0;
    if (!dataset.isActive() || dataset.isEmpty())
        return 0;
    dataset.checkBrowseMode();
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        const QVariant value = change(dataset);
        // An invalid QVariant from the change means the line is left as it is.
        if (!value.isValid())
            continue;
        dataset.edit();
        dataset.setValue(QStringLiteral("COD_TCE"), value);
        dataset.post();
        ++changed;
    }
    // The cursor is always put back on the first row after the walk.
    dataset.first();
    return changed;
}

} // namespace

bool modeFromCode(const QString &code, Mode *mode)
{
    // The code is trimmed, so " 09 " is accepted but "9" is not. An unknown code returns false and
    // leaves *mode unchanged.
    const QString c = code.trimmed();
    if (c == QLatin1String("08"))
        *mode = Mode::Receita08;
    else if (c == QLatin1String("09"))
        *mode = Mode::ReceitaExtra09;
    else if (c == QLatin1String("10"))
        *mode = Mode::DespesaExtra10;
    else
        return false;
    return true;
}

ModeInfo info(Mode mode)
{
    switch (mode) {
    case Mode::Receita08:
        return {QStringLiteral("08"),
                QStringLiteral("   08 - Relacionamento da Receita Orçamentária"),
                QStringLiteral("Relacionamento da Receita Orçamentária"),
                QStringLiteral("tabOrcamentaria"),
                QStringLiteral("wwDBGrid4"),
                QStringLiteral("lblTitulo2"),
                CourtTable::kBudgetRevenueFile,
                QStringLiteral("11"),
                QStringLiteral("11 - Código da Receita Orçamentária"),
                QStringLiteral("::/IDH_Topic2260.htm")};
    case Mode::ReceitaExtra09:
        return {QStringLiteral("09"),
                QStringLiteral("   09 - Relacionamento da Receita Extra"),
                QStringLiteral("Relacionamento da Receita Extra Orçamentária"),
                QStringLiteral("tReceita"),
                QStringLiteral("wwDBGrid1"),
                QStringLiteral("lblTituloREC"),
                CourtTable::kExtraRevenueFile,
                QStringLiteral("08"),
                QStringLiteral("08 - Código da Receita Extra"),
                QStringLiteral("::/IDH_Topic2270.htm")};
    case Mode::DespesaExtra10:
        // DespesaExtra10 is handled after the switch, so every mode value returns a complete
        // ModeInfo.
        break;
    }
    return {QStringLiteral("10"),
            QStringLiteral("   10 - Relacionamento da Despesa Extra"),
            QStringLiteral("Relacionamento da Despesa Extra Orçamentária"),
            QStringLiteral("tDespesa"),
            QStringLiteral("wwDBGrid2"),
            QStringLiteral("lblTituloDESP"),
            CourtTable::kExtraExpenseFile,
            QStringLiteral("03"),
            QStringLiteral("03 - Código da Despesa Extra"),
            QStringLiteral("::/IDH_Topic2280.htm")};
}

QList<RelationColumn> columns(Mode mode)
{
    const RelationColumn tce{QStringLiteral("EXP_TCE"), QStringLiteral("TCE"), Editor::CheckSN};
    const RelationColumn code{QStringLiteral("COD_TCE"), QStringLiteral("PLANO TCE [F2]"),
                              Editor::Text, 18};
    const RelationColumn ficha{QStringLiteral("FICHA"), QStringLiteral("FICHA")};
    const RelationColumn balco{QStringLiteral("BALCOEMP"), QStringLiteral("BALCO")};
    // The court flag and the code column always come first. Mode 08 shows CODRE where the extra
    // modes show the combined BALCO and entity.
    switch (mode) {
    case Mode::Receita08:
        return {tce, code, {QStringLiteral("CODRE"), QStringLiteral("COD RECEITA")}, ficha,
                {QStringLiteral("NOMRE"), QStringLiteral("NOME RECEITA")}};
    case Mode::ReceitaExtra09:
        return {tce, code, balco, ficha, {QStringLiteral("NOMRE"), QStringLiteral("NOME RECEITA")},
                {QStringLiteral("CODRE"), QStringLiteral("COD RECEITA")}};
    case Mode::DespesaExtra10:
        break;
    }
    return {tce, code, balco, ficha, {QStringLiteral("NOME"), QStringLiteral("NOME")},
            {QStringLiteral("CODLO"), QStringLiteral("COD DESPESA")}};
}

void configure(CachedDataset &dataset, Mode mode)
{
    // BALCO followed by the entity padded to two digits: BALCO "1234" and EMPRESA 3 give "123403".
    // When EMPRESA gives no valid value, BALCO alone is returned.
    auto balcoEmp = [](const RecordView &row) -> QVariant {
        const QVariant empresa = row.value(QStringLiteral("EMPRESA"));
        return row.value(QStringLiteral("BALCO")).toString() +
               (empresa.isValid() ? QStringLiteral("%1").arg(empresa.toInt(), 2, 10, QChar('0'))
                                  : QString());
    };
    QList<FieldDef> fields{
        FieldDef(QStringLiteral("COD_TCE"), FieldType::String, 18),
        FieldDef(QStringLiteral("FICHA"), FieldType::Integer).asKey().asRequired(),
    };
    if (isRevenue(mode))
        fields << FieldDef(QStringLiteral("CODRE"), FieldType::String, 13).asDisplayOnly()
               << FieldDef(QStringLiteral("NOMRE"), FieldType::String, 60).asDisplayOnly();
    else
        fields << FieldDef(QStringLiteral("CODLO"), FieldType::String, 8).asDisplayOnly()
               << FieldDef(QStringLiteral("NOME"), FieldType::String, 60).asDisplayOnly();
    fields << FieldDef(QStringLiteral("BALCO"), FieldType::String, 8).asDisplayOnly()
           << FieldDef(QStringLiteral("EMPRESA"), FieldType::Integer).asDisplayOnly()
           << FieldDef(QStringLiteral("EXP_TCE"), FieldType::String, 1)
           << FieldDef(QStringLiteral("BALCOEMP"), FieldType::String, 14).calculatedBy(balcoEmp);
    // The dataset is closed before its fields and table change, so the new layout takes effect
    // when it next opens.
    dataset.close();
    dataset.setFields(fields);
    dataset.setTableName(tableOf(mode));
    // Found by FICHA alone, in every mode: a line whose other columns someone changed since
    // it was read still gets its court code.
    dataset.setUpdateMode(CachedDataset::UpdateMode::KeyOnly);
}

void setQuery(CachedDataset &dataset, Mode mode, const Filter *filter)
{
    const QString t = tableOf(mode);
    const QString select =
        isRevenue(mode)
            ? QStringLiteral("SELECT RECDIS.COD_TCE, RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE,"
                             " RECDIS.BALCO, RECDIS.EMPRESA, RECDIS.EXP_TCE")
            : QStringLiteral("SELECT DESDIS.COD_TCE, DESDIS.FICHA, DESDIS.CODLO, TABUNIDADE.NOME,"
                             " DESDIS.BALCO, DESDIS.EMPRESA, DESDIS.EXP_TCE");
    QString sql = select + fromPart(mode) + extraCondition(mode) + exclusion(mode, filter);
    // The entity condition is added only for a positive entity, and the parameter is bound below
    // on the same test.
    if (filter && filter->empresa > 0)
        sql += QStringLiteral(" AND %1.EMPRESA = :EMPRESA").arg(t);
    // Lines are ordered by CODRE only in mode 08 without a filter, and by CODLO only in mode 10
    // with a filter; in every other case they are ordered by BALCO, for example mode 09 whether
    // filtered or not.
    const QString order = !filter && mode == Mode::Receita08 ? QStringLiteral("CODRE")
                          : filter && mode == Mode::DespesaExtra10 ? QStringLiteral("CODLO")
                                                                   : QStringLiteral("BALCO");
    sql += QStringLiteral(" ORDER BY %1.%2").arg(t, order);
    dataset.close();
    // The old parameters are cleared first, so an EXCLUIR or EMPRESA from the previous query
    // cannot stay bound to a text that no longer names it.
    dataset.clearParams();
    dataset.setCommandText(sql);
    bindExclusion(dataset, mode, filter);
    if (filter && filter->empresa > 0)
        dataset.setParam(QStringLiteral("EMPRESA"), filter->empresa);
}

int countWithoutCode(DbConnection &connection, Mode mode, const Filter *filter)
{
    // Every entity's lines: a line of another entity without its code also makes "Filtrar"
    // reopen and save the list, so that the user hears of it.
    DbQuery query(connection, QStringLiteral("SELECT COUNT(*) AS TOT") + fromPart(mode) +
                                  extraCondition(mode) + exclusion(mode, filter) +
                                  QStringLiteral(" AND %1.COD_TCE IS NULL").arg(tableOf(mode)));
    if (!exclusion(mode, filter).isEmpty())
        query.setParam(QStringLiteral("EXCLUIR"), filter->excluir.left(kMaxPrefix));
    query.open();
    // A query that returns no row counts as 0.
    const int total = query.next() ? query.value(0).toInt() : 0;
    query.close();
    return total;
}

QString eightDigits(const QString &code)
{
    // Keeps the first eight characters of what SoDigitos returns for the code.
    return SoDigitos(code).left(8);
}

// A missing code is taken from CODRE. A code containing '.' is cut down to eightDigits and counts
// as a correction, while a filled code without a dot is left alone. The return value reports only
// those corrections, not the codes that were filled in.
bool applyOpeningRules(CachedDataset &dataset)
{
    bool corrected = false;
    forEachLine(dataset, [&corrected](CachedDataset &d) -> QVariant {
        QString code = d.value(QStringLiteral("COD_TCE")).toString();
        const bool missing = d.isNull(QStringLiteral("COD_TCE"));
        if (missing)
            code = eightDigits(d.value(QStringLiteral("CODRE")).toString());
        if (code.isEmpty())
            return {};
        if (code.contains(QLatin1Char('.'))) {
            code = eightDigits(code);
            corrected = true;
        } else if (!missing) {
            return {};
        }
        return code;
    });
    return corrected;
}

int fillMissingCodes(CachedDataset &dataset)
{
    // Only lines whose COD_TCE is null are filled from CODRE, and the return value counts them.
    return forEachLine(dataset, [](CachedDataset &d) -> QVariant {
        if (!d.isNull(QStringLiteral("COD_TCE")))
            return {};
        return eightDigits(d.value(QStringLiteral("CODRE")).toString());
    });
}

int classify(CachedDataset &dataset, const CourtTable &table)
{
    // An unloaded court table classifies nothing and returns 0.
    if (!table.isLoaded())
        return 0;
    return forEachLine(dataset, [&table](CachedDataset &d) -> QVariant {
        // Only blank codes, whether null or only spaces, are looked up.
        if (!d.value(QStringLiteral("COD_TCE")).toString().trimmed().isEmpty())
            return {};
        // The key is the first 10 characters of CODRE passed through TiraPontos, and the line
        // takes the first court code that starts with it. When no court code matches, the line is
        // left unchanged.
        const QString key = TiraPontos(d.value(QStringLiteral("CODRE")).toString().left(10));
        const QString code = table.firstCodeStartingWith(key);
        return code.isEmpty() ? QVariant() : QVariant(code);
    });
}

// Writes 'S' or 'N' to every line whatever its current value, and then returns the cursor to the
// first row.
void markAll(CachedDataset &dataset, bool mark)
{
    if (!dataset.isActive() || dataset.isEmpty())
        return;
    dataset.checkBrowseMode();
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        dataset.edit();
        dataset.setValue(QStringLiteral("EXP_TCE"), mark ? QStringLiteral("S") : QStringLiteral("N"));
        dataset.post();
    }
    dataset.first();
}

QString statusText(const CourtTable &table, const QString &code)
{
    const int row = table.findCode(code);
    if (row < 0)
        return {};
    // Returns 17 spaces, the court code, two spaces and the description. A code not found in the
    // table gives an empty text.
    return QString(17, QLatin1Char(' ')) + table.code(row) + QStringLiteral("  ") +
           table.description(row);
}

} // namespace relation_lines
