#pragma once

#include "core/ini_file.h"

#include <QString>

// Compras.ini in the executable's folder, shared with the purchasing module; this program
// keeps there the last search option of the unit lookup (section FrmPesqDestino, key OPC).
class ComprasIni
{
public:
    // executableFolder() + "Compras.ini".
    static QString defaultPath();

    explicit ComprasIni(const QString &path = defaultPath());

    // The stored option index; the lookup's design default when missing or not a number.
    int opc(int designDefault) const;
    void setOpc(int option);

    const IniFile &file() const { return m_file; }

private:
    IniFile m_file;
};
