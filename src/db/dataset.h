// Dataset: the rows of one query held in memory, with a local order, a row filter, a current row,
// editing that writes back only what changed (and only while the row still holds what was loaded),
// the insert refusal and the after-scroll signal. The shared datasets of the data module are these.
#pragma once

#include "db/connection.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Dataset : public QObject {
    Q_OBJECT

public:
    using Row = QVector<QVariant>;
    enum class State { Inactive, Browse, Edit, Insert };

    // Read access to one row, given to row filters.
    class RowView {
    public:
        RowView(const Dataset &dataset, const Row &row) : dataset_(dataset), row_(row) {}
        QVariant value(const QString &field) const;
        QString text(const QString &field) const;

    private:
        const Dataset &dataset_;
        const Row &row_;
    };
    using Filter = std::function<bool(const RowView &)>;

    // table and keyField name the table that edits are written to; without them the dataset is read only.
    Dataset(Connection &connection, QString name, QString table = {}, QString keyField = {},
            QObject *parent = nullptr);

    const QString &name() const { return name_; }
    const QString &table() const { return table_; }
    const QString &keyField() const { return keyField_; }
    Connection &connection() const { return connection_; }

    // The query and its parameters; values are always bound, never pasted into the text.
    void setQuery(const QString &sql, const QVariantList &params = {});
    const QString &sql() const { return sql_; }
    const QVariantList &params() const { return params_; }

    // Reads the rows; the first visible row becomes current. When the read fails right after a close,
    // the dataset is put back as it was before the close (query, rows, filter, current row), so the
    // screen keeps the rows it showed.
    void open();
    void close(); // drops the rows and any pending change
    // The same query again; pending changes are dropped. The rows are read first: a failed read
    // changes nothing.
    void refresh();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // Local order, applied after reading and on every re-read: ascending by each field in turn.
    void setOrder(const QStringList &fields);
    // Row filter; stays until replaced or cleared. Rows it rejects are not visible.
    void setFilter(Filter keep);
    void clearFilter();
    bool filtered() const { return static_cast<bool>(filter_); }

    // Visible rows and the current row.
    int recordCount() const { return static_cast<int>(visible_.size()); }
    bool isEmpty() const { return visible_.isEmpty(); }
    int currentIndex() const { return current_; } // -1 when there is no row
    void first();
    void last();
    void next(); // past the last row sets eof
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void moveTo(int visibleIndex);
    // Makes the first visible row whose field equals value current; false (and no move) when none does.
    bool locate(const QString &field, const QVariant &value);

    // Fields of the current row (the edit buffer while editing); NULL is an invalid QVariant.
    QStringList fieldNames() const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    int fieldIndex(const QString &field) const;
    ValueKind fieldKind(const QString &field) const;
    QVariant value(const QString &field) const;
    QString text(const QString &field) const; // NULL reads as empty text
    bool isNull(const QString &field) const { return isNullValue(value(field)); }
    // A value of any visible row, without moving.
    QVariant valueAt(int visibleIndex, const QString &field) const;

    // Editing. setValue starts editing when the dataset is browsing; the value is converted to the
    // field's kind (an error for text that is no number, date or time).
    void edit();
    void setValue(const QString &field, const QVariant &value);
    bool isModified() const;
    void post();
    void cancel();
    // Appends a new row in insert state at the end of the visible rows; refused silently (false, nothing
    // changes) while inserts are refused.
    bool append();
    // Deletes the current row from the database; the following row becomes current (the one before
    // when it was the last).
    void remove();
    // Drops a pending change of the current row and reads the row again from the server by its key, so
    // it shows what is stored now (after another workstation changed it). A row no longer stored leaves
    // the dataset as remove() leaves it; a new row not yet stored is simply dropped.
    void rereadCurrentRow();

    // What the dataset holds in memory, to go back to when a unit of writes was rolled back on the
    // server (the rows, the current row and a pending edit). Cheap: the rows are shared until changed.
    struct Checkpoint {
        QVector<Row> rows;
        QVector<int> visible;
        int current = -1;
        State state = State::Inactive;
        Row buffer;
        QVector<bool> changed;
    };
    Checkpoint checkpoint() const;
    void rollbackTo(const Checkpoint &checkpoint);

    // The insert refusal of the shared bed and booking datasets.
    void setInsertRefused(bool refused) { insertRefused_ = refused; }
    bool insertRefused() const { return insertRefused_; }
    // Empty text written to a field is stored as NULL.
    void setEmptyTextAsNull(bool on) { emptyTextAsNull_ = on; }

signals:
    void afterScroll(); // the current row changed (also after open)
    // Rows are about to be re-read, reordered or refiltered; and have been.
    void aboutToReset();
    void rowsReset();
    void rowChanged(int visibleIndex); // one row's values changed (edited, posted or cancelled)
    void aboutToInsertRow(int visibleIndex);
    void rowInserted(int visibleIndex);
    void aboutToRemoveRow(int visibleIndex);
    void rowRemoved(int visibleIndex);
    void stateChanged();

private:
    void requireOpen() const;
    void requireWritable() const;
    void checkBrowseMode(); // posts a modified row before moving; cancels an untouched insert
    void sortRows();
    void rebuildVisible();
    void setCurrent(int index, bool force = false);
    QVariant converted(int column, const QVariant &value) const;
    void postEdit();
    void postInsert();
    void load(QueryResult &&result);
    void dropCurrentRow(); // from memory only; the following row becomes current

    // What close() dropped, until the next open.
    struct Closed {
        QString sql;
        QVariantList params;
        Filter filter;
        QVector<Column> columns;
        QHash<QString, int> columnByName;
        QVector<Row> rows;
        QVector<int> visible;
        int current = -1;
        bool eof = true;
        bool bof = true;
    };
    std::optional<Closed> closed_;

    Connection &connection_;
    QString name_;
    QString table_;
    QString keyField_;
    QString sql_;
    QVariantList params_;
    QStringList order_;
    Filter filter_;

    QVector<Column> columns_;
    QHash<QString, int> columnByName_; // lower-case name to column
    QVector<Row> rows_;                // all rows read, in local order
    QVector<int> visible_;             // indices into rows_ that pass the filter
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    State state_ = State::Inactive;
    Row buffer_;            // the row being edited or inserted
    QVector<bool> changed_; // per column: set by setValue since edit/append
    bool insertRefused_ = false;
    bool emptyTextAsNull_ = false;
};

// Lifts a dataset's insert refusal for as long as it lives, restoring the previous setting.
class InsertPermit {
public:
    explicit InsertPermit(Dataset &dataset) : dataset_(dataset), previous_(dataset.insertRefused()) {
        dataset_.setInsertRefused(false);
    }
    ~InsertPermit() { dataset_.setInsertRefused(previous_); }
    InsertPermit(const InsertPermit &) = delete;
    InsertPermit &operator=(const InsertPermit &) = delete;

private:
    Dataset &dataset_;
    bool previous_;
};
