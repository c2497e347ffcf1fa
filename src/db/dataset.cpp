// Dataset over one query: rows in memory, local order and filter, editing written back by key.
#include "db/dataset.h"

#include "common/date_formats.h"
#include "common/errors.h"

#include <algorithm>

namespace {

QString quoted(const QString &identifier) {
    return QLatin1Char('`') + identifier + QLatin1Char('`');
}

template <typename T> int threeWay(const T &x, const T &y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Order of values for the local sort: NULL first, then by kind.
int compareValues(const QVariant &a, const QVariant &b) {
    const bool aNull = isNullValue(a);
    const bool bNull = isNullValue(b);
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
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

bool sameValue(const QVariant &a, const QVariant &b) {
    const bool aNull = isNullValue(a);
    const bool bNull = isNullValue(b);
    if (aNull || bNull)
        return aNull == bNull;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return compareValues(a, b) == 0;
}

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

QVariant Dataset::RowView::value(const QString &field) const {
    const int column = dataset_.fieldIndex(field);
    return column < 0 ? QVariant() : row_.value(column);
}

QString Dataset::RowView::text(const QString &field) const {
    return valueText(value(field));
}

Dataset::Dataset(Connection &connection, QString name, QString table, QString keyField, QObject *parent)
    : QObject(parent), connection_(connection), name_(std::move(name)), table_(std::move(table)),
      keyField_(std::move(keyField)) {}

void Dataset::setQuery(const QString &sql, const QVariantList &params) {
    sql_ = sql;
    params_ = params;
}

void Dataset::open() {
    if (isOpen())
        return;
    QueryResult result = connection_.query(sql_, params_);
    emit aboutToReset();
    columns_ = std::move(result.columns);
    columnByName_.clear();
    for (int i = 0; i < columns_.size(); ++i)
        columnByName_.insert(columns_[i].name.toLower(), i);
    rows_ = std::move(result.rows);
    state_ = State::Browse;
    buffer_.clear();
    changed_.clear();
    sortRows();
    rebuildVisible();
    current_ = visible_.isEmpty() ? -1 : 0;
    eof_ = bof_ = visible_.isEmpty();
    emit rowsReset();
    emit stateChanged();
    emit afterScroll();
}

void Dataset::close() {
    if (!isOpen())
        return;
    emit aboutToReset();
    state_ = State::Inactive;
    rows_.clear();
    visible_.clear();
    buffer_.clear();
    changed_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    emit rowsReset();
    emit stateChanged();
}

void Dataset::refresh() {
    close();
    open();
}

void Dataset::setOrder(const QStringList &fields) {
    order_ = fields;
    if (!isOpen())
        return;
    checkBrowseMode();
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
    std::stable_sort(rows_.begin(), rows_.end(), [&columns](const Row &a, const Row &b) {
        for (int column : columns) {
            const int c = compareValues(a[column], b[column]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

void Dataset::setFilter(Filter keep) {
    if (!isOpen()) {
        filter_ = std::move(keep);
        return;
    }
    checkBrowseMode();
    emit aboutToReset();
    filter_ = std::move(keep);
    rebuildVisible();
    setCurrent(visible_.isEmpty() ? -1 : 0, true);
    emit rowsReset();
}

void Dataset::clearFilter() {
    setFilter({});
}

void Dataset::rebuildVisible() {
    visible_.clear();
    visible_.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        if (!filter_ || filter_(RowView(*this, rows_[i])))
            visible_.append(i);
    if (current_ >= visible_.size())
        current_ = visible_.isEmpty() ? -1 : static_cast<int>(visible_.size()) - 1;
    if (current_ < 0 && !visible_.isEmpty())
        current_ = 0;
}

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

void Dataset::requireWritable() const {
    requireOpen();
    if (table_.isEmpty() || keyField_.isEmpty())
        throw WardError(QStringLiteral("数据集 %1 是只读的").arg(name_));
    if (fieldIndex(keyField_) < 0)
        throw WardError(QStringLiteral("数据集 %1 的查询没有键字段 %2，不能保存").arg(name_, keyField_));
}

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
    eof_ = bof_ = visible_.isEmpty();
    bof_ = true;
    setCurrent(visible_.isEmpty() ? -1 : 0);
}

void Dataset::last() {
    requireOpen();
    checkBrowseMode();
    eof_ = true;
    bof_ = visible_.isEmpty();
    setCurrent(static_cast<int>(visible_.size()) - 1);
}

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
    const QVariant wanted = converted(column, value);
    for (int i = 0; i < visible_.size(); ++i) {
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

QVariant Dataset::valueAt(int visibleIndex, const QString &field) const {
    const int column = fieldIndex(field);
    if (column < 0 || visibleIndex < 0 || visibleIndex >= visible_.size())
        return {};
    if (visibleIndex == current_ && (state_ == State::Edit || state_ == State::Insert))
        return buffer_[column];
    return rows_[visible_[visibleIndex]][column];
}

QVariant Dataset::converted(int column, const QVariant &value) const {
    if (isNullValue(value))
        return {};
    const ValueKind kind = columns_[column].kind;
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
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
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (current_ < 0) {
        append(); // editing an empty dataset starts a new row, subject to the insert refusal
        return;
    }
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
    QVariant stored = converted(column, value);
    if (emptyTextAsNull_ && stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
        stored = QVariant();
    if (state_ == State::Browse)
        edit();
    if (state_ != State::Edit && state_ != State::Insert)
        return; // the insert that editing an empty dataset started was refused
    buffer_[column] = stored;
    changed_[column] = true;
    emit rowChanged(current_);
}

bool Dataset::isModified() const {
    if (state_ != State::Edit && state_ != State::Insert)
        return false;
    return std::any_of(changed_.begin(), changed_.end(), [](bool c) { return c; });
}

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
        if (!changed_[column] || sameValue(buffer_[column], original[column]))
            continue;
        const QString name = quoted(columns_[column].name);
        assignments.append(name + QStringLiteral(" = ?"));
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
        QVariantList params = newValues;
        params.append(original[keyColumn]);
        params.append(oldValues);
        if (connection_.execute(sql, params) == 0)
            throw RowConflictError(
                QStringLiteral("这条记录已被其他工作站修改或删除，本次修改没有保存。\r\r请刷新后重新操作"));
    }
    rows_[visible_[current_]] = buffer_;
    buffer_.clear();
    changed_.clear();
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
}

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
        state_ = State::Browse;
        buffer_.clear();
        changed_.clear();
        emit rowChanged(current_);
        emit stateChanged();
    } else if (state_ == State::Insert) {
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
        setCurrent(visible_.isEmpty() ? -1 : std::min(removed, static_cast<int>(visible_.size()) - 1), true);
    }
}

bool Dataset::append() {
    requireOpen();
    if (insertRefused_)
        return false;
    checkBrowseMode();
    emit aboutToInsertRow(static_cast<int>(visible_.size()));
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
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (current_ < 0)
        throw WardError(QStringLiteral("没有可以删除的记录"));
    requireWritable();
    if (state_ == State::Edit)
        cancel();
    const int keyColumn = fieldIndex(keyField_);
    const int rowIndex = visible_[current_];
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(table_), quoted(columns_[keyColumn].name));
    if (connection_.execute(sql, {rows_[rowIndex][keyColumn]}) == 0)
        throw RowConflictError(QStringLiteral("这条记录已被其他工作站删除。\r\r请刷新后重新操作"));
    const int removed = current_;
    emit aboutToRemoveRow(removed);
    rows_.removeAt(rowIndex);
    visible_.removeAt(removed);
    for (int &index : visible_)
        if (index > rowIndex)
            --index;
    emit rowRemoved(removed);
    const int next = visible_.isEmpty() ? -1 : std::min(removed, static_cast<int>(visible_.size()) - 1);
    eof_ = bof_ = visible_.isEmpty();
    setCurrent(next, true);
}

Dataset::Checkpoint Dataset::checkpoint() const {
    return {rows_, visible_, current_, state_, buffer_, changed_};
}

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
