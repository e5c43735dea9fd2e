/*
 * Scans an SQL text once, left to right, and records each "?" and each ":NAME" marker with its
 * position and length. Single- and double-quoted text, q'..' literals, "--" comments and block
 * comments are skipped, so markers inside them are not counted. Names are upper-cased and listed
 * once each, in order of first use. The positional count grows only for "?".
 */
#include "database/fb_sqltext.h"

namespace {

bool isNameStart(QChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// Bracket openers close with their partner and any other character closes with itself, so q'!abc!'
// ends at "!'".
QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(': return ')';
    case '{': return '}';
    case '[': return ']';
    case '<': return '>';
    default: return open;
    }
}

}

FbSqlText::FbSqlText(const QString &sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Called with i on the opening quote, it leaves i just past the closing quote, or at n when
    // the literal never closes. Example: 'it''s' steps over the doubled quote and stops after the
    // last one.
    auto skipQuoted = [&](QChar quote) {
        // A doubled quote inside the literal is part of it.
        ++i;
        while (i < n) {
            if (sql[i] == quote) {
                if (i + 1 < n && sql[i + 1] == quote) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\''
            && (i == 0 || !isNamePart(sql[i - 1]))) {
            // Alternative string literal q'{...}'.
            const QChar close = closingDelimiter(sql[i + 2]);
            // Steps past q, the quote and the opening delimiter, then looks for the closing
            // delimiter followed by a quote; the extra 2 steps past that pair.
            i += 3;
            while (i < n && !(sql[i] == close && i + 1 < n && sql[i + 1] == '\''))
                ++i;
            i += 2;
        } else if (c == '\'' || c == '"') {
            skipQuoted(c);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            // A block comment that never closes runs to the end of the text.
            const qsizetype end = sql.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == '?') {
            m_markers.push_back({i, 1, {}});
            ++m_positionalCount;
            ++i;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            // Example: ":cod_1 " gives a marker at i with length 6 and name "COD_1"; a later
            // ":COD_1" adds a marker but not a second name.
            const QString name = sql.mid(i + 1, end - i - 1).toUpper();
            m_markers.push_back({i, end - i, name});
            if (!m_names.contains(name))
                m_names.append(name);
            i = end;
        } else if (isNamePart(c)) {
            // Skip whole words so that a "q" inside a name is no literal.
            while (i < n && isNamePart(sql[i]))
                ++i;
        } else {
            ++i;
        }
    }
}
