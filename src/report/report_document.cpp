/*
 * Keeps a report's definition, data, named texts and images, and lays its pages out from them on
 * first request. Each setter discards that cached layout, so the next call rebuilds it with the
 * new values.
 */
#include "report/report_document.h"

ReportDocument::ReportDocument(ReportDefinition definition, ReportData data)
    : m_definition(std::move(definition)), m_data(std::move(data))
{
}

void ReportDocument::setText(const QString &name, const QString &text)
{
    m_texts.insert(name, text);
    m_layout.reset();
}

void ReportDocument::setImage(const QString &name, const QImage &image)
{
    m_images.insert(name, image);
    m_layout.reset();
}

void ReportDocument::setClientHeader(const ReportClientHeader &header)
{
    setText(QStringLiteral("CLNT1"), header.name);
    setText(QStringLiteral("END_CGC"), header.addressWithCnpj);
    setText(QStringLiteral("ANO"), header.yearText);
    // A null logo leaves any earlier "logo" image in place.
    if (!header.logo.isNull())
        setImage(QStringLiteral("logo"), header.logo);
}

const ReportLayout &ReportDocument::layout() const
{
    // Built from the current texts and images, then reused until a setter resets it.
    if (!m_layout)
        m_layout = ReportLayout::build(m_definition, m_data, m_texts, m_images);
    return *m_layout;
}
