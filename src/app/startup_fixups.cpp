/*
 * Runs the start-up data corrections one statement at a time through the data module's auxiliary
 * query.
 */
#include "app/startup_fixups.h"

#include "app/tdm.h"

namespace startup_fixups {

bool moveOlderCourtCodes(Tdm &module, const char *table)
{
    const QString name = QString::fromLatin1(table);
    const QVariant total = module.readAtualiza(
        QStringLiteral("SELECT COUNT(*) AS TOT FROM ") + name +
            QStringLiteral(" WHERE COALESCE(COD_TCE, '') <> ''"),
        QStringLiteral("TOT"));
    // The count is compared as text. Any line already holding a code, or a missing count (an
    // invalid value gives empty text), leaves the table untouched.
    if (total.toString() != QLatin1String("0"))
        return false;
    // The copy must run before the clearing; in the other order the codes would be lost.
    module.executeAux(QStringLiteral("UPDATE ") + name + QStringLiteral(" SET COD_TCE = BALCO_TCE"));
    module.executeAux(QStringLiteral("UPDATE ") + name + QStringLiteral(" SET BALCO_TCE = NULL"));
    return true;
}

void run(Tdm &module)
{
    module.executeAux(QStringLiteral("UPDATE TCEPI_ORDENADOR SET UNIDADE = NULL WHERE UNIDADE = ''"));
    moveOlderCourtCodes(module, "DESDIS");
    moveOlderCourtCodes(module, "RECDIS");
}

} // namespace startup_fixups
