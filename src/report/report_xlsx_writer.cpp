#include "report/report_xlsx_writer.h"

#include "core/system_reason.h"
#include "report/report_decimal.h"
#include "report/report_format.h"
#include "report/report_grid.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Excel column widths count characters of the default font, about 1.9 mm each (its digit
// is 7 pixels wide at 96 pixels to the inch).
constexpr double kMmPerCharacter = 1.9;
// A sheet's rows are 15 points high unless told otherwise; a line of text needs about 1.35
// times its font's size.
constexpr double kDefaultRowPoints = 15;
constexpr double kLinePerPoint = 1.35;

// The width, in the default font's characters, a column needs to show a number or date
// whole: a spreadsheet shows "####" instead of a number wider than its column.
double charactersToShow(const QString &text, const ReportFont &font)
{
    constexpr double kPixelsPerMm = 96 / 25.4;
    constexpr double kDigitPixels = 7;
    constexpr double kMarginPixels = 10; // the cell's inner margins, with room to spare
    return (ReportLayout::textWidthMm(text, font) * kPixelsPerMm + kMarginPixels) / kDigitPixels;
}

// One cell format per distinct look, as the library wants formats shared.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook *book) : m_book(book) {}
    lxw_format *get(const ReportDrawItem &item, const QString &numberFormat)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(item.font.points).arg(item.font.bold)
                                .arg(int(item.alignment & Qt::AlignHorizontal_Mask)).arg(numberFormat);
        if (lxw_format *f = m_formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, "Liberation Sans");
        format_set_font_size(f, item.font.points);
        if (item.font.bold)
            format_set_bold(f);
        if (item.alignment & Qt::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (item.alignment & Qt::AlignHCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_book;
    QHash<QString, lxw_format *> m_formats;
};

// A number or date that reaches the report as ready-made text (an amount "1.234,56" or a
// date "15/12/2011" set from code into a label, a "0" an item prints for an empty amount):
// the sheet still gets a number or date. Codes such as "0101" stay text.
struct ShownValue
{
    double amount = 0;
    QString format;
    QDate date;
    bool ok = false;
    explicit operator bool() const { return ok; }
};

double amountOf(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return plain.toDouble();
}

// The sheet's picture of an amount shown with these decimals.
QString amountFormat(qsizetype decimals)
{
    return QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'));
}

ShownValue shownValue(const QString &text, const ReportDrawItem &item)
{
    static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,(\\d+)$"));
    static const QRegularExpression date(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    const QString trimmed = text.trimmed();
    ShownValue shown;
    if (const QRegularExpressionMatch match = amount.match(trimmed); match.hasMatch()) {
        shown.amount = amountOf(trimmed);
        shown.format = amountFormat(match.captured(2).size());
        shown.ok = true;
    } else if (date.match(trimmed).hasMatch()) {
        shown.date = QDate::fromString(trimmed, QStringLiteral("dd/MM/yyyy"));
        shown.ok = shown.date.isValid();
    } else if (trimmed == QLatin1String("0") && !item.format.isEmpty()) {
        // An item with a number picture that prints "0" for nothing.
        shown.format = QStringLiteral("0");
        shown.ok = true;
    }
    return shown;
}

// A label and an amount printed as one text ("SALDO INICIAL: 375.872,42").
struct LabelledAmount
{
    QString label; // "SALDO INICIAL:"
    QString amountText;
    double amount = 0;
    QString format;
};

bool splitLabel(const QString &text, LabelledAmount *split)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\S.*:)\\s*(?:R\\$\\s*)?(-?\\d{1,3}(?:\\.\\d{3})*,(\\d+))$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    split->label = match.captured(1);
    split->amountText = match.captured(2);
    split->amount = amountOf(split->amountText);
    split->format = amountFormat(match.captured(3).size());
    return true;
}

void writeDate(lxw_worksheet *sheet, int row, int column, const QDate &d, lxw_format *format)
{
    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
    worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &dt, format);
}

// The sheet prints as the report does: its paper, orientation and margins, the columns
// fitted to the page's width as the report lays them across its page.
void setUpPage(lxw_worksheet *sheet, const ReportPageSetup &setup)
{
    // Excel's paper numbers: 1 Letter, 9 A4.
    worksheet_set_paper(sheet, setup.paper == ReportPageSetup::Paper::A4 ? 9 : 1);
    if (setup.orientation == QPageLayout::Landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    const QMarginsF &m = setup.marginsMm;
    constexpr double kMmPerInch = 25.4;
    worksheet_set_margins(sheet, m.left() / kMmPerInch, m.right() / kMmPerInch,
                          m.top() / kMmPerInch, m.bottom() / kMmPerInch);
    worksheet_fit_to_pages(sheet, 1, 0);
}

// Why the workbook could not be written: for a failure of its files (the workbook, the
// library's temporary files, the zip's writes) the system's reason, which the library leaves
// in errno; for any other the library's own text.
QString closeFailure(lxw_error result, int systemError)
{
    switch (result) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (systemError != 0)
            return systemReason(systemError);
        break;
    default:
        break;
    }
    return QString::fromUtf8(lxw_strerror(result));
}

double toDouble(const Decimal &d)
{
    return double(d.units()) / std::pow(10.0, d.scale());
}

} // namespace

bool ReportXlsxWriter::write(const ReportLayout &layout, const QString &sheetName,
                             const QString &path, QString *error)
{
    const ReportGrid grid(layout);
    lxw_workbook *book = workbook_new(path.toLocal8Bit().constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o arquivo %1").arg(path);
        return false;
    }
    // Sheet names are limited to 31 characters and a few forbidden ones.
    QString name = sheetName.left(31);
    for (QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, QLatin1Char(' '));
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.toUtf8().constData());
    FormatCache formats(book);
    std::vector<double> widths(size_t(grid.columnCount()));
    for (int c = 0; c < grid.columnCount(); ++c)
        widths[size_t(c)] = grid.columnWidthMm(c) / kMmPerCharacter;
    const auto showWhole = [&](int c, const QString &text, const ReportDrawItem &item) {
        widths[size_t(c)] = std::max(widths[size_t(c)], charactersToShow(text, item.font));
    };
    for (int r = 0; r < grid.rowCount(); ++r) {
        double tallestFont = 0;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const ReportGrid::Cell &cell = grid.cell(r, c);
            if (!cell.item)
                continue;
            const ReportDrawItem &item = *cell.item;
            tallestFont = std::max(tallestFont, item.font.points);
            // The columns the text's box covers on the page, up to the next text of its row.
            int next = c + 1;
            while (next < grid.columnCount() && !grid.cell(r, next).item)
                ++next;
            const int last = std::min(next - 1, grid.lastColumnBefore(item.rectMm.right()));
            // A centred or right-aligned string (a title, a total's label) fills the columns
            // of its box as one cell, so it shows whole; a left-aligned one runs on over the
            // empty cells beside it as it is.
            const auto writeString = [&](int from, int to, const QString &text, const ReportDrawItem &look) {
                lxw_format *format = formats.get(look, QString());
                if (to > from && (look.alignment & (Qt::AlignHCenter | Qt::AlignRight)))
                    worksheet_merge_range(sheet, r, from, r, to, text.toUtf8().constData(), format);
                else
                    worksheet_write_string(sheet, r, from, text.toUtf8().constData(), format);
            };
            const bool single = cell.text == item.text;
            const int type = item.value.metaType().id();
            bool numeric = false;
            const Decimal number = report_decimal::fromVariant(item.value, &numeric);
            ShownValue shown;
            if (single && (type == QMetaType::QDate || type == QMetaType::QDateTime)) {
                writeDate(sheet, r, c, item.value.toDate(),
                          formats.get(item, item.format.isEmpty() ? report_format::kDate : item.format));
                showWhole(c, cell.text, item);
            } else if (single && numeric && type != QMetaType::QString) {
                worksheet_write_number(sheet, r, c, toDouble(number), formats.get(item, item.format));
                showWhole(c, cell.text, item);
            } else if (single && !item.value.isValid() && (shown = shownValue(cell.text, item))) {
                if (shown.date.isValid())
                    writeDate(sheet, r, c, shown.date, formats.get(item, report_format::kDate));
                else
                    worksheet_write_number(sheet, r, c, shown.amount, formats.get(item, shown.format));
                showWhole(c, cell.text, item);
            } else if (LabelledAmount split; single && splitLabel(cell.text, &split)) {
                // The amount stands in a number cell where it prints, beside its label.
                const double amountLeft = ReportLayout::textArea(item.rectMm).left() +
                                          ReportLayout::textWidthMm(split.label + QLatin1Char(' '), item.font);
                int at = c + 1;
                while (at < last && grid.columnLeftMm(at) + ReportGrid::kColumnToleranceMm < amountLeft)
                    ++at;
                if (at <= last) {
                    ReportDrawItem left = item;
                    left.alignment = Qt::AlignLeft;
                    writeString(c, at - 1, split.label, left);
                    worksheet_write_number(sheet, r, at, split.amount, formats.get(left, split.format));
                    showWhole(at, split.amountText, item);
                } else {
                    writeString(c, last, cell.text, item);
                }
            } else {
                writeString(c, last, cell.text, item);
            }
        }
        // A row of large text (a title) is as tall as its text, or the text stands over the
        // row above it in the spreadsheet.
        if (tallestFont * kLinePerPoint > kDefaultRowPoints)
            worksheet_set_row(sheet, lxw_row_t(r), tallestFont * kLinePerPoint, nullptr);
    }
    setUpPage(sheet, layout.pageSetup());
    for (int c = 0; c < grid.columnCount(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[size_t(c)], nullptr);
    // Pictures of the first page's heading (the logo) float over the cells they stand on,
    // at their printed size (96 pixels to the inch).
    std::vector<QByteArray> pictures; // kept until the workbook is written
    if (!layout.pages().isEmpty()) {
        for (const ReportDrawItem &item : layout.pages().first().items) {
            if (item.kind != ReportDrawItem::Kind::Image || item.image.isNull() ||
                item.band != ReportDrawItem::Band::PageHeader)
                continue;
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            item.image.save(&buffer, "PNG");
            pictures.push_back(png);
            const double pixelsPerMm = 96.0 / 25.4;
            lxw_image_options options{};
            options.x_scale = item.rectMm.width() * pixelsPerMm / item.image.width();
            options.y_scale = item.rectMm.height() * pixelsPerMm / item.image.height();
            worksheet_insert_image_buffer_opt(
                sheet, 0, lxw_col_t(qMax(0, grid.columnAt(item.rectMm.left()))),
                reinterpret_cast<const unsigned char *>(pictures.back().constData()),
                size_t(pictures.back().size()), &options);
        }
    }
    errno = 0;
    const lxw_error result = workbook_close(book);
    const int systemError = errno;
    if (result != LXW_NO_ERROR && error)
        *error = closeFailure(result, systemError);
    return result == LXW_NO_ERROR;
}
