/*
 * Reads the product family's keba.ini settings for section KEBA and reads and writes the editor
 * path kept under section TCEPI, each through one IniFile call per value.
 */
#include "core/keba_ini.h"

#include "core/program_folder.h"

namespace
{
const QString kSection = QStringLiteral("KEBA");
const QString kTcepiSection = QStringLiteral("TCEPI");
const QString kBlocoNotas = QStringLiteral("BLOCO_NOTAS");
} // namespace

QString KebaIni::defaultPath()
{
    return executableFolder() + QStringLiteral("keba.ini");
}

KebaIni::KebaIni(const QString &path) : m_file(path) {}

KebaIni::Settings KebaIni::settings() const
{
    // Fields whose key is missing stay empty, since readString's default value is empty.
    Settings s;
    s.ano = ano();
    s.servidor = m_file.readString(kSection, QStringLiteral("Servidor"));
    s.servidorTabdef = m_file.readString(kSection, QStringLiteral("ServidorTABDEF"));
    // The struct's own value is passed as the default, so a file without SO_Servidor still yields
    // "WINDOWS".
    s.soServidor = m_file.readString(kSection, QStringLiteral("SO_Servidor"), s.soServidor);
    s.caminhoBaseDados = m_file.readString(kSection, QStringLiteral("Caminho_Base_Dados"));
    s.diretorioServidor = m_file.readString(kSection, QStringLiteral("Diretorio_Servidor"));
    s.caminhoBaseDadosTabdef =
        m_file.readString(kSection, QStringLiteral("Caminho_Base_Dados_TABDEF"));
    s.diretorioServidorTabdef =
        m_file.readString(kSection, QStringLiteral("Diretorio_Servidor_TABDEF"));
    return s;
}

QString KebaIni::ano() const
{
    return m_file.readString(kSection, QStringLiteral("Ano"));
}

QString KebaIni::dll() const
{
    return m_file.readString(kSection, QStringLiteral("DLL"));
}

QString KebaIni::blocoNotas() const
{
    return m_file.readString(kTcepiSection, kBlocoNotas);
}

void KebaIni::setBlocoNotas(const QString &editorPath)
{
    // Any IniFileError thrown by writeString reaches the caller.
    m_file.writeString(kTcepiSection, kBlocoNotas, editorPath);
}
