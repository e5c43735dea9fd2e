/*
 * Checks that Esc closes each dialog of the registers and their related forms. Every dialog gets a
 * named factory: those reachable from the registers menu, the three TFM9 modes and the stand-alone
 * forms. Each dialog is then shown in turn, Esc is pressed and the test expects it hidden with a
 * Rejected result. A dialog is built only when its turn comes and is freed at the end of that
 * iteration, so only one exists at a time. SCOPED_TRACE tags each failure with the dialog's name.
 */
#include "register_fixture.h"
#include "registers_ui/frmpesqagentepublico.h"
#include "registers_ui/frmpesqunidadeorc.h"
#include "registers_ui/registers_menu.h"
#include "registers_ui/tflista.h"
#include "registers_ui/tflistacatec.h"
#include "registers_ui/tflunidades.h"
#include "registers_ui/tfrmcosulta.h"

#include <QApplication>
#include <QDialog>
#include <functional>
#include <vector>

namespace
{

class EscapeCloses : public RegisterFixture
{
};

} // namespace

// Esc closes every dialog of the registers, relations, corrections and settings, also one
// without a button to close it, so none needs the window manager's close box.
TEST_F(EscapeCloses, EveryDialogClosesWithEsc)
{
    // Factories are stored rather than dialogs, so no form is constructed until its turn in the
    // loop below.
    std::vector<std::pair<QString, std::function<std::unique_ptr<QDialog>()>>> dialogs;
    for (const MenuForm &entry : menuForms()) {
        const QString name = QString::fromLatin1(entry.className);
        dialogs.emplace_back(name, [this, name] { return novoForm(name, *connection, nullptr); });
    }
    // The mode strings are literals with static storage, so capturing the pointer modo by value
    // stays valid after this loop ends.
    for (const char *modo : {"08", "09", "10"})
        dialogs.emplace_back(QStringLiteral("TFM9 ") + modo,
                             [this, modo] { return novoFM9(*connection, modo, nullptr); });
    dialogs.emplace_back("TfrmCaminhoNotas", [] { return novoCaminhoNotas(nullptr); });
    dialogs.emplace_back("TFrmEnte", [] { return novoEnte(nullptr); });
    dialogs.emplace_back("TFLista", [] { return std::make_unique<TFLista>(); });
    dialogs.emplace_back("TFListaCATEC", [] { return std::make_unique<TFListaCATEC>(); });
    dialogs.emplace_back("TFLUnidades", [this] { return std::make_unique<TFLUnidades>(*connection); });
    dialogs.emplace_back("TFrmPesqAgentePublico",
                         [this] { return std::make_unique<TFrmPesqAgentePublico>(*connection); });
    dialogs.emplace_back("TFrmPesqUnidadeOrc",
                         [this] { return std::make_unique<TFrmPesqUnidadeOrc>(*connection); });
    dialogs.emplace_back("TfrmCosulta", [this] {
        return std::make_unique<TfrmCosulta>(*connection, export_dates::Cadastro::Programa);
    });
    for (const auto &[name, make] : dialogs) {
        SCOPED_TRACE(name.toStdString());
        const std::unique_ptr<QDialog> dialog = make();
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        dialog->activateWindow();
        // Lets the show and activation events run, so focusWidget() reports the focus the dialog
        // really ended up with.
        QApplication::processEvents();
        // Key events reach the focused child first, so pressing Esc there checks that the key
        // still closes the dialog; with no focused child the dialog itself receives it.
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}
