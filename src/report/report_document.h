#pragma once

#include "report/report_client_header.h"
#include "report/report_data.h"
#include "report/report_definition.h"
#include "report/report_layout.h"

#include <optional>

// A report ready to show, print or save: its definition, its data, the texts of its named
// labels and the client's heading. The pages are laid out once, on first use, and every
// device draws those same pages.
class ReportDocument
{
public:
    ReportDocument(ReportDefinition definition, ReportData data);

    const ReportDefinition &definition() const { return m_definition; }
    const ReportData &data() const { return m_data; }

    // The text of a named label (a title, a reference line, a signature).
    void setText(const QString &name, const QString &text);
    QString text(const QString &name) const { return m_texts.value(name); }
    void setImage(const QString &name, const QImage &image);
    // Fills the labels "CLNT1", "END_CGC", "ANO" and the image "logo".
    void setClientHeader(const ReportClientHeader &header);

    const ReportLayout &layout() const;
    int pageCount() const { return layout().pageCount(); }

private:
    ReportDefinition m_definition;
    ReportData m_data;
    QHash<QString, QString> m_texts;
    QHash<QString, QImage> m_images;
    mutable std::optional<ReportLayout> m_layout;
};
