/*
 * Keeps the unit lookup's last search option in an IniFile on Compras.ini, always under one fixed
 * section and key.
 */
#include "core/compras_ini.h"

#include "core/product_paths.h"

namespace
{
const QString kSection = QStringLiteral("FrmPesqDestino");
const QString kOpc = QStringLiteral("OPC");
} // namespace

QString ComprasIni::defaultPath()
{
    return executableFolder() + QStringLiteral("Compras.ini");
}

ComprasIni::ComprasIni(const QString &path) : m_file(path) {}

int ComprasIni::opc(int designDefault) const
{
    // A value that is not a whole number counts as missing.
    return m_file.readInteger(kSection, kOpc, designDefault);
}

void ComprasIni::setOpc(int option)
{
    m_file.writeInteger(kSection, kOpc, option);
}
