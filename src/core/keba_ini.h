#pragma once

#include "core/ini_file.h"

#include <QString>

// The product family's configuration file keba.ini in the executable's folder: where the
// year's databases and data folders are. Other modules write it; this program reads it
// and writes only the text editor's path.
class KebaIni
{
public:
    // The values of section KEBA that the directory resolver uses, read as stored.
    struct Settings {
        QString ano;
        QString servidor;
        QString servidorTabdef;
        QString soServidor = QStringLiteral("WINDOWS");
        QString caminhoBaseDados;
        QString diretorioServidor;
        QString caminhoBaseDadosTabdef;
        QString diretorioServidorTabdef;
    };

    // executableFolder() + "keba.ini".
    static QString defaultPath();

    explicit KebaIni(const QString &path = defaultPath());

    Settings settings() const;
    QString ano() const;
    // The client library the product names; on this platform the client library is
    // linked into the program, so the value is read but has no effect.
    QString dll() const;

    // Section TCEPI, key BLOCO_NOTAS: the text editor that opens a generated file.
    QString blocoNotas() const;
    void setBlocoNotas(const QString &editorPath);

    const IniFile &file() const { return m_file; }

private:
    IniFile m_file;
};
