#pragma once

#include "report/report_page.h"

#include <QImage>
#include <QSizeF>

class QPainter;

// Draws laid-out pages with QPainter on any device: the PDF writer, a printer, or an
// image for the preview and the picture files. Millimetres become device pixels by the
// device's resolution; fonts follow it through their point sizes.
class ReportPainter
{
public:
    // The painter's device must show the page from its top-left corner (full page).
    static void paint(QPainter &painter, const ReportPage &page);
    // The page as a white picture at the resolution given.
    static QImage render(const ReportPage &page, const QSizeF &pageMm, double dpi,
                         QImage::Format format = QImage::Format_RGB32);
};
