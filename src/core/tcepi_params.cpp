/*
 * Stores the program's settings as text under one section of an ini file: each setting is a getter
 * and setter pair that passes its key to read() or write(), and these reach the single IniFile
 * member. Two accessors turn the stored text into a decision. usaLicitacao() compares the text
 * with "1". pnlErroPercent() turns the text into a whole number, with a fallback.
 */
#include "core/tcepi_params.h"

#include "core/product_paths.h"

namespace
{
// Every key below is read from and written to this one section, so renaming it moves every setting
// the class handles.
const QString kSection = QStringLiteral("PCEPI");
// The share pnlErroPercent() returns when the stored text cannot be used as it is.
constexpr int kDefaultPnlErro = 70;
} // namespace

QString TcepiParams::defaultPath()
{
    // The path is the folder CaminhoPorCodigo gives for "D" with the file name appended, passed
    // through localPath.
    return localPath(CaminhoPorCodigo(QStringLiteral("D")) + QStringLiteral("TCEPIPARAM.ini"));
}

TcepiParams::TcepiParams(const QString &path) : m_file(path) {}

QString TcepiParams::read(const QString &key) const
{
    return m_file.readString(kSection, key);
}

void TcepiParams::write(const QString &key, const QString &value)
{
    m_file.writeString(kSection, key, value);
}

QString TcepiParams::caminho() const
{
    return read(QStringLiteral("CAMINHO"));
}
void TcepiParams::setCaminho(const QString &folder)
{
    write(QStringLiteral("CAMINHO"), folder);
}
QString TcepiParams::unidade() const
{
    return read(QStringLiteral("UNIDADE"));
}
void TcepiParams::setUnidade(const QString &unit)
{
    write(QStringLiteral("UNIDADE"), unit);
}
QString TcepiParams::pnlErro() const
{
    return read(QStringLiteral("PNLERRO"));
}
void TcepiParams::setPnlErro(const QString &percent)
{
    write(QStringLiteral("PNLERRO"), percent);
}
QString TcepiParams::enteTrans() const
{
    return read(QStringLiteral("ENTE_TRANS"));
}
void TcepiParams::setEnteTrans(const QString &code)
{
    write(QStringLiteral("ENTE_TRANS"), code);
}
QString TcepiParams::camRecExtra() const
{
    return read(QStringLiteral("CAM_REC_EXTRA"));
}
void TcepiParams::setCamRecExtra(const QString &prefix)
{
    write(QStringLiteral("CAM_REC_EXTRA"), prefix);
}
QString TcepiParams::camDepExtra() const
{
    return read(QStringLiteral("CAM_DEP_EXTRA"));
}
void TcepiParams::setCamDepExtra(const QString &prefix)
{
    write(QStringLiteral("CAM_DEP_EXTRA"), prefix);
}
QString TcepiParams::licitacao() const
{
    return read(QStringLiteral("LICITACAO"));
}
void TcepiParams::setLicitacao(const QString &flag)
{
    write(QStringLiteral("LICITACAO"), flag);
}

bool TcepiParams::usaLicitacao() const
{
    // The text must be exactly "1": "01", " 1" or an empty value all mean no.
    return licitacao() == QLatin1String("1");
}

int TcepiParams::pnlErroPercent() const
{
    // A value that is not a number falls back to the default instead of ending a run.
    const QString value = pnlErro();
    bool ok = false;
    const int percent = value.toInt(&ok);
    // Empty or non-numeric text fails toInt and gives 70, and so does "99". For example, "85"
    // gives 85, "abc" gives 70 and "99" gives 70.
    return (!ok || value == QLatin1String("99")) ? kDefaultPnlErro : percent;
}
