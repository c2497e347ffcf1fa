// One database connection over MariaDB Connector/C: latin1 on the wire with GBK bytes inside, bound
// parameters only, typed values, time-outs, transactions for multi-step writes, and a new connection
// with the same settings when the server has dropped this one.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

struct st_mysql;
struct st_mysql_stmt;

// Where and how to connect. The account comes from an option file (group "tovan") unless user is set.
struct ConnectionOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString unixSocket; // used instead of host and port when set (administrative tools and tests)
    QString database;
    QString optionFile; // MySQL option file holding user, password and any TLS options
    QString optionGroup = QStringLiteral("tovan");
    QString user; // only for administrative connections; the programs read the account from optionFile
    QString password;
    unsigned int connectTimeoutSeconds = 5;
    unsigned int readTimeoutSeconds = 30;
    unsigned int writeTimeoutSeconds = 30;
};

// The kind of value a column holds, from the server's metadata.
enum class ValueKind { Text, Integer, Boolean, Real, Date, DateTime, Time, Blob };

struct Column {
    QString name;
    ValueKind kind = ValueKind::Text;
};

// Rows of one query, every value typed: QString (decoded from GBK), qlonglong, bool, double, QDate,
// QDateTime, QTime or QByteArray; an invalid QVariant stands for NULL.
struct QueryResult {
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows;
    int columnIndex(const QString &name) const; // case-insensitive, -1 when absent
};

// True when v stands for SQL NULL (an invalid or null-typed QVariant; an empty QString is not NULL).
bool isNullValue(const QVariant &v);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Connects; throws DatabaseError with the server's or the connector's message.
    void open(const ConnectionOptions &options);
    void close();
    // True from open to close, also while the server has dropped the connection: the next statement
    // connects again with the same options (and fails as a connection failure while it cannot).
    bool isOpen() const;

    // Errors: a lost connection, a refused login and the like are DatabaseError, a lock wait time-out
    // and a deadlock LockConflictError; their text is a Chinese sentence with the server's text below.

    // Runs a statement that returns rows, with every value bound as a parameter. Outside a transaction,
    // a read that failed because the server had dropped the connection runs once more on a new one.
    QueryResult query(const QString &sql, const QVariantList &params = {});
    // Runs a statement that returns no rows; returns the number of rows it matched. A write is never
    // repeated: when the connection was lost it fails, and the next statement connects again.
    quint64 execute(const QString &sql, const QVariantList &params = {});
    // Key the server assigned to the last inserted row.
    quint64 lastInsertId() const { return lastInsertId_; }
    // Runs statement text as it stands, without parameters (schema scripts, administrative commands).
    void executeText(const QString &sql);

    // When the server ended the transaction on its own (connection lost, deadlock), every statement up
    // to rollback() fails with that error, so that nothing of the unit runs outside it.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    QString serverVersion() const;
    QString database() const { return options_.database; }
    // Statements sent to the server since open (each prepare and each execution counts once).
    quint64 statementsSent() const { return statementsSent_; }

private:
    struct Statement;
    QueryResult runQuery(const QString &sql, const QVariantList &params);
    Statement &prepared(const QString &sql);
    void bindAndExecute(Statement &statement, const QVariantList &params);
    void sendText(const QByteArray &bytes);
    // Connects again when the server dropped the connection; refuses while a unit is broken.
    void ensureUsable();
    void reconnect();
    void waitForClusterOnReads();
    void setWaitInsideUnit(bool waitEachStatement);
    [[noreturn]] void fail();
    std::pair<unsigned int, QString> statementError(st_mysql_stmt *stmt) const;
    [[noreturn]] void failStatement(st_mysql_stmt *stmt);
    [[noreturn]] void failReading(st_mysql_stmt *stmt);
    [[noreturn]] void raise(unsigned int code, const QString &serverText);

    st_mysql *mysql_ = nullptr;
    ConnectionOptions options_;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    quint64 lastInsertId_ = 0;
    quint64 statementsSent_ = 0;
    bool inTransaction_ = false;
    bool lost_ = false;        // the server dropped the connection; the next statement connects again
    bool clusterNode_ = false; // the server is a node of a Galera cluster
    // The server ended the running transaction (code and text of why); cleared by rollback().
    unsigned int brokenUnitCode_ = 0;
    QString brokenUnitText_;
};

// Runs a block of writes as one unit: rolled back unless commit() is reached.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &connection_;
    bool done_ = false;
};
