/*
 * A dialog for one setting: the path of the program used to open generated files. The first time
 * it is shown, FormShow reads the path from KebaIni into edCaminho. The search button lets the
 * user pick a file into that field, and Salvar writes the field back through KebaIni. In both
 * directions an IniFileError is shown as an error message.
 */
#include "registers_ui/tfrmcaminhonotas.h"

#include "core/ini_file.h"
#include "core/keba_ini.h"
#include "core/product_paths.h"
#include "registers_ui/register_widgets.h"
#include "widgets/file_chooser.h"
#include "widgets/messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCaminhoNotas::TfrmCaminhoNotas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCaminhoNotas"));
    const QString caption =
        QStringLiteral("Selecione o Aplicativo de Edição de Texto para Visualizar os Arquivos");
    setWindowTitle(caption);
    resize(542, 165);
    auto *title = new QLabel(QStringLiteral("  ") + caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *box = new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), this);
    edCaminho = new QLineEdit(box);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btnAbrir = register_widgets::button(box, QStringLiteral("btnAbrir"), QString(),
                                        picture_painter::Picture::Search);
    auto *row = new QHBoxLayout(box);
    row->addWidget(edCaminho, 1);
    row->addWidget(btnAbrir);
    auto *note = new QLabel(
        QStringLiteral("Selecione o Caminho do Aplicativo para Visualizar o Conteúdo do Arquivo "
                       "Gerado,\npara visualizar o arquivo basta dar um duplo clique no arquivo "
                       "desejado\n\nEx: C:\\windows\\notepad.exe"),
        this);
    // The label reads Salvar; btnOKClick writes the setting and leaves the dialog open.
    btnOK = register_widgets::button(this, QStringLiteral("btnOK"), QStringLiteral("&Salvar"),
                                     picture_painter::Picture::Ok);
    // The button beside the note's last line, so the form keeps its design height.
    note->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    // Aligned to the bottom so the button sits level with the note's last line.
    bottom->addWidget(btnOK, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(title);
    layout->addWidget(box);
    layout->addLayout(bottom);
    connect(btnAbrir, &QPushButton::clicked, this, &TfrmCaminhoNotas::btnAbrirClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCaminhoNotas::btnOKClick);
}

// FormShow runs only the first time, so a path typed but not saved survives hiding and showing the
// dialog again.
void TfrmCaminhoNotas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TfrmCaminhoNotas::FormShow()
{
    // Set before the read, so a failing ini read is reported once and not on every show.
    m_shown = true;
    try {
        edCaminho->setText(KebaIni().blocoNotas());
    } catch (const IniFileError &e) {
        messages::error(QString::fromUtf8(e.what()));
    }
}

void TfrmCaminhoNotas::btnAbrirClick()
{
    QFileDialog dialog(this, QStringLiteral("Selecione o Aplicativo"));
    dialog.setObjectName(QStringLiteral("RzSaveDialog1"));
    // Only an existing file can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString aplicativos = QStringLiteral("Aplicativos (*.exe)");
    const QString todos = QStringLiteral("Todos os arquivos (*)");
    dialog.setNameFilters({aplicativos, todos});
    // Programs end in .exe only on Windows: elsewhere the dialog starts on every file.
#ifdef Q_OS_WIN
    dialog.selectNameFilter(aplicativos);
#else
    dialog.selectNameFilter(todos);
#endif
    // It opens on the program chosen before, where its folder still exists.
    const QString chosen = edCaminho->text().trimmed();
    // The typed text is trimmed and passed through localPath before its folder is checked.
    const QFileInfo current(localPath(chosen));
    // With an empty field, or one whose folder is gone, the dialog keeps its default folder.
    if (!chosen.isEmpty() && current.absoluteDir().exists()) {
        dialog.setDirectory(current.absoluteDir());
        dialog.selectFile(current.fileName());
    }
    // Only an accepted dialog with a selection replaces the field; cancelling keeps the old text.
    if (file_chooser::exec(dialog) == messages::mrOk && !dialog.selectedFiles().isEmpty())
        edCaminho->setText(dialog.selectedFiles().first());
}

void TfrmCaminhoNotas::btnOKClick()
{
    try {
        // The text is saved as typed, untrimmed, and nothing checks that the file exists.
        KebaIni().setBlocoNotas(edCaminho->text());
    } catch (const IniFileError &e) {
        messages::error(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when the write raised no IniFileError.
    messages::plain(QStringLiteral("Parâmetro Salvo Com Sucesso!"));
}
