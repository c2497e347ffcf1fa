// Connection over MariaDB Connector/C. Text is encoded to GBK here and nowhere else: the connection
// declares latin1, so the server stores and returns the GBK bytes unchanged.
#include "db/connection.h"

#include "common/errors.h"
#include "common/gbk.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <vector>

namespace {

constexpr unsigned int binaryCharset = 63;
// Bytes first read of a text or blob value; most fit, longer ones are read again whole.
constexpr unsigned long initialTextBuffer = 1024;

// Server and connector messages are UTF-8, but may quote stored values, which are GBK.
QString messageText(const char *message) {
    const QByteArray bytes(message ? message : "");
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = gbk::decode(bytes);
    return text;
}

// The connection is gone: the server went away or closed it (idle time-out, KILL, shutdown).
bool connectionLost(unsigned int code) {
    switch (code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
        return true;
    default:
        return false;
    }
}

bool lockConflict(unsigned int code) {
    return code == ER_LOCK_WAIT_TIMEOUT || code == ER_LOCK_DEADLOCK;
}

// What the ward is told of the server's and the connector's errors it meets; the server's own text
// follows on a second line for the IT staff. Other errors keep the server's text alone.
QString wardSentence(unsigned int code) {
    switch (code) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
        return QStringLiteral("无法连接数据库服务器，请检查网络，或请信息科检查服务器。");
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
        return QStringLiteral("与数据库服务器的连接已断开，请重试。");
    case ER_ACCESS_DENIED_ERROR:
        return QStringLiteral("数据库服务器拒绝了本工作站的账户，请联系信息科。");
    case ER_DBACCESS_DENIED_ERROR:
    case ER_TABLEACCESS_DENIED_ERROR:
    case ER_COLUMNACCESS_DENIED_ERROR:
        return QStringLiteral("本工作站的数据库账户没有这项权限，请联系信息科。");
    case ER_LOCK_WAIT_TIMEOUT:
        return QStringLiteral("数据正被其他工作站修改，等待超时，本次修改没有保存，请稍后重试。");
    case ER_LOCK_DEADLOCK:
        return QStringLiteral("其他工作站同时修改了相同的数据，本次修改没有保存，请重试。");
    default:
        return {};
    }
}

// The error for a server or connector error: a lock conflict or a database error, in the ward's words.
[[noreturn]] void throwServerError(unsigned int code, const QString &serverText) {
    const QString sentence = wardSentence(code);
    const QString text = sentence.isEmpty() ? serverText : sentence + QLatin1Char('\r') + serverText;
    if (lockConflict(code))
        throw LockConflictError(text, code);
    throw DatabaseError(text, code);
}

QByteArray statementBytes(const QString &sql) {
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return gbk::encodeExact(text);
}

ValueKind kindOf(const MYSQL_FIELD &field) {
    switch (field.type) {
    case MYSQL_TYPE_TINY:
        return field.length == 1 ? ValueKind::Boolean : ValueKind::Integer;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return ValueKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return ValueKind::Real;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ValueKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ValueKind::DateTime;
    case MYSQL_TYPE_TIME:
        return ValueKind::Time;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
        return field.charsetnr == binaryCharset ? ValueKind::Blob : ValueKind::Text;
    default:
        return ValueKind::Text;
    }
}

// One parameter's storage while a statement runs.
struct ParamBuffer {
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time{};
    QByteArray bytes;
    my_bool isNull = 0;
    unsigned long length = 0;
};

void setDate(MYSQL_TIME &time, const QDate &date) {
    time.year = static_cast<unsigned>(date.year());
    time.month = static_cast<unsigned>(date.month());
    time.day = static_cast<unsigned>(date.day());
}

// Whole seconds: the columns keep no fractions, and the copy in memory must equal what is stored.
void setTime(MYSQL_TIME &time, const QTime &clock) {
    time.hour = static_cast<unsigned>(clock.hour());
    time.minute = static_cast<unsigned>(clock.minute());
    time.second = static_cast<unsigned>(clock.second());
}

void bindTime(MYSQL_BIND &bind, ParamBuffer &buffer, enum_field_types type,
              enum enum_mysql_timestamp_type kind) {
    buffer.time.time_type = kind;
    bind.buffer_type = type;
    bind.buffer = &buffer.time;
}

void bindParam(const QVariant &value, MYSQL_BIND &bind, ParamBuffer &buffer) {
    std::memset(&bind, 0, sizeof bind);
    if (isNullValue(value)) {
        bind.buffer_type = MYSQL_TYPE_NULL;
        buffer.isNull = 1;
        bind.is_null = &buffer.isNull;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        buffer.integer = value.toBool() ? 1 : 0;
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &buffer.integer;
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        buffer.integer = value.toLongLong();
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &buffer.integer;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        buffer.real = value.toDouble();
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &buffer.real;
        return;
    case QMetaType::QDate:
        setDate(buffer.time, value.toDate());
        bindTime(bind, buffer, MYSQL_TYPE_DATE, MYSQL_TIMESTAMP_DATE);
        return;
    case QMetaType::QDateTime:
        setDate(buffer.time, value.toDateTime().date());
        setTime(buffer.time, value.toDateTime().time());
        bindTime(bind, buffer, MYSQL_TYPE_DATETIME, MYSQL_TIMESTAMP_DATETIME);
        return;
    case QMetaType::QTime:
        setTime(buffer.time, value.toTime());
        bindTime(bind, buffer, MYSQL_TYPE_TIME, MYSQL_TIMESTAMP_TIME);
        return;
    case QMetaType::QByteArray:
        buffer.bytes = value.toByteArray();
        bind.buffer_type = MYSQL_TYPE_BLOB;
        break;
    default:
        buffer.bytes = gbk::encodeExact(value.toString());
        bind.buffer_type = MYSQL_TYPE_STRING;
        break;
    }
    buffer.length = static_cast<unsigned long>(buffer.bytes.size());
    // A non-null pointer even for empty text, so the connector sends '' and not NULL.
    bind.buffer = buffer.bytes.isEmpty() ? static_cast<void *>(&buffer.integer) : buffer.bytes.data();
    bind.buffer_length = buffer.length;
    bind.length = &buffer.length;
}

// The recent texts of one column, so that a text that recurs from row to row (a grade, a sex, a
// department, a registrar) is decoded once and its rows share one QString. Only short texts are kept,
// and a column whose texts seldom recur (names, telephone numbers) soon stops being looked up.
class RecurringTexts {
public:
    void setCell(QVariant &cell, QByteArrayView bytes) {
        if (!lookingUp_ || bytes.size() > maxBytes) {
            setText(cell, gbk::decodeExact(bytes));
            return;
        }
        ++lookups_;
        for (const Entry &entry : entries_) {
            if (entry.size == bytes.size() && std::memcmp(entry.bytes, bytes.data(), bytes.size()) == 0) {
                ++hits_;
                cell = QVariant(entry.text);
                return;
            }
        }
        if (lookups_ >= trialLookups && hits_ * 4 < lookups_)
            lookingUp_ = false;
        Entry &entry = entries_[next_];
        next_ = (next_ + 1) % entryCount;
        std::memcpy(entry.bytes, bytes.data(), bytes.size());
        entry.size = bytes.size();
        entry.text = gbk::decodeExact(bytes);
        cell = QVariant(entry.text);
    }

    // Moves text into cell; QVariant(const QString &) would take a second reference and drop one.
    static void setText(QVariant &cell, QString &&text) {
        cell = QVariant(QString());
        *static_cast<QString *>(cell.data()) = std::move(text);
    }

private:
    static constexpr int entryCount = 4;
    static constexpr qsizetype maxBytes = 16;
    static constexpr int trialLookups = 64;
    struct Entry {
        char bytes[maxBytes];
        qsizetype size = -1;
        QString text;
    };
    Entry entries_[entryCount];
    int next_ = 0;
    int lookups_ = 0;
    int hits_ = 0;
    bool lookingUp_ = true;
};

QDateTime toDateTime(const MYSQL_TIME &t) {
    const QDate d(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day));
    if (!d.isValid())
        return {};
    return QDateTime(d,
                     QTime(static_cast<int>(t.hour), static_cast<int>(t.minute), static_cast<int>(t.second)));
}

} // namespace

int QueryResult::columnIndex(const QString &name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isNullValue(const QVariant &v) {
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

struct Connection::Statement {
    MYSQL_STMT *stmt = nullptr;
    unsigned long paramCount = 0;
    ~Statement() {
        if (stmt)
            mysql_stmt_close(stmt);
    }
};

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

void Connection::open(const ConnectionOptions &options) {
    close();
    options_ = options;
    mysql_ = mysql_init(nullptr);
    if (!mysql_)
        throw DatabaseError(QStringLiteral("数据库连接库初始化失败"));

    unsigned int connectTimeout = options.connectTimeoutSeconds;
    unsigned int readTimeout = options.readTimeoutSeconds;
    unsigned int writeTimeout = options.writeTimeoutSeconds;
    mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(mysql_, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "latin1");
    const QByteArray optionFile = QFile::encodeName(options.optionFile);
    const QByteArray optionGroup = options.optionGroup.toUtf8();
    if (!options.optionFile.isEmpty()) {
        if (!QFileInfo::exists(options.optionFile)) {
            close();
            throw DatabaseError(QStringLiteral("找不到数据库账户文件 %1").arg(options.optionFile));
        }
        mysql_options(mysql_, MYSQL_READ_DEFAULT_FILE, optionFile.constData());
        mysql_options(mysql_, MYSQL_READ_DEFAULT_GROUP, optionGroup.constData());
    }

    const QByteArray host = options.host.toUtf8();
    const QByteArray socket = QFile::encodeName(options.unixSocket);
    const QByteArray user = options.user.toUtf8();
    const QByteArray password = options.password.toUtf8();
    const QByteArray database = options.database.toUtf8();
    const bool useSocket = !options.unixSocket.isEmpty();
    if (!mysql_real_connect(mysql_, useSocket ? "localhost" : host.constData(),
                            options.user.isEmpty() ? nullptr : user.constData(),
                            options.password.isEmpty() ? nullptr : password.constData(),
                            options.database.isEmpty() ? nullptr : database.constData(),
                            useSocket ? 0 : static_cast<unsigned int>(options.port),
                            useSocket ? socket.constData() : nullptr, CLIENT_FOUND_ROWS)) {
        const QString message = messageText(mysql_error(mysql_));
        const unsigned int code = mysql_errno(mysql_);
        close();
        throwServerError(code, message);
    }
    // An option file may name another character set; the stored text convention needs latin1.
    if (mysql_set_character_set(mysql_, "latin1") != 0) {
        const QString message = messageText(mysql_error(mysql_));
        const unsigned int code = mysql_errno(mysql_);
        close();
        throwServerError(code, message);
    }
    waitForClusterOnReads();
    statementsSent_ = 0;
}

// On a Galera cluster a node applies the other nodes' writes a moment after they commit. Causal reads
// and writes make every SELECT, UPDATE, DELETE and INSERT wait until this node has applied what the
// cluster committed before it: a ward read again after a conflict shows the other workstation's change,
// and a write checked against the loaded values meets the other workstation's rows as they are. A
// server without cluster support does not know the setting; one that is no cluster node ignores it.
// Inside a unit only its start waits (see begin).
void Connection::waitForClusterOnReads() {
    clusterNode_ = false;
    if (mysql_real_query(mysql_, "SET SESSION wsrep_sync_wait = 7", 31) != 0) {
        const unsigned int code = mysql_errno(mysql_);
        if (code == ER_UNKNOWN_SYSTEM_VARIABLE)
            return;
        const QString message = messageText(mysql_error(mysql_));
        close();
        throwServerError(code, message);
    }
    if (mysql_real_query(mysql_, "SELECT @@wsrep_on", 17) != 0)
        return;
    if (MYSQL_RES *result = mysql_store_result(mysql_)) {
        if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
            clusterNode_ = std::strcmp(row[0], "1") == 0;
        mysql_free_result(result);
    }
    // Gap locks of a unit's locking reads and writes would hold up the node applying another node's
    // rows into the gap; on a cluster, units read committed rows and lock only rows, as the cluster's
    // certification stands in for what gap locks protect on one server.
    if (clusterNode_ &&
        mysql_real_query(mysql_, "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED", 54) != 0) {
        const unsigned int code = mysql_errno(mysql_);
        const QString message = messageText(mysql_error(mysql_));
        close();
        throwServerError(code, message);
    }
}

// A unit on a cluster node waits for the cluster once, as it starts, and not at its later statements:
// a statement waiting for this node to apply other nodes' writes while the unit holds row locks that
// one of those writes needs would hold the node up until the connection times out. And it runs with
// autocommit off: a node may end a unit for another node's conflicting write between two of its
// statements, and the unit's next statement must then not be stored on its own; with autocommit off
// it opens a transaction that the unit's rollback takes back.
void Connection::setWaitInsideUnit(bool waitEachStatement) {
    if (!clusterNode_ || !mysql_ || lost_)
        return;
    const char *sql = waitEachStatement ? "SET SESSION autocommit = 1, wsrep_sync_wait = 7"
                                        : "SET SESSION wsrep_sync_wait = 0";
    ++statementsSent_;
    if (mysql_real_query(mysql_, sql, static_cast<unsigned long>(std::strlen(sql))) != 0 &&
        connectionLost(mysql_errno(mysql_)))
        lost_ = true; // the next statement connects again, with the setting of a new connection
}

void Connection::close() {
    statements_.clear();
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
    inTransaction_ = false;
    lost_ = false;
    brokenUnitCode_ = 0;
    brokenUnitText_.clear();
}

bool Connection::isOpen() const {
    return mysql_ != nullptr || lost_;
}

// The same options give the same session: server, account file, database, character set, time-outs
// and found-rows counting. The prepared statements of the old connection went with it.
void Connection::reconnect() {
    const ConnectionOptions options = options_;
    const quint64 sent = statementsSent_;
    try {
        open(options);
    } catch (...) {
        lost_ = true; // tried again at the next statement
        statementsSent_ = sent;
        throw;
    }
    statementsSent_ = sent;
}

void Connection::ensureUsable() {
    if (brokenUnitCode_ != 0)
        raise(brokenUnitCode_, brokenUnitText_);
    if (lost_)
        reconnect();
    if (!mysql_)
        throw DatabaseError(QStringLiteral("没有连接数据库服务器"));
}

void Connection::raise(unsigned int code, const QString &serverText) {
    if (connectionLost(code))
        lost_ = true;
    // The server has rolled the whole transaction back; the unit must not go on outside it.
    if (inTransaction_ && (connectionLost(code) || code == ER_LOCK_DEADLOCK) && brokenUnitCode_ == 0) {
        brokenUnitCode_ = code;
        brokenUnitText_ = serverText;
    }
    throwServerError(code, serverText);
}

void Connection::fail() {
    raise(mysql_errno(mysql_), messageText(mysql_error(mysql_)));
}

// The error of a failed statement. An error the server sends while the rows are read (a cluster node
// ending the transaction for a conflicting write of another node, say) may be kept on the connection
// instead of on the statement.
std::pair<unsigned int, QString> Connection::statementError(MYSQL_STMT *stmt) const {
    if (mysql_stmt_errno(stmt) != 0)
        return {mysql_stmt_errno(stmt), messageText(mysql_stmt_error(stmt))};
    if (mysql_ && mysql_errno(mysql_) != 0)
        return {mysql_errno(mysql_), messageText(mysql_error(mysql_))};
    return {CR_UNKNOWN_ERROR, QStringLiteral("数据库服务器报告了错误，但没有说明原因。")};
}

void Connection::failStatement(MYSQL_STMT *stmt) {
    const auto [code, text] = statementError(stmt);
    raise(code, text);
}

// The statement's error, thrown once the rest of its rows are read off the connection (which refuses
// every other statement until they are).
void Connection::failReading(MYSQL_STMT *stmt) {
    const auto [code, text] = statementError(stmt);
    mysql_stmt_free_result(stmt);
    raise(code, text);
}

Connection::Statement &Connection::prepared(const QString &sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return **found;
    // Keep the cache bounded; statements are cheap to prepare again.
    if (statements_.size() >= 64)
        statements_.clear();
    auto statement = std::make_shared<Statement>();
    statement->stmt = mysql_stmt_init(mysql_);
    if (!statement->stmt)
        fail();
    const QByteArray bytes = statementBytes(sql);
    ++statementsSent_;
    if (mysql_stmt_prepare(statement->stmt, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0)
        failStatement(statement->stmt);
    statement->paramCount = mysql_stmt_param_count(statement->stmt);
    statements_.insert(sql, statement);
    return *statement;
}

void Connection::bindAndExecute(Statement &statement, const QVariantList &params) {
    if (static_cast<unsigned long>(params.size()) != statement.paramCount)
        throw DatabaseError(
            QStringLiteral("语句需要 %1 个参数，给了 %2 个").arg(statement.paramCount).arg(params.size()));
    std::vector<MYSQL_BIND> binds(params.size());
    std::vector<ParamBuffer> buffers(params.size());
    for (int i = 0; i < params.size(); ++i)
        bindParam(params[i], binds[i], buffers[i]);
    if (!binds.empty() && mysql_stmt_bind_param(statement.stmt, binds.data()) != 0)
        failStatement(statement.stmt);
    ++statementsSent_;
    if (mysql_stmt_execute(statement.stmt) != 0) {
        failStatement(statement.stmt);
    }
}

QueryResult Connection::query(const QString &sql, const QVariantList &params) {
    ensureUsable();
    // Inside a transaction the read belongs to the unit, which the server has rolled back with the
    // connection; outside one, reading again on a new connection is harmless.
    const bool mayReadAgain = !inTransaction_;
    try {
        return runQuery(sql, params);
    } catch (const DatabaseError &) {
        if (!mayReadAgain || !lost_)
            throw;
    }
    reconnect();
    return runQuery(sql, params);
}

QueryResult Connection::runQuery(const QString &sql, const QVariantList &params) {
    Statement &statement = prepared(sql);
    MYSQL_STMT *stmt = statement.stmt;
    bindAndExecute(statement, params);

    QueryResult result;
    MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
    if (!meta) {
        mysql_stmt_free_result(stmt);
        return result;
    }
    // The rows are not stored first (mysql_stmt_store_result): each is read from the connection into
    // the bound buffers and converted while the next ones arrive, so every cell is copied once.
    const unsigned int count = mysql_num_fields(meta);
    MYSQL_FIELD *fields = mysql_fetch_fields(meta);
    result.columns.resize(count);
    std::vector<MYSQL_BIND> binds(count);
    std::vector<QByteArray> buffers(count);
    std::vector<long long> integers(count);
    std::vector<double> reals(count);
    std::vector<MYSQL_TIME> times(count);
    std::vector<unsigned long> lengths(count);
    std::vector<my_bool> nulls(count);
    for (unsigned int i = 0; i < count; ++i) {
        result.columns[i].name = QString::fromUtf8(fields[i].name);
        result.columns[i].kind = kindOf(fields[i]);
        MYSQL_BIND &bind = binds[i];
        std::memset(&bind, 0, sizeof bind);
        bind.is_null = &nulls[i];
        bind.length = &lengths[i];
        switch (result.columns[i].kind) {
        case ValueKind::Integer:
        case ValueKind::Boolean:
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &integers[i];
            bind.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) ? 1 : 0;
            break;
        case ValueKind::Real:
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &reals[i];
            break;
        case ValueKind::Date:
        case ValueKind::DateTime:
        case ValueKind::Time:
            bind.buffer_type = fields[i].type == MYSQL_TYPE_TIME   ? MYSQL_TYPE_TIME
                               : fields[i].type == MYSQL_TYPE_DATE ? MYSQL_TYPE_DATE
                                                                   : MYSQL_TYPE_DATETIME;
            bind.buffer = &times[i];
            break;
        case ValueKind::Text:
        case ValueKind::Blob:
            buffers[i].resize(static_cast<qsizetype>(std::min(fields[i].length, initialTextBuffer)) + 1);
            bind.buffer_type = MYSQL_TYPE_BLOB;
            bind.buffer = buffers[i].data();
            bind.buffer_length = static_cast<unsigned long>(buffers[i].size());
            break;
        }
    }
    mysql_free_result(meta);
    if (mysql_stmt_bind_result(stmt, binds.data()) != 0)
        failReading(stmt);

    // A text or blob longer than its buffer is read again whole.
    QByteArray whole;
    auto cellBytes = [&](unsigned int i) {
        const unsigned long length = lengths[i];
        if (length <= binds[i].buffer_length)
            return QByteArrayView(buffers[i].constData(), static_cast<qsizetype>(length));
        whole.resize(static_cast<qsizetype>(length));
        MYSQL_BIND bind;
        std::memset(&bind, 0, sizeof bind);
        unsigned long wholeLength = 0;
        bind.buffer_type = MYSQL_TYPE_BLOB;
        bind.buffer = whole.data();
        bind.buffer_length = length;
        bind.length = &wholeLength;
        if (mysql_stmt_fetch_column(stmt, &bind, i, 0) != 0)
            failReading(stmt);
        return QByteArrayView(whole.constData(), static_cast<qsizetype>(length));
    };

    std::vector<RecurringTexts> recurring(count);
    for (;;) {
        const int status = mysql_stmt_fetch(stmt);
        if (status == MYSQL_NO_DATA)
            break;
        if (status == 1)
            failReading(stmt);
        QVector<QVariant> row(count);
        QVariant *cells = row.data();
        for (unsigned int i = 0; i < count; ++i) {
            if (nulls[i])
                continue;
            switch (result.columns[i].kind) {
            case ValueKind::Integer:
                cells[i] = static_cast<qlonglong>(integers[i]);
                break;
            case ValueKind::Boolean:
                cells[i] = integers[i] != 0;
                break;
            case ValueKind::Real:
                cells[i] = reals[i];
                break;
            case ValueKind::Date: {
                const QDate d(static_cast<int>(times[i].year), static_cast<int>(times[i].month),
                              static_cast<int>(times[i].day));
                if (d.isValid())
                    cells[i] = d;
                break;
            }
            case ValueKind::DateTime: {
                const QDateTime dt = toDateTime(times[i]);
                if (dt.isValid())
                    cells[i] = dt;
                break;
            }
            case ValueKind::Time:
                cells[i] = QTime(static_cast<int>(times[i].hour), static_cast<int>(times[i].minute),
                                 static_cast<int>(times[i].second));
                break;
            case ValueKind::Text:
                recurring[i].setCell(cells[i], cellBytes(i));
                break;
            case ValueKind::Blob:
                cells[i] = cellBytes(i).toByteArray();
                break;
            }
        }
        result.rows.append(std::move(row));
    }
    mysql_stmt_free_result(stmt);
    return result;
}

quint64 Connection::execute(const QString &sql, const QVariantList &params) {
    ensureUsable();
    Statement &statement = prepared(sql);
    bindAndExecute(statement, params);
    const my_ulonglong affected = mysql_stmt_affected_rows(statement.stmt);
    lastInsertId_ = mysql_stmt_insert_id(statement.stmt);
    if (mysql_stmt_field_count(statement.stmt) > 0) {
        mysql_stmt_store_result(statement.stmt);
        mysql_stmt_free_result(statement.stmt);
    }
    return affected == static_cast<my_ulonglong>(-1) ? 0 : static_cast<quint64>(affected);
}

void Connection::executeText(const QString &sql) {
    ensureUsable();
    sendText(statementBytes(sql));
}

void Connection::sendText(const QByteArray &bytes) {
    ++statementsSent_;
    if (mysql_real_query(mysql_, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0)
        fail();
    // Statements that return rows here (SHOW, SELECT in scripts) have their rows read and dropped.
    if (MYSQL_RES *rows = mysql_store_result(mysql_))
        mysql_free_result(rows);
}

void Connection::begin() {
    ensureUsable();
    if (clusterNode_)
        sendText(QByteArrayLiteral("SET SESSION autocommit = 0"));
    try {
        sendText(QByteArrayLiteral("START TRANSACTION"));
    } catch (const DatabaseError &) {
        if (!lost_)
            throw;
        // Nothing of the unit has run yet: it starts on a new connection.
        reconnect();
        sendText(QByteArrayLiteral("START TRANSACTION"));
    }
    inTransaction_ = true;
    setWaitInsideUnit(false);
}

void Connection::commit() {
    ensureUsable(); // a unit the server has ended is not committed
    inTransaction_ = false;
    try {
        sendText(QByteArrayLiteral("COMMIT"));
    } catch (...) {
        setWaitInsideUnit(true);
        throw;
    }
    setWaitInsideUnit(true);
}

void Connection::rollback() {
    inTransaction_ = false;
    brokenUnitCode_ = 0;
    brokenUnitText_.clear();
    // A lost connection took its transaction with it; the next statement connects again.
    if (mysql_ && !lost_ && mysql_real_query(mysql_, "ROLLBACK", 8) != 0 &&
        connectionLost(mysql_errno(mysql_)))
        lost_ = true;
    setWaitInsideUnit(true);
}

QString Connection::serverVersion() const {
    return mysql_ ? QString::fromUtf8(mysql_get_server_info(mysql_)) : QString();
}

Transaction::Transaction(Connection &connection) : connection_(connection) {
    if (connection_.inTransaction())
        done_ = true; // joins the unit already running
    else
        connection_.begin();
}

Transaction::~Transaction() {
    if (!done_)
        connection_.rollback();
}

void Transaction::commit() {
    if (done_)
        return;
    // A commit that fails leaves the unit to the destructor's rollback, which also ends it on this side.
    connection_.commit();
    done_ = true;
}
