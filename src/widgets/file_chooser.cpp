#include "widgets/file_chooser.h"

#include "widgets/coalesced_call.h"
#include "widgets/messages.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace
{

// The columns of Qt's detailed file list.
enum Column { Name, Size, Kind, Date };

// Room left around the window for its frame and a little of the desktop.
constexpr int kScreenMargin = 40;
// The name column keeps at least this many average characters.
constexpr int kNameChars = 50;
// The height the window opens with, where the screen has it.
constexpr int kHeight = 560;

// The width a list cell asks for `text`: the text and the margins the item delegates add.
int cellWidth(const QAbstractItemView &view, const QString &text)
{
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return view.fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

int widest(const QAbstractItemView &view, const QStringList &texts)
{
    int width = 0;
    for (const QString &text : texts)
        width = std::max(width, cellWidth(view, text));
    return width;
}

// The longest values each column can show, as the file list writes them: sizes just under
// each unit, dates with the widest digits, the kinds of the files the program reads and
// writes and of a folder.
QStringList sizeSamples()
{
    const QLocale locale = QLocale::system();
    QStringList texts;
    for (qint64 unit = 1; unit <= (qint64(1) << 40); unit <<= 10)
        texts << locale.formattedDataSize(1023 * unit + unit * 99 / 100);
    return texts;
}

QStringList dateSamples()
{
    const QLocale locale = QLocale::system();
    QStringList texts;
    for (const QDateTime &when : {QDateTime(QDate(2028, 12, 28), QTime(20, 28)),
                                  QDateTime(QDate(2000, 10, 30), QTime(23, 58))})
        texts << locale.toString(when, QLocale::ShortFormat);
    return texts;
}

QStringList kindSamples()
{
    QStringList texts{QFileIconProvider().type(QFileInfo(QDir::tempPath()))};
    const QMimeDatabase mimes;
    for (const char *name : {"a.pdf", "a.xlsx", "a.html", "a.rtf", "a.txt", "a.png", "a.jpg",
                             "a.xml", "a.exe", "a.ini"})
        texts << mimes.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension)
                     .comment();
    return texts;
}

// Widens the columns of size, kind and date to what the files shown ask, as the dialog's
// list reads them (its rows and their details come while it is open).
class ColumnWidener : public QObject
{
public:
    explicit ColumnWidener(QTreeView &list) : QObject(&list), m_list(list)
    {
        setObjectName(kName);
        QAbstractItemModel *model = list.model();
        const auto widenLater = [this] { m_widen.request(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, widenLater);
        connect(model, &QAbstractItemModel::dataChanged, this, widenLater);
        connect(model, &QAbstractItemModel::layoutChanged, this, widenLater);
        connect(model, &QAbstractItemModel::modelReset, this, widenLater);
    }

    void widen()
    {
        QHeaderView *header = m_list.header();
        for (int c : {Size, Kind, Date}) {
            if (c >= header->count() || header->isSectionHidden(c))
                continue;
            const int wanted =
                std::max(header->sectionSizeHint(c),
                         static_cast<const QAbstractItemView &>(m_list).sizeHintForColumn(c));
            if (wanted > header->sectionSize(c))
                header->resizeSection(c, wanted);
        }
    }

    static inline const QString kName = QStringLiteral("fileChooserColumnWidener");

private:
    QTreeView &m_list;
    CoalescedCall m_widen{this, [this] { widen(); }};
};

} // namespace

namespace file_chooser
{

void prepare(QFileDialog &dialog, const QRect &available)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    QRect area = available;
    if (area.isEmpty()) {
        const QScreen *screen = dialog.screen();
        if (screen == nullptr)
            return;
        area = screen->availableGeometry();
    }
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (list == nullptr || places == nullptr || splitter == nullptr || dialog.layout() == nullptr)
        return;

    // The columns: size, kind and date whole; the name takes what is left, never less than
    // a long name's room.
    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(Name, QHeaderView::Stretch);
    const QStringList samples[] = {{}, sizeSamples(), kindSamples(), dateSamples()};
    int columns = 0;
    for (int c : {Size, Kind, Date}) {
        if (c >= header->count() || header->isSectionHidden(c))
            continue;
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        header->resizeSection(c, std::max(header->sectionSizeHint(c), widest(*list, samples[c])));
        columns += header->sectionSize(c);
    }
    const int name = std::max(header->sectionSizeHint(Name),
                              kNameChars * list->fontMetrics().averageCharWidth());
    const int listWidth =
        name + columns + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    int placesWidth = 2 * places->frameWidth() + places->sizeHintForColumn(0) +
                      places->verticalScrollBar()->sizeHint().width();

    // What the window holds beside the two lists: its margins, the splitter's handle and
    // the frame around the file list (read from the widgets: a window not shown yet has not
    // laid them out).
    const QMargins margins = dialog.layout()->contentsMargins();
    int around = margins.left() + margins.right() + splitter->handleWidth();
    if (const auto *frame = dialog.findChild<QFrame *>(QStringLiteral("frame")))
        around += 2 * frame->frameWidth();
    dialog.ensurePolished();
    const QSize opening = dialog.size().expandedTo(dialog.sizeHint());

    const int widthLimit = area.width() - kScreenMargin;
    const int width =
        std::max(opening.width(), std::min(around + placesWidth + listWidth, widthLimit));
    const int height =
        std::max(opening.height(), std::min(kHeight, area.height() - 2 * kScreenMargin));
    dialog.resize(width, height);
    placesWidth = std::min(placesWidth, width / 4);
    splitter->setSizes({placesWidth, width - around - placesWidth});
    auto *widener = list->findChild<QObject *>(ColumnWidener::kName, Qt::FindDirectChildrenOnly);
    if (widener == nullptr)
        widener = new ColumnWidener(*list);
    static_cast<ColumnWidener *>(widener)->widen();
}

int exec(QFileDialog &dialog)
{
    prepare(dialog);
    return messages::execDialog(dialog);
}

} // namespace file_chooser
