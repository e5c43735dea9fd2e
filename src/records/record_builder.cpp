#include "records/record_builder.h"

#include "core/win1252.h"
#include "records/field_formatter.h"

namespace
{
constexpr int kNoColumn = -1;
constexpr int kMissing = -2;
} // namespace

RecordBuilder::RecordBuilder(const FileDeclaration &file, const RunContext &context)
    : m_file(file), m_context(context)
{
}

void RecordBuilder::locateColumns(const QueryRow &row)
{
    // Rows of one statement share their column list: the positions found for it hold until
    // rows of another list come (the fixed records a file adds after its query).
    if (m_located && row.columns().constData() == m_columns.constData())
        return;
    m_columns = row.columns();
    m_located = true;
    m_positions.clear();
    for (const RecordField &field : m_file.fields) {
        if (field.rule || field.runRule || field.column.isEmpty()) {
            m_positions.append(kNoColumn);
            continue;
        }
        const int position = row.indexOf(field.column);
        m_positions.append(position >= 0 ? position : kMissing);
    }
}

QVariant RecordBuilder::sourceValue(int field, const QueryRow &row, FileRun &run) const
{
    const RecordField &f = m_file.fields.at(field);
    const int position = m_positions.at(field);
    if (position >= 0)
        return row.at(position);
    if (f.runRule)
        return f.runRule(row, run);
    if (f.rule)
        return f.rule(row, m_context);
    if (position == kMissing)
        return row.value(f.column); // throws: a misspelt column fails loudly
    return QVariant();
}

void RecordBuilder::logFieldError(const RecordField &field, const QueryRow &row, FileRun &run,
                                  const QString &erro, const QString &solucao)
{
    const QString key = m_file.key ? m_file.key(row) : QString();
    run.logError((key.isEmpty() ? QString() : key + QLatin1Char(' ')) + field.name, erro,
                 solucao);
}

const QString &RecordBuilder::record(const QueryRow &row, FileRun &run)
{
    locateColumns(row);
    // Emptied, not freed: the record's characters are written into the same storage.
    m_text.resize(0);
    m_text.reserve(m_file.recordLength);
    for (int i = 0; i < m_file.fields.size(); ++i) {
        const RecordField &field = m_file.fields.at(i);
        const FormattedField f =
            FieldFormatter::appendTo(m_text, field, sourceValue(i, row, run), row, m_context);
        // The court's layout keeps the output; the error rows make what it lost seen.
        if (f.moneyCut || f.codeCut) {
            const QString what = f.moneyCut ? QStringLiteral("VALOR") : QStringLiteral("CÓDIGO");
            logFieldError(field, row, run,
                          QStringLiteral("%1 %2 MAIOR QUE O CAMPO %3 (%4 POSIÇÕES)")
                              .arg(what, f.unfitted, field.name)
                              .arg(field.width),
                          QStringLiteral("CONFIRA O %1 NA ORIGEM: O ARQUIVO LEVA SOMENTE AS "
                                         "PRIMEIRAS %2 POSIÇÕES")
                              .arg(what)
                              .arg(field.width));
        }
        if (f.dateMissing && !field.missingDateLogged)
            logFieldError(field, row, run,
                          QStringLiteral("DATA NÃO INFORMADA NO CAMPO %1: ENVIADO EM BRANCO")
                              .arg(field.name),
                          QStringLiteral("INFORME A DATA NA ORIGEM"));
        if (f.negativeDropped)
            logFieldError(field, row, run,
                          QStringLiteral("VALOR NEGATIVO %1 NO CAMPO %2: ENVIADO SEM O SINAL")
                              .arg(f.amount, field.name),
                          QStringLiteral("CONFIRA O VALOR NA ORIGEM: O CAMPO NÃO ADMITE VALOR "
                                         "NEGATIVO"));
    }
    return m_text;
}

const QByteArray &RecordBuilder::bytes(const QueryRow &row, FileRun &run)
{
    const QString &record = this->record(row, run);
    // Encoded into the one buffer of the file: no new byte array per record.
    const qsizetype size = record.size();
    m_bytes.resize(size + (m_file.crlf ? 2 : 0));
    char *out = m_bytes.data();
    const QChar *in = record.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i].unicode();
        // ASCII and Latin-1 letters are their own bytes; the rest is looked up.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            out[i] = char(c);
        else
            out[i] = win1252::encode(QString(in[i])).at(0);
    }
    if (m_file.crlf) {
        out[size] = '\r';
        out[size + 1] = '\n';
    }
    return m_bytes;
}

QString RecordBuilder::text(const QueryRow &row, FileRun &run)
{
    return record(row, run);
}
