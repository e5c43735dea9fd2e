/*
 * Reads a typed page list into QPageRanges one comma-separated item at a time, stopping at the
 * first bad item with a Portuguese message in `error`. Each item is matched, open ends are filled
 * in, the numbers are checked, and the range is added. `pages` is written only once every item has
 * passed.
 */
#include "report/report_page_ranges.h"

#include <QRegularExpression>

namespace
{

QString unreadable(const QString &typed)
{
    return QStringLiteral("As páginas pedidas (\"%1\") não foram entendidas. Separe as páginas "
                          "por vírgulas e escreva os intervalos com hífen, como em 1,3,5-7 "
                          "(\"5-\" vai da página 5 à última; \"-3\" vai da primeira à 3).")
        .arg(typed);
}

} // namespace

bool report_page_ranges::read(const QString &typed, int pageCount, QPageRanges *pages,
                              QString *error)
{
    // One item: a page, a range, or a range open at one end; digits only, spaces around.
    static const QRegularExpression item(
        QStringLiteral(R"(^\s*(\d*)\s*(-)?\s*(\d*)\s*$)"));
    QPageRanges asked;
    const QString shown = typed.trimmed();
    // Splitting the untrimmed text means an empty text, or a stray comma, gives an empty item,
    // which is rejected.
    const QStringList items = typed.split(QLatin1Char(','));
    for (const QString &text : items) {
        const QRegularExpressionMatch m = item.match(text);
        const bool range = m.hasMatch() && !m.captured(2).isEmpty();
        // Rejects an item with no digits, and also "1 2": both numbers are captured but there is
        // no hyphen between them.
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).isEmpty()) ||
            (!range && !m.captured(3).isEmpty())) {
            *error = unreadable(shown);
            return false;
        }
        bool ok = true;
        // A missing start means page 1, so "-3" becomes 1..3.
        const qlonglong from = m.captured(1).isEmpty() ? 1 : m.captured(1).toLongLong(&ok);
        bool okTo = true;
        // An open end runs to the last page, but never below the start: with 120 pages, "400-"
        // gives 400..400, not a backwards range.
        const qlonglong to = !range ? from
                             : m.captured(3).isEmpty()
                                 ? std::max<qlonglong>(from, pageCount)
                                 : m.captured(3).toLongLong(&okTo);
        // toLongLong fails on digits beyond qlonglong; the INT_MAX bound keeps the int casts below
        // exact.
        if (!ok || !okTo || from > INT_MAX || to > INT_MAX) {
            *error = unreadable(shown);
            return false;
        }
        if (from == 0 || to == 0) {
            *error = QStringLiteral("As páginas pedidas (\"%1\") incluem a página 0; as páginas "
                                    "do relatório começam na 1.")
                         .arg(shown);
            return false;
        }
        // For "7-5" the message suggests 5-7.
        if (to < from) {
            *error = QStringLiteral("As páginas pedidas (\"%1\") têm o intervalo %2 escrito do "
                                    "fim para o começo: escreva a primeira página antes, como "
                                    "em %3-%4.")
                         .arg(shown, text.simplified().remove(QLatin1Char(' ')))
                         .arg(to)
                         .arg(from);
            return false;
        }
        asked.addRange(int(from), int(to));
    }
    *pages = asked;
    return true;
}
