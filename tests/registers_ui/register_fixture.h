#pragma once

#include "database/database.h"
#include "registers_ui/register_errors.h"
#include "support/message_recorder.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A private year database with its client record, a connection for the form under test,
// the message recorder, and the database errors the registers report, caught apart from
// the other boxes.
class RegisterFixture : public ::testing::Test
{
protected:
    RegisterFixture()
    {
        db.exec(QStringLiteral("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES "
                               "('12345678/0001-95', '2012', 'PREFEITURA MUNICIPAL DE TESTE')"));
        connection = db.connect();
        registers::setDbErrorReporter([this](const QString &text) { dbErrors << text; });
    }
    ~RegisterFixture() override { registers::setDbErrorReporter(nullptr); }

    int agente(const QString &nome, const QString &cpf = QString(), const QString &tipo = "1")
    {
        db.exec(QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME, CPF, TIPO, DATA) "
                               "VALUES (0, ?, ?, ?, '2012-01-02')"),
                {nome, cpf.isEmpty() ? QVariant() : QVariant(cpf), tipo});
        return db.connection()
            .scalar(QStringLiteral("SELECT MAX(CODIGO) FROM TCEPI_AGENTEPOLITICO"))
            .toInt();
    }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return db.connection().scalar(sql, params);
    }

    // Types into a control as the user does, so data-aware controls store what they show.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    // Closes a form being edited and answers "Cancelar" to the question whether to save:
    // the one question asked, the form still open.
    void closeAndCancel(QWidget &form)
    {
        recorder.clear();
        recorder.answer(messages::mrCancel);
        form.close();
        ASSERT_EQ(recorder.boxes().size(), 1);
        EXPECT_EQ(recorder.boxes().first().buttons, messages::Buttons::YesNoCancel);
        EXPECT_TRUE(form.isVisible());
    }
    // The one box shown refused the date edit's text, which it keeps, with the focus in it.
    void expectDateRefused(QWidget &form, QLineEdit *date, const QString &start,
                           const QString &kept)
    {
        ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
        EXPECT_TRUE(recorder.texts().first().startsWith(start))
            << recorder.texts().first().toStdString();
        EXPECT_EQ(form.focusWidget(), date);
        EXPECT_EQ(date->text(), kept);
    }
    static void choose(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    TestDatabase db;
    std::unique_ptr<DbConnection> connection;
    MessageRecorder recorder;
    QStringList dbErrors;
};
