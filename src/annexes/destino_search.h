#pragma once

#include "annexes/annex_query.h"

// The searches of annex II's unit or sector lookup over DESTINO, every typed value bound:
// by code (the text padded with zeros to nine digits, codes beginning with it), by the
// start of the description, or by a part of it. Units of every entity are listed.
struct DestinoSearch
{
    enum Option { Code = 0, StartsWith = 1, Contains = 2 };

    // "123" → "000000123"; longer or empty texts are kept (trimmed).
    static QString paddedCode(const QString &text);
    // The units found, ordered by code: CODIGO, DESCRICAO, RESP, EMPRESA, NOME.
    static AnnexQuery query(Option option, const QString &text);
    // The unit of one code (COD, DESTI).
    static AnnexQuery byCode(const QString &code);
};
