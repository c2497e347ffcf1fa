// Dataset over one query: rows in memory, local order and filter, editing written back by key.
#include "db/dataset.h"

#include "common/date_formats.h"
#include "common/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Backticks let a table or column name that is also an SQL keyword stand in the statements built
// below. Only names go through here; values are bound as parameters.
QString quoted(const QString &identifier) {
    return QLatin1Char('`') + identifier + QLatin1Char('`');
}

// Needs only operator<. Two values of which neither is less count as equal, so a NaN equals every
// number; that is no consistent order, which is why sortedRowOrder looks out for NaN.
template <typename T> int threeWay(const T &x, const T &y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Order of values for the local sort: NULL first, then by kind.
int compareValues(const QVariant &a, const QVariant &b) {
    const bool aNull = isNullValue(a);
    const bool bNull = isNullValue(b);
    // With one NULL the order is settled here: NULL against 5 gives -1, 5 against NULL gives 1,
    // and two NULLs give 0.
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    // The type of a alone picks the comparison and b is converted to it. For values of different
    // types, swapping the arguments may therefore apply another rule, so callers that need a
    // strict order must not mix types.
    switch (a.typeId()) {
    case QMetaType::QString:
        return a.toString().compare(b.toString());
    case QMetaType::Bool:
        return int(a.toBool()) - int(b.toBool());
    case QMetaType::LongLong:
        return threeWay(a.toLongLong(), b.toLongLong());
    case QMetaType::Double:
        return threeWay(a.toDouble(), b.toDouble());
    case QMetaType::QDate:
        return threeWay(a.toDate(), b.toDate());
    case QMetaType::QDateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case QMetaType::QTime:
        return threeWay(a.toTime(), b.toTime());
    case QMetaType::QByteArray:
        return a.toByteArray().compare(b.toByteArray());
    default:
        return a.toString().compare(b.toString());
    }
}

// The local sort takes a key from every value once and sorts on keys that hold what most comparisons
// need, so that the sort seldom reads the rows. Each order column is compared in one way, chosen from
// the one type of its values, that gives what compareValues gives for that type.
enum class KeyMode {
    Number,    // bool, qlonglong, QDate (julian day), QTime (milliseconds, -1 when invalid)
    Real,      // double
    Text,      // QString
    Bytes,     // QByteArray
    WallClock, // QDateTime by date and time of day as it reads; checked afterwards, see sortedRowOrder
    DateTime,  // QDateTime compared as itself
    Generic,   // values of more than one type or of another type: compareValues on the QVariants
};

// Which union member holds a value follows from the column's type, so a key may be read only in
// the mode chosen for its column. The pointer leads into the row's own QVariant: the rows must not
// be moved or changed while keys exist, and sortRows moves them only after sortedRowOrder has
// returned.
struct SortKey {
    union {
        qint64 number = 0; // Number; WallClock: milliseconds from 1970-01-01 of the date and time as read
        double real;
        quint64 prefix; // Text: the first four UTF-16 code units, the first in the top bits
    };
    const void *value = nullptr; // the QVariant's data (Generic: the QVariant); nullptr for NULL
    qsizetype size = 0;          // Text: the number of code units
};

// Valid only for a key made from a QString that is not NULL; the cast checks nothing.
const QString &textOf(const SortKey &key) {
    return *static_cast<const QString *>(key.value);
}

// Two texts whose prefixes differ order as their prefixes do: past the end of the shorter text its
// prefix holds 0, below any unit the longer text has there (a 0 unit leaves the prefixes equal, and
// equal prefixes send the comparison to the texts).
quint64 textPrefix(const QString &text) {
    quint64 prefix = 0;
    // The units go to shifts 48, 32, 16 and 0. "AB" gives 0x0041004200000000 and "ABC" gives
    // 0x0041004200430000, so the shorter text sorts first by a plain number comparison.
    const qsizetype units = std::min<qsizetype>(text.size(), 4);
    for (qsizetype i = 0; i < units; ++i)
        prefix |= static_cast<quint64>(text.at(i).unicode()) << (48 - 16 * i);
    return prefix;
}

// Invalid first, as QDateTime orders them; values beyond any calendar in use are clamped (the check
// after the sort sees whether that mattered).
qint64 wallClockMsecs(const QDateTime &dateTime) {
    constexpr qint64 julianDayOf1970 = 2440588;
    constexpr qint64 msecsPerDay = 86400000;
    // One day is held back so that adding the time of day to the largest day count still fits into
    // qint64. The lower limit likewise stays above the minimum that marks an invalid date-time.
    constexpr qint64 dayLimit = std::numeric_limits<qint64>::max() / msecsPerDay - 1;
    if (!dateTime.isValid())
        return std::numeric_limits<qint64>::min();
    const qint64 days = std::clamp(dateTime.date().toJulianDay() - julianDayOf1970, -dayLimit, dayLimit);
    // For example, 1970-01-02 00:00:01 is day 1, which gives 86400000 + 1000 = 86401000.
    return days * msecsPerDay + dateTime.time().msecsSinceStartOfDay();
}

// The value must not be NULL and type must be its own typeId(): the data is cast, not converted,
// so another type would read foreign memory.
SortKey keyOf(const QVariant &value, int type) {
    SortKey key;
    // Set for every type, because a nullptr here is what marks a NULL in compareKeys.
    key.value = value.constData();
    switch (type) {
    case QMetaType::Bool:
        key.number = *static_cast<const bool *>(key.value) ? 1 : 0;
        break;
    case QMetaType::LongLong:
        key.number = *static_cast<const qlonglong *>(key.value);
        break;
    case QMetaType::QDate: // an invalid date has the lowest julian day
        key.number = static_cast<const QDate *>(key.value)->toJulianDay();
        break;
    case QMetaType::QTime: {
        const QTime &time = *static_cast<const QTime *>(key.value);
        key.number = time.isValid() ? time.msecsSinceStartOfDay() : -1; // QTime puts invalid first
        break;
    }
    case QMetaType::Double:
        key.real = *static_cast<const double *>(key.value);
        break;
    case QMetaType::QString:
        key.prefix = textPrefix(textOf(key));
        key.size = textOf(key).size();
        break;
    case QMetaType::QDateTime:
        key.number = wallClockMsecs(*static_cast<const QDateTime *>(key.value));
        break;
    default: // QByteArray is compared through key.value
        break;
    }
    return key;
}

// Expects the one type shared by the column's non-NULL values. WallClock is provisional:
// sortedRowOrder turns it into DateTime when its conditions for the quicker order do not hold. For
// a column of nothing but NULL any mode would do, as compareKeys returns before it reads a number.
KeyMode keyModeFor(int type) {
    switch (type) {
    case QMetaType::UnknownType: // no value but NULL
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return KeyMode::Number;
    case QMetaType::Double:
        return KeyMode::Real;
    case QMetaType::QString:
        return KeyMode::Text;
    case QMetaType::QByteArray:
        return KeyMode::Bytes;
    case QMetaType::QDateTime:
        return KeyMode::WallClock;
    default:
        return KeyMode::Generic;
    }
}

int compareKeys(KeyMode mode, const SortKey &a, const SortKey &b) {
    // Must come before the NULL test: in this mode value points to the QVariant itself, also for a
    // NULL, and compareValues sorts out the NULLs.
    if (mode == KeyMode::Generic)
        return compareValues(*static_cast<const QVariant *>(a.value),
                             *static_cast<const QVariant *>(b.value));
    // At least one pointer is nullptr here, so equal pointers mean two NULLs; otherwise the NULL
    // goes first.
    if (!a.value || !b.value)
        return a.value == b.value ? 0 : (a.value ? 1 : -1);
    switch (mode) {
    case KeyMode::Number:
    case KeyMode::WallClock:
        return threeWay(a.number, b.number);
    case KeyMode::Real:
        return threeWay(a.real, b.real);
    case KeyMode::Text:
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        // With equal prefixes, texts this short can differ only in trailing 0 units, so the length
        // decides. Longer ones, such as "Ward 1" and "Ward 2" with the common prefix "Ward", need
        // the full comparison below.
        if (a.size <= 4 && b.size <= 4) // the prefixes hold both texts
            return threeWay(a.size, b.size);
        return textOf(a).compare(textOf(b));
    case KeyMode::Bytes:
        return static_cast<const QByteArray *>(a.value)->compare(*static_cast<const QByteArray *>(b.value));
    case KeyMode::DateTime:
        return threeWay(*static_cast<const QDateTime *>(a.value), *static_cast<const QDateTime *>(b.value));
    case KeyMode::Generic:
        break;
    }
    return 0;
}

// Indices of rows in ascending order by the columns in turn, equal rows in their present order: the
// order that std::stable_sort of the rows with compareValues gives.
std::vector<int> sortedRowOrder(const QVector<Dataset::Row> &rows, const QVector<int> &columns) {
    const auto rowCount = static_cast<std::size_t>(rows.size());
    const auto columnCount = static_cast<std::size_t>(columns.size());
    // One pass over the rows: each row's keys side by side, and the type each column's values share.
    std::vector<SortKey> keys(rowCount * columnCount);
    // UnknownType also means that no non-NULL value has been seen yet; the first one found sets
    // the column's type.
    std::vector<int> types(columnCount, QMetaType::UnknownType);
    std::vector<bool> mixed(columnCount, false);
    bool notANumber = false;
    constexpr std::size_t prefetchDistance = 8;
    for (std::size_t row = 0; row < rowCount; ++row) {
        // The rows lie all over the heap; asking for later rows' values early hides the wait for them.
        if (row + prefetchDistance < rowCount) {
            // Only a hint to the processor that changes no result; the bounds check above keeps
            // the row index valid near the end.
            const QVariant *ahead = rows[static_cast<qsizetype>(row + prefetchDistance)].constData();
            for (int column : columns)
                __builtin_prefetch(ahead + column);
        }
        const Dataset::Row &values = rows[static_cast<qsizetype>(row)];
        for (std::size_t c = 0; c < columnCount; ++c) {
            const QVariant &value = values[columns[static_cast<qsizetype>(c)]];
            // A NULL leaves its key as constructed, with value nullptr, and has no say in the
            // type: a column of NULLs and dates is still a date column.
            if (isNullValue(value))
                continue;
            const int type = value.typeId();
            if (types[c] == QMetaType::UnknownType)
                types[c] = type;
            else if (type != types[c])
                mixed[c] = true;
            // Keys lie row by row: with three order columns, the key of row 2 for column 1 is at 2
            // * 3 + 1 = 7.
            SortKey &key = keys[row * columnCount + c];
            key = keyOf(value, type);
            // The type is tested first so that key.real is read only when it is the union member
            // that keyOf has set.
            notANumber = notANumber || (type == QMetaType::Double && std::isnan(key.real));
        }
    }
    std::vector<KeyMode> modes(columnCount);
    for (std::size_t c = 0; c < columnCount; ++c) {
        // In a mixed column the keys made above point to data of various types, so all of them,
        // those of NULLs included, are pointed at the QVariants for compareValues.
        modes[c] = mixed[c] ? KeyMode::Generic : keyModeFor(types[c]);
        if (modes[c] == KeyMode::Generic)
            for (std::size_t row = 0; row < rowCount; ++row)
                keys[row * columnCount + c].value =
                    &rows[static_cast<qsizetype>(row)][columns[static_cast<qsizetype>(c)]];
    }

    // QDateTime compares two date-times of the same kind (local time, UTC, a fixed offset) and the same
    // daylight time by how they read, and others by their UTC times; the two differ only around a
    // change of the UTC offset. So date-times
    // are sorted by how they read, and then each neighbouring pair is compared as QDateTime compares
    // them. When every pair is in order, equal pairs in their present order, this is the one order
    // the stable sort with compareValues gives, provided that comparison is a strict weak order: the
    // other columns must be, so neither NaN nor values of mixed types may take part. When a pair is
    // out of order, the rows are sorted again comparing the QDateTimes themselves.
    const bool byWallClock = !notANumber &&
                             std::find(modes.begin(), modes.end(), KeyMode::Generic) == modes.end() &&
                             std::find(modes.begin(), modes.end(), KeyMode::WallClock) != modes.end();
    // Without the quicker order, date-times are compared as QDateTime from the first sort on, and
    // the check at the end is skipped.
    if (!byWallClock)
        std::replace(modes.begin(), modes.end(), KeyMode::WallClock, KeyMode::DateTime);

    // The first column that differs decides. The lambda holds modes by reference, so replacing a
    // mode later changes how it compares without building it anew.
    auto compareRows = [&](int a, int b) {
        const SortKey *aKeys = &keys[static_cast<std::size_t>(a) * columnCount];
        const SortKey *bKeys = &keys[static_cast<std::size_t>(b) * columnCount];
        for (std::size_t c = 0; c < columnCount; ++c) {
            const int result = compareKeys(modes[c], aKeys[c], bKeys[c]);
            if (result != 0)
                return result;
        }
        return 0;
    };
    std::vector<int> order(rowCount);
    // The indices start again from 0, 1, 2 on every run: a stable sort leaves equal rows in the
    // order it finds them, so a second run on the result of the first would keep that order
    // instead of the rows' own.
    auto sortOrder = [&] {
        for (std::size_t row = 0; row < rowCount; ++row)
            order[row] = static_cast<int>(row);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareRows(a, b) < 0; });
    };
    sortOrder();
    if (!byWallClock)
        return order;
    // From here on compareRows compares the QDateTimes themselves, both for the check and for a
    // second sort.
    std::replace(modes.begin(), modes.end(), KeyMode::WallClock, KeyMode::DateTime);
    for (std::size_t i = 1; i < rowCount; ++i) {
        const int result = compareRows(order[i - 1], order[i]);
        // The second condition catches rows that read differently but are equal as QDateTime: if
        // rows 5 and 2 stand in that order with result 0, row 2 belongs first. One such pair is
        // enough to sort everything again, and that result is final.
        if (result > 0 || (result == 0 && order[i - 1] > order[i])) {
            sortOrder();
            break;
        }
    }
    return order;
}

// Two NULLs are the same, while NULL and an empty string are not. locate uses this to find a row
// and postEdit to leave out fields that were set back to their loaded value.
bool sameValue(const QVariant &a, const QVariant &b) {
    const bool aNull = isNullValue(a);
    const bool bNull = isNullValue(b);
    if (aNull || bNull)
        return aNull == bNull;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return compareValues(a, b) == 0;
}

// NULL and an empty string both give an empty text, so the text alone cannot tell them apart.
// "True" and "False" are accepted again by converted, which ignores their case.
QString valueText(const QVariant &value) {
    if (isNullValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateformats::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return dateformats::formatDateTime(value.toDateTime());
    case QMetaType::QTime:
        return dateformats::formatTime(value.toTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QDateTime wholeSeconds(QDateTime dt) {
    // The server keeps whole seconds; the copy in memory must equal what it stores.
    dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    return dt;
}

} // namespace

// An unknown field gives an invalid QVariant instead of the exception Dataset::value throws. The
// value comes from the stored row, not from an edit buffer, so a filter does not see unposted
// changes.
QVariant Dataset::RowView::value(const QString &field) const {
    const int column = dataset_.fieldIndex(field);
    return column < 0 ? QVariant() : row_.value(column);
}

QString Dataset::RowView::text(const QString &field) const {
    return valueText(value(field));
}

// The connection is held by reference and must outlive the dataset. An empty table or key field
// makes the dataset read-only, see requireWritable.
Dataset::Dataset(Connection &connection, QString name, QString table, QString keyField, QObject *parent)
    : QObject(parent), connection_(connection), name_(std::move(name)), table_(std::move(table)),
      keyField_(std::move(keyField)) {}

// Rows already loaded stay as they are until the next refresh, or close and open. close() saves
// the query it finds, so a new one should be set after closing: then a failed open brings back the
// old rows together with the query that belongs to them.
void Dataset::setQuery(const QString &sql, const QVariantList &params) {
    sql_ = sql;
    params_ = params;
}

// Does nothing while open, so a new query takes effect only after close(). When the query fails,
// the rows, filter and cursor that close() put aside come back and the exception still reaches the
// caller.
void Dataset::open() {
    if (isOpen())
        return;
    QueryResult result;
    try {
        // Runs before any member is touched, so a failure leaves only the saved state to deal
        // with.
        result = connection_.query(sql_, params_);
    } catch (...) {
        // Nothing is saved when the dataset was never open or the saved state has been used up; it
        // then simply stays closed.
        if (closed_) {
            emit aboutToReset();
            sql_ = std::move(closed_->sql);
            params_ = std::move(closed_->params);
            filter_ = std::move(closed_->filter);
            columns_ = std::move(closed_->columns);
            columnByName_ = std::move(closed_->columnByName);
            rows_ = std::move(closed_->rows);
            visible_ = std::move(closed_->visible);
            current_ = closed_->current;
            eof_ = closed_->eof;
            bof_ = closed_->bof;
            closed_.reset();
            // Restored before the signals go out, since a slot may read values at once and must
            // find a consistent dataset.
            state_ = State::Browse;
            emit rowsReset();
            emit stateChanged();
            emit afterScroll();
        }
        throw;
    }
    // After a successful query the previous rows are no longer needed, and dropping them frees
    // their memory.
    closed_.reset();
    load(std::move(result));
}

// Takes over the result and puts the cursor on the first visible row. The column map must be
// filled before sorting and filtering, as both look fields up by name.
void Dataset::load(QueryResult &&result) {
    emit aboutToReset();
    columns_ = std::move(result.columns);
    columnByName_.clear();
    // Keys are lower case and fieldIndex lowers its argument too; together they make field names
    // case-insensitive.
    for (int i = 0; i < columns_.size(); ++i)
        columnByName_.insert(columns_[i].name.toLower(), i);
    rows_ = std::move(result.rows);
    state_ = State::Browse;
    buffer_.clear();
    changed_.clear();
    // Sorting has to come before rebuildVisible, because visible_ holds positions in rows_ that a
    // later sort would make wrong.
    sortRows();
    rebuildVisible();
    current_ = visible_.isEmpty() ? -1 : 0;
    eof_ = bof_ = visible_.isEmpty();
    emit rowsReset();
    emit stateChanged();
    emit afterScroll();
}

// Puts the state aside for a failed open() to restore. A pending edit is discarded, not posted.
void Dataset::close() {
    if (!isOpen())
        return;
    emit aboutToReset();
    state_ = State::Inactive;
    // std::exchange moves the rows out and leaves the members empty without copying them. The
    // columns are copied, so fieldIndex and fieldNames still answer for a closed dataset.
    closed_ = Closed{sql_,
                     params_,
                     filter_,
                     columns_,
                     columnByName_,
                     std::exchange(rows_, {}),
                     std::exchange(visible_, {}),
                     current_,
                     eof_,
                     bof_};
    buffer_.clear();
    changed_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    emit rowsReset();
    emit stateChanged();
}

// Order and filter stay in force, while the cursor returns to the first row and an unposted edit
// is lost.
void Dataset::refresh() {
    if (!isOpen()) {
        open();
        return;
    }
    // The query runs while the old rows are still in place: if it throws, the dataset is
    // unchanged.
    QueryResult result = connection_.query(sql_, params_);
    close();
    // The new result is already at hand, so what close() has just put aside is not needed for a
    // restore.
    closed_.reset();
    load(std::move(result));
}

void Dataset::setOrder(const QStringList &fields) {
    order_ = fields;
    if (!isOpen())
        return;
    // The edit buffer belongs to the row at the cursor, so a pending edit must end before the rows
    // change places.
    checkBrowseMode();
    // Positions change with the sort, so the current row is remembered by its contents. Among rows
    // equal in every field the first one found becomes current. An empty copy means there was no
    // current row.
    const Row keep = current_ >= 0 ? rows_[visible_[current_]] : Row();
    emit aboutToReset();
    sortRows();
    rebuildVisible();
    if (!keep.isEmpty()) {
        for (int i = 0; i < visible_.size(); ++i)
            if (rows_[visible_[i]] == keep) {
                current_ = i;
                break;
            }
    }
    emit rowsReset();
}

// Without an order the rows stay as the server sent them. Positions in visible_ are wrong after a
// sort, so each caller must run rebuildVisible next.
void Dataset::sortRows() {
    if (order_.isEmpty())
        return;
    QVector<int> columns;
    for (const QString &field : order_) {
        const int column = fieldIndex(field);
        if (column < 0)
            throw WardError(QStringLiteral("数据集 %1 没有字段 %2").arg(name_, field));
        columns.append(column);
    }
    // Every index occurs exactly once, so each row can be moved rather than copied: the order 2,
    // 0, 1 puts the old row 2 first.
    const std::vector<int> sorted = sortedRowOrder(rows_, columns);
    QVector<Row> reordered;
    reordered.reserve(rows_.size());
    for (int index : sorted)
        reordered.append(std::move(rows_[index]));
    rows_ = std::move(reordered);
}

// On a closed dataset the filter is only stored and applies to the next load.
void Dataset::setFilter(Filter keep) {
    if (!isOpen()) {
        filter_ = std::move(keep);
        return;
    }
    checkBrowseMode();
    emit aboutToReset();
    filter_ = std::move(keep);
    rebuildVisible();
    // Forced, because index 0 may now stand for another row even when the number has not changed.
    setCurrent(visible_.isEmpty() ? -1 : 0, true);
    emit rowsReset();
}

// An empty function means no filter; rebuildVisible then keeps every row.
void Dataset::clearFilter() {
    setFilter({});
}

// Sends no signals, so callers announce the change themselves. It tests the stored rows.
void Dataset::rebuildVisible() {
    visible_.clear();
    visible_.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        if (!filter_ || filter_(RowView(*this, rows_[i])))
            visible_.append(i);
    // Keeps the cursor inside the shorter list: position 7 with three visible rows becomes 2, and
    // with none becomes -1.
    if (current_ >= visible_.size())
        current_ = visible_.isEmpty() ? -1 : static_cast<int>(visible_.size()) - 1;
    if (current_ < 0 && !visible_.isEmpty())
        current_ = 0;
}

// eof_ and bof_ are the caller's business and should be set before the call, since slots of
// afterScroll may look at them. force is for cases where the same index now stands for another
// row.
void Dataset::setCurrent(int index, bool force) {
    const bool moved = index != current_;
    current_ = index;
    if (moved || force)
        emit afterScroll();
}

void Dataset::requireOpen() const {
    if (!isOpen())
        throw WardError(QStringLiteral("数据集 %1 没有打开").arg(name_));
}

// The key must be among the queried columns, as updates and deletions find the row by the key
// value that was loaded.
void Dataset::requireWritable() const {
    requireOpen();
    if (table_.isEmpty() || keyField_.isEmpty())
        throw WardError(QStringLiteral("数据集 %1 是只读的").arg(name_));
    if (fieldIndex(keyField_) < 0)
        throw WardError(QStringLiteral("数据集 %1 的查询没有键字段 %2，不能保存").arg(name_, keyField_));
}

// Leaving a row saves it: a changed row is posted and an untouched one cancelled, which removes a
// new blank row from the list. Posting can throw; callers then stop before the cursor moves, and
// the edit remains open.
void Dataset::checkBrowseMode() {
    if (state_ == State::Edit || state_ == State::Insert) {
        if (isModified())
            post();
        else
            cancel();
    }
}

void Dataset::first() {
    requireOpen();
    checkBrowseMode();
    // eof_ is true here only for an empty dataset, while bof_ is then set in any case.
    eof_ = bof_ = visible_.isEmpty();
    bof_ = true;
    setCurrent(visible_.isEmpty() ? -1 : 0);
}

void Dataset::last() {
    requireOpen();
    checkBrowseMode();
    eof_ = true;
    bof_ = visible_.isEmpty();
    // With no visible rows this gives -1, the value for no current row.
    setCurrent(static_cast<int>(visible_.size()) - 1);
}

// On the last row the cursor stays and only eof_ changes: with three rows, two calls after first()
// reach index 2 and the third sets eof_. A loop that runs until eof_ thus sees every row once.
void Dataset::next() {
    requireOpen();
    checkBrowseMode();
    bof_ = false;
    if (current_ + 1 < visible_.size()) {
        eof_ = false;
        setCurrent(current_ + 1);
    } else {
        eof_ = true;
    }
}

// Mirror image of next(): on the first row the cursor stays and bof_ becomes true.
void Dataset::prior() {
    requireOpen();
    checkBrowseMode();
    eof_ = false;
    if (current_ > 0) {
        bof_ = false;
        setCurrent(current_ - 1);
    } else {
        bof_ = true;
    }
}

void Dataset::moveTo(int visibleIndex) {
    requireOpen();
    // A position out of range is ignored before a pending edit would be posted.
    if (visibleIndex < 0 || visibleIndex >= visible_.size())
        return;
    checkBrowseMode();
    eof_ = bof_ = false;
    setCurrent(visibleIndex);
}

bool Dataset::locate(const QString &field, const QVariant &value) {
    requireOpen();
    const int column = fieldIndex(field);
    if (column < 0)
        throw WardError(QStringLiteral("数据集 %1 没有字段 %2").arg(name_, field));
    // Converted once to the column's kind, so the text "12" finds the integer 12; text that does
    // not fit the kind throws.
    const QVariant wanted = converted(column, value);
    for (int i = 0; i < visible_.size(); ++i) {
        // Compares the stored rows and ends a pending edit only after a match, so a search without
        // result leaves cursor and edit as they were.
        if (sameValue(rows_[visible_[i]][column], wanted)) {
            checkBrowseMode();
            eof_ = bof_ = false;
            setCurrent(i);
            return true;
        }
    }
    return false;
}

QStringList Dataset::fieldNames() const {
    QStringList names;
    for (const Column &column : columns_)
        names.append(column.name);
    return names;
}

int Dataset::fieldIndex(const QString &field) const {
    return columnByName_.value(field.toLower(), -1);
}

ValueKind Dataset::fieldKind(const QString &field) const {
    const int column = fieldIndex(field);
    return column < 0 ? ValueKind::Text : columns_[column].kind;
}

// While editing, the buffer is read, so unposted values show. An unknown field throws even when
// there is no row, whereas a known field without a current row gives NULL.
QVariant Dataset::value(const QString &field) const {
    const int column = fieldIndex(field);
    if (column < 0)
        throw WardError(QStringLiteral("数据集 %1 没有字段 %2").arg(name_, field));
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_[column];
    if (current_ < 0)
        return {};
    return rows_[visible_[current_]][column];
}

QString Dataset::text(const QString &field) const {
    return valueText(value(field));
}

// Unlike value(), gives NULL for an unknown field or a position out of range. The row being edited
// shows its buffer, the others their stored values.
QVariant Dataset::valueAt(int visibleIndex, const QString &field) const {
    const int column = fieldIndex(field);
    if (column < 0 || visibleIndex < 0 || visibleIndex >= visible_.size())
        return {};
    if (visibleIndex == current_ && (state_ == State::Edit || state_ == State::Insert))
        return buffer_[column];
    return rows_[visible_[visibleIndex]][column];
}

// Brings a value to the type the column holds in memory, so that later comparisons and bound
// parameters see one type per column. Blank text becomes NULL for numbers, logical values, dates
// and times, while a text column keeps it as it is, spaces included.
QVariant Dataset::converted(int column, const QVariant &value) const {
    if (isNullValue(value))
        return {};
    const ValueKind kind = columns_[column].kind;
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    // Builds the exception without throwing it; each case below does the throw.
    auto invalid = [&](const QString &what) {
        return WardError(QStringLiteral("'%1'不是有效的%2").arg(value.toString(), what));
    };
    switch (kind) {
    case ValueKind::Text:
        if (isText)
            return value;
        return valueText(value);
    case ValueKind::Integer: {
        if (value.typeId() == QMetaType::Bool)
            return qlonglong(value.toBool() ? 1 : 0);
        if (isText && text.isEmpty())
            return {};
        bool ok = false;
        const qlonglong n = isText ? text.toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok)
            throw invalid(QStringLiteral("整数"));
        return n;
    }
    case ValueKind::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Text must be true, false, 1 or 0, whereas a value that is neither bool nor text counts
        // as true when its number is not 0.
        if (isText) {
            if (text.isEmpty())
                return {};
            if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("1"))
                return true;
            if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 ||
                text == QStringLiteral("0"))
                return false;
            throw invalid(QStringLiteral("逻辑值"));
        }
        return value.toLongLong() != 0;
    }
    case ValueKind::Real: {
        if (isText && text.isEmpty())
            return {};
        bool ok = false;
        const double d = isText ? text.toDouble(&ok) : value.toDouble(&ok);
        if (!ok)
            throw invalid(QStringLiteral("数值"));
        return d;
    }
    case ValueKind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value;
        // The time of day is dropped.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (isText && text.isEmpty())
            return {};
        const QDate date = dateformats::parseDate(text);
        if (!date.isValid())
            throw invalid(QStringLiteral("日期"));
        return date;
    }
    case ValueKind::DateTime: {
        // Fractions are cut, not rounded: 10:15:30.750 becomes 10:15:30. A plain date becomes
        // midnight of that day.
        if (value.typeId() == QMetaType::QDateTime)
            return wholeSeconds(value.toDateTime());
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (isText && text.isEmpty())
            return {};
        const QDateTime dt = dateformats::parseDateTime(text);
        if (!dt.isValid())
            throw invalid(QStringLiteral("日期时间"));
        return dt;
    }
    case ValueKind::Time: {
        if (value.typeId() == QMetaType::QTime) {
            const QTime t = value.toTime();
            return QTime(t.hour(), t.minute(), t.second());
        }
        if (isText && text.isEmpty())
            return {};
        const QTime time = dateformats::parseTime(text);
        if (!time.isValid())
            throw invalid(QStringLiteral("时间"));
        return time;
    }
    case ValueKind::Blob:
        return value.toByteArray();
    }
    return value;
}

void Dataset::edit() {
    requireOpen();
    // A second call must not fill the buffer again, or the changes made so far would be lost.
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (current_ < 0) {
        append(); // editing an empty dataset starts a new row, subject to the insert refusal
        return;
    }
    // Edits go to this copy. The stored row keeps the loaded values, which postEdit needs for its
    // conflict check and cancel for going back.
    buffer_ = rows_[visible_[current_]];
    changed_.fill(false, columns_.size());
    state_ = State::Edit;
    emit stateChanged();
}

void Dataset::setValue(const QString &field, const QVariant &value) {
    requireOpen();
    const int column = fieldIndex(field);
    if (column < 0)
        throw WardError(QStringLiteral("数据集 %1 没有字段 %2").arg(name_, field));
    // Converted before edit() is called, so an invalid value throws without opening an edit.
    QVariant stored = converted(column, value);
    // Tested after conversion, when only a text column can still hold a string.
    if (emptyTextAsNull_ && stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
        stored = QVariant();
    if (state_ == State::Browse)
        edit();
    if (state_ != State::Edit && state_ != State::Insert)
        return; // the insert that editing an empty dataset started was refused
    buffer_[column] = stored;
    // Marked even if the value equals the old one; postEdit sorts that out later.
    changed_[column] = true;
    emit rowChanged(current_);
}

// Tells whether setValue has been called since the edit began, not whether any value differs.
bool Dataset::isModified() const {
    if (state_ != State::Edit && state_ != State::Insert)
        return false;
    return std::any_of(changed_.begin(), changed_.end(), [](bool c) { return c; });
}

// Does nothing in browse mode, so it may be called without checking the state.
void Dataset::post() {
    requireOpen();
    if (state_ == State::Edit)
        postEdit();
    else if (state_ == State::Insert)
        postInsert();
}

void Dataset::postEdit() {
    const Row &original = rows_[visible_[current_]];
    QStringList assignments;
    QStringList checks;
    QVariantList newValues;
    QVariantList oldValues;
    for (int column = 0; column < columns_.size(); ++column) {
        // A field set back to its loaded value is left out. If none remains, no UPDATE is sent and
        // the edit just ends, which works on a read-only dataset too.
        if (!changed_[column] || sameValue(buffer_[column], original[column]))
            continue;
        const QString name = quoted(columns_[column].name);
        assignments.append(name + QStringLiteral(" = ?"));
        // The NULL-safe operator is needed because "= NULL" is never true: a field loaded as NULL
        // would otherwise always look like a conflict.
        checks.append(name + QStringLiteral(" <=> ?"));
        newValues.append(buffer_[column]);
        oldValues.append(original[column]);
    }
    if (!assignments.isEmpty()) {
        requireWritable();
        const int keyColumn = fieldIndex(keyField_);
        // The row is found by its key and written only while the changed fields still hold the values
        // this workstation loaded; otherwise another workstation changed or deleted it meanwhile.
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                                .arg(quoted(table_), assignments.join(QStringLiteral(", ")),
                                     quoted(columns_[keyColumn].name), checks.join(QStringLiteral(" AND ")));
        // The values must follow the order of the marks: with a and b changed, SET a = ?, b = ?
        // WHERE key = ? AND a <=> ? AND b <=> ? takes both new values, the key, then both old
        // values. The key is the loaded one, so the row is found even when the key itself was
        // edited.
        QVariantList params = newValues;
        params.append(original[keyColumn]);
        params.append(oldValues);
        // execute counts matched rows, so 0 means that no row has this key with the old values.
        // After the exception the edit is still open with its buffer intact.
        if (connection_.execute(sql, params) == 0)
            throw RowConflictError(
                QStringLiteral("这条记录已被其他工作站修改或删除，本次修改没有保存。\r\r请刷新后重新操作"));
    }
    // Only now does the stored row change, as the server has accepted the update or there was
    // nothing to write.
    rows_[visible_[current_]] = buffer_;
    buffer_.clear();
    changed_.clear();
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
}

// Names only the fields that were set, leaving the others to the server's defaults.
void Dataset::postInsert() {
    requireWritable();
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (int column = 0; column < columns_.size(); ++column) {
        if (!changed_[column])
            continue;
        names.append(quoted(columns_[column].name));
        marks.append(QStringLiteral("?"));
        params.append(buffer_[column]);
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted(table_), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    connection_.execute(sql, params);
    const int keyColumn = fieldIndex(keyField_);
    // A key that was set explicitly is kept; otherwise the one the server assigned is taken over,
    // because later updates and deletions find the row by it.
    if (!changed_[keyColumn])
        buffer_[keyColumn] = static_cast<qlonglong>(connection_.lastInsertId());
    rows_[visible_[current_]] = buffer_;
    buffer_.clear();
    changed_.clear();
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
}

void Dataset::cancel() {
    if (state_ == State::Edit) {
        // The stored row was never touched, so dropping the buffer restores it. The state changes
        // before the signals so that slots do not read the emptied buffer.
        state_ = State::Browse;
        buffer_.clear();
        changed_.clear();
        emit rowChanged(current_);
        emit stateChanged();
    } else if (state_ == State::Insert) {
        // The new row exists only in memory, so it is taken out of both lists and the server is
        // not involved.
        const int removed = current_;
        const int rowIndex = visible_[removed];
        emit aboutToRemoveRow(removed);
        rows_.removeAt(rowIndex);
        visible_.removeAt(removed);
        for (int &index : visible_)
            if (index > rowIndex)
                --index;
        state_ = State::Browse;
        buffer_.clear();
        changed_.clear();
        emit rowRemoved(removed);
        emit stateChanged();
        // Stays at the same position or, when the last row went, takes the one before: removing
        // position 3 of four rows selects 2.
        setCurrent(visible_.isEmpty() ? -1 : std::min(removed, static_cast<int>(visible_.size()) - 1), true);
    }
}

// Returns false without changing anything when inserts are refused; edit() and setValue rely on
// that for an empty dataset.
bool Dataset::append() {
    requireOpen();
    if (insertRefused_)
        return false;
    checkBrowseMode();
    emit aboutToInsertRow(static_cast<int>(visible_.size()));
    // A row of invalid QVariants, that is NULL in every field. It is added to visible_ directly,
    // so it shows even if the filter would hide it.
    rows_.append(Row(columns_.size()));
    visible_.append(static_cast<int>(rows_.size()) - 1);
    const int index = static_cast<int>(visible_.size()) - 1;
    buffer_ = Row(columns_.size());
    changed_.fill(false, columns_.size());
    state_ = State::Insert;
    eof_ = bof_ = false;
    emit rowInserted(index);
    emit stateChanged();
    setCurrent(index, true);
    return true;
}

void Dataset::remove() {
    requireOpen();
    // A row not yet posted does not exist on the server, so cancelling is the whole removal.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (current_ < 0)
        throw WardError(QStringLiteral("没有可以删除的记录"));
    // Checked before a pending edit is cancelled, so a refusal on a read-only dataset does not
    // cost the user's changes.
    requireWritable();
    if (state_ == State::Edit)
        cancel();
    const int keyColumn = fieldIndex(keyField_);
    const int rowIndex = visible_[current_];
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(table_), quoted(columns_[keyColumn].name));
    // Only the key is compared, so changes made elsewhere do not stop the deletion. When the row
    // is already gone, the exception leaves it in the local list.
    if (connection_.execute(sql, {rows_[rowIndex][keyColumn]}) == 0)
        throw RowConflictError(QStringLiteral("这条记录已被其他工作站删除。\r\r请刷新后重新操作"));
    dropCurrentRow();
}

// Brings one row up to date without loading the whole query again. Unposted changes are dropped,
// and the row keeps its place even if its new values would sort or filter differently.
void Dataset::rereadCurrentRow() {
    requireOpen();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (current_ < 0)
        return;
    requireWritable();
    const int keyColumn = fieldIndex(keyField_);
    const QString sql =
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quoted(table_), quoted(columns_[keyColumn].name));
    const QueryResult stored = connection_.query(sql, {rows_[visible_[current_]][keyColumn]});
    // The row was deleted on the server meanwhile, so it leaves the local list as well.
    if (stored.rows.isEmpty()) {
        dropCurrentRow();
        return;
    }
    // Fields come by name: the dataset's query may name fewer of the table's fields, or others.
    Row &row = rows_[visible_[current_]];
    for (int column = 0; column < columns_.size(); ++column) {
        const int from = stored.columnIndex(columns_[column].name);
        if (from >= 0)
            row[column] = stored.rows[0][from];
    }
    emit rowChanged(current_);
}

// Needs a current row and browse mode. The signals enclose the change: one goes out while the row
// is still there, the other when both lists agree again.
void Dataset::dropCurrentRow() {
    const int rowIndex = visible_[current_];
    const int removed = current_;
    emit aboutToRemoveRow(removed);
    rows_.removeAt(rowIndex);
    visible_.removeAt(removed);
    // visible_ holds positions in rows_, so those behind the removed row move down by one:
    // removing row 3 from 0, 3, 5 leaves 0, 4.
    for (int &index : visible_)
        if (index > rowIndex)
            --index;
    emit rowRemoved(removed);
    const int next = visible_.isEmpty() ? -1 : std::min(removed, static_cast<int>(visible_.size()) - 1);
    eof_ = bof_ = visible_.isEmpty();
    setCurrent(next, true);
}

// Includes an edit in progress but not the query or the columns, so it fits only while the dataset
// still has the same columns. Qt's containers share their data until one side changes, which keeps
// the copy cheap.
Dataset::Checkpoint Dataset::checkpoint() const {
    return {rows_, visible_, current_, state_, buffer_, changed_};
}

// Restores memory only; undoing the writes on the server is up to the transaction. An edit that
// was open at the checkpoint is open again afterwards, with its buffer.
void Dataset::rollbackTo(const Checkpoint &checkpoint) {
    emit aboutToReset();
    rows_ = checkpoint.rows;
    visible_ = checkpoint.visible;
    current_ = checkpoint.current;
    state_ = checkpoint.state;
    buffer_ = checkpoint.buffer;
    changed_ = checkpoint.changed;
    emit rowsReset();
    emit stateChanged();
    emit afterScroll();
}
