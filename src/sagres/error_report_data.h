#pragma once

#include "sagres/error_log.h"

#include <QList>
#include <QString>

// The data of the printed error report "RELATORIO DE ERROS EXPORTAÇÃO SAGRES": the header
// texts and the log's rows grouped by record kind, then by key, in the log's order. The
// report engine paints it.
struct ErrorReportData
{
    struct Detail
    {
        QString erro;
        QString solucao; // whole, however long
    };
    struct KeyGroup
    {
        QString id;
        QList<Detail> details;
    };
    struct KindGroup
    {
        QString tipo;
        QList<KeyGroup> keys;
    };

    QString title = QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
    QString exercicio; // "Exercício: 2012"
    QString clientName;
    QString address;
    QString cnpj;
    QList<KindGroup> groups;

    // Groups break where the kind or the key changes, as a banded report does over the
    // log's rows; an empty log gives no group (a blank report).
    static ErrorReportData build(const QList<ErrorLogRow> &rows, const QString &fiscalYear,
                                 const QString &clientName, const QString &address,
                                 const QString &cnpj);
};
