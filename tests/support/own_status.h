#pragma once

// What the stand-in program own_status (built with the tests, its path in TCEPI_OWN_STATUS)
// wrote of its own process as it was started: the fields of its /proc/self/status and the
// files it found open.
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QThread>

struct OwnStatus {
    QHash<QString, QString> fields; // "SigBlk" → "0000000000004002"
    QList<int> files;

    bool written() const { return fields.contains(QStringLiteral("SigBlk")); }
    // A signal mask field ("SigBlk", "SigIgn") as a number, bit n-1 for signal n.
    qulonglong mask(const char *name) const
    {
        return fields.value(QString::fromLatin1(name)).toULongLong(nullptr, 16);
    }
    static qulonglong bit(int signal) { return 1ULL << (signal - 1); }

    // Waits up to 10 seconds for the program to write the file; empty when it never did.
    static OwnStatus read(const QString &path)
    {
        OwnStatus status;
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return status;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QString name = QString::fromLatin1(line.left(colon));
            const QString value = QString::fromLatin1(line.mid(colon + 1)).trimmed();
            if (name == QLatin1String("Files")) {
                for (const QString &number : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    status.files.append(number.toInt());
            } else {
                status.fields.insert(name, value);
            }
        }
        return status;
    }
};
