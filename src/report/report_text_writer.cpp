#include "report/report_text_writer.h"

#include "core/safe_file.h"
#include "report/report_grid.h"


namespace {

constexpr double kMmPerCharacter = 2.0;

} // namespace

QString ReportTextWriter::toText(const ReportLayout &layout)
{
    const ReportGrid grid(layout);
    const double left = layout.pageSetup().marginsMm.left();
    QString out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QString line;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const ReportGrid::Cell &cell = grid.cell(r, c);
            if (!cell.item)
                continue;
            const QRectF rect = cell.item->rectMm.translated(-left, 0);
            int start = qRound(rect.left() / kMmPerCharacter);
            if (cell.item->alignment & Qt::AlignRight)
                start = std::max(start, int(qRound(rect.right() / kMmPerCharacter) - cell.text.size()));
            else if (cell.item->alignment & Qt::AlignHCenter)
                start = std::max(start, int(qRound(rect.center().x() / kMmPerCharacter) - cell.text.size() / 2));
            // Texts never run into each other: one blank at least between columns.
            if (!line.isEmpty())
                start = std::max(start, int(line.size()) + 1);
            line = line.leftJustified(start, QLatin1Char(' ')) + cell.text;
        }
        out += line + QLatin1Char('\n');
    }
    return out;
}

bool ReportTextWriter::write(const ReportLayout &layout, const QString &path, QString *error)
{
    return safe_file::replace(path, toText(layout).toUtf8(), error);
}
