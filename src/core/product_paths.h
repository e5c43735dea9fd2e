#pragma once

#include "core/keba_ini.h"
#include "core/program_folder.h"

#include <QString>
#include <stdexcept>

// Where the product's folders and databases are: the executable's folder and the
// directory codes of the product family's keba.ini.
//
// Resolved paths keep the product's Windows form ("...\ARQ2012\"), whatever the platform,
// because keba.ini and the other modules speak it; whatever touches the local file system
// first goes through localPath().

// A folder that cannot be created, or a year in keba.ini that is not a number where the
// code needs year arithmetic.
class ProductPathError : public std::runtime_error
{
public:
    explicit ProductPathError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A product path as a path of this machine: every "\" becomes "/" (runs of "/" collapse
// into one).
QString localPath(const QString &productPath);

// The result of a directory code: the path, and the folder that must exist afterwards
// (empty when the code creates none).
struct DirectoryResolution {
    QString path;
    QString folderToCreate;
};

// The directory code resolved against the settings of keba.ini, without touching the file
// system. Throws ProductPathError when year arithmetic meets a year that is not a number.
DirectoryResolution resolveDirectoryCode(const KebaIni::Settings &settings, const QString &code);

// The folder (with a trailing separator) or database location of the code, read afresh
// from keba.ini; creates the folder of the codes that create one ("Não é possível criar o
// diretório: " + folder as a ProductPathError when that fails).
QString CaminhoPorCodigo(const QString &code);
QString CaminhoPorCodigo(const KebaIni::Settings &settings, const QString &code);

// The database location that TestaConexaoBanco attaches to: the folder of the code with
// its first "D" turned into "B", followed by the file name; a local path in local mode,
// "server:path" as the server sees it in server mode.
QString databaseLocation(const KebaIni::Settings &settings, const QString &fileName,
                         const QString &code);
