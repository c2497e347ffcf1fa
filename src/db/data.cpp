// The data module's creation: settings, connections and the datasets opened at start.
#include "db/data.h"

#include "common/error_guard.h"
#include "common/errors.h"

#include <errmsg.h>
#include <mysqld_error.h>

// The list is spliced between "SELECT " and " FROM yhm" both in the constructor and in
// DSServerModuleCreate, so yhm has the same fields whichever of the two set its query.
QString userColumns() {
    return QStringLiteral("id, xm, xmpy, ksm, ksmpy, ksm_1, ksmpy_1, gzrynb");
}

Tdata1::Tdata1(const QString &programFolder, QObject *parent)
    : Tdata1(SettingsFolders::standard(programFolder), parent) {}

// Nothing here reaches the server: setQuery and setOrder on a closed dataset only store their
// arguments, and both connections stay closed until DSServerModuleCreate.
Tdata1::Tdata1(SettingsFolders folders, QObject *parent) : QObject(parent), folders_(std::move(folders)) {
    yhm.setQuery(QStringLiteral("SELECT ") + userColumns() + QStringLiteral(" FROM yhm ORDER  BY  id"));
    cdw.setQuery(QStringLiteral("SELECT * FROM dw "));
    uitime.setQuery(QStringLiteral("select now() as svTime;"));
    sj.setQuery(QStringLiteral("SELECT * FROM sj"));
    hlbgbz.setQuery(QStringLiteral("SELECT * FROM hlbz"));
    czdm.setQuery(QStringLiteral("SELECT * FROM zdm"));
    tovan.setQuery(QStringLiteral("SELECT * FROM rydj "));
    // Stored now and applied each time rows are loaded: rows with equal sfhmd go by yydj, then
    // djsj, then yysj, and NULL comes first in each.
    tovan.setOrder(
        {QStringLiteral("sfhmd"), QStringLiteral("yydj"), QStringLiteral("djsj"), QStringLiteral("yysj")});
    Cd22.setQuery(QStringLiteral("SELECT * FROM cwbh"));
    Cd22.setOrder({QStringLiteral("mmyid")});
    Ctemp.setQuery(QStringLiteral("SELECT * FROM cwbh"));
    Ctemp.setOrder({QStringLiteral("mmyid")});
    ccrygl.setQuery(QStringLiteral("SELECT * FROM crygl"));
    grzl.setQuery(QStringLiteral("SELECT * FROM grzl"));
    djly.setQuery(QStringLiteral("SELECT * FROM djly"));

    // Bed rows are never created by the program; bookings only by the booking operations.
    tovan.setInsertRefused(true);
    // The refusal also covers Dataset::edit, which on an empty dataset tries to append a row.
    Cd22.setInsertRefused(true);
    Ctemp.setInsertRefused(true);
    // An empty string given to setValue on Cd22 becomes NULL before it enters the edit buffer.
    Cd22.setEmptyTextAsNull(true);

    connect(&grzl, &Dataset::afterScroll, this, &Tdata1::grzlAfterScroll);
}

QString Tdata1::accountFile() const {
    return folders_.found(QStringLiteral("tovan.cnf"));
}

// Throws before any connection is tried when the port or the account file is unusable, so a caller
// that gets options back has had both checked.
ConnectionOptions Tdata1::optionsFor(const QString &database) const {
    ConnectionOptions options;
    options.host = settings.host;
    options.port = settings.portNumber();
    options.database = database;
    options.optionFile = accountFile();
    checkAccountFile(options.optionFile, options.optionGroup);
    return options;
}

QString Tdata1::failureReason(const std::exception &error) const {
    const QString text = exceptionText(error);
    // The pointer form of dynamic_cast gives nullptr for other exception types instead of
    // throwing.
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    if (database == nullptr)
        return text; // use.ini's port, the account file: their texts say it already
    const QString address = settings.host + QLatin1Char(':') + settings.port.trimmed();
    QString reason;
    // Connector codes (CR_) and server codes (ER_) lie in separate number ranges, so one switch
    // can tell them all apart.
    switch (database->code()) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
        reason = QStringLiteral("在 %1 没有数据库服务器（无法连接）").arg(address);
        break;
    case CR_UNKNOWN_HOST:
        reason = QStringLiteral("找不到服务器地址 %1").arg(settings.host);
        break;
    case CR_SERVER_LOST:
    case CR_SERVER_GONE_ERROR:
        reason = QStringLiteral("%1 没有像数据库服务器那样应答").arg(address);
        break;
    case ER_ACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
        reason =
            QStringLiteral("数据库服务器拒绝了账户文件 %1 中的账户（用户名或密码不对）").arg(accountFile());
        break;
    case ER_DBACCESS_DENIED_ERROR:
        reason = QStringLiteral("账户文件 %1 中的账户没有使用数据库的权限").arg(accountFile());
        break;
    case ER_HOST_NOT_PRIVILEGED:
        reason = QStringLiteral("数据库服务器不允许本机登录");
        break;
    default:
        // The whole text is returned here, since without a reason of our own there is nothing to
        // put its last line beside.
        return text;
    }
    // The connector's own words (the last line of the error's text, below its general sentence) stay
    // beside the reason for whoever looks further.
    return reason + QLatin1Char('\r') + text.section(QLatin1Char('\r'), -1);
}

// Can be run again: the flag and the error text are reset and each connection is closed before it
// is opened. The settings are read before the try block because failureReason quotes host and port
// from them.
void Tdata1::DSServerModuleCreate() {
    created_ = false;
    creationError_.clear();
    settings = ConnectionSettings::read(folders_);
    try {
        xytx.close();
        xytx.open(optionsFor(QStringLiteral("xytx")));
        jb.close();
        jb.open(optionsFor(QStringLiteral("jb")));
        // Needs jb to be open already.
        trail.detect(jb);
        // Dataset::open does nothing while the dataset is open, so yhm is closed first; its query
        // is set again because it may have been given another one since construction.
        yhm.close();
        yhm.setQuery(QStringLiteral("SELECT ") + userColumns() + QStringLiteral(" FROM yhm ORDER  BY  id"));
        yhm.open();
        cdw.open();
        hlbgbz.open();
        czdm.open();
        // Reached only when every step above succeeded; a failure leaves created_ false and the
        // later datasets unopened.
        created_ = true;
    } catch (const std::exception &error) {
        creationError_ = failureReason(error);
    }
}

// Attaching moves no cursor, so the handler is called directly to show the row that is already
// current.
void Tdata1::attachPhotoPreview() {
    previewAttached_ = true;
    grzlAfterScroll();
}

// Every guard matters: Dataset::value throws for a field the query does not return, and without a
// current row there is no photo to hand over, so the target is not called.
void Tdata1::grzlAfterScroll() {
    if (!previewAttached_ || !photoPreview_ || !grzl.isOpen() || grzl.currentIndex() < 0 ||
        !grzl.hasField(QStringLiteral("gzz_2")))
        return;
    const QVariant photo = grzl.value(QStringLiteral("gzz_2"));
    // Only NULL counts as no photo; an empty but non-NULL value is handed over with hasPhoto true.
    if (isNullValue(photo))
        photoPreview_(QByteArray(), false);
    else
        photoPreview_(photo.toByteArray(), true);
}
