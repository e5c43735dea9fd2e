/*
 * A modal folder picker on a QFileSystemModel tree, in which the status-bar label holds the
 * working path. Each change of the tree's current folder rewrites that label with a trailing "/",
 * and the create, delete and select buttons read it back through caminhoAtual. selecionaPasta
 * moves the selection in code and keeps the folder in chosen_, so that keepChosenInView can scroll
 * back to it while the model loads and sorts folders. A key press, mouse press or wheel event on
 * the tree drops chosen_.
 */
#include "sagres_ui/frmopendiretorio.h"

#include "core/folders.h"

#include "widgets/messages.h"
#include "widgets/picture_button.h"
#include "widgets/picture_painter.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

const QString TfrmOpenDiretorio::kCaminhoInvalido =
    QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!");
const QString TfrmOpenDiretorio::kDiretorioJaExiste = QStringLiteral("Diretório Já Existe!");

namespace
{


} // namespace

TfrmOpenDiretorio::TfrmOpenDiretorio(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    using picture_painter::Picture;
    setObjectName(QStringLiteral("frmOpenDiretorio"));
    setWindowTitle(QStringLiteral("Selecione o Diretório"));
    resize(420, 480);

    btnNovaPasta = pictureButton(this, QStringLiteral("btnNovaPasta"), QStringLiteral("Nova Pasta"), Picture::Folder);
    btnDeletarPasta = pictureButton(this, QStringLiteral("btnDeletarPasta"), QStringLiteral("Deletar Pasta"), Picture::Delete);
    btnSelecionar = pictureButton(this, QStringLiteral("btnSelecionar"), QStringLiteral("Selecionar"), Picture::Ok);
    btnSair = pictureButton(this, QStringLiteral("btnSair"), QStringLiteral("Sair"), Picture::Exit);

    // Only folders, as the shell's folder tree shows them: no files, no hidden folders.
    model_ = new QFileSystemModel(this);
    // Leaving out QDir::Files and QDir::Hidden keeps files and hidden folders out of the tree;
    // NoDotAndDotDot drops the "." and ".." entries.
    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    model_->setRootPath(QDir::rootPath());

    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(model_);
    ShellTreeView1->setHeaderHidden(true);
    // Every column after the first, the name, is hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lblCaminho_ = new QLabel(StatusBar1);
    lblCaminho_->setObjectName(QStringLiteral("lblCaminho"));
    StatusBar1->addWidget(lblCaminho_, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(btnNovaPasta);
    top->addWidget(btnDeletarPasta);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnSelecionar);
    bottom->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ShellTreeView1, 1);
    layout->addWidget(StatusBar1);
    layout->addLayout(bottom);

    // Each move of the current folder, whether by the user or by selecionaPasta, rewrites the path
    // label.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { ShellTreeView1Change(current); });
    // The folders are read in the background: the chosen one moves down as its parents'
    // other folders arrive and are sorted, and is scrolled to again each time.
    connect(model_, &QFileSystemModel::rowsInserted, this, [this] { keepChosenInView(); });
    connect(model_, &QFileSystemModel::layoutChanged, this, [this] { keepChosenInView(); });
    // Once the user moves, scrolls or opens folders, the tree is theirs.
    ShellTreeView1->installEventFilter(this);
    ShellTreeView1->viewport()->installEventFilter(this);
    // Clicks and wheel turns on the scroll bar reach the bar itself, not the viewport, so the bar
    // is watched too.
    ShellTreeView1->verticalScrollBar()->installEventFilter(this);
    connect(btnNovaPasta, &QPushButton::clicked, this, [this] { btnNovaPastaClick(); });
    connect(btnDeletarPasta, &QPushButton::clicked, this, [this] { btnDeletarPastaClick(); });
    connect(btnSelecionar, &QPushButton::clicked, this, [this] { btnSelecionarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });

    // Runs after the connections so that the first folder, the home folder, reaches both the path
    // label and the chosen_ scroll.
    selecionaPasta(QDir::homePath());
}

QString TfrmOpenDiretorio::caminhoAtual() const
{
    return lblCaminho_->text();
}

bool TfrmOpenDiretorio::selecionaPasta(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    // The path is made absolute and cleaned before the lookup. If the model finds no item, the
    // call returns false and the selection stays as it was.
    const QModelIndex index = model_->index(QDir::cleanPath(info.absoluteFilePath()));
    if (!index.isValid())
        return false;
    ShellTreeView1->setCurrentIndex(index);
    // chosen_ is a persistent index, so it keeps pointing at the same folder while rows are
    // inserted and sorted around it.
    chosen_ = index;
    keepChosenInView();
    // The tree sends no change when the folder was already current.
    ShellTreeView1Change(index);
    return true;
}

void TfrmOpenDiretorio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Scrolls to the chosen folder again once the dialog is on screen.
    keepChosenInView();
}

bool TfrmOpenDiretorio::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // This only forgets the chosen folder; the event still goes on to the base class filter,
        // so the tree handles it as usual.
        chosen_ = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmOpenDiretorio::keepChosenInView()
{
    // When the current folder is no longer the chosen one, the reference is dropped so that later
    // model changes stop scrolling.
    if (!chosen_.isValid() || ShellTreeView1->currentIndex() != chosen_) {
        chosen_ = QPersistentModelIndex();
        return;
    }
    ShellTreeView1->scrollTo(chosen_);
}

void TfrmOpenDiretorio::ShellTreeView1Change(const QModelIndex &current)
{
    // For example, "/srv/data" becomes "/srv/data/". A root such as "/" already ends with a slash
    // and is left alone, and no current item gives an empty path.
    QString path = current.isValid() ? model_->filePath(current) : QString();
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    setCaminhoAtual(path);
}

void TfrmOpenDiretorio::setCaminhoAtual(const QString &path)
{
    lblCaminho_->setText(path);
}

bool TfrmOpenDiretorio::caminhoExiste() const
{
    const QString path = caminhoAtual();
    // The empty test comes first. The folder test runs on each call, so a folder removed since it
    // was selected fails here.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void TfrmOpenDiretorio::btnNovaPastaClick()
{
    // Without a selected folder the new name would be taken relative to the program's
    // working folder, somewhere the user never chose.
    if (!caminhoExiste()) {
        messages::information(kCaminhoInvalido);
        return;
    }
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("InputNovaPasta"));
    input.setWindowTitle(QStringLiteral("Nova Pasta"));
    input.setLabelText(QStringLiteral("Digite o Nome:"));
    input.setTextValue(QStringLiteral("Nova Pasta"));
    input.setOkButtonText(messages::buttonText(messages::mrOk));
    input.setCancelButtonText(messages::buttonText(messages::mrCancel));
    // A cancelled question creates nothing.
    if (messages::execDialog(input) != messages::mrOk)
        return;

    // The path from caminhoAtual ends with "/", so "/srv/data/" and "Nova Pasta" make
    // "/srv/data/Nova Pasta". An empty name leaves the current folder itself, which exists, so the
    // user gets the already-exists message.
    const QString path = caminhoAtual() + input.textValue();
    if (QFileInfo(path).isDir()) {
        messages::information(kDiretorioJaExiste);
        return;
    }
    QString reason;
    // On failure the message shows the reason text that makeFolders fills in.
    if (!makeFolders(path, &reason))
        messages::error(QStringLiteral("Não foi possível criar o diretório \"%1\".\nMotivo: %2")
                            .arg(path, reason));
}

void TfrmOpenDiretorio::btnDeletarPastaClick()
{
    if (!caminhoExiste()) {
        messages::information(kCaminhoInvalido);
        return;
    }
    const QString path = caminhoAtual();
    // Removing a folder cannot be undone, so the user confirms it first.
    if (!messages::ask(QStringLiteral("Deseja Realmente Deletar o Diretório \"%1\"?").arg(path)))
        return;
    QString reason;
    if (!removeEmptyFolder(path, &reason)) {
        messages::error(QStringLiteral("Não foi possível deletar o diretório \"%1\".\nMotivo: %2")
                            .arg(path, reason));
        return;
    }
    // The deleted folder can no longer be the current one: its parent takes its place.
    selecionaPasta(QFileInfo(QDir::cleanPath(path)).path());
}

void TfrmOpenDiretorio::btnSelecionarClick()
{
    // The file system root "/" is refused as an output folder even though it exists.
    if (caminhoAtual() == QLatin1String("/") || !caminhoExiste()) {
        messages::information(kCaminhoInvalido);
        return;
    }
    // Set before accept so the caller can read it once exec returns.
    DiretorioSelecionado = caminhoAtual();
    accept();
}

void TfrmOpenDiretorio::btnSairClick()
{
    // Cleared so the caller reads an empty path after Sair, even if the dialog was used before.
    DiretorioSelecionado.clear();
    reject();
}
