#include "sagres_ui/tfrmgeraarquivotxt.h"

#include "widgets/messages.h"

#include "core/ini_file.h"
#include "core/product_paths.h"
#include "core/tcepi_params.h"
#include "database/database.h"
#include "database/product_records.h"
#include "records/error_log.h"
#include "report_ui/report_viewer.h"
#include "sagres/error_report.h"
#include "sagres/run_order.h"
#include "sagres_ui/frmhelp.h"
#include "sagres_ui/frmopendiretorio.h"
#include "sagres_ui/frmpesquisaempresa.h"
#include "sagres_ui/run_panes.h"
#include "sagres_ui/status_list_widget.h"
#include "widgets/dmimg.h"
#include "widgets/frmaguarde.h"
#include "widgets/help_opener.h"
#include "widgets/flow_layout.h"
#include "widgets/modal_presenter.h"
#include "widgets/month_combo_box.h"
#include "widgets/screen_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmGeraArquivoTXT *frmGeraArquivoTXT = nullptr;

namespace
{

// Between records the window handles what is pending at most this often, so painting and
// the cancel button stay alive without slowing large files.
constexpr qint64 kEventIntervalMs = 50;

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

using picture_painter::Picture;

// `widgets` side by side in a titled box; a widget's stretch is taken from `stretches`
// (0 when missing).
QGroupBox *group(const QString &title, const QList<QWidget *> &widgets,
                 const QList<int> &stretches = {})
{
    auto *box = new QGroupBox(title);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 8);
    for (int i = 0; i < widgets.size(); ++i)
        row->addWidget(widgets.at(i), i < stretches.size() ? stretches.at(i) : 0);
    return box;
}

void withPicture(QAbstractButton *button, Picture picture)
{
    button->setIcon(TDMImg::iconFor(TDMImg::Img16x16, picture));
    button->setIconSize(TDMImg::imageSize(TDMImg::Img16x16));
}

// The run's buttons: a picture from the 24-pixel list and room around the caption.
QPushButton *runButton(const char *name, const QString &caption, Picture picture)
{
    auto *b = named(new QPushButton(caption), name);
    b->setIcon(TDMImg::iconFor(TDMImg::ImgGeral26x26, picture));
    b->setIconSize(TDMImg::imageSize(TDMImg::ImgGeral26x26));
    b->setMinimumHeight(34);
    b->setMinimumWidth(b->sizeHint().width() + 16);
    return b;
}

QProgressBar *progressBar(const char *name)
{
    auto *bar = named(new QProgressBar, name);
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setFormat(QStringLiteral("%p%"));
    return bar;
}

} // namespace

TfrmGeraArquivoTXT::TfrmGeraArquivoTXT(DbConnection &conexao, QWidget *parent)
    : QWidget(parent), m_conexao(conexao), m_log(std::make_unique<ErrorLog>())
{
    frmGeraArquivoTXT = this;
    setObjectName(QStringLiteral("frmGeraArquivoTXT"));
    setWindowTitle(QStringLiteral("Gera Arquivo TXT"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The title panel: the year's title on the left, the layout version on the right.
    auto *titlePanel = named(new QFrame, "pTituloPanel");
    titlePanel->setStyleSheet(QStringLiteral(
        "#pTituloPanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #004d4d, "
        "stop:1 #008080); border-radius: 3px; } #pTituloPanel QLabel { color: white; }"));
    pTitulo = named(new QLabel(QStringLiteral("S A G R E S  -  ")), "pTitulo");
    QFont titleFont = pTitulo->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    pTitulo->setFont(titleFont);
    auto *version = named(new QLabel(QStringLiteral("Versão Layout 2011. v1.0")), "lblVersao");
    auto *titleRow = new QHBoxLayout(titlePanel);
    titleRow->setContentsMargins(12, 6, 12, 6);
    titleRow->addWidget(pTitulo, 1);
    titleRow->addWidget(version, 0, Qt::AlignRight | Qt::AlignBottom);

    cboMesSAGRES = named(new MonthComboBox, "cboMesSAGRES");
    cboMesSAGRES->setPlaceholderText(kMonthPrompt);
    connect(cboMesSAGRES, &QComboBox::currentIndexChanged, this, [this] { cboMesSAGRESChange(); });

    edCaminho = named(new QLineEdit, "edCaminho");
    btnAbrir = named(new QToolButton, "btnAbrir");
    btnAbrir->setText(QStringLiteral("..."));
    btnAbrir->setToolTip(QStringLiteral("Escolher a pasta"));
    withPicture(btnAbrir, Picture::Folder);
    connect(btnAbrir, &QToolButton::clicked, this, [this] { btnAbrirClick(); });
    edUnidade = named(new QLineEdit, "edUnidade");
    edEmpresa = named(new QLineEdit, "edEmpresa");
    btnEntidade = named(new QToolButton, "btnEntidade");
    btnEntidade->setText(QStringLiteral("..."));
    btnEntidade->setToolTip(QStringLiteral("Pesquisar a entidade"));
    withPicture(btnEntidade, Picture::Search);
    // The entity is a short number; its name takes the rest of the box.
    edEmpresa->setMaximumWidth(90);
    connect(btnEntidade, &QToolButton::clicked, this, [this] { btnEntidadeClick(); });
    lblNome = named(new QLabel, "lblNome");
    lblNome->setMinimumWidth(120);
    // The name follows the number as it is typed, so it never names another entity.
    connect(edEmpresa, &QLineEdit::textChanged, this, [this] { edEmpresaChange(); });
    // An existing folder typed without its final separator gets it.
    connect(edCaminho, &QLineEdit::editingFinished, this, [this] { completeFolder(); });

    // Two rows, so that the folder and the entity's name keep room on a small screen.
    auto *choices = new QGridLayout;
    choices->addWidget(group(QStringLiteral(" Selecione a Referência "), {cboMesSAGRES}), 0, 0);
    choices->addWidget(group(QStringLiteral(" Salvo Arquivos em: "), {edCaminho, btnAbrir}, {1}),
                       0, 1);
    choices->addWidget(group(QStringLiteral(" Unidade Gestora: "), {edUnidade}), 1, 0);
    choices->addWidget(group(QStringLiteral(" Entidade Contábil: "),
                             {edEmpresa, btnEntidade, lblNome}, {0, 0, 1}),
                       1, 1);
    choices->setColumnStretch(1, 1);

    chINICIAL = named(new QCheckBox(QStringLiteral("Não Exportar Arquivos Iniciais")), "chINICIAL");
    chINICIAL->setToolTip(QStringLiteral("01. ORÇAMENTO\n24. RESTOS INSCRITOS\n29. SALDO INICIAL"));
    chConsolidado =
        named(new QCheckBox(QStringLiteral("Exportar Dados Consolidados")), "chConsolidado");
    chConsolidado->setChecked(true);
    connect(chConsolidado, &QCheckBox::toggled, this, [this] { edEmpresaChange(); });
    chElenco = named(new QCheckBox(QStringLiteral("Exportar Elenco Contábil")), "chElenco");
    chFORNECEDOR = named(new QCheckBox(QStringLiteral("Não Exportar Fornecedor")), "chFORNECEDOR");
    chObra =
        named(new QCheckBox(QStringLiteral("Informar \"99992007\" para as Obras não Cadastradas")),
              "chObra");
    chValidar =
        named(new QCheckBox(QStringLiteral("Exportar Apenas Registros Válidos")), "chValidar");
    BitVerificacao = named(new QPushButton(QStringLiteral("Verificar Unid. Orçamentária")),
                           "BitVerificacao");
    withPicture(BitVerificacao, Picture::Search);
    connect(BitVerificacao, &QPushButton::clicked, this, [this] { BitVerificacaoClick(); });
    // The options fold onto a second line where the window is narrow.
    auto *optionsBox = named(new QWidget, "optionsBox");
    auto *options = new FlowLayout(optionsBox);
    options->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{chINICIAL, chConsolidado, chElenco,
                                                       chFORNECEDOR, chObra, chValidar})
        options->addWidget(w);
    // Never offered to the user: the branches they guard stay untaken.
    chFORNECEDOR->hide();
    chObra->hide();
    chValidar->hide();
    options->addWidget(BitVerificacao);
    options->setAlignment(BitVerificacao, Qt::AlignRight);

    lblStatus = named(new QLabel(QStringLiteral("...")), "lblStatus");
    QFont statusFont = lblStatus->font();
    statusFont.setBold(true);
    lblStatus->setFont(statusFont);
    RzSplitter1 = new RunPanes(*m_log, this);
    RzSplitter1->setStoredPercent([this] {
        try {
            return TcepiParams(paramsPath()).pnlErro();
        } catch (const std::exception &) {
            return QString();
        }
    });
    RzSplitter1->statusList()->setEditorPath([] {
        try {
            return KebaIni().blocoNotas();
        } catch (const std::exception &) {
            return QString();
        }
    });
    GTodos = progressBar("GTodos");
    GParte = progressBar("GParte");

    BitParar = runButton("BitParar", QStringLiteral("Cancelar"), Picture::Cancel);
    connect(BitParar, &QPushButton::clicked, this, [this] { BitPararClick(); });
    btnVisualizar = runButton("btnVisualizar", QStringLiteral("Imprimir Erros"), Picture::Print);
    // Hidden, it keeps its room: the buttons beside it never move when it comes and goes,
    // so a click aimed at "Cancelar" as a run starts still lands on it.
    QSizePolicy keepsRoom = btnVisualizar->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    btnVisualizar->setSizePolicy(keepsRoom);
    btnVisualizar->hide();
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    btnGeraArq = runButton("btnGeraArq", QStringLiteral("Gerar Arquivos"), Picture::Export);
    connect(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
    spHelp = named(new QToolButton, "spHelp");
    spHelp->setText(QStringLiteral("?"));
    spHelp->setIcon(TDMImg::iconFor(TDMImg::ImgGeral26x26, Picture::Help));
    spHelp->setIconSize(TDMImg::imageSize(TDMImg::ImgGeral26x26));
    spHelp->setAutoRaise(true);
    spHelp->setToolTip(QStringLiteral("Abrir Arquivo de Ajuda"));
    connect(spHelp, &QToolButton::clicked, this, [this] { spHelpClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(spHelp);
    buttons->addStretch();
    buttons->addWidget(BitParar);
    buttons->addWidget(btnVisualizar);
    buttons->addWidget(btnGeraArq);

    // The choices and the lists scroll where the window is too short for them all, so the
    // progress and the run's buttons stay in sight.
    auto *upper = named(new QWidget, "upper");
    auto *upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->addLayout(choices);
    upperColumn->addWidget(optionsBox);
    upperColumn->addWidget(lblStatus);
    upperColumn->addWidget(RzSplitter1, 1);
    m_upper = scrollingBox(upper, this);

    auto *column = new QVBoxLayout(this);
    column->addWidget(titlePanel);
    column->addWidget(m_upper, 1);
    column->addWidget(GTodos);
    column->addWidget(GParte);
    column->addLayout(buttons);

    m_reporter = std::make_unique<WidgetRunReporter>(
        WidgetRunReporter::Controls{RzSplitter1->statusList(), lblStatus, GTodos, GParte});
}

TfrmGeraArquivoTXT::~TfrmGeraArquivoTXT()
{
    closeWaitWindow();
    if (frmGeraArquivoTXT == this)
        frmGeraArquivoTXT = nullptr;
}

QString TfrmGeraArquivoTXT::paramsPath() const
{
    return m_paramsPath.isEmpty() ? TcepiParams::defaultPath() : m_paramsPath;
}

void TfrmGeraArquivoTXT::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The product's generator has no close box: it closes through "Sair" of the main window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    FormShow();
}

void TfrmGeraArquivoTXT::FormShow()
{
    try {
        mexer = product_records::fiscalYearText(m_conexao);
    } catch (const DbError &e) {
        messages::error(e.userMessage());
    }
    pTitulo->setText(QStringLiteral("S A G R E S  -  ") + mexer);
    try {
        const TcepiParams params(paramsPath());
        edCaminho->setText(params.caminho());
        edUnidade->setText(params.unidade());
    } catch (const std::exception &) {
        // Without a data folder the fields start empty; the run's checks say what is missing.
    }
    RzSplitter1->hideErrors();
}

void TfrmGeraArquivoTXT::closeEvent(QCloseEvent *event)
{
    if (!canCloseNow()) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmGeraArquivoTXT::FormClose()
{
    try {
        TcepiParams(paramsPath()).setPnlErro(QString::number(RzSplitter1->percentToStore()));
    } catch (const std::exception &e) {
        messages::error(QString::fromUtf8(e.what()));
    }
}

void TfrmGeraArquivoTXT::cboMesSAGRESChange()
{
    const int month = cboMesSAGRES->month();
    if (month < 1)
        return;
    chINICIAL->setChecked(month != 1);
    chElenco->setChecked(month == 1);
}

void TfrmGeraArquivoTXT::btnAbrirClick()
{
    TfrmOpenDiretorio picker(this);
    // The picker opens at the folder in the field, or at its nearest folder that exists.
    QString folder = localPath(edCaminho->text().trimmed());
    while (QDir::isAbsolutePath(folder)) {
        if (picker.selecionaPasta(folder))
            break;
        const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
        if (parent == folder || parent == QDir::cleanPath(folder))
            break;
        folder = parent;
    }
    MostraModalComFundo(picker);
    const QString chosen = picker.DiretorioSelecionado;
    if (!chosen.isEmpty() && QDir(localPath(chosen)).exists())
        edCaminho->setText(chosen);
}

void TfrmGeraArquivoTXT::btnEntidadeClick()
{
    TFrmPesquisaEmpresa lookup(m_conexao, this);
    if (MostraModalComFundo(lookup) == messages::mrOk) {
        edEmpresa->setText(lookup.EMPRESA.toString());
        lblNome->setText(lookup.NOME);
        if (!lookup.CODAUDESP.isEmpty())
            edUnidade->setText(lookup.CODAUDESP);
        else
            messages::warning(QStringLiteral(
                "Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da \"Unidade "
                "Gestora\"\rEstão Corretos e de Acordo Com os Códigos do S A G R E S!\r\rPara isso "
                "Utilize o Menu:\r   >Relacionamento das Tabelas\r   >    >Relacionamento das "
                "Entidades Contábeis (KEBA - SAGRES)"));
    }
    edEmpresa->setFocus();
}

void TfrmGeraArquivoTXT::edEmpresaChange()
{
    const QString text = edEmpresa->text().trimmed();
    if (text.isEmpty()) {
        lblNome->clear();
        return;
    }
    bool number = false;
    const int entityNumber = text.toInt(&number);
    std::optional<product_records::Entity> entity;
    if (number) {
        try {
            entity = product_records::entity(m_conexao, entityNumber);
        } catch (const DbError &) {
            lblNome->clear(); // the run's own checks report what the database lacks
            return;
        }
    }
    if (entity)
        lblNome->setText(entity->name.trimmed());
    else if (number && entityNumber == 0 && chConsolidado->isChecked())
        lblNome->setText(kConsolidatedName);
    else
        lblNome->setText(kUnknownEntityName);
}

void TfrmGeraArquivoTXT::completeFolder()
{
    const QString completed = GeneratorRequest::withFinalSeparator(edCaminho->text());
    if (completed != edCaminho->text())
        edCaminho->setText(completed);
}

void TfrmGeraArquivoTXT::BitVerificacaoClick()
{
    if (!m_verification || m_running)
        return;
    m_running = true; // no run starts while the reports and questions are open
    try {
        m_verification(mexer.toInt(), *this);
    } catch (const DbError &e) {
        closeWaitWindow();
        messages::error(e.userMessage());
    }
    closeWaitWindow();
    m_running = false;
}

QList<QWidget *> TfrmGeraArquivoTXT::inputs() const
{
    return {cboMesSAGRES, edCaminho,     btnAbrir, edUnidade,      edEmpresa,  btnEntidade,
            chINICIAL,    chConsolidado, chElenco, BitVerificacao, btnGeraArq, btnVisualizar};
}

void TfrmGeraArquivoTXT::setInputsEnabled(bool enabled)
{
    for (QWidget *w : inputs())
        w->setEnabled(enabled);
}

void TfrmGeraArquivoTXT::btnGeraArqClick()
{
    if (m_running)
        return;
    m_running = true;
    setInputsEnabled(false);
    BitParar->setEnabled(true);
    Parar = false;

    completeFolder();
    GeneratorRequest request;
    request.mexer = mexer;
    request.month = cboMesSAGRES->month();
    request.entityText = edEmpresa->text();
    request.consolidated = chConsolidado->isChecked();
    request.skipInitialFiles = chINICIAL->isChecked();
    request.exportChart = chElenco->isChecked();
    request.folder = edCaminho->text();
    request.unit = edUnidade->text();

    GeneratorRun run(m_conexao, *m_log, *this);
    run.setRowSource(m_source);
    run.setPreconditions(m_preconditions);
    run.setLogFolder(m_logFolder);
    run.setTableFolder(m_tableFolder);
    run.setExportDatesWait(m_exportDatesWaitMs);
    run.setFiles(m_files);
    RzSplitter1->hideErrors();
    QString params;
    try {
        params = paramsPath();
    } catch (const std::exception &) {
        // No data folder: the run goes on without keeping its choices.
    }
    run.setParamsFile(params);
    const GeneratorRun::Result result = run.run(request);
    TipoNEMPG = result.context.tipoNempg;
    m_lastOutcome = result.outcome;
    runEnded();
}

void TfrmGeraArquivoTXT::BitPararClick()
{
    Parar = true;
    QApplication::processEvents();
}

void TfrmGeraArquivoTXT::btnVisualizarClick()
{
    ErrorReport::Client client;
    {
        Tfrmaguarde wait(this);
        wait.showNow();
        try {
            client = ErrorReport::Client::read(m_conexao, mexer);
        } catch (const DbError &e) {
            messages::error(e.userMessage());
            return;
        }
    }
    ReportViewer::preview(ErrorReport::document(m_log->rows(), client), this);
}

void TfrmGeraArquivoTXT::spHelpClick()
{
    AbreAjuda(QStringLiteral("::/IDH_Topic2310.htm"));
}

// --- what the run reports ---

int TfrmGeraArquivoTXT::showBox(const messages::Box &box)
{
    closeWaitWindow();
    // The program is ending: nobody would answer, and the run stops at its next step.
    if (m_abort)
        return messages::mrCancel;
    // The bars and the label show where the run stands (the end message with the total bar
    // full), not where they were last painted.
    applyProgress();
    repaint();
    return messages::show(box);
}

void TfrmGeraArquivoTXT::focusInput(const QString &objectName)
{
    if (auto *w = findChild<QWidget *>(objectName)) {
        w->setEnabled(true);
        w->setFocus();
    }
}

void TfrmGeraArquivoTXT::runStarting()
{
    RzSplitter1->statusList()->clearRows();
    GTodos->setValue(0);
    GParte->setRange(0, 1);
    GParte->setValue(0);
    lblStatus->clear();
    btnVisualizar->hide();
    Parar = false;
    setInputsEnabled(false);
    BitParar->setEnabled(true);
    m_partPending = m_totalPending = false;
    // The status list comes into sight where the window scrolls.
    m_upper->ensureWidgetVisible(RzSplitter1, 0, 0);
    repaint();
    m_eventClock.start();
}

void TfrmGeraArquivoTXT::runEnded()
{
    closeWaitWindow();
    m_partPending = m_totalPending = false;
    GTodos->setValue(0);
    GParte->setRange(0, 1); // a file that failed may have left the bar busy
    GParte->setValue(0);
    lblStatus->clear();
    setInputsEnabled(true);
    BitParar->setEnabled(true);
    m_running = false;
    repaint();
}

void TfrmGeraArquivoTXT::setPrintErrorsVisible(bool visible)
{
    btnVisualizar->setVisible(visible);
}

void TfrmGeraArquivoTXT::showCashHelp()
{
    TFrmHelp help(this);
    MostraModalComFundo(help);
}

void TfrmGeraArquivoTXT::showReport(const ReportDocument &report)
{
    closeWaitWindow();
    ReportViewer::preview(report, this);
}

void TfrmGeraArquivoTXT::showWait()
{
    closeWaitWindow();
    m_wait = new Tfrmaguarde(this);
    m_wait->showNow();
}

void TfrmGeraArquivoTXT::fileStatus(const QString &arq, const QString &path,
                                    FileCondition condition)
{
    closeWaitWindow();
    m_reporter->fileStatus(arq, path, condition);
}

void TfrmGeraArquivoTXT::progressTitle(const QString &title)
{
    // Painted with the progress, at most every kEventIntervalMs: a repaint per file would
    // cost a run of many small files more than its files.
    lblStatus->setText(title);
    showProgressNow();
}

void TfrmGeraArquivoTXT::slowQueryStarting()
{
    // The wait window shows until the query's rows come.
    closeWaitWindow();
    m_wait = new Tfrmaguarde(this);
    m_wait->showNow();
}

void TfrmGeraArquivoTXT::partProgress(int position, int maximum)
{
    closeWaitWindow();
    m_part = {position, maximum};
    m_partPending = true;
    showProgressNow();
}

void TfrmGeraArquivoTXT::totalProgress(int position, int maximum)
{
    m_total = {position, maximum};
    m_totalPending = true;
    showProgressNow();
}

void TfrmGeraArquivoTXT::showProgressNow()
{
    // A progress bar repaints itself at once on every change: per record (and even per
    // file) that costs more than the record. The bars, the label and whatever else is
    // pending follow the run at most every kEventIntervalMs.
    if (m_eventClock.isValid() && m_eventClock.elapsed() < kEventIntervalMs)
        return;
    applyProgress();
    QApplication::processEvents();
    m_eventClock.restart();
}

void TfrmGeraArquivoTXT::applyProgress()
{
    if (m_partPending)
        m_reporter->partProgress(m_part.first, m_part.second);
    if (m_totalPending)
        m_reporter->totalProgress(m_total.first, m_total.second);
    m_partPending = m_totalPending = false;
}

void TfrmGeraArquivoTXT::processEvents()
{
    // Between files too, what is pending is handled at most every kEventIntervalMs: a run
    // of many small files would otherwise repaint the window for each one. "Cancelar" is
    // seen at the next cancel test all the same (it sets Parar at once).
    showProgressNow();
}

void TfrmGeraArquivoTXT::fileEnded(const QString &arq, const QString &path, FileCondition condition,
                                   int lines, qint64 bytes)
{
    closeWaitWindow();
    m_reporter->fileEnded(arq, path, condition, lines, bytes);
}

void TfrmGeraArquivoTXT::fileFailed(const QString &arq, const QString &path)
{
    closeWaitWindow();
    m_reporter->fileFailed(arq, path);
}

void TfrmGeraArquivoTXT::runStoppedByFile()
{
    RzSplitter1->statusList()->clearRows();
    GTodos->setValue(0);
    GParte->setRange(0, 1);
    GParte->setValue(0);
    m_partPending = m_totalPending = false;
    lblStatus->clear();
    btnVisualizar->hide();
    Parar = false;
    repaint();
}

void TfrmGeraArquivoTXT::abortRun()
{
    m_abort = true;
}

void TfrmGeraArquivoTXT::closeWaitWindow()
{
    delete m_wait;
    m_wait = nullptr;
}
