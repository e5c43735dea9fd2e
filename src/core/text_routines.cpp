#include "core/text_routines.h"

QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return result;
}

QString CompletaTexto(const QString &text, int length, QChar pad, const QString &side)
{
    // Any side but "-" or "+" would never lengthen the text; the text comes back as it is.
    if (text.size() >= length || (side != QLatin1String("-") && side != QLatin1String("+")))
        return text;
    const QString padding(length - text.size(), pad);
    return side == QLatin1String("-") ? padding + text : text + padding;
}

QString TrocaEspacos(const QString &text)
{
    QString result = text;
    return result.replace(' ', '_');
}

QString SoDigitos(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits;
}

QString TiraPontos(const QString &text)
{
    QString result = text;
    return result.remove('.');
}

QString blankControlCharacters(const QString &text)
{
    QString out = text;
    // Only a text that holds a control character is copied (the write detaches it).
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out[i] = QLatin1Char(' ');
    }
    return out;
}
