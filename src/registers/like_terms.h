#pragma once

#include "database/sql_condition.h"

// The name search of the searches: the text split at ";", the first part must start the
// field and each further part be contained in it, both sides upper-cased by the database;
// every part a ";" closes is trimmed, the last is kept as typed. The typed parts travel as
// the parameters prefix0, prefix1, ..., never inside the text.
SqlCondition likeTerms(const QString &field, const QString &text,
                       const QString &prefix = QStringLiteral("TERMO"));
