/*
 * Turns a report definition and its rows into pages of positioned draw items, in one pass. run
 * starts a page and walks the groups recursively through layoutRows. Each band goes through place,
 * which measures it, moves to the next column or page when it does not fit, then emits it. After
 * the rows come the summary and then finish, which adds page footers and fills in page numbers
 * once the page count is known. These steps share the current height m_y, the bottom m_bottom
 * above the page footer, the current column, m_atTop (nothing placed yet), the open groups whose
 * headers repeat, and the page numbers awaiting the count.
 */
#include "report/report_layout_builder.h"

#include "core/text_routines.h"
#include "report/report_decimal.h"
#include "report/report_format.h"

#include <QRegularExpression>

namespace {

constexpr double kEpsilon = 0.01;

bool isZeroNumber(const QVariant &value)
{
    bool ok = false;
    const Decimal d = report_decimal::fromVariant(value, &ok);
    // Only a value stored as a number is blanked when zero; a "0" held as a string prints as it
    // is.
    return ok && value.metaType().id() != QMetaType::QString && d.isZero();
}

// A number or a date, whatever picture shows it.
bool isNumberOrDate(const QVariant &value)
{
    // Strings, byte arrays and booleans are never numbers here, even when they would convert, so a
    // code such as "0012" may still be cut.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
        return false;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return true;
    default:
        break;
    }
    // Any other type counts as a number when report_decimal can read it as one.
    bool ok = false;
    report_decimal::fromVariant(value, &ok);
    return ok;
}

} // namespace

bool ReportLayoutBuilder::mayCut(const ReportItem &item, const QVariant &value)
{
    // Only an item marked cuttable and without a picture may be cut, and never a page number.
    if (item.overflow != ReportItem::Overflow::Cut || item.kind == ReportItem::Kind::PageNumber ||
        !item.format.isEmpty())
        return false;
    // A text the report's code puts in place of the value is what the item says it is.
    return item.textFor || !isNumberOrDate(value);
}

ReportFont ReportLayoutBuilder::wrapFont(const QString &text, const ReportFont &font,
                                         double widthMm, bool cut)
{
    if (cut)
        return font;
    // Splitting on whitespace gives the words. The font shrinks until the widest word fits the
    // width, so wrapping never has to break a word. A text that may be cut keeps its size and
    // wraps anywhere.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return ReportLayout::fittingFont(text.split(spaces, Qt::SkipEmptyParts), font, widthMm);
}

ReportLayoutBuilder::ReportLayoutBuilder(const ReportDefinition &definition,
                                         const ReportData &data,
                                         const QHash<QString, QString> &texts,
                                         const QHash<QString, QImage> &images)
    : m_def(definition), m_data(data), m_texts(texts), m_images(images)
{
    m_layout.m_pageSetup = definition.page;
    // m_body is the page rectangle that bands, columns and the page footer are placed within.
    m_body = definition.page.bodyMm();
}

ReportContext ReportLayoutBuilder::context(int row, ReportRange range) const
{
    return ReportContext{&m_data, row, range};
}

bool ReportLayoutBuilder::visible(const ReportBand &band, const ReportContext &ctx) const
{
    // A band with no items is never shown, whatever its visibleWhen says.
    return !band.isEmpty() && (!band.visibleWhen || band.visibleWhen(ctx));
}

QVariant ReportLayoutBuilder::valueOf(const ReportItem &item, const ReportContext &ctx) const
{
    if (item.kind == ReportItem::Kind::Field)
        return ctx.value(item.field);
    if (item.kind != ReportItem::Kind::Aggregate)
        return QVariant();
    switch (item.aggregate) {
    case ReportItem::Aggregate::Sum:
        // Sum and Count apply the item's row filter; First and Last read the range without it.
        return QVariant::fromValue(m_data.sum(item.field, ctx.range, item.where));
    case ReportItem::Aggregate::Count:
        return m_data.count(ctx.range, item.where);
    case ReportItem::Aggregate::First:
        return m_data.first(item.field, ctx.range);
    case ReportItem::Aggregate::Last:
        return m_data.last(item.field, ctx.range);
    }
    return QVariant();
}

QString ReportLayoutBuilder::textOf(const ReportItem &item, const QVariant &value) const
{
    QString text;
    switch (item.kind) {
    case ReportItem::Kind::Text:
    case ReportItem::Kind::PageNumber:
        text = item.text;
        break;
    case ReportItem::Kind::Label:
        // A label falls back to its own text when no text of that name was supplied.
        text = m_texts.value(item.name, item.text);
        break;
    case ReportItem::Kind::Field:
    case ReportItem::Kind::Aggregate:
        // blankWhenZero empties a stored zero before it is formatted, so a zero amount prints
        // nothing rather than its picture's zero.
        text = item.blankWhenZero && isZeroNumber(value)
                   ? QString()
                   : report_format::formatValue(value, item.format);
        break;
    default:
        break;
    }
    // A name typed with a tab or a line break prints on its line, in every device alike.
    return blankControlCharacters(text);
}

ReportLayoutBuilder::Measured ReportLayoutBuilder::measure(const ReportBand &band,
                                                           const ReportContext &ctx) const
{
    // A band is measured in three passes: the growth each wrapping text needs, the boxes that
    // enclose a grown text, and how far each item moves down. Hidden items and non-text items keep
    // zero growth and an empty text.
    Measured m;
    const qsizetype n = band.items.size();
    m.growth.fill(0, n);
    m.shift.fill(0, n);
    m.texts.resize(n);
    m.values.resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const ReportItem &item = band.items.at(i);
        if (!item.isText() || (item.visibleWhen && !item.visibleWhen(ctx)))
            continue;
        m.values[i] = valueOf(item, ctx);
        m.texts[i] = textOf(item, m.values.at(i));
        if (item.textFor) {
            // A text the report's code puts in place of the value is what the page shows
            // and so what every device writes: the value behind it goes, unless the code
            // kept the value's own text.
            const QString shown = blankControlCharacters(item.textFor(ctx, m.texts.at(i)));
            if (shown != m.texts.at(i))
                m.values[i] = QVariant();
            m.texts[i] = shown;
        }
        if (item.stretch) {
            const double width = ReportLayout::textArea(item.rect).width();
            const ReportFont font =
                wrapFont(m.texts.at(i), item.font, width, mayCut(item, m.values.at(i)));
            // The height uses the same font that wrapFont later gives fitText, so the band grows
            // by exactly what the wrapped lines take. For example, three lines at 3.4 mm in a 5 mm
            // item grow it by 5.2 mm.
            const double needed = ReportLayout::textHeightMm(m.texts.at(i), font, width);
            m.growth[i] = std::max(0.0, needed - item.rect.height());
        }
    }
    // A box around a text that grew grows with it.
    for (qsizetype b = 0; b < n; ++b) {
        const ReportItem &box = band.items.at(b);
        if (box.kind != ReportItem::Kind::Box || box.stretchToBand)
            continue;
        // The box is widened by 0.01 mm on each side, so a text lying exactly on its edge still
        // counts as inside.
        const QRectF outer = box.rect.adjusted(-kEpsilon, -kEpsilon, kEpsilon, kEpsilon);
        for (qsizetype i = 0; i < n; ++i)
            if (m.growth.at(i) > 0 && outer.contains(band.items.at(i).rect))
                m.growth[b] = std::max(m.growth.at(b), m.growth.at(i));
    }
    // Items standing under a text (or box) that grew move down with it.
    double extra = 0;
    for (qsizetype j = 0; j < n; ++j) {
        for (qsizetype i = 0; i < n; ++i) {
            // Item j moves down by the largest growth of any grown item whose bottom is at or
            // above j's top; items beside a grown text stay put. For example, a text at 0–5 mm
            // that grows 4 mm moves an item whose top is at 5 mm down by 4 mm.
            if (m.growth.at(i) > 0 && i != j &&
                band.items.at(i).rect.bottom() <= band.items.at(j).rect.top() + kEpsilon)
                m.shift[j] = std::max(m.shift.at(j), m.growth.at(i));
        }
        extra = std::max(extra, m.shift.at(j) + m.growth.at(j));
    }
    // The band grows by the largest shift plus growth of any item.
    m.height = band.heightMm + extra;
    return m;
}

double ReportLayoutBuilder::height(const ReportBand &band, const ReportContext &ctx) const
{
    return visible(band, ctx) ? measure(band, ctx).height : 0;
}

double ReportLayoutBuilder::emitBand(const ReportBand &band, const ReportContext &ctx, Band kind,
                                     double top, int pageIndex)
{
    return emitMeasured(band, measure(band, ctx), ctx, kind, top, pageIndex);
}

double ReportLayoutBuilder::emitMeasured(const ReportBand &band, const Measured &m,
                                         const ReportContext &ctx, Band kind, double top,
                                         int pageIndex)
{
    // With no columns set, the body counts as one column. Column bands sit at the current column's
    // offset; all other bands span the body.
    const double columnWidth = m_body.width() / std::max(1, m_def.columns);
    const double left = m_body.left() + (flowsInColumns(kind) ? m_column * columnWidth : 0);
    const double width = flowsInColumns(kind) ? columnWidth : m_body.width();
    if (pageIndex < 0)
        pageIndex = int(m_layout.m_pages.size() - 1);
    ReportPage &page = m_layout.m_pages[pageIndex];
    // The counter runs across the whole report and is never reset here, so every second shown
    // detail row gets a shaded box. The box is added before the row's items so that they stand on
    // it.
    if (kind == Band::Detail && band.alternateShade.isValid() && (m_shadeCounter++ % 2) == 1) {
        ReportDrawItem shade;
        shade.kind = ReportDrawItem::Kind::Box;
        shade.band = kind;
        shade.rectMm = QRectF(left, top, width, m.height);
        shade.fill = band.alternateShade;
        shade.penMm = 0;
        page.items << shade;
    }
    for (qsizetype i = 0; i < band.items.size(); ++i) {
        const ReportItem &item = band.items.at(i);
        if (item.visibleWhen && !item.visibleWhen(ctx))
            continue;
        ReportDrawItem out;
        out.band = kind;
        out.font = item.font;
        out.alignment = item.alignment;
        out.penMm = item.penMm;
        out.fill = item.fill;
        // Each item moves by the band's position plus its own shift, and grows downward by its
        // growth.
        QRectF rect = item.rect.translated(left, top + m.shift.at(i));
        rect.setHeight(rect.height() + m.growth.at(i));
        if (item.stretchToBand)
            rect.setBottom(top + m.height);
        switch (item.kind) {
        case ReportItem::Kind::Line:
            out.kind = ReportDrawItem::Kind::Line;
            break;
        case ReportItem::Kind::Box:
            out.kind = ReportDrawItem::Kind::Box;
            break;
        case ReportItem::Kind::Image:
            out.kind = ReportDrawItem::Kind::Image;
            out.image = item.image.isNull() ? m_images.value(item.name) : item.image;
            // An image with neither its own picture nor a named one supplied is left out.
            if (out.image.isNull())
                continue;
            break;
        default:
            out.kind = ReportDrawItem::Kind::Text;
            out.text = m.texts.at(i);
            out.value = out.text.isEmpty() ? QVariant() : m.values.at(i);
            out.format = item.format;
            out.wrap = item.stretch;
            // Empty texts produce no draw item.
            if (out.text.isEmpty())
                continue;
            // A page number is fitted once its page count is known.
            if (item.kind == ReportItem::Kind::PageNumber)
                m_pageNumbers << qMakePair(pageIndex, int(page.items.size()));
            else
                fitText(out, rect, mayCut(item, m.values.at(i)));
            break;
        }
        out.rectMm = rect;
        page.items << out;
    }
    return m.height;
}

// Every text stays inside its box. A wrapping text keeps the lines broken within it (in the
// font wrapFont chooses). Any other text is one line (textOf blanks its line breaks): one that
// may be cut keeps the characters that fit the box's width; one that prints whole keeps every
// character, in a smaller size where they do not fit.
void ReportLayoutBuilder::fitText(ReportDrawItem &out, const QRectF &rect, bool cut)
{
    // Fitting is measured against the text area, the box less its side gaps.
    const double width = ReportLayout::textArea(rect).width();
    const double points = out.font.points;
    if (out.wrap) {
        out.font = wrapFont(out.text, out.font, width, cut);
        out.lines = ReportLayout::wrapLines(out.text, out.font, width);
        out.lineSpacingMm = ReportLayout::lineSpacingMm(out.font);
    } else if (cut) {
        const QString shown = ReportLayout::fitLine(out.text, out.font, width);
        // lines stays empty when the whole text fits; the HTML writer hides overflow only when
        // lines is set.
        if (shown.size() != out.text.size())
            out.lines = QStringList{shown};
    } else {
        out.font = ReportLayout::fittingFont({out.text}, out.font, width);
    }
    // shrunk compares against the size the item came in with.
    out.shrunk = out.font.points < points;
    out.cut = cut;
}

void ReportLayoutBuilder::startPage(bool withColumnHeader)
{
    m_layout.m_pages << ReportPage();
    m_y = m_body.top();
    // The page header and the page footer's height are worked out from the current row and every
    // row.
    const ReportContext ctx = context(m_currentRow, m_data.all());
    // The footer's height is reserved on every page, although the footer itself is placed in
    // finish.
    m_bottom = m_body.bottom() - height(m_def.pageFooter, ctx);
    const auto top = [&](const ReportBand &band, Band kind) {
        if (!visible(band, ctx))
            return;
        m_y += emitBand(band, ctx, kind, m_y);
    };
    top(m_def.pageHeader, Band::PageHeader);
    // The title prints only on the first page.
    if (m_layout.m_pages.size() == 1)
        top(m_def.title, Band::Title);
    if (withColumnHeader)
        top(m_def.columnHeader, Band::ColumnHeader);
    // After the headers the page counts as empty: the next band is placed even if it does not fit,
    // so a band taller than the page lands here instead of starting page after page.
    m_atTop = true;
    m_column = 0;
    // m_columnTop is where every column of this page starts, below the headers.
    m_columnTop = m_y;
    m_lowestY = m_y;
    repeatOpenHeaders();
}

void ReportLayoutBuilder::repeatOpenHeaders()
{
    // Open groups are held outermost first, so repeated headers nest in order.
    for (const auto &[level, range] : std::as_const(m_openGroups)) {
        const ReportGroup &group = m_def.groups.at(level);
        const ReportContext ctx = context(range.first, range);
        if (!group.repeatHeader || !visible(group.header, ctx))
            continue;
        m_y += emitBand(group.header, ctx, Band::GroupHeader, m_y);
        m_lowestY = std::max(m_lowestY, m_y);
    }
    // Still the top: what follows goes here even when it does not fit.
    m_atTop = true;
}

bool ReportLayoutBuilder::flowsInColumns(Band kind) const
{
    // Only group headers, details and group footers flow in columns, and only when there are at
    // least two columns.
    return m_def.columns > 1 && (kind == Band::GroupHeader || kind == Band::Detail ||
                                 kind == Band::GroupFooter);
}

void ReportLayoutBuilder::nextColumn()
{
    // After the last column a new page begins, and startPage resets the column to 0.
    if (m_column + 1 >= m_def.columns) {
        startPage();
        return;
    }
    ++m_column;
    m_y = m_columnTop;
    m_atTop = true;
    repeatOpenHeaders();
}

void ReportLayoutBuilder::place(const ReportBand &band, const ReportContext &ctx, Band kind)
{
    if (!visible(band, ctx))
        return;
    const Measured m = measure(band, ctx);
    const double h = m.height;
    // With columns, the summary goes below the lowest point any column reached.
    if (kind == Band::Summary && m_def.columns > 1)
        m_y = m_lowestY; // the summary spans the page, under every column
    // A break happens only when the band would pass the bottom by more than 0.01 mm and something
    // is already placed in this page or column.
    if (m_y + h > m_bottom + kEpsilon && !m_atTop) {
        if (flowsInColumns(kind))
            nextColumn();
        else
            startPage();
    }
    emitMeasured(band, m, ctx, kind, m_y);
    m_y += h;
    m_lowestY = std::max(m_lowestY, m_y);
    m_atTop = false;
}

double ReportLayoutBuilder::groupHeight(int level, ReportRange range) const
{
    // Past the last group level the height is the detail rows, each measured on its own row.
    if (level >= m_def.groups.size()) {
        double h = 0;
        for (int row = range.first; row <= range.last; ++row)
            h += height(m_def.detail, context(row, ReportRange{row, row}));
        return h;
    }
    const ReportGroup &group = m_def.groups.at(level);
    double h = 0;
    // Each subgroup adds its header, its rows and its footer, measured with the contexts
    // layoutRows will use.
    for (const ReportRange &sub : m_data.groups(group.field, range)) {
        h += height(group.header, context(sub.first, sub));
        h += groupHeight(level + 1, sub);
        h += height(group.footer, context(sub.last, sub));
    }
    return h;
}

double ReportLayoutBuilder::firstLineHeight(int level, ReportRange range) const
{
    if (range.isEmpty())
        return 0;
    if (level >= m_def.groups.size())
        return height(m_def.detail, context(range.first, ReportRange{range.first, range.first}));
    const ReportGroup &group = m_def.groups.at(level);
    // The first subgroup of the range; the range was checked above and is not empty.
    const ReportRange first = m_data.groups(group.field, range).constFirst();
    return height(group.header, context(first.first, first)) + firstLineHeight(level + 1, first);
}

void ReportLayoutBuilder::layoutRows(int level, ReportRange range)
{
    if (level >= m_def.groups.size()) {
        for (int row = range.first; row <= range.last; ++row) {
            m_currentRow = row;
            // Before the report's very last row, check whether that row must move together with
            // the summary.
            if (row == m_data.rowCount() - 1)
                keepLastRowWithSummary(row);
            place(m_def.detail, context(row, ReportRange{row, row}), Band::Detail);
        }
        return;
    }
    const ReportGroup &group = m_def.groups.at(level);
    for (const ReportRange &sub : m_data.groups(group.field, range)) {
        m_currentRow = sub.first;
        if (group.newPage && !m_atTop)
            startPage();
        if (group.keepTogether && !m_atTop) {
            // A group that fits on an empty page moves there whole rather than split.
            const double needed = groupHeight(level, sub);
            // An empty page holds the body less the page header, the column header and the
            // reserved page footer.
            const double freshPage = m_bottom - (m_body.top() + height(m_def.pageHeader, context(sub.first, sub)) +
                                                 height(m_def.columnHeader, context(sub.first, sub)));
            // Only a group that does not fit here but would fit an empty page is moved; larger
            // groups split where they fall. nextColumn starts a new page when no column is left.
            if (m_y + needed > m_bottom + kEpsilon && needed <= freshPage + kEpsilon)
                nextColumn();
        }
        // A heading never ends a page alone: it goes with the first line under it.
        const double heading = height(group.header, context(sub.first, sub));
        // For example, a 6 mm heading over a 5 mm row with 8 mm left moves both on, since 11 mm
        // passes the bottom.
        if (heading > 0 && !m_atTop && m_y + heading + firstLineHeight(level + 1, sub) > m_bottom + kEpsilon)
            nextColumn();
        // The page is counted from 1: the current page, where the checks above leave the header.
        m_layout.m_groupStarts << ReportLayout::GroupStart{level, sub.first,
                                                           int(m_layout.m_pages.size())};
        place(group.header, context(sub.first, sub), Band::GroupHeader);
        // The group is pushed only after its header is placed, so a later break repeats this
        // header but does not print it twice now. It is popped only after the footer, so a footer
        // that moves to a new page still has the header repeated above it.
        m_openGroups.append({level, sub});
        layoutRows(level + 1, sub);
        place(group.footer, context(sub.last, sub), Band::GroupFooter);
        m_openGroups.removeLast();
    }
}

void ReportLayoutBuilder::keepLastRowWithSummary(int row)
{
    // Skipped at the top of a page, with several columns, or when the definition does not ask for
    // it.
    if (!m_def.keepSummaryWithRows || m_atTop || m_def.columns > 1)
        return;
    const ReportContext rowContext = context(row, ReportRange{row, row});
    const double rowHeight = height(m_def.detail, rowContext);
    // The last row, the footers of the groups it closes and the summary.
    double needed = rowHeight;
    for (const auto &[level, range] : std::as_const(m_openGroups))
        if (range.last == row)
            needed += height(m_def.groups.at(level).footer, context(row, range));
    needed += height(m_def.summary, context(row, m_data.all()));
    const double freshPage = m_bottom - (m_body.top() + height(m_def.pageHeader, rowContext) +
                                         height(m_def.columnHeader, rowContext));
    const bool rowFits = m_y + rowHeight <= m_bottom + kEpsilon;
    // The row is moved only when it fits here, when the row with its footers and the summary does
    // not, and when all of them would fit on an empty page.
    if (rowFits && m_y + needed > m_bottom + kEpsilon && needed <= freshPage + kEpsilon)
        startPage();
}

void ReportLayoutBuilder::finish()
{
    // Page footers are placed after the flow, each at the foot of its page.
    const int count = int(m_layout.m_pages.size());
    // Every page footer sees the last row reached and every row.
    const ReportContext ctx = context(m_currentRow, m_data.all());
    if (visible(m_def.pageFooter, ctx)) {
        // Every page's footer starts at the same height: the body bottom less the footer's
        // measured height, the room startPage reserved.
        const double top = m_body.bottom() - measure(m_def.pageFooter, ctx).height;
        for (int p = 0; p < count; ++p)
            emitBand(m_def.pageFooter, ctx, Band::PageFooter, top, p);
    }
    for (const auto &[page, index] : m_pageNumbers) {
        ReportDrawItem &item = m_layout.m_pages[page].items[index];
        // For example, "Página %1 de %2" on the second of five pages becomes "Página 2 de 5". It
        // is then fitted to print whole, shrinking if it is wider than its box.
        item.text = QString(item.text).arg(page + 1).arg(count);
        fitText(item, item.rectMm, false);
    }
}

ReportLayout ReportLayoutBuilder::run()
{
    // With no rows, a centred message 8 mm tall appears 10 mm below the page header and title,
    // with no column header.
    if (m_data.rowCount() == 0) {
        startPage(false);
        ReportDrawItem message;
        message.band = Band::NoData;
        message.text = m_def.noDataText;
        message.font = ReportFont{10, true, false};
        message.alignment = Qt::AlignCenter;
        message.rectMm = QRectF(m_body.left(), m_y + 10, m_body.width(), 8);
        m_layout.m_pages.last().items << message;
    } else {
        startPage();
        layoutRows(0, m_data.all());
        // The summary sees the last row and every row.
        m_currentRow = m_data.rowCount() - 1;
        const ReportContext end = context(m_currentRow, m_data.all());
        place(m_def.summary, end, Band::Summary);
    }
    // finish runs in both cases, so the no-data page also gets its footer.
    finish();
    return m_layout;
}

ReportLayout ReportLayout::build(const ReportDefinition &definition, const ReportData &data,
                                 const QHash<QString, QString> &texts,
                                 const QHash<QString, QImage> &images)
{
    return ReportLayoutBuilder(definition, data, texts, images).run();
}
