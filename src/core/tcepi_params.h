#pragma once

#include "core/ini_file.h"

#include <QString>

// The program's own settings file TCEPIPARAM.ini in the year's data folder, section
// PCEPI: the generator's output folder and managing unit, the error pane's splitter, and
// the transfer parameters of the settings form. Every key defaults to empty text.
class TcepiParams
{
public:
    // CaminhoPorCodigo("D") + "TCEPIPARAM.ini", as a local path.
    static QString defaultPath();

    explicit TcepiParams(const QString &path = defaultPath());

    QString caminho() const; // output folder of the SAGRES files
    void setCaminho(const QString &folder);
    QString unidade() const; // managing-unit code, prefix of the output file names
    void setUnidade(const QString &unit);
    QString pnlErro() const; // status list's share of the splitter, decimal text
    void setPnlErro(const QString &percent);
    // The share to apply: 70 when the value is empty, "99" or not a whole number.
    int pnlErroPercent() const;
    QString enteTrans() const; // SAGRES code of the unit that transfers to the municipality
    void setEnteTrans(const QString &code);
    QString camRecExtra() const; // extra-budgetary revenue prefix of council transfers
    void setCamRecExtra(const QString &prefix);
    QString camDepExtra() const; // extra-budgetary expense prefix of council transfers
    void setCamDepExtra(const QString &prefix);
    QString licitacao() const; // "1" uses the product's bidding register, "0" not
    void setLicitacao(const QString &flag);
    bool usaLicitacao() const; // exactly "1"

    const IniFile &file() const { return m_file; }

private:
    QString read(const QString &key) const;
    void write(const QString &key, const QString &value);

    IniFile m_file;
};
