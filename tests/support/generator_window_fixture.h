/*
 * Builds the generator window over a fresh 2012 test database holding one client record. The
 * parameters file in a temporary data folder gets the output folder (with a trailing slash) and
 * unit 201001. The window uses that file, logs into the same folder and reads its rows through a
 * HookedSource. generate() picks a month and presses the generate button.
 */
#pragma once

#include "core/ini_file.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"
#include "support/hooked_source.h"
#include "support/message_recorder.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>

// The generator window, shown offscreen over a private database of 2012, with its output
// folder and managing unit stored in its parameters file.
struct GeneratorWindowFixture {
    MessageRecorder recorder;
    TestDatabase db;
    std::unique_ptr<DbConnection> connection = db.connect();
    QTemporaryDir out;
    QTemporaryDir data;
    std::unique_ptr<TfrmGeraArquivoTXT> window;
    // The source's lambda calls this member on each statement, so a test may replace hook at any
    // time, even mid-run.
    std::function<void(const SqlStatement &)> hook = [](const SqlStatement &) {};
    // Must stay declared after connection: members are initialised in declaration order, and this
    // one dereferences connection.
    HookedSource source{*connection, [this](const SqlStatement &s) { hook(s); }};

    GeneratorWindowFixture()
    {
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('01.234.567/0001-89', '2012', "
                "'PREFEITURA MUNICIPAL')");
        IniFile params(paramsPath());
        params.writeString("PCEPI", "CAMINHO", out.path() + '/');
        params.writeString("PCEPI", "UNIDADE", "201001");
        window = std::make_unique<TfrmGeraArquivoTXT>(*connection);
        // The unique_ptr owns the window, so closing it must not delete it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setParamsPath(paramsPath());
        window->setLogFolder(data.path());
        window->setRowSource(&source);
        window->resize(1000, 700);
        window->show();
        window->edEmpresa->setText("1");
    }

    QString paramsPath() const { return data.filePath("TCEPIPARAM.ini"); }

    void generate(int month)
    {
        // The combo's indexes start at 0, so month 3 (March) selects index 2.
        window->cboMesSAGRES->setCurrentIndex(month - 1);
        window->btnGeraArq->click();
    }

    void addProgram(const char *code, const char *name)
    {
        db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES (?, ?, '2012-03-01')",
                {QString::fromLatin1(code), QString::fromLatin1(name)});
    }

    QList<QWidget *> inputs() const
    {
        TfrmGeraArquivoTXT &w = *window;
        return {w.cboMesSAGRES, w.edCaminho,      w.btnAbrir,  w.edUnidade,
                w.edEmpresa,    w.btnEntidade,    w.chINICIAL, w.chConsolidado,
                w.chElenco,     w.BitVerificacao, w.btnGeraArq};
    }
};
