#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>

class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QStatusBar;
class QTreeView;

// The output-folder picker of the generator window: a tree of the file system's folders
// with buttons to create and delete a folder. The chosen folder, always ending with "/",
// is read from DiretorioSelecionado after the modal return.
class TfrmOpenDiretorio : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOpenDiretorio(QWidget *parent = nullptr);

    // The chosen folder with its trailing "/"; empty when the user left with "Sair".
    QString DiretorioSelecionado;

    // The folder the picker works on: the tree's selected folder followed by "/" (shown in
    // the status bar), or empty when nothing is selected.
    QString caminhoAtual() const;
    // Selects a folder in the tree, expanding its parents; false when it does not exist.
    bool selecionaPasta(const QString &path);

    QTreeView *ShellTreeView1;
    QStatusBar *StatusBar1;
    QPushButton *btnNovaPasta;
    QPushButton *btnDeletarPasta;
    QPushButton *btnSelecionar;
    QPushButton *btnSair;

    static const QString kCaminhoInvalido;
    static const QString kDiretorioJaExiste;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShellTreeView1Change(const QModelIndex &current);
    // Scrolls the tree to the folder selecionaPasta chose, while it is still the current one.
    void keepChosenInView();
    void btnNovaPastaClick();
    void btnDeletarPastaClick();
    void btnSelecionarClick();
    void btnSairClick();
    void setCaminhoAtual(const QString &path);
    // True when the current path names a folder that exists now.
    bool caminhoExiste() const;

    QFileSystemModel *model_;
    QLabel *lblCaminho_;
    QPersistentModelIndex chosen_; // the folder selecionaPasta chose, until the user moves
};
