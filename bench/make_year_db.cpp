// Makes a year database filled with the demo municipality's data, for the demo (small) or
// for benchmarks (large): a copy of the template year database plus the generated rows.
//
//   make_year_db OUTPUT.FDB [--size small|large] [--seed N] [--template TEMPLATE.fdb]
//                [--tables FOLDER]
//
// The template defaults to $TCEPI_TEMPLATE_DB, else db/template.fdb of the build folder.
// --tables also writes the court's code tables that hold the data's court codes into
// FOLDER (the product's table folder), replacing files of the same names.
#include "demo/demo_court_tables.h"
#include "demo/demo_data_generator.h"
#include "database/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: make_year_db OUTPUT.FDB [--size small|large] [--seed N] "
                         "[--template TEMPLATE.fdb] [--tables FOLDER]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    QString output;
    QString tablesFolder;
    QString templatePath = qEnvironmentVariable("TCEPI_TEMPLATE_DB");
    if (templatePath.isEmpty())
        templatePath = QCoreApplication::applicationDirPath() + "/../db/template.fdb";
    DemoDataGenerator::Size size = DemoDataGenerator::Size::Small;
    std::uint32_t seed = 2012;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--size" && hasValue) {
            const QString value = args[++i];
            if (value != "small" && value != "large")
                return usage();
            size = value == "large" ? DemoDataGenerator::Size::Large : DemoDataGenerator::Size::Small;
        } else if (arg == "--seed" && hasValue) {
            bool ok = false;
            seed = args[++i].toUInt(&ok);
            if (!ok)
                return usage();
        } else if (arg == "--template" && hasValue) {
            templatePath = args[++i];
        } else if (arg == "--tables" && hasValue) {
            tablesFolder = args[++i];
        } else if (!arg.startsWith("--") && output.isEmpty()) {
            output = arg;
        } else {
            return usage();
        }
    }
    if (output.isEmpty())
        return usage();
    if (QFileInfo::exists(output)) {
        // Never overwrite a database: it may be someone's real year.
        std::fprintf(stderr, "%s exists; choose a new file\n", qPrintable(output));
        return 1;
    }
    if (!QFile::copy(templatePath, output)) {
        std::fprintf(stderr, "cannot copy the template %s to %s\n", qPrintable(templatePath),
                     qPrintable(output));
        return 1;
    }
    QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    // The embedded engine needs a lock folder this user can write.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QString("/tcepi-fblock-%1").arg(getuid());
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }

    QElapsedTimer timer;
    timer.start();
    try {
        DbConnection connection;
        ConnectionParams params;
        params.location = QFileInfo(output).absoluteFilePath();
        connection.attach(params);
        DemoDataGenerator generator(connection, size, seed);
        generator.generate();
        const auto &counts = generator.rowCounts();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            std::printf("%-22s %9d\n", qPrintable(it.key()), it.value());
        connection.detach();
    } catch (const DbError &error) {
        std::fprintf(stderr, "database error: %s\n", error.message().toLocal8Bit().constData());
        QFile::remove(output);
        return 1;
    }
    std::printf("%s written in %.1f s\n", qPrintable(output), timer.elapsed() / 1000.0);
    if (!tablesFolder.isEmpty()) {
        try {
            DemoCourtTables::writeTo(tablesFolder);
        } catch (const ClientDatasetXmlError &error) {
            std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
            return 1;
        }
        std::printf("court tables written in %s\n", qPrintable(tablesFolder));
    }
    return 0;
}
