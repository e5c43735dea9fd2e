#include "database/database_probe.h"

#include "core/keba_ini.h"
#include "core/product_paths.h"
#include "database/database.h"
#include "database/product_credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <firebird/Interface.h>

namespace
{

// The engine's words for a file that another engine instance has open: an I/O error of
// its "lock" operation, with the code of a database already opened.
bool heldByAnotherProgram(const DbError &error)
{
    return error.gdsCodes().contains(isc_already_opened) ||
           (error.gdsCodes().contains(isc_io_error) &&
            error.message().contains(QLatin1String("\"lock\" operation")));
}

// A file this process may read but not write: the engine opens every database for writing.
bool refusedWrite(const QString &location, const DbError &error)
{
    const QFileInfo file(location);
    if (file.isReadable() && !file.isWritable())
        return true;
    for (const char *words : {"no permission for read-write access", "Permission denied",
                              "Read-only file system", "Operation not permitted"})
        if (error.message().contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

// Why the system refuses to open the file for writing, in Portuguese; empty when it does not
// refuse or for a reason without words of its own here.
QString writeRefusal(const QString &location)
{
    const int fd = ::open(QFile::encodeName(location).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    switch (errno) {
    case EACCES:
        return QStringLiteral("o usuário deste programa não tem permissão de gravação no arquivo");
    case EROFS:
        return QStringLiteral("o disco ou a pasta do arquivo é somente de leitura");
    case EPERM:
        return QStringLiteral("o arquivo está protegido contra alterações");
    default:
        return {};
    }
}

} // namespace

bool TestaConexaoBanco(const QString &fileName, const QString &code)
{
    return probeYearDatabase(fileName, code).access == DatabaseAccess::Opens;
}

std::optional<DatabaseProbe> probeKebaIni()
{
    const KebaIni keba;
    const QString reason = keba.file().unreadableReason();
    if (reason.isEmpty())
        return std::nullopt;
    return DatabaseProbe{DatabaseAccess::SettingsUnreadable,
                         QDir::toNativeSeparators(keba.file().fileName()), reason};
}

DatabaseProbe probeYearDatabase(const QString &fileName, const QString &code)
{
    if (const std::optional<DatabaseProbe> settings = probeKebaIni())
        return *settings;
    QString location;
    try {
        const KebaIni keba;
        // The product names its client library here; this program links it, so the key is
        // read for completeness only.
        (void)keba.dll();
        location = databaseLocation(keba.settings(), fileName, code);
    } catch (const std::exception &e) {
        // A location that cannot be resolved is as much a failed test as a refused attach.
        return {DatabaseAccess::Missing, location, QString::fromUtf8(e.what())};
    }
    return probeDatabase(productConnectionParams(location));
}

bool databaseOpens(const ConnectionParams &params)
{
    return probeDatabase(params).access == DatabaseAccess::Opens;
}

DatabaseProbe probeDatabase(const ConnectionParams &params)
{
    DatabaseProbe probe;
    probe.location = params.location;
    // Never given to an engine: it could wait on a pipe for good.
    probe.reason = nonFileAtDatabaseLocation(params.location);
    if (!probe.reason.isEmpty()) {
        probe.access = DatabaseAccess::NotAFile;
        return probe;
    }
    try {
        DbConnection connection;
        connection.attach(params);
        connection.detach();
        probe.access = DatabaseAccess::Opens;
    } catch (const DbError &e) {
        probe.reason = e.message();
        if (isLocalDatabaseLocation(params.location) && !QFileInfo::exists(params.location))
            probe.access = DatabaseAccess::Missing;
        else if (heldByAnotherProgram(e))
            probe.access = DatabaseAccess::InUse;
        else if (isLocalDatabaseLocation(params.location) && refusedWrite(params.location, e)) {
            probe.access = DatabaseAccess::ReadOnly;
            const QString refusal = writeRefusal(params.location);
            if (!refusal.isEmpty())
                probe.reason = refusal;
        }
    } catch (const std::exception &e) {
        probe.reason = QString::fromUtf8(e.what());
    }
    return probe;
}

QString databaseOpenMessage(const DatabaseProbe &probe)
{
    switch (probe.access) {
    case DatabaseAccess::Opens:
        return {};
    case DatabaseAccess::InUse:
        return QStringLiteral("A Base de Dados do sistema está em uso por outro programa:\n%1"
                              "\n\nFeche o outro programa que a está usando e abra o "
                              "sistema novamente. O Sistema será finalizado.")
            .arg(probe.location);
    case DatabaseAccess::ReadOnly:
        return QStringLiteral("A Base de Dados do sistema não pode ser aberta para gravação:"
                              "\n%1\nMotivo: %2\n\nO sistema precisa gravar nela: verifique "
                              "as permissões do arquivo e da pasta. O Sistema será finalizado.")
            .arg(probe.location, probe.reason);
    case DatabaseAccess::Refused:
        return QStringLiteral("A Base de Dados do sistema não pôde ser aberta:\n%1\nMotivo: "
                              "%2\n\nO Sistema será finalizado.")
            .arg(probe.location, DbError(probe.reason).userMessage());
    case DatabaseAccess::NotAFile:
        return QStringLiteral("A Base de Dados do sistema não pode ser aberta:\n%1\nMotivo: o "
                              "caminho é %2, não um arquivo de banco de dados\n\nVerifique o "
                              "caminho da base de dados na configuração. O Sistema será "
                              "finalizado.")
            .arg(probe.location, probe.reason);
    case DatabaseAccess::SettingsUnreadable:
        return QStringLiteral("O arquivo de configuração do sistema não pode ser lido:\n%1\n"
                              "Motivo: %2\n\nÉ nele que o sistema encontra a Base de Dados: "
                              "ponha nesse caminho o arquivo de configuração da instalação (ou "
                              "peça a quem cuida da instalação que o faça). O Sistema será "
                              "finalizado.")
            .arg(probe.location, probe.reason);
    case DatabaseAccess::Missing:
        break;
    }
    return QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
}
