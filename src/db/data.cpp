// The data module's creation: settings, connections and the datasets opened at start.
#include "db/data.h"

#include "common/error_guard.h"

#include <QDir>

Tdata1::Tdata1(QString programFolder, QObject *parent)
    : QObject(parent), programFolder_(std::move(programFolder)) {
    yhm.setQuery(QStringLiteral("SELECT * FROM yhm ORDER  BY  id"));
    cdw.setQuery(QStringLiteral("SELECT * FROM dw "));
    uitime.setQuery(QStringLiteral("select now() as svTime;"));
    sj.setQuery(QStringLiteral("SELECT * FROM sj"));
    hlbgbz.setQuery(QStringLiteral("SELECT * FROM hlbz"));
    czdm.setQuery(QStringLiteral("SELECT * FROM zdm"));
    tovan.setQuery(QStringLiteral("SELECT * FROM rydj "));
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
    Cd22.setInsertRefused(true);
    Ctemp.setInsertRefused(true);
    Cd22.setEmptyTextAsNull(true);

    connect(&grzl, &Dataset::afterScroll, this, &Tdata1::grzlAfterScroll);
}

QString Tdata1::accountFile() const {
    return QDir(programFolder_).filePath(QStringLiteral("tovan.cnf"));
}

ConnectionOptions Tdata1::optionsFor(const QString &database) const {
    ConnectionOptions options;
    options.host = settings.host;
    options.port = settings.portNumber();
    options.database = database;
    options.optionFile = accountFile();
    return options;
}

void Tdata1::DSServerModuleCreate() {
    created_ = false;
    creationError_.clear();
    settings = ConnectionSettings::read(programFolder_);
    try {
        xytx.close();
        xytx.open(optionsFor(QStringLiteral("xytx")));
        jb.close();
        jb.open(optionsFor(QStringLiteral("jb")));
        yhm.close();
        yhm.setQuery(QStringLiteral("SELECT * FROM yhm ORDER  BY  id"));
        yhm.open();
        cdw.open();
        hlbgbz.open();
        czdm.open();
        created_ = true;
    } catch (const std::exception &error) {
        creationError_ = exceptionText(error);
    }
}

void Tdata1::attachPhotoPreview() {
    previewAttached_ = true;
    grzlAfterScroll();
}

void Tdata1::grzlAfterScroll() {
    if (!previewAttached_ || !photoPreview_ || !grzl.isOpen() || grzl.currentIndex() < 0 ||
        !grzl.hasField(QStringLiteral("gzz_2")))
        return;
    const QVariant photo = grzl.value(QStringLiteral("gzz_2"));
    if (isNullValue(photo))
        photoPreview_(QByteArray(), false);
    else
        photoPreview_(photo.toByteArray(), true);
}
