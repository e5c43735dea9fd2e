#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

// SQL conditions built from what a user typed or ticked in a search. Typed text is put
// between single quotes with every quote inside doubled, so it can never end the literal
// and change the statement.

// The text as an SQL string literal: 'it''s'.
QString sqlQuoted(const QString &text);

// A name search: the text split at ";"; the first part must start the field, each further
// part must be contained in it, all upper-cased (letters a to z). Every part that a ";"
// closes is trimmed; the last is kept as typed. The result begins with a blank:
// " (Upper(NOME) like 'SILVA%') AND  (Upper(NOME) like '%JOSE%')".
QString FiltroLike(const QString &field, const QString &text);

// A condition that matches any of the ticked item texts, an empty item meaning NULL:
// "(  CONTA = '001' or  CONTA IS NULL)"; empty when nothing is ticked.
QString FiltroMarcados(const QStringList &tickedItems, const QString &field);
// The same over the items of a list widget whose check state is ticked.
QString FiltroMarcados(const QListWidget &list, const QString &field);
