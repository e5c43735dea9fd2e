/*
 * Keeps the run's error rows as a table model and as a client dataset XML file in a folder.
 * ESCREVE_ERRO adds a row unless one with the same TIPO and ID is already there. reset points the
 * log at a folder and writes it empty, and save writes every row to that file. load replaces the
 * rows from a file without changing the folder. The model shows six columns with alternating
 * backgrounds, and the last column's tool tip is the solution.
 */
#include "sagres/error_log.h"

#include "platform/client_dataset_xml.h"
#include "platform/product_paths.h"
#include "platform/tcolor.h"

#include <QColor>
#include <QDir>
#include <QFile>

namespace
{

QList<XmlPacketField> logFields()
{
    // The text columns take their widths from the same ErrorLog constants ESCREVE_ERRO truncates
    // to, so no stored value exceeds its field. SOLUCAO is a text memo with no width.
    const QString fixedChar = QStringLiteral("FixedChar");
    const QString string = QStringLiteral("string");
    return {{QStringLiteral("SEQ"), QStringLiteral("i4")},
            {QStringLiteral("STATUS"), string, 1, 0, fixedChar},
            {QStringLiteral("TIPO"), string, ErrorLog::kTipoWidth, 0, fixedChar},
            {QStringLiteral("ID"), string, ErrorLog::kIdWidth, 0, fixedChar},
            {QStringLiteral("ERRO"), string, ErrorLog::kErroWidth, 0, fixedChar},
            {QStringLiteral("SOLUCAO"), QStringLiteral("bin.hex"), 0, 0, QStringLiteral("Text")}};
}

} // namespace

ErrorLog::ErrorLog(QObject *parent) : QAbstractTableModel(parent) {}

bool ErrorLog::ESCREVE_ERRO(int seq, const QString &tipo, const QString &id, const QString &erro,
                            const QString &solucao)
{
    ErrorLogRow row;
    row.seq = seq;
    // Values are cut to the field widths before the duplicate test, so two ids that differ only
    // past kIdWidth count as the same row.
    row.tipo = tipo.left(kTipoWidth);
    row.id = id.left(kIdWidth);
    row.erro = erro.left(kErroWidth);
    row.solucao = solucao;
    // A row with the same TIPO and ID, ignoring case, is not added again. The call then returns
    // false and the error flag is left as it was.
    for (const ErrorLogRow &r : std::as_const(m_rows))
        if (r.tipo.compare(row.tipo, Qt::CaseInsensitive) == 0 &&
            r.id.compare(row.id, Qt::CaseInsensitive) == 0)
            return false;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    // The row is held only in memory; the file changes when save() is called.
    m_rows.append(row);
    endInsertRows();
    // Only this method sets the flag; reset and load leave it as it is.
    m_errorFlag = true;
    emit errorAdded();
    return true;
}

void ErrorLog::reset()
{
    reset(executableFolder());
}

void ErrorLog::reset(const QString &folder)
{
    // The folder is set before save() so the empty log goes to the new folder. save() writes
    // nothing while the folder is empty.
    m_folder = folder;
    QFile::remove(filePath());
    beginResetModel();
    m_rows.clear();
    endResetModel();
    save();
}

QString ErrorLog::filePath() const
{
    return QDir(m_folder).filePath(kFileName);
}

void ErrorLog::save() const
{
    if (m_folder.isEmpty())
        return;
    XmlPacket packet;
    packet.fields = logFields();
    for (const ErrorLogRow &r : m_rows)
        packet.rows.append({r.seq, r.status, r.tipo, r.id, r.erro, r.solucao});
    ClientDatasetXml::writeFile(filePath(), packet);
}

void ErrorLog::load(const QString &path)
{
    const XmlPacket packet = ClientDatasetXml::readFile(path);
    const auto text = [&](const QVariantList &row, const char *name) {
        const int i = packet.fieldIndex(QLatin1String(name));
        return i < 0 ? QString() : row.value(i).toString();
    };
    QList<ErrorLogRow> rows;
    for (const QVariantList &values : packet.rows) {
        ErrorLogRow r;
        // A field absent from the packet reads as an empty string, so SEQ becomes 0 and the other
        // fields stay empty.
        r.seq = text(values, "SEQ").toInt();
        r.status = text(values, "STATUS");
        r.tipo = text(values, "TIPO");
        r.id = text(values, "ID");
        r.erro = text(values, "ERRO");
        r.solucao = text(values, "SOLUCAO");
        rows.append(r);
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ErrorLog::errorPanePercent(const QString &pnlerro)
{
    bool ok = false;
    const int value = pnlerro.trimmed().toInt(&ok);
    // A value that is not a number, is outside 0 to 100, or is 99 gives 70. For example, " 45 "
    // gives 45, while "abc" or "120" gives 70.
    if (!ok || value == 99 || value < 0 || value > 100)
        return 70;
    return value;
}

int ErrorLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ErrorLog::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ErrorLog::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ErrorLogRow &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColStatus:
            return r.status;
        case ColSeq:
            return r.seq;
        case ColTipo:
            return r.tipo;
        case ColId:
            return r.id;
        case ColErro:
            return r.erro;
        case ColCorrigir:
            return r.corrigir();
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColStatus || index.column() == ColSeq)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Record numbers count from 1: odd records take the first colour.
        return fromTColor(index.row() % 2 == 0 ? 15856098 : 14474424);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::ToolTipRole:
        // Only the SOLUÇÃO column has a tool tip: the row's whole solution text.
        return index.column() == ColCorrigir ? QVariant(r.solucao) : QVariant();
    }
    return {};
}

QVariant ErrorLog::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and roles other than display, fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColStatus:
        return QStringLiteral("...");
    case ColSeq:
        return QStringLiteral("SEQ");
    case ColTipo:
        return QStringLiteral("TIPO");
    case ColId:
        return QStringLiteral("CHAVE");
    case ColErro:
        return QStringLiteral("ERRO");
    case ColCorrigir:
        return QStringLiteral("SOLUÇÃO");
    }
    return {};
}
