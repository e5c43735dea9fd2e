/*
 * Turns keba.ini directory codes into product paths, choosing server or local rules by whether a
 * server is named. resolveDirectoryCode only computes. CaminhoPorCodigo also creates the folder a
 * code asks for. databaseLocation maps a code to its "B" form and converts local results to this
 * machine's form. Year arithmetic throws ProductPathError on a year that is not a number, and so
 * does a folder that cannot be made.
 */
#include "core/product_paths.h"

#include "core/folders.h"
#include "core/text_routines.h"

#include <QDir>
#include <QRegularExpression>

ProductPathError::ProductPathError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace
{

const QString kMarker = QStringLiteral("KEBA_8");

// The path up to its first "KEBA_8" (any case) with the marker in upper case; the whole
// path when it holds none.
QString productPrefix(const QString &path)
{
    // The search ignores case, but the marker is put back in upper case: "c:\keba_8\dados" gives
    // "c:\KEBA_8".
    const qsizetype at = path.indexOf(kMarker, 0, Qt::CaseInsensitive);
    return at < 0 ? path : path.left(at) + kMarker;
}

QString withBackslash(const QString &folder)
{
    return folder.endsWith('\\') ? folder : folder + '\\';
}

int toInteger(const QString &text)
{
    bool ok = false;
    // Blanks around the text are trimmed first, so " 2012 " is accepted; anything toInt rejects
    // throws, with the untrimmed text in the message.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw ProductPathError(QStringLiteral("'") + text +
                               QStringLiteral("' não é um valor inteiro válido"));
    return value;
}

// "ARQ" + (Ano - n), n being the rest of the code after its first two characters, 1 when
// there is none.
QString earlierYear(const QString &ano, int n)
{
    // With Ano "2012" and n 3 this gives "ARQ2009".
    return QStringLiteral("ARQ") + QString::number(toInteger(ano) - n);
}

int yearsBack(const QString &code)
{
    // The digits after the first two characters: "DA3" goes back 3 years, "DA" goes back 1, and
    // "DAX" throws from toInteger.
    const QString rest = code.mid(2);
    return rest.isEmpty() ? 1 : toInteger(rest);
}

// "B2A", "B3A" and "B4A" go back two, three and four years; 0 for other codes.
int fixedYearsBack(const QString &code)
{
    // Only the first three characters are compared, so "B2AX" also goes back two years.
    const QString head = code.left(3);
    if (head == QLatin1String("B2A"))
        return 2;
    if (head == QLatin1String("B3A"))
        return 3;
    if (head == QLatin1String("B4A"))
        return 4;
    return 0;
}

DirectoryResolution resolveServer(const KebaIni::Settings &s, const QString &code)
{
    // This separator is used only after the server part; folders built from diretorioServidor keep
    // backslashes whatever the server is.
    const QString sep =
        s.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
    const QString serverBase = s.servidor + ':' + s.caminhoBaseDados;
    const QString year = QStringLiteral("ARQ") + s.ano;
    const QString dataYear = s.diretorioServidor + year;
    // Each tabdef setting falls back to its general one. The folder also counts as empty when it
    // holds only blanks; the base and the server count as empty only when truly empty.
    const QString tabdefFolder = s.diretorioServidorTabdef.trimmed().isEmpty()
                                     ? s.diretorioServidor
                                     : s.diretorioServidorTabdef;
    const QString tabdefBase = s.caminhoBaseDadosTabdef.isEmpty()
                                   ? productPrefix(s.caminhoBaseDados)
                                   : s.caminhoBaseDadosTabdef;
    const QString tabdefServer = s.servidorTabdef.isEmpty() ? s.servidor : s.servidorTabdef;
    // A code that creates its folder returns that same folder both as the path and as the folder
    // to create.
    const auto creating = [](const QString &folder) { return DirectoryResolution{folder, folder}; };

    if (code == QLatin1String("D"))
        return {dataYear + '\\', {}};
    if (code == QLatin1String("B"))
        return {serverBase + year + sep, {}};
    // With Ano "2012", "DA2" gives diretorioServidor + "ARQ2010\".
    if (code.startsWith(QLatin1String("DA")))
        return {s.diretorioServidor + earlierYear(s.ano, yearsBack(code)) + '\\', {}};
    if (code.startsWith(QLatin1String("BA")))
        return {serverBase + earlierYear(s.ano, yearsBack(code)) + sep, {}};
    if (const int n = fixedYearsBack(code))
        return {serverBase + earlierYear(s.ano, n) + sep, {}};
    if (code == QLatin1String("TD"))
        return {withBackslash(productPrefix(tabdefFolder)) + QStringLiteral("TABDEF\\"), {}};
    if (code == QLatin1String("TB")) {
        const QString base = tabdefServer + ':' + tabdefBase;
        // A base that already ends in a backslash gets no extra separator; with the Linux
        // separator, "srv:/x/KEBA_8" gives "srv:/x/KEBA_8/TABDEF/".
        return {(base.endsWith('\\') ? base : base + sep) + QStringLiteral("TABDEF") + sep, {}};
    }
    if (code == QLatin1String("BK"))
        return {s.caminhoBaseDados + year + sep, {}};
    if (code == QLatin1String("BKA"))
        return {s.caminhoBaseDados + earlierYear(s.ano, 1) + sep, {}};
    if (code == QLatin1String("BKT"))
        return {s.caminhoBaseDados + year + sep + QStringLiteral("TEMP") + sep, {}};
    if (code == QLatin1String("BKAD"))
        return creating(dataYear + QStringLiteral("\\BCK\\"));
    // The returned path is built on the server side, while the folder created is built from
    // diretorioServidor.
    if (code == QLatin1String("BKAB"))
        return {s.caminhoBaseDados + year + sep + QStringLiteral("BCK") + sep,
                dataYear + QStringLiteral("\\BCK\\")};
    if (code == QLatin1String("AP"))
        return {s.diretorioServidor, {}};
    if (code == QLatin1String("TPD"))
        return creating(dataYear + QStringLiteral("\\TEMP\\"));
    if (code == QLatin1String("TPB"))
        return {s.caminhoBaseDados + year + sep + QStringLiteral("TEMP") + sep,
                dataYear + QStringLiteral("\\TEMP\\")};
    if (code == QLatin1String("DE"))
        return creating(dataYear + QStringLiteral("\\EXPORTA\\"));
    if (code == QLatin1String("DI"))
        return creating(dataYear + QStringLiteral("\\IMPORTA\\"));
    if (code == QLatin1String("RTM"))
        return creating(s.diretorioServidor + QStringLiteral("RTM\\"));
    if (code == QLatin1String("EXE"))
        return {withBackslash(productPrefix(s.diretorioServidor)), {}};
    // An unknown code gives an empty path and creates nothing.
    return {};
}

DirectoryResolution resolveLocal(const KebaIni::Settings &s, const QString &code)
{
    const QString base = s.caminhoBaseDados;
    const QString yearFolder = base + QStringLiteral("ARQ") + s.ano + '\\';
    const auto creating = [](const QString &folder) { return DirectoryResolution{folder, folder}; };

    // "B", "D" and "BK" share the year folder, and each pair of codes below that server mode keeps
    // apart resolves to one folder here.
    if (code == QLatin1String("B") || code == QLatin1String("D") || code == QLatin1String("BK"))
        return {yearFolder, {}};
    if (code.startsWith(QLatin1String("BA")) || code.startsWith(QLatin1String("DA")))
        return {base + earlierYear(s.ano, yearsBack(code)) + '\\', {}};
    if (const int n = fixedYearsBack(code))
        return {base + earlierYear(s.ano, n) + '\\', {}};
    if (code == QLatin1String("AP"))
        return {base, {}};
    if (code == QLatin1String("BKAD") || code == QLatin1String("BKAB"))
        return creating(yearFolder + QStringLiteral("BCK\\"));
    if (code == QLatin1String("TPB") || code == QLatin1String("TPD"))
        return creating(yearFolder + QStringLiteral("TEMP\\"));
    if (code == QLatin1String("DE"))
        return creating(yearFolder + QStringLiteral("EXPORTA\\"));
    if (code == QLatin1String("DI"))
        return creating(yearFolder + QStringLiteral("IMPORTA\\"));
    if (code == QLatin1String("RTM"))
        return creating(base + QStringLiteral("RTM\\"));
    if (code == QLatin1String("EXE"))
        return {withBackslash(productPrefix(base)), {}};
    // Every other code, "TD", "TB" and unknown ones included, falls to the TABDEF folder under the
    // product prefix.
    return {withBackslash(productPrefix(base)) + QStringLiteral("TABDEF\\"), {}};
}

} // namespace

QString localPath(const QString &productPath)
{
    // Static, so the pattern is compiled once; "a\\b" first becomes "a//b" and then "a/b".
    static const QRegularExpression repeatedSlashes(QStringLiteral("/{2,}"));
    QString path = productPath;
    path.replace('\\', '/');
    return path.replace(repeatedSlashes, QStringLiteral("/"));
}

DirectoryResolution resolveDirectoryCode(const KebaIni::Settings &settings, const QString &code)
{
    // Codes are matched after asciiUpper. An empty servidor selects the local rules; any other
    // value selects the server rules.
    const QString upper = asciiUpper(code);
    return settings.servidor.isEmpty() ? resolveLocal(settings, upper)
                                       : resolveServer(settings, upper);
}

QString CaminhoPorCodigo(const KebaIni::Settings &settings, const QString &code)
{
    const DirectoryResolution resolved = resolveDirectoryCode(settings, code);
    if (!resolved.folderToCreate.isEmpty()) {
        // One level only, as the product does: a missing parent is an error too.
        const QString folder = localPath(resolved.folderToCreate);
        // exists() is checked first, so a folder already there never reaches makeFolder;
        // makeFolder's reason goes into the error text.
        QString reason;
        if (!QDir(folder).exists() && !makeFolder(folder, &reason))
            throw ProductPathError(
                QStringLiteral("Não é possível criar o diretório: %1\nMotivo: %2")
                    .arg(folder, reason));
    }
    return resolved.path;
}

QString CaminhoPorCodigo(const QString &code)
{
    // A new KebaIni is built at each call, so the settings come from keba.ini as it is now.
    return CaminhoPorCodigo(KebaIni().settings(), code);
}

QString databaseLocation(const KebaIni::Settings &settings, const QString &fileName,
                         const QString &code)
{
    QString databaseCode = code;
    // Only the first "D" changes: "DA2" becomes "BA2" and "BKAD" becomes "BKAB", which may create
    // that code's folder.
    const qsizetype d = databaseCode.indexOf('D');
    if (d >= 0)
        databaseCode[d] = 'B';
    const QString location = CaminhoPorCodigo(settings, databaseCode) + fileName;
    // In server mode the location stays "server:path" in the product's form; in local mode it is
    // converted for this file system.
    return settings.servidor.isEmpty() ? localPath(location) : location;
}
