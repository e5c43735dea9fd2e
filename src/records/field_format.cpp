#include "records/field_format.h"

namespace sagres
{

namespace
{

// The zero date of the product's date type: what a null date reads as.
const QDate kZeroDate(1899, 12, 30);

struct Fold {
    const char16_t *from;
    char16_t to;
};

constexpr Fold kFolds[] = {
    {u"áâãàäå", u'a'}, {u"ÁÂÃÀÄÅ", u'A'}, {u"éêèë", u'e'},  {u"ÉÊÈË", u'E'},
    {u"íîìï", u'i'},   {u"ÍÎÌÏ", u'I'},   {u"óôõòö", u'o'}, {u"ÓÔÕÒÖ", u'O'},
    {u"úûùü", u'u'},   {u"ÚÛÙÜ", u'U'},   {u"ç", u'c'},     {u"Ç", u'C'},
    {u"ñ", u'n'},      {u"Ñ", u'N'},      {u"ýÿ", u'y'},    {u"Ý", u'Y'},
};

QChar folded(QChar c)
{
    // Every accented letter of the table lies from U+00C0 on: plain text needs no search.
    if (c.unicode() < 0xC0)
        return c;
    for (const Fold &f : kFolds)
        for (const char16_t *p = f.from; *p; ++p)
            if (c.unicode() == *p)
                return QChar(f.to);
    return c;
}

// Trim as the original platform did: blanks and every control character at both ends.
QString trimControls(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text.at(begin).unicode() == 32 || blankedInCourtFiles(text.at(begin))))
        ++begin;
    while (end > begin && (text.at(end - 1).unicode() == 32 || blankedInCourtFiles(text.at(end - 1))))
        --end;
    return text.mid(begin, end - begin);
}

// Steps 2 to 4 of the numeric field: clean, drop blanks, pad with zeros.
QString numericFromDotless(const QString &text, int width)
{
    // Digits, the decimal comma and a minus sign (every code and money text) come out of the
    // cleaning with the minus dropped and nothing else changed.
    bool plain = true;
    bool minus = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '-')
            minus = true;
        else if ((u < '0' || u > '9') && u != ',') {
            plain = false;
            break;
        }
    }
    if (plain) {
        if (!minus)
            return ZerosEsquerda(text, width);
        QString digits = text;
        digits.remove(QLatin1Char('-'));
        return ZerosEsquerda(digits, width);
    }
    QString out = LimpaTexto(text);
    out.remove(QLatin1Char(' '));
    return ZerosEsquerda(out, width);
}

bool startsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes)
        if (text.startsWith(QLatin1String(p)))
            return true;
    return false;
}

} // namespace

int DiasNoMes(int month, int year)
{
    return QDate(year, month, 1).daysInMonth();
}

QString TiraAcentos(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = folded(c);
    return out;
}

QString ZerosEsquerda(const QString &text, int width)
{
    if (text.size() >= width)
        return text;
    QString out;
    out.reserve(width);
    out.resize(width - text.size(), QLatin1Char('0'));
    out += text;
    return out;
}

QString TiraQuebras(const QString &text)
{
    if (!text.contains(QChar(13)) && !text.contains(QChar(10)))
        return text;
    QString out = text;
    out.remove(QChar(13));
    out.remove(QChar(10));
    return out;
}

QString CampoNumerico(const QString &text, int width)
{
    return numericFromDotless(TiraPontos(text), width);
}

QString CampoNumericoSinal(const QString &text, int width)
{
    const QString dotless = TiraPontos(text);
    if (dotless.contains(QLatin1Char('-')))
        return QLatin1Char('-') + numericFromDotless(dotless, width - 1);
    return numericFromDotless(dotless, width);
}

bool DataValida(const QDate &date)
{
    return date.isValid() && date != kZeroDate;
}

QString CompletaEspacos(int width, const QString &text)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString CompletaZerosDireita(int width, const QString &text)
{
    return text.left(width).leftJustified(width, QLatin1Char('0'));
}

QString DataDDMMAAAA(const QDate &date)
{
    const QDate d = date.isValid() ? date : kZeroDate;
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1000 || year > 9999)
        return d.toString(QStringLiteral("ddMMyyyy"));
    // The digits written directly: the locale's date formatting is slow for every record.
    const char16_t digits[8] = {
        char16_t('0' + day / 10),         char16_t('0' + day % 10),
        char16_t('0' + month / 10),       char16_t('0' + month % 10),
        char16_t('0' + year / 1000),      char16_t('0' + year / 100 % 10),
        char16_t('0' + year / 10 % 10),   char16_t('0' + year % 10)};
    return QString(reinterpret_cast<const QChar *>(digits), 8);
}

QString LimpaTexto(const QString &text)
{
    // Written through a pointer into storage of the text's size: no character is added
    // beyond it, the dropped ones only shorten the result.
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\'':
        case '"':
        case '\\':
        case '/':
        case 13:
            *to++ = QLatin1Char(' ');
            break;
        case '-':
        case '`':
        case 0x00B4:
            break;
        default:
            c = folded(c);
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
            *to++ = c;
        }
    }
    out.truncate(to - out.constData());
    return trimControls(out);
}

QString FORMATA_NEMPG(const QString &number, const QString &format)
{
    if (format == QLatin1String("D")) {
        if (number.size() == 7)
            return QLatin1Char('0') + number.mid(0, 3) + number.mid(4, 3);
        return number.mid(5, 3) + number.mid(0, 4);
    }
    if (format == QLatin1String("M"))
        return number.size() == 6 ? QLatin1Char('0') + number : number;
    return number;
}

QString TIPO_CONTA_CONTABIL(const QString &c)
{
    if (startsWithAny(c, {"311", "312"}))
        return QStringLiteral("1");
    if (startsWithAny(c, {"1111", "1112", "1117", "1118", "153", "1411", "1412", "2211", "2212",
                          "4111", "4112", "162"}))
        return QStringLiteral("2");
    if (startsWithAny(c, {"121", "163", "151", "152"}))
        return QStringLiteral("3");
    if (startsWithAny(c, {"1119", "1419", "2219", "4119"}))
        return QStringLiteral("2");
    if (c.startsWith(QLatin1String("24")))
        return QStringLiteral("5");
    if (c.startsWith(QLatin1String("32")))
        return QStringLiteral("6");
    return QStringLiteral("7");
}

QString CLASSE_CONTA_BANCARIA(const QString &account, const QString &bankClass)
{
    const QString digits = SoDigitos(bankClass).trimmed();
    if (!digits.isEmpty())
        return digits;
    const QString prefix = account.left(4);
    if (prefix == QLatin1String("3114"))
        return QStringLiteral("2");
    if (prefix == QLatin1String("3113") || prefix == QLatin1String("3121"))
        return QStringLiteral("5");
    return QStringLiteral("1");
}

QString BlankControlCharacters(const QString &text)
{
    QString out = text;
    // Only a text that has a control character is copied.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (blankedInCourtFiles(text.at(i)))
            out[i] = QLatin1Char(' ');
    return out;
}

} // namespace sagres
