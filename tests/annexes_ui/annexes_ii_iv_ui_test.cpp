#include "support/annex_fixture.h"
#include "support/message_recorder.h"
#include "support/qstring_print.h"
#include "support/wait_window_events.h"

#include "annexes_ui/annex_actions.h"
#include "annexes_ui/tfanexo_ii_novo.h"
#include "annexes_ui/tfrmanexo_iii_novo.h"
#include "annexes_ui/tfrmanexostce.h"
#include "annexes_ui/tfrmpesqdestino.h"
#include "core/compras_ini.h"
#include "core/program_folder.h"
#include "report_ui/report_preview.h"
#include "widgets/frmaguarde.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace
{

class AnnexFormsTest : public AnnexFixture
{
protected:
    // The program folder is this test's temporary folder only while the test runs.
    void TearDown() override
    {
        setExecutableFolder({});
        AnnexFixture::TearDown();
    }

    void SetUp() override
    {
        AnnexFixture::SetUp();
        setExecutableFolder(folder.path() + "/");
        db.exec("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000001', 'SECRETARIA ADM', 'ANA', 1)");
        db.exec("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000123', ?, 'RUI', 2)",
                {QString("SECRETARIA DE EDUCAÇÃO")});
        // A unit whose entity is not registered is still listed.
        db.exec("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000200', 'ESCOLA RURAL', 'IVO', 9)");
        db.exec("INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (1, 'ALMOX CENTRAL', '000000001')");
        db.exec("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('00000000001', 'PAPEL A4', 'RESMA')");
        db.exec("INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (1, '2012-03-10', 'S', 'N')");
        db.exec("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) "
                "VALUES (1, '00000000001', 1, 10, 0, 55.00)");
        db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('100000', 'ATIVO', 'D')");
        db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C) VALUES (1, '111101', 'CAIXA', 'D')");
        db.exec("INSERT INTO CONDIA (BALCO, DATAE, DEBIT, CREDI, IE, EMPRESA) "
                "VALUES ('111101', '2012-03-05', 100, 0, 10, 1)");
        selector = std::make_unique<TfrmAnexosTCE>(db.connection(), "2012", "Anexos - Resolução nº 905/2009");
        selector->setActions(annex_actions::table());
        selector->show();
        selector->CBMES->setCurrentIndex(2);
    }

    // Every preview is counted and closed; other dialogs go to the form's own handler.
    void hook(std::function<int(QDialog &)> forms)
    {
        recorder.setDialogHook([this, forms](QDialog &dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(&dialog)) {
                previews << preview->pageCount();
                return int(QDialog::Rejected);
            }
            return forms ? forms(dialog) : int(QDialog::Rejected);
        });
    }

    QTemporaryDir folder;
    QList<int> previews;
    MessageRecorder recorder;
    std::unique_ptr<TfrmAnexosTCE> selector;
};

} // namespace

TEST_F(AnnexFormsTest, AnnexIIUnknownCodeOpensTheLookupAndThePrintUsesTheUnit)
{
    ComprasIni().setOpc(0);
    QStringList lookupRows;
    int lookups = 0;
    hook([&](QDialog &dialog) {
        if (auto *form = qobject_cast<TFAnexo_II_Novo *>(&dialog)) {
            EXPECT_EQ(form->windowTitle(), QString("Almoxarifado (Consolidado)"));
            EXPECT_EQ(form->cbMes->currentIndex(), 2);
            form->EditCodDestino->setText("1");
            form->EditCodDestinoExit();
            EXPECT_EQ(form->EditCodDestino->text(), QString("000000001"));
            EXPECT_EQ(form->EditDestino->text(), QString("SECRETARIA ADM"));
            // A lookup confirmed without a search leaves the unit as it was.
            form->BtnCoDestinoClick();
            EXPECT_EQ(form->EditCodDestino->text(), QString("000000001"));
            form->BtnImprimir->click();
            EXPECT_EQ(form->request().month, 3);
            form->rbEntidade->setChecked(true);
            EXPECT_TRUE(form->GbDestino->isHidden());
            form->btncancel->click();
            return form->result();
        }
        if (auto *lookup = qobject_cast<TFrmPesqDestino *>(&dialog)) {
            lookup->show();
            if (lookups++ == 0) {
                // The option of the last opening, from Compras.ini.
                EXPECT_EQ(lookup->option(), 0);
                lookup->MaskEdit1->setText("1");
                lookup->BitBtn3Click();
                for (int row = 0; row < lookup->DBGrid1->model()->rowCount(); ++row)
                    lookupRows << lookup->DBGrid1->model()->index(row, 0).data().toString();
                EXPECT_EQ(lookup->StatusBar1->text(), QString(" Registro 1 de 1"));
            }
            lookup->BitBtn1->click();
            return lookup->result();
        }
        return int(QDialog::Rejected);
    });
    selector->lstMunicipaisClick(1);
    EXPECT_EQ(lookupRows, QStringList{"000000001"});
    EXPECT_EQ(previews, QList<int>{1});
    EXPECT_TRUE(selector->GVin->isHidden());
    EXPECT_EQ(ComprasIni().opc(1), 0);
}

TEST_F(AnnexFormsTest, UnitLookupSearchesWithBoundText)
{
    TFrmPesqDestino lookup(db.connection());
    lookup.show();
    EXPECT_EQ(lookup.option(), 1); // the design default without Compras.ini
    EXPECT_EQ(lookup.DBGrid1->model()->rowCount(), 0);
    struct Case {
        int option;
        const char *text;
        QStringList codes;
        const char *written;
    };
    const Case cases[] = {
        {0, "123", {"000000123"}, "000000123"},
        {0, "", {"000000001", "000000123", "000000200"}, ""},
        {1, "secr", {"000000001", "000000123"}, "secr"},
        {2, "educ", {"000000123"}, "educ"},
        {2, "rural", {"000000200"}, "rural"},
        {1, "o'b", {}, "o'b"},
    };
    for (const Case &c : cases) {
        lookup.setOption(c.option);
        lookup.MaskEdit1->setText(c.text);
        lookup.BitBtn3Click();
        QStringList codes;
        for (int row = 0; row < lookup.DBGrid1->model()->rowCount(); ++row)
            codes << lookup.DBGrid1->model()->index(row, 0).data().toString();
        EXPECT_EQ(codes, c.codes) << c.option << c.text;
        EXPECT_EQ(lookup.MaskEdit1->text().trimmed(), QString(c.written)) << c.option << c.text;
    }
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(AnnexFormsTest, AnnexIIIPreviewsAndAFailedClosingPrintsNothing)
{
    hook([&](QDialog &dialog) {
        if (auto *form = qobject_cast<TFrmAnexo_III_Novo *>(&dialog)) {
            EXPECT_TRUE(form->rbInverter->isChecked());
            form->BitBtn1->click();
            // The working copy cannot be written: an error, and no preview.
            setExecutableFolder(folder.path() + "/missing/");
            form->BitBtn1->click();
            setExecutableFolder(folder.path() + "/");
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    });
    selector->cboEnt->setCurrentIndex(1);
    selector->lstMunicipaisClick(2);
    EXPECT_EQ(previews, QList<int>{1});
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, QString("Erro"));
    EXPECT_TRUE(recorder.boxes().at(0).text.contains("tcepi_anx3n.xml"));
    EXPECT_FALSE(selector->GVin->isHidden());
}

TEST_F(AnnexFormsTest, AnnexIIIWarnsThatOldYearsAreConsolidated)
{
    TfrmAnexosTCE old(db.connection(), "2006", "Anexos");
    old.setActions(annex_actions::table());
    old.show();
    old.CBMES->setCurrentIndex(2);
    old.cboEnt->setCurrentIndex(2);
    old.lstMunicipaisClick(2);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).text, TFrmAnexo_III::kConsolidatedOnly);
    EXPECT_EQ(recorder.boxes().at(0).icon, messages::Icon::Warning);
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs().at(0).objectName, QString("FrmAnexo_III_Novo"));
    // Consolidated, or a later year: no warning.
    recorder.clear();
    selector->cboEnt->setCurrentIndex(2);
    selector->lstMunicipaisClick(2);
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST_F(AnnexFormsTest, AnnexIVAsksPaidOrCommittedAndKeepsTheAnswer)
{
    hook({});
    TFrmAnexo_IV_novo::DespesaPaga() = false;
    recorder.answer(messages::mrYes);
    selector->lstMunicipaisClick(3);
    ASSERT_EQ(recorder.boxes().size(), 1);
    const messages::Box &box = recorder.boxes().at(0);
    EXPECT_EQ(box.caption, QString("TCE/PI"));
    EXPECT_EQ(box.text, QString("Considerar a parte da Despesa pela PAGA ou EMPENHADA ?"));
    EXPECT_EQ(box.yesText, QString("&PAGA"));
    EXPECT_EQ(box.noText, QString("&EMPENHADA"));
    EXPECT_TRUE(TFrmAnexo_IV_novo::DespesaPaga());
    EXPECT_EQ(previews, QList<int>{1});
    EXPECT_FALSE(selector->GVin->isHidden());
    recorder.answer(messages::mrNo);
    selector->lstMunicipaisClick(3);
    EXPECT_FALSE(TFrmAnexo_IV_novo::DespesaPaga());
    EXPECT_EQ(previews, (QList<int>{1, 1}));
}

// The annexes that ask a question after the selector showed its wait window (IV: paid or
// committed, VIII: hide the annulments, XII: every year's commitments) show it again,
// painted, once the question is answered and before the annex's work: the wait window is
// painted, the question comes with the window hidden, then the window paints again and only
// then come the annex's statements and the preview. The annexes that open an options form
// first (I: the bank account, II: the unit, VII: cash only) show it, painted, once the
// form's print button is pressed, before their statements; none is left over the form.
// Annex IX's form checks the month's payments first: the wait window comes before that
// check, and again after the warning it may give.
TEST_F(AnnexFormsTest, WaitWindowPaintedAgainAfterTheQuestionBeforeTheWork)
{
    const QStringList afterQuestion{"painted", "question, 0 shown", "painted", "work",
                                    "preview, 0 shown"};
    const QStringList fromForm{"form, 0 shown", "painted", "work", "preview, 0 shown"};
    const QStringList unallocatedPayment{
        "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, VADEM, FICHA, TPEM) "
        "VALUES (1, 10, '2012-03-01', 100, 1, 'OR')",
        "INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (1, 1, '2012-03-10', 100)"};
    const struct {
        const char *annex;
        int row;
        const char *printButton; // of the options form; none for an annex that asks
        QStringList seen;
        QStringList rows; // added to the year first
    } cases[] = {
        {"I", 0, "btnOK", fromForm, {}},
        {"II", 1, "BtnImprimir", fromForm, {}},
        {"IV", 3, nullptr, afterQuestion, {}},
        {"VII", 6, "BitBtn1", fromForm, {}},
        {"VIII", 7, nullptr, afterQuestion, {}},
        {"IX", 8, "btnOk", fromForm, {}},
        {"XII", 11, nullptr, afterQuestion, {}},
        {"IX, a payment not allocated",
         8,
         "btnOk",
         {"form, 0 shown", "painted", "work", "question, 0 shown", "painted", "work",
          "preview, 0 shown"},
         unallocatedPayment},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.annex);
        for (const QString &sql : c.rows)
            db.exec(sql);
        WaitWindowEvents seen(db.connection());
        recorder.setBoxHook([&](const messages::Box &) {
            seen.note(QString("question, %1 shown").arg(Tfrmaguarde::shownCount()));
            return int(messages::mrYes);
        });
        recorder.setDialogHook([&](QDialog &dialog) {
            const QString shown = QString(", %1 shown").arg(Tfrmaguarde::shownCount());
            if (qobject_cast<ReportPreview *>(&dialog)) {
                seen.note("preview" + shown);
            } else if (c.printButton != nullptr) {
                seen.note("form" + shown);
                auto *print = dialog.findChild<QPushButton *>(c.printButton);
                EXPECT_NE(print, nullptr);
                if (print != nullptr)
                    print->click();
            }
            return int(QDialog::Rejected);
        });
        selector->lstMunicipaisClick(c.row);
        EXPECT_EQ(seen.events, c.seen);
        EXPECT_EQ(Tfrmaguarde::shownCount(), 0);
    }
}
