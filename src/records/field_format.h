#pragma once

#include "core/text_routines.h"
#include "core/win1252.h"

#include <QDate>
#include <QString>

class Decimal;

// The conversion routines every SAGRES file shares: text cleaning, zero padding, money
// text, dates, the commitment-number normalisation and the two account classifications.
// They keep the names the court's layouts are known by; none of them ever throws.
namespace sagres
{

// Days of a month (1-12) of a year.
int DiasNoMes(int month, int year);

// The value rounded to that many decimals, half away from zero.
Decimal Arredonda(int decimals, const Decimal &value);

// Fixed-point text with exactly that many decimals, "," as decimal separator whatever the
// process locale (the court reads ","), a leading "-" for negative values.
QString FormataDecimal(int decimals, const Decimal &value);

// The characters '0'-'9' of the text, in order: the platform's routine, under the name
// the layouts use here too.
using ::SoDigitos;

QString TiraAcentos(const QString &text);

// '0' added on the left up to width; a longer text is returned unchanged.
QString ZerosEsquerda(const QString &text, int width);

// The text without CR and LF.
QString TiraQuebras(const QString &text);

QString CampoNumerico(const QString &text, int width);
QString CampoNumericoSinal(const QString &text, int width);

// A null or invalid date counts as the zero date 30/12/1899.
bool DataValida(const QDate &date);

// The first width characters, blanks added on the right up to width.
QString CompletaEspacos(int width, const QString &text);
// The first width characters, '0' added on the right up to width.
QString CompletaZerosDireita(int width, const QString &text);

// "ddmmyyyy"; the zero date (also for a null date) gives "30121899".
QString DataDDMMAAAA(const QDate &date);

QString LimpaTexto(const QString &text);

// The commitment number normalised by the client's number format ('D', 'M', other).
QString FORMATA_NEMPG(const QString &number, const QString &format);

QString TIPO_CONTA_CONTABIL(const QString &account);
QString CLASSE_CONTA_BANCARIA(const QString &account, const QString &bankClass);

// A character the court's files never hold: a control character (below 32, and DEL) or one
// of the five bytes Windows-1252 leaves unassigned, which the court's reader cannot take.
inline bool blankedInCourtFiles(QChar c)
{
    const char16_t u = c.unicode();
    return u < 32 || u == 0x7F || (u >= 0x81 && u <= 0x9D && win1252::unassigned(c));
}

// Every such character left in a field value becomes a blank, so that no line feed or tab
// can split or shift a fixed-width record.
QString BlankControlCharacters(const QString &text);

} // namespace sagres
