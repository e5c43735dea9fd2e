/*
 * Builds the state annex window: a title panel with the resolution's title and a month box, above
 * a two-column list filled from state_annexes::layouts(). Choosing a month reads the fiscal year
 * text from the database and stores that month's start and end dates. A row click needs those
 * dates. It creates the spreadsheet folder, builds the row's document for the period, previews it
 * when its filling is not None, writes the spreadsheet, reports the file and marks the row. A
 * global pointer names the open window; construction sets it and destruction clears it.
 */
#include "annexes_ui/tfrmanexosestaduais.h"

#include "annexes/annex_database_message.h"
#include "annexes/state_annexes.h"
#include "core/product_paths.h"
#include "database/database.h"
#include "database/product_records.h"
#include "report_ui/report_viewer.h"
#include "widgets/frmaguarde.h"
#include "widgets/messages.h"
#include "widgets/month_combo_box.h"
#include "widgets/picture_painter.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

// Points at the last window constructed. The destructor clears it only if it still points at the
// window being destroyed.
TfrmAnexosEstaduais *frmAnexosEstaduais = nullptr;

namespace
{

// The picture a row gets once exported.
QIcon exportedIcon()
{
    return QIcon(picture_painter::paint(picture_painter::Picture::Ok, 16));
}

} // namespace

TfrmAnexosEstaduais::TfrmAnexosEstaduais(DbConnection &conexao, QWidget *parent)
    : QWidget(parent), m_conexao(conexao)
{
    frmAnexosEstaduais = this;
    setObjectName(QStringLiteral("frmAnexosEstaduais"));
    setWindowTitle(QStringLiteral("Anexos - Resolução TCE nº 37/03 - (Administração Estadual)"));
    // WA_DeleteOnClose makes closing the window delete it, which runs the destructor that clears
    // the global pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));

    auto *titlePanel = new QFrame;
    titlePanel->setObjectName(QStringLiteral("pTitulo"));
    titlePanel->setStyleSheet(QStringLiteral(
        "#pTitulo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #004d4d, "
        "stop:1 #008080); border-radius: 3px; } #pTitulo > QLabel { color: white; }"));
    auto *title = new QLabel(state_annexes::kResolution);
    QFont titleFont = title->font();
    titleFont.setPointSize(13);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // The resolution's title folds where the window is narrow, beside the month.
    title->setWordWrap(true);

    auto *monthBox = new QGroupBox(QStringLiteral(" Selecione a Referência "));
    monthBox->setObjectName(QStringLiteral("GroupBox1"));
    cbMesEst = new MonthComboBox;
    cbMesEst->setObjectName(QStringLiteral("cbMesEst"));
    cbMesEst->setPlaceholderText(kMonthPrompt);
    cbMesEst->setMinimumWidth(160);
    auto *monthRow = new QHBoxLayout(monthBox);
    monthRow->addWidget(cbMesEst);
    connect(cbMesEst, &QComboBox::currentIndexChanged, this, [this] { cbMesEstChange(); });

    auto *titleRow = new QHBoxLayout(titlePanel);
    titleRow->setContentsMargins(12, 6, 12, 6);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(monthBox);

    LstEstadual = new QTreeWidget;
    LstEstadual->setObjectName(QStringLiteral("LstEstadual"));
    LstEstadual->setColumnCount(2);
    LstEstadual->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVOS")});
    LstEstadual->setHeaderHidden(true);
    LstEstadual->setRootIsDecorated(false);
    LstEstadual->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstEstadual->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstEstadual->setIconSize(QSize(16, 16));
    const QIcon rowIcon(picture_painter::paint(picture_painter::Picture::Spreadsheet, 16));
    for (const state_annexes::Layout &layout : state_annexes::layouts()) {
        auto *item = new QTreeWidgetItem({layout.anexo, layout.demonstrativo});
        item->setIcon(0, rowIcon);
        LstEstadual->addTopLevelItem(item);
    }
    LstEstadual->resizeColumnToContents(0);
    LstEstadual->setColumnWidth(0, LstEstadual->columnWidth(0) + 24);
    connect(LstEstadual, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // The item becomes its row index. That index matches layouts() because the list was filled
        // from it in the same order.
        LstEstadualClick(LstEstadual->indexOfTopLevelItem(item));
    });

    auto *column = new QVBoxLayout(this);
    column->addWidget(titlePanel);
    column->addWidget(LstEstadual, 1);
}

TfrmAnexosEstaduais::~TfrmAnexosEstaduais()
{
    if (frmAnexosEstaduais == this)
        frmAnexosEstaduais = nullptr;
}

void TfrmAnexosEstaduais::cbMesEstChange()
{
    const int month = cbMesEst->month();
    // A month of 0 returns at once and leaves DtIni and DtFim as the previous choice set them.
    if (month == 0)
        return;
    try {
        // The year is read again on each change; a database error returns before the dates, so the
        // previous period stays.
        mexer = product_records::fiscalYearText(m_conexao);
    } catch (const DbError &e) {
        messages::error(annexDatabaseMessage(e));
        return;
    }
    bool ok = false;
    const int year = mexer.toInt(&ok);
    // A year text that is not a number clears both dates. A later row click then fails the DtIni
    // check and asks for the month.
    if (!ok) {
        DtIni = DtFim = QDate();
        return;
    }
    const state_annexes::Period period = state_annexes::Period::forMonth(year, month);
    DtIni = period.dtIni;
    DtFim = period.dtFim;
}

void TfrmAnexosEstaduais::LstEstadualClick(int row)
{
    const QList<state_annexes::Layout> &layouts = state_annexes::layouts();
    // Clicks outside the layouts list do nothing.
    if (row < 0 || row >= layouts.size())
        return;
    const int month = cbMesEst->month();
    // All three must hold: a current item, a month other than 0, and a valid start date set by
    // cbMesEstChange.
    if (cbMesEst->currentIndex() < 0 || month == 0 || !DtIni.isValid()) {
        messages::information(QStringLiteral("Escolha o Mês de Referência !"));
        return;
    }
    const state_annexes::Layout &layout = layouts.at(row);
    QString folder;
    try {
        folder = state_annexes::xlsFolder();
    } catch (const ProductPathError &e) {
        messages::error(e.message());
        return;
    }
    // mkpath also returns true when the folder already exists, so only a failure to create it
    // stops here.
    if (!QDir().mkpath(localPath(folder))) {
        messages::error(QStringLiteral("Não é possível criar o diretório: ") + folder);
        return;
    }
    // A layout with an empty name writes nothing, but its row is still marked below.
    if (!layout.name.isEmpty()) {
        // The wait window is held so it can be closed before each message box or preview and made
        // again afterwards; reset() destroys it.
        std::unique_ptr<Tfrmaguarde> wait;
        try {
            const QString file = folder + layout.fileName;
            wait = std::make_unique<Tfrmaguarde>(this);
            wait->showNow();
            const ReportDocument report = state_annexes::document(
                m_conexao, layout, state_annexes::Period{DtIni, DtFim}, month);
            // For these layouts the wait window is removed while the preview is open and made
            // again for the write that follows.
            if (layout.filling != state_annexes::Filling::None) {
                wait.reset();
                ReportViewer::preview(report, this);
                wait = std::make_unique<Tfrmaguarde>(this);
                wait->showNow();
            }
            QString error;
            // On failure writeSpreadsheet fills error. The return skips the marking, so the row
            // keeps its picture.
            if (!state_annexes::writeSpreadsheet(report, localPath(file), &error)) {
                wait.reset();
                messages::error(error);
                return;
            }
            // The wait window is closed before the success box, which would otherwise show behind
            // it.
            wait.reset();
            messages::show({QStringLiteral("Informação"),
                            QStringLiteral("Arquivo : ") + file + QLatin1Char('\r') +
                                QStringLiteral("Gerado com sucesso !"),
                            messages::Icon::Information, messages::Buttons::Ok});
        } catch (const DbError &e) {
            // Any database error from creating the document onward lands here; the wait window
            // goes first, then the message.
            wait.reset();
            messages::error(annexDatabaseMessage(e));
            return;
        }
    }
    // Reached only after a written file or for a layout without a name; every error returns before
    // this line.
    LstEstadual->topLevelItem(row)->setIcon(0, exportedIcon());
}
