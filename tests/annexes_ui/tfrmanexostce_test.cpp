/*
 * Tests the municipal annex selector TfrmAnexosTCE and the two lookups it uses, all against one
 * seeded database. The fixture adds banks, link group 02 with codes 001 and 003, three bank
 * accounts (two of entity 1, one of entity 3) and three cash movements. It then shows the selector
 * for 2012 with the annex action table installed. Each selector test picks a month by list index
 * and clicks an annex row by its index in lstMunicipais. The recorder captures boxes, texts and
 * dialogs, and a dialog hook drives the option forms and appends each ReportPreview's page count
 * to previews. The bank-account lookup TFrmpesqconta and the link lookup TFrmPesquisaVinculo are
 * also driven directly on the same rows.
 */
#include "support/annex_fixture.h"
#include "support/message_recorder.h"

#include "annexes/annex_ix.h"
#include "annexes_ui/annex_actions.h"
#include "annexes_ui/tfanexo_ix.h"
#include "annexes_ui/tfrmanexo_i_novo.h"
#include "annexes_ui/tfrmanexo_vii_novo.h"
#include "annexes_ui/tfrmanexostce.h"
#include "annexes_ui/tfrmpesqconta.h"
#include "annexes_ui/tfrmpesquisavinculo.h"
#include "report_ui/report_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace
{

class SelectorTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        // Accounts 1234-5 and 555-1 point at bank 001; account 0001 points at bank 000, which has
        // no row here.
        db.exec("INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BANCO DO BRASIL')");
        // The group name is bound as a parameter because it holds non-ASCII text. The link lookup
        // expects this one group with both codes below it, since each code is used by some
        // account.
        db.exec("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('02', ?)", {QString("TRANSFERÊNCIAS")});
        db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('02', '001', 'FUNDEB')");
        db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('02', '003', 'SUS')");
        // SALDO is fixed at 0. The bound values follow the column order EMPRESA, CONTA, BANCO,
        // BALCO, VINGRUPO, VINCODIGO, RECUR, TIPO.
        const QString account = "INSERT INTO DESCON (EMPRESA, CONTA, BANCO, BALCO, VINGRUPO, "
                                "VINCODIGO, RECUR, TIPO, SALDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)";
        db.exec(account, {1, "0001", "000", "31110000", "02", "001", "CAIXA", "CX"});
        db.exec(account, {1, "1234-5", "001", "31120000", "02", "003", "FPM", "CM"});
        // Resource SAUDE is the row that the "resource parts" search "s;de" finds.
        db.exec(account, {3, "555-1", "001", "31120000", "02", "003", "SAUDE", "CM"});
        // Amounts are bound as text. The opening credit is in February, while the payment on 0001
        // and the revenue on 1234-5 fall in March, the month most tests choose.
        const QString move = "INSERT INTO ORDCAI (DTLAN, CONTA, NOME, CHEQN, CREDI, DEBIT) VALUES (?, ?, ?, ?, ?, ?)";
        db.exec(move, {QDate(2012, 2, 1), "0001", "ABERTURA", "A", "1000.00", "0"});
        db.exec(move, {QDate(2012, 3, 5), "0001", "PAGAMENTO", "P1", "0", "250.00"});
        db.exec(move, {QDate(2012, 3, 6), "1234-5", "RECEITA", "R1", "100.00", "0"});
        // The year string sets the dates that the month list yields; the second argument is the
        // selector's caption text.
        selector = std::make_unique<TfrmAnexosTCE>(db.connection(), "2012",
                                                   "Anexos - Resolução nº 905/2009");
        // Installs the annex action table that the row clicks below dispatch through.
        selector->setActions(annex_actions::table());
        selector->show();
    }

    // CBMES holds the months from January at index 0, so chooseMonth(3) picks index 2, March.
    // Choosing from the list, unlike typing, is what lets an annex click through.
    void chooseMonth(int month) { selector->CBMES->setCurrentIndex(month - 1); }

    // Previews shown through the message service, with their page counts.
    QList<int> previews;
    // Records every box, text and dialog that the message service shows, and answers them as the
    // tests set.
    MessageRecorder recorder;
    // Created and shown in SetUp; each test starts from a fresh selector.
    std::unique_ptr<TfrmAnexosTCE> selector;
};

} // namespace

// The entity list starts with the consolidated entry, and CodEmp follows the combo as a two-digit
// code. The month list sets both ends of the period.
TEST_F(SelectorTest, ShowFillsTheEntitiesAndTheMonthSetsThePeriod)
{
    QStringList entities;
    for (int i = 0; i < selector->cboEnt->count(); ++i)
        entities << selector->cboEnt->itemText(i);
    EXPECT_EQ(entities, (QStringList{"00 - CONSOLIDADO", "01 - PREFEITURA", "02 - CÂMARA", "03 - FUNDO"}));
    // Index 0 is selected after show, so the code starts as "00".
    EXPECT_EQ(selector->CodEmp, QString("00"));
    selector->cboEnt->setCurrentIndex(3);
    EXPECT_EQ(selector->CodEmp, QString("03"));
    // entityName is the text after the code, "FUNDO" for index 3.
    EXPECT_EQ(selector->request().entityName, QString("FUNDO"));
    selector->cboEnt->setCurrentIndex(0);
    EXPECT_EQ(selector->CodEmp, QString("00"));

    chooseMonth(1);
    // January starts on day 2, while February below starts on day 1.
    EXPECT_EQ(selector->DtIni, QDate(2012, 1, 2));
    EXPECT_EQ(selector->DtFim, QDate(2012, 1, 31));
    chooseMonth(2);
    EXPECT_EQ(selector->DtIni, QDate(2012, 2, 1));
    // 2012 is a leap year, so February ends on the 29th.
    EXPECT_EQ(selector->DtFim, QDate(2012, 2, 29));
}

// With no month chosen, clicking annex row 6 only shows kNoMonth.
TEST_F(SelectorTest, AnAnnexNeedsAMonthChosenFromTheList)
{
    selector->lstMunicipaisClick(6);
    EXPECT_EQ(recorder.texts(), QStringList{TfrmAnexosTCE::kNoMonth});
    // Typed, not chosen: the dates follow the text but the click is refused.
    selector->CBMES->setEditText("03 - mar");
    EXPECT_EQ(selector->DtFim, QDate(2012, 3, 31));
    selector->lstMunicipaisClick(6);
    EXPECT_EQ(recorder.texts().size(), 2);
    EXPECT_TRUE(recorder.dialogs().isEmpty());
}

TEST_F(SelectorTest, RowsXIAndXIIIOnlyTellAndRowIIHidesTheLink)
{
    // Row 10 only shows a "Relatórios" box pointing to another module, hides the link box GVin and
    // opens no dialog. Row 1 then opens FAnexo_II_Novo, also with GVin hidden.
    chooseMonth(3);
    selector->lstMunicipaisClick(10);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, QString("Relatórios"));
    EXPECT_TRUE(recorder.boxes().at(0).text.startsWith("Emitir Relatório pelo Módulo ::CONTAS::"));
    EXPECT_TRUE(selector->GVin->isHidden());
    EXPECT_TRUE(recorder.dialogs().isEmpty());
    // "ANEXO II" opens its options with the link box hidden.
    selector->lstMunicipaisClick(1);
    EXPECT_TRUE(selector->GVin->isHidden());
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs().at(0).objectName, QString("FAnexo_II_Novo"));
}

// Enter on the selected annex makes it as a click does; without a selected annex it does
// nothing.
TEST_F(SelectorTest, EnterOnTheSelectedAnnexMakesIt)
{
    // March is chosen first, so a key that reaches an annex is not refused for the month.
    chooseMonth(3);
    selector->lstMunicipais->setFocus();
    // With nothing selected, Return must show nothing, even though the list has a current item.
    selector->lstMunicipais->clearSelection();
    QTest::keyClick(selector->lstMunicipais, Qt::Key_Return);
    EXPECT_TRUE(recorder.boxes().isEmpty());
    selector->lstMunicipais->setCurrentItem(selector->lstMunicipais->topLevelItem(10));
    QTest::keyClick(selector->lstMunicipais, Qt::Key_Return);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_TRUE(recorder.boxes().at(0).text.startsWith("Emitir Relatório pelo Módulo ::CONTAS::"));
    selector->lstMunicipais->setCurrentItem(selector->lstMunicipais->topLevelItem(1));
    // Keypad Enter acts like Return and opens row 1's options.
    QTest::keyClick(selector->lstMunicipais, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs().at(0).objectName, QString("FAnexo_II_Novo"));
}

// Reached by Tab, the list selects the annex its focus frame is on, so Enter makes the annex
// the user sees rather than nothing.
TEST_F(SelectorTest, TabIntoTheListSelectsTheAnnexEnterMakes)
{
    chooseMonth(3);
    // Row 1 becomes current and is then deselected, so the focus frame sits on it with no
    // selection.
    selector->lstMunicipais->setCurrentItem(selector->lstMunicipais->topLevelItem(1));
    selector->lstMunicipais->clearSelection();
    // Tab moves focus only in an active window, so the test waits for activation before pressing
    // it.
    selector->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(selector.get()));
    selector->BitBtn2->setFocus();
    // From BitBtn2, Tab lands on the list, which must select row 1, the row under the focus frame.
    QTest::keyClick(selector->BitBtn2, Qt::Key_Tab);
    ASSERT_TRUE(selector->lstMunicipais->hasFocus());
    EXPECT_TRUE(selector->lstMunicipais->topLevelItem(1)->isSelected());
    QTest::keyClick(selector->lstMunicipais, Qt::Key_Return);
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs().at(0).objectName, QString("FAnexo_II_Novo"));
}

TEST_F(SelectorTest, AnnexVIIPreviewsTheCashBookForTheChoices)
{
    chooseMonth(3);
    // Group 02 and code 001 are the link of account 0001, the only account with cash movements.
    selector->VGRUPO->setText("02");
    selector->VCODIGO->setText("001");
    // The hook presses BitBtn1 twice on the annex VII form: once with its defaults and once with
    // rbSoCaixas checked. Each press shows one single-page preview, giving {1, 1}. The title says
    // consolidated because entity 00 is selected.
    recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *form = qobject_cast<TFrmAnexo_VII_novo *>(&dialog)) {
            EXPECT_EQ(form->windowTitle(), QString(" Impressão de Livro Caixa - (Consolidado)"));
            form->BitBtn1->click();
            form->rbSoCaixas->setChecked(true);
            form->BitBtn1->click();
            return int(QDialog::Rejected);
        }
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog))
            previews << preview->pageCount();
        return int(QDialog::Rejected);
    });
    selector->lstMunicipaisClick(6);
    EXPECT_EQ(previews, (QList<int>{1, 1}));
    // Unlike rows 1 and 10, annex VII leaves the link box GVin shown.
    EXPECT_FALSE(selector->GVin->isHidden());
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(SelectorTest, AnnexVIIIAsksAboutAnnulmentsThenPreviews)
{
    chooseMonth(3);
    // Answers "No" to the question whether to hide annulment commitments; the preview still
    // follows.
    recorder.answer(messages::mrNo);
    recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog))
            previews << preview->pageCount();
        return int(QDialog::Rejected);
    });
    selector->lstMunicipaisClick(7);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, QString("Aviso"));
    EXPECT_EQ(recorder.boxes().at(0).text, QString("Deseja ocultar os Empenhos de Cancelamento (-) ?"));
    EXPECT_EQ(previews, QList<int>{1});
}

TEST_F(SelectorTest, AnnexIXWarnsOfUnallocatedPaymentsAndPrintsOnce)
{
    // One commitment of 100 dated 1 March and a payment of 100 on 10 March. Together they make
    // annex IX show kUnallocatedWarning before its form opens.
    db.exec("INSERT INTO DESPES (PKEMP, NEMPG, DATAE, VADEM, FICHA, TPEM) VALUES (1, 10, '2012-03-01', 100, 1, 'OR')");
    db.exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (1, 1, '2012-03-10', 100)");
    chooseMonth(3);
    int result = -1;
    // The hook presses btnOk, and the form's result becomes the dialog's return, so the annex
    // prints exactly once.
    recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *form = qobject_cast<TFAnexo_IX *>(&dialog)) {
            form->btnOk->click();
            result = form->result();
            return result;
        }
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog))
            previews << preview->pageCount();
        return int(QDialog::Rejected);
    });
    selector->lstMunicipaisClick(8);
    EXPECT_EQ(recorder.texts(), QStringList{AnnexIX::kUnallocatedWarning});
    EXPECT_EQ(previews, QList<int>{1});
    EXPECT_EQ(result, int(QDialog::Accepted));
}

TEST_F(SelectorTest, AnnexITypedAccountOfAnotherEntityOpensTheLookup)
{
    chooseMonth(3);
    // Entity 3 is chosen, so the form's account checks are limited to that entity's accounts.
    selector->cboEnt->setCurrentIndex(3); // entity 3 keeps 555-1 only
    QStringList lookupRows;
    recorder.setDialogHook([&](QDialog &dialog) {
        // Typing entity 1's account 1234-5 and leaving the field opens the lookup, which lists
        // only 555-1. Choosing that row writes 555-1 back into edConta before OK prints.
        if (auto *form = qobject_cast<TfrmAnexo_I_Novo *>(&dialog)) {
            form->edConta->setText("1234-5");
            form->edContaExit();
            EXPECT_EQ(form->edConta->text(), QString("555-1"));
            form->btnOK->click();
            return form->result();
        }
        if (auto *lookup = qobject_cast<TFrmpesqconta *>(&dialog)) {
            lookup->show();
            for (int row = 0; row < lookup->gridpesquisa->rowCount(); ++row)
                lookupRows << lookup->gridpesquisa->item(row, 1)->text();
            lookup->btnOk->click();
            return lookup->result();
        }
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog))
            previews << preview->pageCount();
        return int(QDialog::Rejected);
    });
    selector->lstMunicipaisClick(0);
    EXPECT_EQ(lookupRows, QStringList{"555-1"});
    EXPECT_EQ(previews, QList<int>{1});
    // The lookup keeps the last chosen account in a static, shared across instances.
    EXPECT_EQ(TFrmpesqconta::lastAccount(), QString("555-1"));
}

TEST_F(SelectorTest, AnnexIEnterMovesOnOrSearchesAndNeverPrintsByItself)
{
    chooseMonth(3);
    QStringList lookupRows;
    int strayReleaseResult = -1;
    // This hook drives the lookup by keys. A key release with no matching press must choose
    // nothing, Return or keypad Enter in a search field must search, and only Return in the grid
    // confirms a row.
    recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *lookup = qobject_cast<TFrmpesqconta *>(&dialog)) {
            lookup->show();
            // The release of the Enter that opened the lookup chooses nothing.
            QTest::keyRelease(lookup->gridpesquisa, Qt::Key_Return);
            strayReleaseResult = lookup->result();
            // Enter in a search field searches; it opens no other lookup.
            lookup->EDITCONTA->setText("12");
            QTest::keyClick(lookup->EDITCONTA, Qt::Key_Return);
            // Searching from edVingrupo keeps EDITCONTA's "12", so the grid still lists only
            // 1234-5.
            QTest::keyClick(lookup->edVingrupo, Qt::Key_Enter, Qt::KeypadModifier);
            for (int row = 0; row < lookup->gridpesquisa->rowCount(); ++row)
                lookupRows << lookup->gridpesquisa->item(row, 1)->text();
            // Enter in the grid confirms the row.
            QTest::keyClick(lookup->gridpesquisa, Qt::Key_Return);
            return lookup->result();
        }
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog))
            previews << preview->pageCount();
        return int(QDialog::Rejected);
    });
    TfrmAnexo_I_Novo form(*selector, selector.get());
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // No push button may be the default: if one were, Enter in a field would press it and print.
    for (QPushButton *button : form.findChildren<QPushButton *>())
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();

    // An account the entity keeps: Enter moves on and prints nothing.
    form.edConta->setFocus();
    // Entity 00 is selected, so 1234-5 is known. Return only moves focus on, with no dialog and no
    // result.
    QTest::keyClicks(form.edConta, "1234-5");
    QTest::keyClick(form.edConta, Qt::Key_Return);
    EXPECT_FALSE(form.edConta->hasFocus());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(recorder.dialogs().isEmpty());

    // An unknown one: Enter opens the bank-account lookup, where Enter searches and then
    // chooses.
    form.edConta->setFocus();
    // 9999 matches no account, so Return opens the bank-account lookup instead of moving on.
    form.edConta->setText("9999");
    QTest::keyClick(form.edConta, Qt::Key_Return);
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs().at(0).className, QString("TFrmpesqconta"));
    // The release checked in the hook left the result at 0, so the lookup stayed open for the
    // searches.
    EXPECT_EQ(strayReleaseResult, 0);
    EXPECT_EQ(lookupRows, QStringList{"1234-5"});
    EXPECT_EQ(form.edConta->text(), QString("1234-5"));
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(form.isVisible());

    // Only the explicit OK prints: one page, then the form is accepted.
    form.btnOK->click();
    EXPECT_EQ(previews, QList<int>{1});
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
}

TEST_F(SelectorTest, BankAccountLookupSearchesWithBoundValues)
{
    // Entity "00" lists all three accounts on show.
    TFrmpesqconta lookup(db.connection(), "00");
    lookup.show();
    EXPECT_EQ(lookup.gridpesquisa->rowCount(), 3);
    EXPECT_EQ(lookup.ENS->count(), 2);
    struct Case {
        const char *name;
        std::function<void()> fill;
        QStringList accounts;
    };
    // Each case fills one field after all six are cleared, so earlier cases don't narrow later
    // ones. A typed quote finds nothing rather than failing. ";" splits the resource into parts
    // that must all match, as "s;de" matches SAUDE. A blank matches any one character, so "0 3"
    // finds both code-003 accounts but not 001. The ledger field matches by prefix.
    const Case cases[] = {
        {"number start", [&] { lookup.EDITCONTA->setText("12"); }, {"1234-5"}},
        {"quote typed", [&] { lookup.EDITCONTA->setText("1'2"); }, {}},
        {"resource parts", [&] { lookup.editRECUR->setText("s;de"); }, {"555-1"}},
        {"blank matches one character", [&] { lookup.edVinCodigo->setText("0 3"); }, {"1234-5", "555-1"}},
        {"ledger prefix", [&] { lookup.edbalco->setText("3111"); }, {"0001"}},
    };
    for (const Case &c : cases) {
        for (QLineEdit *e : {lookup.EDITCONTA, lookup.editRECUR, lookup.editbanco, lookup.edbalco,
                             lookup.edVingrupo, lookup.edVinCodigo})
            e->clear();
        c.fill();
        lookup.btnprocuraClick();
        QStringList accounts;
        for (int row = 0; row < lookup.gridpesquisa->rowCount(); ++row)
            accounts << lookup.gridpesquisa->item(row, 1)->text();
        // Sorted because the grid's row order is not part of the check.
        accounts.sort();
        EXPECT_EQ(accounts, c.accounts) << c.name;
    }
}

TEST_F(SelectorTest, LinkLookupReturnsTheFirstLinkOfAClickedGroup)
{
    // The tree shows only group 02, as "code, three spaces, name", with its two used codes as
    // children.
    TFrmPesquisaVinculo lookup(db.connection());
    lookup.show();
    ASSERT_EQ(lookup.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *group = lookup.TreeView1->topLevelItem(0);
    EXPECT_EQ(group->text(0), QString("02   TRANSFERÊNCIAS"));
    // Only links that an account or line uses: both are used by accounts.
    EXPECT_EQ(group->childCount(), 2);
    // Clicking a group chooses its first link, 001; making the second child current chooses 003.
    emit lookup.TreeView1->itemClicked(group, 0);
    EXPECT_EQ(lookup.vingrupo(), QString("02"));
    EXPECT_EQ(lookup.vincodigo(), QString("001"));
    lookup.TreeView1->setCurrentItem(group->child(1));
    EXPECT_EQ(lookup.vincodigo(), QString("003"));
}

TEST_F(SelectorTest, LinkLookupTellsHowToChooseWhenTheSelectionEmpties)
{
    TFrmPesquisaVinculo lookup(db.connection());
    lookup.show();
    // Toggling CHECK twice reloads the tree, and a reload must show no hint even though it empties
    // the selection.
    lookup.CHECK->click(); // reloading the tree is no choice of the user: no hint
    lookup.CHECK->click();
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
    ASSERT_EQ(lookup.TreeView1->topLevelItemCount(), 1);
    lookup.TreeView1->setCurrentItem(lookup.TreeView1->topLevelItem(0)->child(1));
    EXPECT_TRUE(recorder.boxes().isEmpty());
    // Only a selection emptied by the user shows the "Atenção" hint, once, with an Ok button, and
    // the link chosen before is kept.
    lookup.TreeView1->clearSelection();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, QString("Atenção"));
    EXPECT_EQ(recorder.boxes().at(0).text,
              QString("Clique duas vezes sobre o grupo e escolha o vínculo!"));
    EXPECT_EQ(recorder.boxes().at(0).buttons, messages::Buttons::Ok);
    // The link chosen before stays the one "Ok" returns.
    EXPECT_EQ(lookup.vincodigo(), QString("003"));
}

TEST_F(SelectorTest, AnnexesVVIXAndXIIPreviewAtOnceAndXIIAsksAboutEarlierYears)
{
    chooseMonth(3);
    recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog))
            previews << preview->pageCount();
        return int(QDialog::Rejected);
    });
    // Rows 4, 5 and 9 preview at once with no question. Row 11 asks about earlier years, and with
    // "Yes" it adds a fourth preview and leaves GVin shown.
    for (int row : {4, 5, 9})
        selector->lstMunicipaisClick(row);
    EXPECT_EQ(previews, (QList<int>{1, 1, 1}));
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
    recorder.answer(messages::mrYes);
    selector->lstMunicipaisClick(11);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, QString(" Aviso"));
    EXPECT_EQ(recorder.boxes().at(0).text,
              QString("Deseja Relacionar Todos os Empenhos Independente do Exercício ?"));
    EXPECT_EQ(previews.size(), 4);
    EXPECT_FALSE(selector->GVin->isHidden());
}
