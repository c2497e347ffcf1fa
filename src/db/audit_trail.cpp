// The trail of the ward's writes, its texts and its one row per action.
#include "db/audit_trail.h"

#include "db/connection.h"
#include "db/dataset.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// Records what users change in the ward's data, one row per action with its field changes packed
// into a single text. The change lists come from a dataset's open edit, its current row or two row
// snapshots, and each value goes through trailText() so that comparison and storage use the same
// form. encodeChanges() packs a list for the row and decodeChanges() unpacks it. detect() has to
// run first, since record() and TrailUnit go by the flag it sets. writeWithTrail() ties a dataset
// write and its trail row together.
const QString AuditTrail::tableName = QStringLiteral("czjl");

namespace {

struct ActionText {
    TrailAction action;
    const char *code;
    const char16_t *name;
};

// The code is what the trail row stores, while the name is looked up from it for display. Changing
// a code leaves rows already written under the old one without a name, so they show the bare code.
// Both lookups search by value, so the order of the entries does not matter.
constexpr ActionText actionTexts[] = {
    {TrailAction::BookingAdded, "booking-added", u"添加预约"},
    {TrailAction::BookingSaved, "booking-saved", u"保存预约"},
    {TrailAction::BookingDeleted, "booking-deleted", u"删除预约"},
    {TrailAction::AdmissionFromBooking, "admission-booking", u"预约入院"},
    {TrailAction::AdmissionOfNewPatient, "admission-new", u"新患者入院"},
    {TrailAction::AdmissionOfReturningPatient, "admission-returning", u"既往患者入院"},
    {TrailAction::Move, "move", u"换床"},
    {TrailAction::EditorSaved, "editor-saved", u"床位编辑保存"},
    {TrailAction::BedCleared, "bed-cleared", u"清空占床"},
    {TrailAction::Discharge, "discharge", u"出院"},
    {TrailAction::CancelledAdmission, "admission-cancelled", u"取消入院"},
    {TrailAction::RecordSaved, "record-saved", u"保存病历"},
    {TrailAction::PhotoStored, "photo-stored", u"保存照片"},
    {TrailAction::MessageSent, "message-sent", u"发送留言"},
};

// Keeps tabs and line breaks inside a value from being taken for the separators encodeChanges()
// puts between parts and lines. The backslash is doubled as well, so that a typed backslash
// followed by "t" stays distinct from an escaped tab.
QString escaped(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escaped() in one pass from left to right, consuming each backslash together with the
// character after it. Separate replacements could misread a doubled backslash followed by "t" as a
// tab. A lone backslash at the very end is kept, and before any other character the backslash is
// dropped.
QString unescaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == QLatin1Char('t')   ? QChar(u'\t')
               : next == QLatin1Char('n') ? QChar(u'\n')
               : next == QLatin1Char('r') ? QChar(u'\r')
                                          : next;
    }
    return out;
}

} // namespace

QString trailActionCode(TrailAction action) {
    for (const ActionText &text : actionTexts)
        if (text.action == action)
            return QString::fromLatin1(text.code);
    return {};
}

// An unknown code is returned as it is, so a trail row with a code missing from the table still
// shows something.
QString trailActionName(const QString &code) {
    for (const ActionText &text : actionTexts)
        if (code == QLatin1String(text.code))
            return QString::fromUtf16(text.name);
    return code;
}

// Null and empty text both give an empty string, so a change from one to the other does not count
// as a change. Date-times are cut to whole seconds, and binary values appear as their size, which
// keeps their bytes out of the trail.
QString trailText(const QVariant &value) {
    if (isNullValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 字节)").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

// Has to be called while the edit is still open: outside the Edit and Insert states, or without a
// current row, the list is empty.
QList<FieldChange> pendingChanges(const Dataset &dataset, const QStringList &skip) {
    QList<FieldChange> changes;
    const Dataset::Checkpoint now = dataset.checkpoint();
    if (now.current < 0 || (now.state != Dataset::State::Edit && now.state != Dataset::State::Insert))
        return changes;
    const QStringList fields = dataset.fieldNames();
    const bool inserting = now.state == Dataset::State::Insert;
    // visible maps the current position to an index into rows. The pointer leads into the local
    // checkpoint, so it stays valid to the end of the function; a row being inserted has no
    // earlier values, and its "before" texts are empty.
    const Dataset::Row *loaded = inserting ? nullptr : &now.rows[now.visible[now.current]];
    for (int column = 0; column < fields.size() && column < now.changed.size(); ++column) {
        if (!now.changed[column] || skip.contains(fields[column], Qt::CaseInsensitive))
            continue;
        const QString before = loaded ? trailText((*loaded)[column]) : QString();
        const QString after = trailText(now.buffer[column]);
        // A field can be marked as changed and still hold the same text, for example after being
        // set to its old value; such a field is left out.
        if (before != after)
            changes.append({fields[column], before, after});
    }
    return changes;
}

namespace {

// The current row's non-empty fields, each as the value before (a row removed) or after (a row added).
QList<FieldChange> wholeRow(const Dataset &dataset, const QStringList &skip, bool asAdded) {
    QList<FieldChange> changes;
    if (dataset.currentIndex() < 0)
        return changes;
    for (const QString &field : dataset.fieldNames()) {
        if (skip.contains(field, Qt::CaseInsensitive))
            continue;
        const QString value = trailText(dataset.value(field));
        if (!value.isEmpty())
            changes.append(asAdded ? FieldChange{field, QString(), value}
                                   : FieldChange{field, value, QString()});
    }
    return changes;
}

} // namespace

// Reads the dataset's current row, so it has to be called before the row is deleted.
QList<FieldChange> removedRow(const Dataset &dataset, const QStringList &skip) {
    return wholeRow(dataset, skip, false);
}

QList<FieldChange> addedRow(const Dataset &dataset, const QStringList &skip) {
    return wholeRow(dataset, skip, true);
}

// Values are matched to field names by position, so both snapshots must use the dataset's column
// order. Columns beyond the shortest of the three lists are ignored.
QList<FieldChange> rowChanges(const Dataset &dataset, const QVector<QVariant> &before,
                              const QVector<QVariant> &after, const QStringList &skip) {
    QList<FieldChange> changes;
    const QStringList fields = dataset.fieldNames();
    for (int column = 0; column < fields.size() && column < before.size() && column < after.size();
         ++column) {
        if (skip.contains(fields[column], Qt::CaseInsensitive))
            continue;
        const QString was = trailText(before[column]);
        const QString now = trailText(after[column]);
        if (was != now)
            changes.append({fields[column], was, now});
    }
    return changes;
}

// Works on its own copy of the list. With the prefix "a", a field "b" becomes "a.b".
QList<FieldChange> prefixed(const QString &prefix, QList<FieldChange> changes) {
    for (FieldChange &change : changes)
        change.field = prefix + QLatin1Char('.') + change.field;
    return changes;
}

// A change of field "cw" from "3" to "5" becomes cw, tab, 3, tab, 5. An empty value still keeps
// its tab, so the parts stay in their places.
QString encodeChanges(const QList<FieldChange> &changes) {
    QStringList lines;
    for (const FieldChange &change : changes)
        lines << escaped(change.field) + QLatin1Char('\t') + escaped(change.before) + QLatin1Char('\t') +
                     escaped(change.after);
    return lines.join(QLatin1Char('\n'));
}

QList<FieldChange> decodeChanges(const QString &text) {
    QList<FieldChange> changes;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QList<QStringView> parts = line.split(QLatin1Char('\t'));
        // value() gives an empty view for a part that is missing, so a short line yields empty
        // texts instead of an out-of-range access.
        changes.append({unescaped(parts.value(0)), unescaped(parts.value(1)), unescaped(parts.value(2))});
    }
    return changes;
}

// Looks only in the connection's current database. The answer is kept, so a table created later
// goes unnoticed until this runs again.
void AuditTrail::detect(Connection &jb) {
    available_ = !jb.query(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                          "DATABASE() AND table_name = ?"),
                           {tableName})
                      .rows.isEmpty();
}

void AuditTrail::record(Connection &jb, const TrailEntry &entry) const {
    if (!available_)
        return;
    // The table name is spelled out here as well as in tableName, so the two must change together.
    // NOW() takes the time from the database server, which gives rows from different workstations
    // one clock.
    jb.execute(QStringLiteral("INSERT INTO czjl (sj, yhdm, yhxm, gzz, ksmpy, dz, cw, byxm, byid, bg) "
                              "VALUES (NOW(), ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {workstation_.userCode, workstation_.userName, workstation_.address, workstation_.deptCode,
                trailActionCode(entry.action), entry.beds, entry.patientName, entry.patientId,
                encodeChanges(entry.changes)});
}

// Opens a transaction only when the trail exists and none is running yet. Inside a caller's
// transaction the unit joins it and leaves the commit to the caller.
TrailUnit::TrailUnit(const AuditTrail &trail, Connection &jb) : trail_(trail), jb_(jb) {
    if (trail_.available() && !jb_.inTransaction())
        transaction_.emplace(jb_);
}

void TrailUnit::commit(const TrailEntry &entry) {
    // The trail row goes in before the commit, so it becomes final together with the write; if
    // record() throws, the commit is not reached.
    trail_.record(jb_, entry);
    if (transaction_)
        transaction_->commit();
}

// The entry must be complete on entry, with its changes collected beforehand, because the write
// may end the edit that pendingChanges() reads. An empty write function means a plain post().
void writeWithTrail(Dataset &dataset, const AuditTrail &trail, const TrailEntry &entry,
                    const std::function<void()> &write) {
    const Dataset::Checkpoint before = dataset.checkpoint();
    try {
        // Built before the write so that the write falls inside the transaction, and within the
        // try block so that it is destroyed before the handler below runs.
        TrailUnit unit(trail, dataset.connection());
        if (write)
            write();
        else
            dataset.post();
        unit.commit(entry);
    } catch (...) {
        // A failure of the write, the trail row or the commit puts the dataset back to its state
        // before the call, and the caller still gets the exception.
        dataset.rollbackTo(before);
        throw;
    }
}
