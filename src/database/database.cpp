#include "database/database.h"

#include "core/decimal.h"
#include "core/file_kind.h"
#include "database/fb_sqltext.h"
#include "core/win1252.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTime>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <firebird/Interface.h>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Firebird;

namespace {

constexpr unsigned charsetOctets = 1;
constexpr unsigned charsetWin1252 = 53;
constexpr int julianDayOfIscEpoch = 2400001; // 17 November 1858, day 0 of ISC_DATE
constexpr unsigned blobChunk = 32 * 1024;

IMaster *master()
{
    static IMaster *const instance = fb_get_master_interface();
    return instance;
}

// A status object of its own, given back when done. Status throws FbException on an
// error; QuietStatus, for clean-up calls whose failure nobody can act on, only records it.
template<typename Wrapper>
class OwnedStatus : public Wrapper
{
public:
    OwnedStatus() : Wrapper(master()->getStatus()) {}
    ~OwnedStatus() { this->dispose(); }
    OwnedStatus(const OwnedStatus &) = delete;
    OwnedStatus &operator=(const OwnedStatus &) = delete;
    bool failed() { return this->getState() & IStatus::STATE_ERRORS; }
};
using Status = OwnedStatus<ThrowStatusWrapper>;
using QuietStatus = OwnedStatus<CheckStatusWrapper>;

DbError toDbError(IStatus *status)
{
    char text[8192];
    master()->getUtilInterface()->formatStatus(text, sizeof text, status);
    const intptr_t *errors = status->getErrors();
    const long gds = errors[0] == isc_arg_gds ? static_cast<long>(errors[1]) : 0;
    DbError error(win1252::decode(text, qstrlen(text)).trimmed(),
                  static_cast<int>(isc_sqlcode(errors)), gds);
    QList<long> codes;
    // An argument is a kind and a value, a counted string a kind, a length and a pointer.
    for (const intptr_t *v = errors; v[0] != isc_arg_end; v += v[0] == isc_arg_cstring ? 3 : 2)
        if (v[0] == isc_arg_gds)
            codes.append(static_cast<long>(v[1]));
    error.setGdsCodes(codes);
    return error;
}

// True for the codes that open the error of a write meeting a row another transaction
// holds.
bool isConflictCode(long gds)
{
    return gds == isc_deadlock || gds == isc_update_conflict || gds == isc_lock_conflict ||
           gds == isc_lock_timeout;
}

// Runs body, turning the client library's exceptions into DbError.
template<typename Body>
auto guarded(Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

// As guarded, for a statement that may wait for a row lock. The engine counts a lock wait
// in whole seconds and ends it within the last second of the bound: a conflict raised in
// that second is the wait running out (another user holds the row); one raised sooner is
// the engine's own verdict (a deadlock, or a change of the row committed meanwhile). With a
// bound of one second every conflict counts as the wait running out.
template<typename Body>
auto guardedLockWait(int lockTimeout, Body body) -> decltype(body())
{
    QElapsedTimer waited;
    waited.start();
    try {
        return guarded(body);
    } catch (DbError &error) {
        if (lockTimeout > 0 && isConflictCode(error.gdsCode()) &&
            waited.elapsed() >= qint64(lockTimeout - 1) * 1000)
            error.setLockConflict(true);
        throw;
    }
}

// Owns one reference of a client-library interface.
template<typename T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T *p) : m_p(p) {}
    ~Ref() { reset(); }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    void reset(T *p = nullptr)
    {
        if (m_p) {
            if constexpr (requires { m_p->release(); })
                m_p->release();
            else
                m_p->dispose();
        }
        m_p = p;
    }
    // Gives up ownership after a call (close, free, commit) that released it already.
    T *take()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

// Ends an interface with a call that releases it on success (close, free, detach, commit,
// rollback); when the call fails, the reference is released all the same.
template<typename T>
void finish(T *&object, void (T::*end)(CheckStatusWrapper *))
{
    if (!object)
        return;
    QuietStatus status;
    (object->*end)(&status);
    if (status.failed())
        object->release();
    object = nullptr;
}

// Rolls back and releases a transaction that did not end normally.
void abandon(ITransaction *&transaction)
{
    finish(transaction, &ITransaction::rollback<CheckStatusWrapper>);
}

void commitOrAbandon(ITransaction *&transaction)
{
    if (!transaction)
        return;
    QuietStatus status;
    transaction->commit(&status);
    if (status.failed())
        abandon(transaction);
    transaction = nullptr;
}

QDate toQDate(ISC_DATE date)
{
    return QDate::fromJulianDay(qint64(date) + julianDayOfIscEpoch);
}

ISC_DATE toIscDate(const QDate &date)
{
    return static_cast<ISC_DATE>(date.toJulianDay() - julianDayOfIscEpoch);
}

QTime toQTime(ISC_TIME time)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(time / 10));
}

ISC_TIME toIscTime(const QTime &time)
{
    return static_cast<ISC_TIME>(time.msecsSinceStartOfDay()) * 10;
}

bool isDecimal(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

// The text a value takes when the server is to convert it (or store it as text).
QByteArray textBytes(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QDate:
        return value.toDate().toString("dd.MM.yyyy").toLatin1();
    case QMetaType::QDateTime:
        return value.toDateTime().toString("dd.MM.yyyy hh:mm:ss.zzz").toLatin1();
    case QMetaType::QTime:
        return value.toTime().toString("hh:mm:ss.zzz").toLatin1();
    case QMetaType::Bool:
        return value.toBool() ? "TRUE" : "FALSE";
    default:
        break;
    }
    if (isDecimal(value))
        return value.value<Decimal>().toString().toLatin1();
    return win1252::encode(value.toString());
}

// An exact count of 10^-scale units, or false when the value is no number.
bool scaledUnits(const QVariant &value, int scale, std::int64_t *units)
{
    Decimal decimal;
    bool ok = true;
    if (isDecimal(value)) {
        decimal = value.value<Decimal>();
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            decimal = Decimal::fromInt(value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::LongLong:
        case QMetaType::Long:
            decimal = Decimal::fromInt(value.toLongLong());
            break;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            decimal = Decimal::fromInt(static_cast<std::int64_t>(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Two guard digits first, so 1.005 typed by a user rounds to 1.01 as written.
            decimal = Decimal::fromString(QString::number(value.toDouble(), 'f', scale + 2), &ok);
            break;
        case QMetaType::QString:
            decimal = Decimal::fromString(value.toString(), &ok);
            break;
        default:
            ok = false;
        }
    }
    if (ok)
        *units = decimal.rescaled(scale).units();
    return ok;
}

// How one column of a message is laid out.
struct Field
{
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

std::vector<Field> fieldsOf(IMessageMetadata *meta)
{
    Status st;
    std::vector<Field> fields(meta->getCount(&st));
    for (unsigned i = 0; i < fields.size(); ++i) {
        Field &f = fields[i];
        f.type = meta->getType(&st, i) & ~1u;
        f.subType = meta->getSubType(&st, i);
        f.scale = meta->getScale(&st, i);
        f.charset = meta->getCharSet(&st, i);
        f.length = meta->getLength(&st, i);
        f.offset = meta->getOffset(&st, i);
        f.nullOffset = meta->getNullOffset(&st, i);
    }
    return fields;
}

template<typename T>
T readAt(const unsigned char *buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer + offset, sizeof value);
    return value;
}

template<typename T>
void writeAt(unsigned char *buffer, unsigned offset, const T &value)
{
    std::memcpy(buffer + offset, &value, sizeof value);
}

QByteArray readBlob(IAttachment *attachment, ITransaction *transaction, ISC_QUAD id)
{
    Status st;
    Ref<IBlob> blob(attachment->openBlob(&st, transaction, &id, 0, nullptr));
    QByteArray data;
    char chunk[blobChunk];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (result == IStatus::RESULT_NO_DATA)
            break;
        data.append(chunk, got);
    }
    blob->close(&st);
    blob.take(); // close() released it
    return data;
}

ISC_QUAD writeBlob(IAttachment *attachment, ITransaction *transaction, const QByteArray &data)
{
    Status st;
    ISC_QUAD id{};
    IBlob *blob = attachment->createBlob(&st, transaction, &id, 0, nullptr);
    try {
        for (qsizetype at = 0; at < data.size(); at += blobChunk) {
            const unsigned size = static_cast<unsigned>(std::min<qsizetype>(blobChunk, data.size() - at));
            blob->putSegment(&st, size, data.constData() + at);
        }
        blob->close(&st);
    } catch (...) {
        finish(blob, &IBlob::cancel<CheckStatusWrapper>);
        throw;
    }
    return id;
}

QVariant decodeField(const Field &f, const unsigned char *buffer, IAttachment *attachment,
                     ITransaction *transaction)
{
    if (readAt<short>(buffer, f.nullOffset))
        return {};
    const unsigned char *p = buffer + f.offset;
    switch (f.type) {
    case SQL_TEXT:
        if (f.charset == charsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p), f.length);
        return win1252::decode(reinterpret_cast<const char *>(p), f.length);
    case SQL_VARYING: {
        const auto size = readAt<unsigned short>(p, 0);
        const char *text = reinterpret_cast<const char *>(p + sizeof(unsigned short));
        if (f.charset == charsetOctets)
            return QByteArray(text, size);
        return win1252::decode(text, size);
    }
    case SQL_SHORT:
        if (f.scale < 0)
            return QVariant::fromValue(Decimal(readAt<short>(p, 0), -f.scale));
        return int(readAt<short>(p, 0));
    case SQL_LONG:
        if (f.scale < 0)
            return QVariant::fromValue(Decimal(readAt<ISC_LONG>(p, 0), -f.scale));
        return int(readAt<ISC_LONG>(p, 0));
    case SQL_INT64:
        if (f.scale < 0)
            return QVariant::fromValue(Decimal(readAt<ISC_INT64>(p, 0), -f.scale));
        return qlonglong(readAt<ISC_INT64>(p, 0));
    case SQL_FLOAT:
        return double(readAt<float>(p, 0));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readAt<double>(p, 0);
    case SQL_TYPE_DATE:
        return toQDate(readAt<ISC_DATE>(p, 0));
    case SQL_TYPE_TIME:
        return toQTime(readAt<ISC_TIME>(p, 0));
    case SQL_TIMESTAMP: {
        const auto stamp = readAt<ISC_TIMESTAMP>(p, 0);
        return QDateTime(toQDate(stamp.timestamp_date), toQTime(stamp.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB: {
        const QByteArray data = readBlob(attachment, transaction, readAt<ISC_QUAD>(p, 0));
        if (f.subType == isc_blob_text && f.charset != charsetOctets)
            return win1252::decode(data);
        return data;
    }
    default:
        throw DbError(QString("Tipo de coluna %1 não suportado.").arg(f.type));
    }
}

DbError notAttached()
{
    return DbError("Não há conexão aberta com o banco de dados.");
}

// The error of a call that the program stopped before it reached the server: the
// connection was aborted (see DbConnection::abortOperation).
DbError stoppedWaiting()
{
    DbError error(QStringLiteral("A conexão com o banco de dados foi encerrada pelo programa."), 0,
                  isc_att_shutdown);
    error.setCancelled(true);
    return error;
}

DbCallWait *&installedCallWait()
{
    static DbCallWait *wait = nullptr;
    return wait;
}

// The thread of a server connection that runs its calls one after another, in the order
// they are handed to it, for as long as the connection lives.
class CallWorker
{
public:
    CallWorker() : m_thread([this] { run(); }) {}
    ~CallWorker()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    CallWorker(const CallWorker &) = delete;
    CallWorker &operator=(const CallWorker &) = delete;

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // last: it runs as soon as it is made
};

// One call handed to a connection's thread, as its waiter sees it.
class PendingCall final : public DbServerCall
{
public:
    explicit PendingCall(std::function<void()> abortConnection)
        : m_abortConnection(std::move(abortConnection))
    {
    }

    bool finished() const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_done;
    }
    bool waitFinished(int milliseconds) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                [this] { return m_done; });
    }
    void waitForever()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ended.wait(lock, [this] { return m_done; });
    }
    void whenFinished(std::function<void()> notify) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_done) {
            m_notify = std::move(notify);
            return;
        }
        lock.unlock();
        if (notify)
            notify();
    }
    void abort() override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_aborted || m_done)
                return;
            m_aborted = true;
        }
        m_abortConnection();
    }
    bool aborted() const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_aborted;
    }
    // Called on the connection's thread once the call has ended.
    void finish()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        if (m_notify)
            m_notify();
        m_ended.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::function<void()> m_notify;
    std::function<void()> m_abortConnection;
    bool m_done = false;
    bool m_aborted = false;
};

} // namespace

DbError::DbError(const QString &message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode)
{
}

bool DbError::isConnectionLost() const
{
    for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err,
                      isc_lost_db_connection, isc_att_shutdown, isc_shutdown})
        if (hasCode(code))
            return true;
    return connectionLostText(m_message);
}

bool DbError::isWriteConflict() const
{
    return m_lockConflict || isConflictCode(m_gdsCode);
}

bool DbError::hasCode(long code) const
{
    return m_gdsCode == code || m_gdsCodes.contains(code);
}

DbError::Conflict DbError::conflict() const
{
    if (m_lockConflict)
        return Conflict::RowHeld;
    // Without codes (a text passed along) the server's own words tell.
    const bool coded = m_gdsCode != 0 || !m_gdsCodes.isEmpty();
    if (m_rowGone || hasCode(isc_no_cur_rec) ||
        m_message.contains(QLatin1String("Record not found or changed by another user")) ||
        m_message.contains(QLatin1String("cannot update erased record")) ||
        m_message.contains(QLatin1String("cannot delete erased record")))
        return Conflict::RowGone;
    if (coded ? hasCode(isc_update_conflict)
              : m_message.contains(QLatin1String("update conflicts with concurrent update")))
        return Conflict::RowChanged;
    if (coded ? hasCode(isc_lock_conflict) || hasCode(isc_lock_timeout)
              : m_message.contains(QLatin1String("lock conflict on no wait transaction")) ||
                    m_message.contains(QLatin1String("lock time-out on wait transaction")))
        return Conflict::RowHeld;
    return Conflict::None;
}

QString DbError::conflictMessage(Conflict conflict)
{
    switch (conflict) {
    case Conflict::None:
        break;
    case Conflict::RowHeld:
        return QStringLiteral(
            "O registro está em uso por outro usuário e não pôde ser gravado agora.\n\n"
            "O que você digitou foi mantido: aguarde alguns instantes e tente novamente.");
    case Conflict::RowChanged:
        return QStringLiteral(
            "O registro foi alterado por outro usuário enquanto esta gravação esperava por ele, "
            "e nada foi gravado.\n\nO que você digitou foi mantido: grave de novo para que "
            "fique o que você digitou, ou desista da edição para ficar com a alteração do outro "
            "usuário.");
    case Conflict::RowGone:
        return QStringLiteral(
            "O registro não existe mais ou foi alterado por outro usuário, e nada foi "
            "gravado.\n\nO que você digitou foi mantido. Atualize a lista para ver os "
            "registros como estão gravados agora.");
    }
    return {};
}

QString DbError::userMessage() const
{
    if (m_needsReopen)
        return QStringLiteral("A conexão com o banco de dados foi interrompida e não pôde ser "
                              "refeita: feche o programa e abra-o de novo.\n\nMensagem do "
                              "servidor: ") +
               m_message;
    if (!isConnectionLost())
        return m_message;
    // The program closed the connection itself: the client library's words say nothing more.
    if (m_cancelled)
        return QStringLiteral("O servidor do banco de dados não respondeu, e a espera por ele "
                              "foi cancelada: a conexão foi encerrada e será refeita na próxima "
                              "tentativa.\nVerifique a rede e se o servidor está ativo, e repita "
                              "a operação.");
    return QStringLiteral("A conexão com o banco de dados foi interrompida: o servidor do banco "
                          "de dados parou ou deixou de responder.\nVerifique se o servidor está "
                          "ativo e repita a operação.\n\nMensagem do servidor: ") +
           m_message;
}

bool DbError::connectionLostText(const QString &serverMessage)
{
    for (const char *fragment :
         {"Error reading data from the connection", "Error writing data to the connection",
          "connection lost to database", "connection shutdown", "Unable to complete network request"})
        if (serverMessage.contains(QLatin1String(fragment), Qt::CaseInsensitive))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------

struct DbConnection::Impl
{
    ConnectionParams params;
    IProvider *provider = nullptr;
    IAttachment *attachment = nullptr;
    ITransaction *transaction = nullptr; // the explicit one
    std::set<DbQuery::Impl *> queries;
    int lockTimeout = DbConnection::kDefaultLockTimeout;
    int connectTimeout = DbConnection::kDefaultConnectTimeout;
    std::function<void(const QString &)> statementHook;
    std::atomic<bool> lost{false};         // the last error said the attachment is gone
    std::atomic<bool> cancelAsked{false};  // the running call was asked to stop
    std::atomic<bool> attachAgain{true};   // a lost attachment may be made again
    std::atomic<int> aborts{0};            // how many times the connection was aborted
    bool remote = false;                   // a server's "host:path", not the embedded engine
    std::mutex attachmentMutex;            // the attachment pointer, for another thread's abort
    std::unique_ptr<CallWorker> worker;    // made at the first call it runs

    // Whether a call made now is handed to the connection's thread (see onServer).
    bool handsOff() const
    {
        const DbCallWait *wait = installedCallWait();
        return remote && wait && !(worker && worker->isCurrent()) && wait->waitsOnThisThread();
    }

    // Runs body where the program's DbCallWait says: on the connection's own thread while
    // the calling thread waits, for a server's connection; on the calling thread otherwise.
    // It returns (or throws) what body did, once body has ended.
    template <typename Body> auto onServer(Body body) -> decltype(body())
    {
        using Result = decltype(body());
        if constexpr (std::is_void_v<Result>) {
            onServer([&body] {
                body();
                return true;
            });
        } else {
            DbCallWait *wait = installedCallWait();
            if (!handsOff())
                return body();
            if (!worker)
                worker = std::make_unique<CallWorker>();
            const auto call = std::make_shared<PendingCall>([this] { abortAttachment(); });
            std::exception_ptr failure;
            std::optional<Result> result;
            // The job refers to this frame, which waits below until the job has ended.
            worker->post([&body, &failure, &result, call] {
                try {
                    result.emplace(body());
                } catch (...) {
                    failure = std::current_exception();
                }
                call->finish();
            });
            awaitCall(*wait, *call);
            if (failure)
                std::rethrow_exception(failure);
            return std::move(*result);
        }
    }

    static void awaitCall(DbCallWait &wait, PendingCall &call)
    {
        wait.wait(call);
        // A waiter that had to return sooner (its loop was told to end) stops the call.
        if (!call.finished()) {
            call.abort();
            call.waitForever();
        }
    }

    // Runs body (on the server's thread, see onServer); an error that says the connection
    // was lost marks it for a new attachment, and one that comes of a call asked to stop is
    // marked cancelled.
    template <typename Body> auto watched(Body body) -> decltype(body())
    {
        const int abortsBefore = aborts;
        return onServer([&]() -> decltype(body()) {
            // A call made before the connection was aborted (it waited behind the call that
            // was stopped) is stopped with it, without going to the server again.
            if (aborts != abortsBefore)
                throw stoppedWaiting();
            cancelAsked = false;
            try {
                return body();
            } catch (DbError &error) {
                mark(error);
                throw;
            }
        });
    }

    // What an error says of the connection: lost (attach again), or of a call asked to stop.
    void mark(DbError &error)
    {
        if (error.isConnectionLost())
            lost = true;
        if (cancelAsked)
            error.setCancelled(true);
    }

    // Ends the connection's work at once, from any thread, through the client library: the
    // socket to the server is closed, so the call that waits on it fails.
    void abortAttachment()
    {
        cancelAsked = true;
        lost = true;
        ++aborts;
        IAttachment *held = nullptr;
        {
            const std::lock_guard<std::mutex> lock(attachmentMutex);
            held = attachment;
            if (held)
                held->addRef();
        }
        if (!held)
            return;
        QuietStatus status;
        held->cancelOperation(&status, fb_cancel_abort);
        held->release();
    }

    // Attaches anew with the same settings when the attachment was lost and no explicit
    // transaction of the lost one is still to be ended. A server that does not answer yet
    // keeps the connection lost for the next try; one that answers and refuses it needs a
    // new start of the program.
    void reattachIfLost()
    {
        if (!lost || transaction)
            return;
        if (!attachAgain)
            throw stoppedWaiting();
        dropAttachment();
        try {
            open(params);
        } catch (DbError &error) {
            if (!error.isConnectionLost())
                error.setNeedsReopen(true);
            throw;
        }
        lost = false;
    }

    void open(const ConnectionParams &settings);
    void attachTo(const ConnectionParams &settings);
    // Gives back the attachment and everything of it, quietly: it may be gone already.
    void dropAttachment();

    IAttachment *att() const
    {
        if (!attachment)
            throw notAttached();
        return attachment;
    }

    ITransaction *start(bool snapshot, bool snapshotWrites = false)
    {
        std::vector<unsigned char> tpb{isc_tpb_version3};
        if (snapshot)
            tpb.insert(tpb.end(),
                       {isc_tpb_concurrency,
                        static_cast<unsigned char>(snapshotWrites ? isc_tpb_write : isc_tpb_read),
                        isc_tpb_wait});
        else
            tpb.insert(tpb.end(),
                       {isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait, isc_tpb_write});
        const bool writes = !snapshot || snapshotWrites;
        if (writes && lockTimeout > 0) {
            // Length and value, least significant byte first, as the engine reads it.
            tpb.insert(tpb.end(), {isc_tpb_lock_timeout, 4});
            for (int shift = 0; shift < 32; shift += 8)
                tpb.push_back(static_cast<unsigned char>((lockTimeout >> shift) & 0xFF));
        }
        Status st;
        return att()->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    }

    void closeCursorsIn(ITransaction *transaction);
    void releaseQueries();
};

// ---------------------------------------------------------------------------------------

struct DbQuery::Impl
{
    DbConnection::Impl *connection = nullptr;
    QString sql;
    FbSqlText parsed;
    QMap<QString, QVariant> named;
    QMap<int, QVariant> positional;

    IStatement *statement = nullptr;
    QByteArray preparedText;
    unsigned type = 0;
    IMessageMetadata *outMeta = nullptr;
    std::vector<Field> outFields;
    QStringList columns;

    IResultSet *cursor = nullptr;
    ITransaction *cursorTransaction = nullptr;
    ITransaction *ownTransaction = nullptr; // the cursor's own, outside an explicit one
    std::vector<unsigned char> outBuffer;
    bool open = false;
    bool pendingRow = false; // a single row of a non-select statement still to hand out
    // Rows read ahead on the connection's thread, handed out before any other, then the
    // error that stopped the reading, if any (see DbQuery::next).
    std::deque<QVariantList> ahead;
    std::exception_ptr aheadError;
    int readAhead = 1; // rows the next reading ahead takes at most
    QVariantList row;

    DbConnection::Impl &conn() const
    {
        if (!connection)
            throw notAttached();
        return *connection;
    }

    void closeCursor()
    {
        finish(cursor, &IResultSet::close<CheckStatusWrapper>);
        commitOrAbandon(ownTransaction);
        cursorTransaction = nullptr;
    }

    // Frees the prepared statement; its cursor, if any, must be closed already.
    void freeStatement()
    {
        if (outMeta)
            outMeta->release();
        outMeta = nullptr;
        finish(statement, &IStatement::free<CheckStatusWrapper>);
        preparedText.clear();
        outFields.clear();
        columns.clear();
    }

    // The text sent to the server, with every bound ":NAME" made a "?", and the values in
    // marker order. Without bound names the text goes through unchanged.
    QString boundText(QVariantList *values) const
    {
        QString text;
        qsizetype copied = 0;
        int position = 0;
        for (const FbSqlText::Marker &m : parsed.markers()) {
            if (m.name.isEmpty()) {
                const auto it = positional.find(position);
                if (it == positional.end())
                    throw DbError(QString("O parâmetro %1 não recebeu valor.").arg(position + 1));
                values->append(*it);
                ++position;
                continue;
            }
            const auto it = named.find(m.name);
            if (it == named.end())
                continue;
            values->append(*it);
            text += QStringView(sql).mid(copied, m.start - copied);
            text += '?';
            copied = m.start + m.length;
        }
        if (copied == 0)
            return sql;
        text += QStringView(sql).mid(copied);
        return text;
    }

    void prepare(const QString &text, ITransaction *transaction)
    {
        const QByteArray bytes = win1252::encode(text);
        if (statement && bytes == preparedText)
            return;
        freeStatement();
        Status st;
        statement = conn().att()->prepare(&st, transaction, static_cast<unsigned>(bytes.size()),
                                          bytes.constData(), SQL_DIALECT_V6,
                                          IStatement::PREPARE_PREFETCH_METADATA);
        preparedText = bytes;
        type = statement->getType(&st);
        outMeta = statement->getOutputMetadata(&st);
        outFields = fieldsOf(outMeta);
        for (unsigned i = 0; i < outFields.size(); ++i) {
            QString name = win1252::decode(outMeta->getAlias(&st, i));
            if (name.isEmpty())
                name = win1252::decode(outMeta->getField(&st, i));
            columns.append(name);
        }
        outBuffer.assign(outMeta->getMessageLength(&st), 0);
    }

    bool isSelect() const
    {
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }

    // Builds the input message: the statement's own parameter types, adjusted so that each
    // value travels in a form the server converts exactly.
    IMessageMetadata *buildInput(const QVariantList &values, ITransaction *transaction,
                                 std::vector<unsigned char> &buffer)
    {
        Status st;
        Ref<IMessageMetadata> declared(statement->getInputMetadata(&st));
        const std::vector<Field> fields = fieldsOf(declared.get());
        if (fields.size() != static_cast<size_t>(values.size()))
            throw DbError(QString("O comando espera %1 parâmetros e recebeu %2.")
                              .arg(fields.size())
                              .arg(values.size()));
        if (fields.empty())
            return nullptr;

        enum class Kind { Null, Text, Scaled, Double, Date, Time, Stamp, Bool, Blob };
        std::vector<Kind> kinds(fields.size());
        std::vector<QByteArray> texts(fields.size());
        std::vector<std::int64_t> units(fields.size());

        Ref<IMetadataBuilder> builder(declared->getBuilder(&st));
        auto asText = [&](unsigned i, const QByteArray &bytes) {
            kinds[i] = Kind::Text;
            texts[i] = bytes;
            const Field &f = fields[i];
            if (f.type != SQL_TEXT && f.type != SQL_VARYING)
                builder->setCharSet(&st, i, charsetWin1252);
            builder->setType(&st, i, SQL_VARYING);
            builder->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(bytes.size(), 1)));
        };
        for (unsigned i = 0; i < fields.size(); ++i) {
            const Field &f = fields[i];
            const QVariant &v = values[int(i)];
            const int id = v.metaType().id();
            if (!v.isValid()) {
                kinds[i] = Kind::Null;
                if (f.type == SQL_NULL)
                    asText(i, {});
                continue;
            }
            switch (f.type) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                if (scaledUnits(v, -f.scale, &units[i])) {
                    kinds[i] = Kind::Scaled;
                    builder->setType(&st, i, SQL_INT64);
                    builder->setLength(&st, i, sizeof(ISC_INT64));
                    builder->setScale(&st, i, f.scale);
                } else {
                    asText(i, textBytes(v));
                }
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                if (id == QMetaType::QString) {
                    asText(i, textBytes(v));
                } else {
                    kinds[i] = Kind::Double;
                    builder->setType(&st, i, SQL_DOUBLE);
                    builder->setLength(&st, i, sizeof(double));
                }
                break;
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME:
            case SQL_TIMESTAMP:
                if (id == QMetaType::QDate || id == QMetaType::QDateTime
                    || (id == QMetaType::QTime && f.type == SQL_TYPE_TIME)) {
                    kinds[i] = f.type == SQL_TYPE_DATE   ? Kind::Date
                               : f.type == SQL_TYPE_TIME ? Kind::Time
                                                         : Kind::Stamp;
                } else {
                    asText(i, textBytes(v));
                }
                break;
            case SQL_BOOLEAN:
                if (id == QMetaType::QString) {
                    asText(i, textBytes(v));
                } else {
                    kinds[i] = Kind::Bool;
                }
                break;
            case SQL_BLOB:
                kinds[i] = Kind::Blob;
                texts[i] = textBytes(v);
                break;
            default: // text, and the untyped parameter of "? IS NULL"
                asText(i, f.charset == charsetOctets && id != QMetaType::QByteArray
                              ? v.toString().toUtf8()
                              : textBytes(v));
                break;
            }
        }
        IMessageMetadata *meta = builder->getMetadata(&st);
        try {
            buffer.assign(meta->getMessageLength(&st), 0);
            unsigned char *b = buffer.data();
            for (unsigned i = 0; i < fields.size(); ++i) {
                const QVariant &v = values[int(i)];
                const unsigned offset = meta->getOffset(&st, i);
                writeAt<short>(b, meta->getNullOffset(&st, i), kinds[i] == Kind::Null ? -1 : 0);
                switch (kinds[i]) {
                case Kind::Null:
                    break;
                case Kind::Text:
                    writeAt<unsigned short>(b, offset, static_cast<unsigned short>(texts[i].size()));
                    std::memcpy(b + offset + sizeof(unsigned short), texts[i].constData(),
                                static_cast<size_t>(texts[i].size()));
                    break;
                case Kind::Scaled:
                    writeAt<ISC_INT64>(b, offset, units[i]);
                    break;
                case Kind::Double:
                    writeAt<double>(b, offset, isDecimal(v) ? v.value<Decimal>().toDouble() : v.toDouble());
                    break;
                case Kind::Date:
                    writeAt<ISC_DATE>(b, offset, toIscDate(v.metaType().id() == QMetaType::QDateTime
                                                               ? v.toDateTime().date()
                                                               : v.toDate()));
                    break;
                case Kind::Time:
                    writeAt<ISC_TIME>(b, offset, toIscTime(v.metaType().id() == QMetaType::QDateTime
                                                               ? v.toDateTime().time()
                                                               : v.toTime()));
                    break;
                case Kind::Stamp: {
                    const QDateTime stamp = v.metaType().id() == QMetaType::QDate
                                                ? v.toDate().startOfDay()
                                                : v.toDateTime();
                    ISC_TIMESTAMP value{toIscDate(stamp.date()), toIscTime(stamp.time())};
                    writeAt<ISC_TIMESTAMP>(b, offset, value);
                    break;
                }
                case Kind::Bool:
                    b[offset] = v.toBool() ? 1 : 0;
                    break;
                case Kind::Blob:
                    writeAt<ISC_QUAD>(b, offset, writeBlob(conn().att(), transaction, texts[i]));
                    break;
                }
            }
        } catch (...) {
            meta->release();
            throw;
        }
        return meta;
    }

    void readRow(ITransaction *transaction)
    {
        row.clear();
        for (const Field &f : outFields)
            row.append(decodeField(f, outBuffer.data(), conn().att(), transaction));
    }

    // Runs the statement in transaction; a select leaves its cursor open.
    int run(ITransaction *transaction, bool wantCursor)
    {
        QVariantList values;
        const QString text = boundText(&values);
        if (conn().statementHook)
            conn().statementHook(text);
        prepare(text, transaction);
        std::vector<unsigned char> inBuffer;
        Ref<IMessageMetadata> inMeta(buildInput(values, transaction, inBuffer));
        Status st;
        row.clear();
        pendingRow = false;
        if (isSelect()) {
            cursor = statement->openCursor(&st, transaction, inMeta.get(), inBuffer.data(), outMeta, 0);
            cursorTransaction = transaction;
            if (!wantCursor) {
                // exec() on a select: the first row becomes the current row.
                if (cursor->fetchNext(&st, outBuffer.data()) == IStatus::RESULT_OK)
                    readRow(transaction);
                cursor->close(&st);
                cursor = nullptr;
                cursorTransaction = nullptr;
            }
            return 0;
        }
        statement->execute(&st, transaction, inMeta.get(), inBuffer.data(), outMeta,
                           outFields.empty() ? nullptr : outBuffer.data());
        const auto affected = statement->getAffectedRecords(&st);
        if (!outFields.empty()) {
            readRow(transaction);
            pendingRow = wantCursor;
        }
        return static_cast<int>(affected);
    }

    bool next()
    {
        if (pendingRow) {
            pendingRow = false;
            return true;
        }
        row.clear();
        if (!cursor)
            return false;
        Status st;
        try {
            if (cursor->fetchNext(&st, outBuffer.data()) == IStatus::RESULT_OK) {
                readRow(cursorTransaction);
                return true;
            }
        } catch (...) {
            // What a failing cursor wrote before its error must not be committed with
            // its own transaction later: give the cursor back and roll that one back.
            finish(cursor, &IResultSet::close<CheckStatusWrapper>);
            abandon(ownTransaction);
            cursorTransaction = nullptr;
            throw;
        }
        // The rows are over: give back the cursor and its own transaction at once.
        closeCursor();
        return false;
    }
};

void DbConnection::Impl::closeCursorsIn(ITransaction *t)
{
    for (DbQuery::Impl *q : queries)
        if (q->cursorTransaction == t)
            q->closeCursor();
}

void DbConnection::Impl::releaseQueries()
{
    for (DbQuery::Impl *q : queries) {
        q->closeCursor();
        q->freeStatement();
    }
}

// ---------------------------------------------------------------------------------------

DbConnection::DbConnection() : d(std::make_unique<Impl>())
{
    Decimal::registerMetaType();
}

DbConnection::~DbConnection()
{
    try {
        detach();
    } catch (...) {
        // Nothing sensible is left to do with a failing detach while destroying.
    }
    for (DbQuery::Impl *q : d->queries)
        q->connection = nullptr;
}

bool isLocalDatabaseLocation(const QString &location)
{
    const qsizetype colon = location.indexOf(QLatin1Char(':'));
    return colon < 0 || colon == 1; // a drive letter is not a server
}

QString nonFileAtDatabaseLocation(const QString &location)
{
    return isLocalDatabaseLocation(location) ? nonRegularFileAt(location) : QString();
}

void DbConnection::attach(const ConnectionParams &params)
{
    detach();
    d->remote = !isLocalDatabaseLocation(params.location);
    d->attachAgain = true;
    d->onServer([&] { d->open(params); });
}

void DbConnection::Impl::dropAttachment()
{
    if (!attachment)
        return;
    releaseQueries();
    abandon(transaction);
    IAttachment *ending = nullptr;
    {
        const std::lock_guard<std::mutex> lock(attachmentMutex);
        std::swap(ending, attachment);
    }
    finish(ending, &IAttachment::detach<CheckStatusWrapper>);
    provider->release();
    provider = nullptr;
}

void DbConnection::Impl::open(const ConnectionParams &settings)
{
    if (const QString kind = nonFileAtDatabaseLocation(settings.location); !kind.isEmpty())
        throw DbError(QStringLiteral("A base de dados %1 não pode ser aberta: o caminho é %2, "
                                     "não um arquivo de banco de dados.")
                          .arg(settings.location, kind));
    QElapsedTimer waited;
    waited.start();
    try {
        attachTo(settings);
    } catch (DbError &error) {
        // The client library says that a server which never answered within the connect
        // timeout "rejected" the connection: it is a network or server that does not answer.
        if (error.gdsCodes().contains(isc_connect_reject) &&
            waited.elapsed() >= qint64(connectTimeout - 1) * 1000) {
            QList<long> codes = error.gdsCodes();
            codes.append(isc_network_error);
            error.setGdsCodes(codes);
        }
        throw;
    }
}

void DbConnection::Impl::attachTo(const ConnectionParams &settings)
{
    guarded([&] {
        Status st;
        Ref<IXpbBuilder> dpb(master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&st, isc_dpb_user_name, win1252::encode(settings.user).constData());
        if (!settings.password.isEmpty())
            dpb->insertString(&st, isc_dpb_password,
                              win1252::encode(settings.password).constData());
        if (!settings.role.isEmpty())
            dpb->insertString(&st, isc_dpb_sql_role_name,
                              win1252::encode(settings.role).constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        dpb->insertInt(&st, isc_dpb_sql_dialect, SQL_DIALECT_V6);
        // A network or server that does not answer ends the attachment's wait in time.
        if (!isLocalDatabaseLocation(settings.location))
            dpb->insertInt(&st, isc_dpb_connect_timeout, connectTimeout);
        IProvider *provider = master()->getDispatcher();
        try {
            const QByteArray location = QFile::encodeName(settings.location);
            IAttachment *made = provider->attachDatabase(
                &st, location.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            const std::lock_guard<std::mutex> lock(attachmentMutex);
            attachment = made;
        } catch (...) {
            provider->release();
            throw;
        }
        this->provider = provider;
        params = settings;
    });
}

void DbConnection::detach()
{
    d->onServer([&] { d->dropAttachment(); });
    d->lost = false;
}

void DbConnection::setLockTimeout(int seconds)
{
    d->lockTimeout = seconds;
}

int DbConnection::lockTimeout() const
{
    return d->lockTimeout;
}

void DbConnection::setConnectTimeout(int seconds)
{
    d->connectTimeout = seconds;
}

bool DbConnection::isAttached() const
{
    return d->attachment != nullptr;
}

bool DbConnection::isLost() const
{
    return d->lost;
}

const ConnectionParams &DbConnection::params() const
{
    return d->params;
}

void DbConnection::cancelOperation()
{
    IAttachment *held = nullptr;
    {
        const std::lock_guard<std::mutex> lock(d->attachmentMutex);
        held = d->attachment;
        if (!held)
            return;
        held->addRef();
    }
    d->cancelAsked = true;
    // Refused when nothing runs; nobody needs to hear of that.
    QuietStatus status;
    held->cancelOperation(&status, fb_cancel_raise);
    held->release();
}

void DbConnection::abortOperation(bool attachAgain)
{
    if (!attachAgain)
        d->attachAgain = false;
    d->abortAttachment();
}

void DbConnection::setCallWait(DbCallWait *wait)
{
    installedCallWait() = wait;
}

void DbConnection::startTransaction()
{
    if (d->transaction)
        throw DbError("Já existe uma transação ativa nesta conexão.");
    d->transaction = d->watched([&] {
        d->reattachIfLost();
        return guarded([&] { return d->start(false); });
    });
}

void DbConnection::startSnapshotTransaction(bool writable)
{
    if (d->transaction)
        throw DbError("Já existe uma transação ativa nesta conexão.");
    d->transaction = d->watched([&] {
        d->reattachIfLost();
        return guarded([&] { return d->start(true, writable); });
    });
}

void DbConnection::commit()
{
    if (!d->transaction)
        throw DbError("Não há transação ativa para confirmar.");
    try {
        d->watched([&] {
            d->closeCursorsIn(d->transaction);
            guarded([&] {
                Status st;
                d->transaction->commit(&st);
            });
        });
    } catch (DbError &error) {
        // The commit may have reached the server and been done there before the answer
        // was lost.
        if (error.isConnectionLost())
            error.setCommitOutcomeUnknown(true);
        throw;
    }
    d->transaction = nullptr;
}

void DbConnection::rollback()
{
    if (!d->transaction)
        return;
    ITransaction *t = d->transaction;
    try {
        d->watched([&] {
            d->closeCursorsIn(t);
            d->transaction = nullptr;
            guarded([&] {
                Status st;
                try {
                    t->rollback(&st);
                } catch (...) {
                    t->release();
                    throw;
                }
            });
        });
    } catch (const DbError &error) {
        // The server rolls back the transactions of a lost attachment itself: nothing is
        // left to undo here.
        if (!error.isConnectionLost())
            throw;
    }
}

bool DbConnection::inTransaction() const
{
    return d->transaction != nullptr;
}

int DbConnection::execute(const QString &sql, const QVariantList &params)
{
    DbQuery query(*this, sql);
    query.setParams(params);
    return query.exec();
}

QVariant DbConnection::scalar(const QString &sql, const QVariantList &params)
{
    DbQuery query(*this, sql);
    query.setParams(params);
    query.open();
    return query.next() ? query.value(0) : QVariant();
}

void DbConnection::setStatementHook(std::function<void(const QString &sql)> hook)
{
    d->statementHook = std::move(hook);
}

// ---------------------------------------------------------------------------------------

DbQuery::DbQuery(DbConnection &connection) : d(std::make_unique<Impl>())
{
    d->connection = connection.impl();
    d->connection->queries.insert(d.get());
}

DbQuery::DbQuery(DbConnection &connection, const QString &sql) : DbQuery(connection)
{
    setSql(sql);
}

DbQuery::~DbQuery()
{
    const auto release = [this] {
        d->closeCursor();
        d->freeStatement();
    };
    if (d->connection && (d->cursor || d->ownTransaction || d->statement)) {
        try {
            d->connection->onServer(release);
        } catch (...) {
            // Clean-up calls only record their failures; nothing else is left to do here.
        }
    } else {
        release();
    }
    if (d->connection)
        d->connection->queries.erase(d.get());
}

void DbQuery::setSql(const QString &sql)
{
    close();
    if (d->connection && d->statement)
        d->connection->onServer([this] { d->freeStatement(); });
    else
        d->freeStatement();
    d->row.clear();
    d->sql = sql;
    d->parsed = FbSqlText(sql);
    clearParams();
}

const QString &DbQuery::sql() const
{
    return d->sql;
}

void DbQuery::setParam(const QString &name, const QVariant &value)
{
    QString key = name.toUpper();
    if (key.startsWith(':'))
        key.remove(0, 1);
    if (!d->parsed.names().contains(key))
        throw DbError(QString("O comando não tem o parâmetro %1.").arg(name));
    d->named.insert(key, value);
}

void DbQuery::setParam(int index, const QVariant &value)
{
    // Without "?" markers, positions count the named parameters in order of first use.
    if (d->parsed.positionalCount() == 0 && index >= 0 && index < d->parsed.names().size()) {
        d->named.insert(d->parsed.names().at(index), value);
        return;
    }
    if (index < 0 || index >= d->parsed.positionalCount())
        throw DbError(QString("O comando não tem o parâmetro %1.").arg(index + 1));
    d->positional.insert(index, value);
}

void DbQuery::setParams(const QVariantList &values)
{
    clearParams();
    for (int i = 0; i < values.size(); ++i)
        setParam(i, values[i]);
}

void DbQuery::clearParams()
{
    d->named.clear();
    d->positional.clear();
}

void DbQuery::open()
{
    close();
    DbConnection::Impl &conn = d->conn();
    conn.watched([&] {
        conn.reattachIfLost();
        guardedLockWait(conn.lockTimeout, [&] {
            ITransaction *transaction = conn.transaction;
            if (!transaction) {
                d->ownTransaction = conn.start(false);
                transaction = d->ownTransaction;
            }
            try {
                d->run(transaction, true);
            } catch (...) {
                d->closeCursor();
                abandon(d->ownTransaction);
                throw;
            }
            if (!d->cursor)
                commitOrAbandon(d->ownTransaction); // a non-select ran to its end already
            d->open = true;
        });
    });
}

bool DbQuery::next()
{
    if (!d->open)
        return false;
    if (!d->ahead.empty()) {
        d->row = std::move(d->ahead.front());
        d->ahead.pop_front();
        return true;
    }
    if (d->aheadError)
        std::rethrow_exception(std::exchange(d->aheadError, nullptr));
    DbConnection::Impl &conn = d->conn();
    if (!conn.handsOff())
        return conn.watched(
            [&] { return guardedLockWait(conn.lockTimeout, [&] { return d->next(); }); });
    // Handed to the connection's thread, rows are read a batch at a time (the client library
    // hands most of them from its own buffer): one row first, then twice as many each time,
    // up to kMaxReadAhead, so that a caller who wants one row makes the server send no more
    // than before. An error after the first row of a batch comes after the rows before it.
    constexpr int kMaxReadAhead = 256;
    const bool any = conn.watched([&] {
        if (!guardedLockWait(conn.lockTimeout, [&] { return d->next(); }))
            return false;
        QVariantList first = std::move(d->row);
        try {
            for (int n = 1; n < d->readAhead; ++n) {
                if (!guardedLockWait(conn.lockTimeout, [&] { return d->next(); }))
                    break;
                d->ahead.push_back(std::move(d->row));
            }
        } catch (DbError &error) {
            conn.mark(error);
            d->aheadError = std::current_exception();
        } catch (...) {
            d->aheadError = std::current_exception();
        }
        d->row = std::move(first);
        return true;
    });
    d->readAhead = std::min(d->readAhead * 2, kMaxReadAhead);
    return any;
}

bool DbQuery::isOpen() const
{
    return d->open;
}

void DbQuery::close()
{
    d->ahead.clear();
    d->aheadError = nullptr;
    d->readAhead = 1;
    if (d->connection && (d->cursor || d->ownTransaction))
        d->connection->onServer([this] { d->closeCursor(); });
    else
        d->closeCursor();
    d->pendingRow = false;
    d->open = false;
}

int DbQuery::exec()
{
    close();
    DbConnection::Impl &conn = d->conn();
    return conn.watched([&] {
        conn.reattachIfLost();
        return guardedLockWait(conn.lockTimeout, [&] {
            if (conn.transaction)
                return d->run(conn.transaction, false);
            ITransaction *transaction = conn.start(false);
            try {
                const int affected = d->run(transaction, false);
                Status st;
                transaction->commit(&st);
                return affected;
            } catch (...) {
                abandon(transaction);
                throw;
            }
        });
    });
}

int DbQuery::columnCount() const
{
    return static_cast<int>(d->columns.size());
}

QString DbQuery::columnName(int column) const
{
    return d->columns.value(column);
}

int DbQuery::columnIndex(const QString &name) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList DbQuery::columnNames() const
{
    return d->columns;
}

QVariant DbQuery::value(int column) const
{
    return d->row.value(column);
}

QVariant DbQuery::value(const QString &name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw DbError(QString("Campo %1 não encontrado.").arg(name));
    return d->row.value(column);
}
