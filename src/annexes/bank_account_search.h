#pragma once

#include "annexes/annex_query.h"

#include <QStringList>

// The searches of annex I's bank-account lookup over DESCON, every typed value bound: the
// entity's accounts, the kinds of account, and the accounts matching the typed fields, in
// resource order.
struct BankAccountSearch
{
    QString codEmp = QStringLiteral("00"); // "00": every entity
    QString conta;     // name search: the first ";" part starts the number, others inside it
    QString recur;     // the same over the resource
    QString banco;     // exact bank code
    QString balco;     // ledger-account prefix
    QString vingrupo;  // link-group prefix; a blank matches any one character
    QString vincodigo; // link-code prefix; the same
    QStringList tipos; // ticked kinds; an empty kind means none stored

    // Every account of the entity (the lookup's first list).
    static AnnexQuery all(const QString &codEmp);
    // The distinct kinds of account of the entity.
    static AnnexQuery kinds(const QString &codEmp);
    AnnexQuery query() const;
};
