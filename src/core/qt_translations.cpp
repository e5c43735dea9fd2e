#include "core/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace qt_translations
{

namespace
{

const char *const kBrazilianLocale = "pt_BR.UTF-8";

// The kinds of file the file dialogs list, which Qt's Portuguese file does not hold.
class FileKindTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 &&
            qstrcmp(context, "QFileIconProvider") != 0)
            return QString();
        const QString english = QString::fromUtf8(sourceText);
        if (english == QLatin1String("%1 File"))
            return QStringLiteral("Arquivo %1");
        const QString kind = fileKind(english);
        return kind != english ? kind : QString();
    }
};

} // namespace

QString fileKind(const QString &english)
{
    static const QList<std::pair<QLatin1String, QString>> kinds = {
        {QLatin1String("Folder"), QStringLiteral("Pasta")},
        {QLatin1String("File Folder"), QStringLiteral("Pasta")},
        {QLatin1String("File"), QStringLiteral("Arquivo")},
        {QLatin1String("Drive"), QStringLiteral("Unidade")},
        {QLatin1String("Shortcut"), QStringLiteral("Atalho")},
        {QLatin1String("Alias"), QStringLiteral("Atalho")},
        {QLatin1String("Unknown"), QStringLiteral("Desconhecido")},
    };
    for (const auto &[from, to] : kinds)
        if (english == from)
            return to;
    static const QRegularExpression suffixFile(QStringLiteral("^(\\S+) File$"));
    const QRegularExpressionMatch m = suffixFile.match(english);
    if (m.hasMatch())
        return QStringLiteral("Arquivo %1").arg(m.captured(1));
    return english;
}

bool install()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    // Installed first, so it is asked last: Qt's own file answers what it holds.
    static FileKindTranslator *kinds = nullptr;
    if (!kinds) {
        kinds = new FileKindTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(kinds);
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

void preferBrazilianLocale()
{
    // The environment first: Qt reads the system's locale from it once, when a locale is
    // first made.
    // LC_ALL would hide LC_TIME: its value goes on for the other categories through LANG.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty() && !all.startsWith("pt")) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    if (!qgetenv("LC_TIME").startsWith("pt_BR"))
        qputenv("LC_TIME", kBrazilianLocale);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

} // namespace qt_translations
