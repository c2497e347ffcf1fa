// The data module: the two connections (xytx, jb) and every dataset that more than one window uses.
// Windows never own datasets; they give a shared one a new query and open it again.
#pragma once

#include "db/audit_trail.h"
#include "db/connection.h"
#include "db/connection_settings.h"
#include "db/dataset.h"

#include <QObject>
#include <QString>
#include <functional>

// Runs one statement that returns no rows on a connection.
class StatementExecutor {
public:
    explicit StatementExecutor(Connection &connection) : connection_(connection) {}
    quint64 execute(const QString &sql, const QVariantList &params = {}) {
        return connection_.execute(sql, params);
    }

private:
    Connection &connection_;
};

// The columns of yhm the programs read: every one but the password mm, which only the server compares
// (Login::confirm), so no workstation holds the users' passwords.
QString userColumns();

class Tdata1 : public QObject {
    Q_OBJECT

public:
    // use.ini and the account file tovan.cnf are looked for in folders (SettingsFolders), or in the
    // standard folders of an executable in programFolder.
    explicit Tdata1(SettingsFolders folders, QObject *parent = nullptr);
    explicit Tdata1(const QString &programFolder, QObject *parent = nullptr);

    // Reads use.ini, connects both databases and opens yhm, cdw, hlbgbz and czdm. Stops at the first
    // failure without a message; the start-up reports it at its first database step.
    void DSServerModuleCreate();
    bool created() const { return created_; }
    // Why creation stopped, in words for the ward's IT person (see failureReason).
    const QString &creationError() const { return creationError_; }
    // The reason a connection or a start-up step failed: no server at the address, the account file
    // missing or broken, access denied, the port not a number; other errors keep their own text.
    QString failureReason(const std::exception &error) const;

    QString programFolder() const { return folders_.program; }
    const SettingsFolders &settingsFolders() const { return folders_; }
    // The account file the programs log in with: the first tovan.cnf in the folders' order.
    QString accountFile() const;
    // Where and as whom to connect; throws WardError when the port is not a number or the account file
    // cannot be used (checkAccountFile).
    ConnectionOptions optionsFor(const QString &database) const;

    // Photo preview of the returning-patient search. The search dialog says where previews go; while
    // attached, every change of the current row of grzl (and the attaching itself) hands over the row's
    // photo bytes, or hasPhoto false when gzz_2 is NULL.
    using PhotoPreview = std::function<void(const QByteArray &jpeg, bool hasPhoto)>;
    void setPhotoPreviewTarget(PhotoPreview target) { photoPreview_ = std::move(target); }
    void attachPhotoPreview();
    void detachPhotoPreview() { previewAttached_ = false; }
    bool photoPreviewAttached() const { return previewAttached_; }

    ConnectionSettings settings;
    Connection xytx;
    Connection jb;

    Dataset yhm{xytx, QStringLiteral("yhm"), QStringLiteral("yhm"), QStringLiteral("id")};
    Dataset cdw{xytx, QStringLiteral("cdw"), QStringLiteral("dw"), QStringLiteral("id")};
    Dataset uitime{xytx, QStringLiteral("uitime")};
    Dataset sj{jb, QStringLiteral("sj"), QStringLiteral("sj"), QStringLiteral("id")};
    Dataset hlbgbz{jb, QStringLiteral("hlbgbz"), QStringLiteral("hlbz"), QStringLiteral("id")};
    Dataset czdm{jb, QStringLiteral("czdm"), QStringLiteral("zdm"), QStringLiteral("id")};
    Dataset tovan{jb, QStringLiteral("tovan"), QStringLiteral("rydj"), QStringLiteral("id")};
    Dataset Cd22{jb, QStringLiteral("Cd22"), QStringLiteral("cwbh"), QStringLiteral("id")};
    Dataset Ctemp{jb, QStringLiteral("Ctemp"), QStringLiteral("cwbh"), QStringLiteral("id")};
    Dataset ccrygl{jb, QStringLiteral("ccrygl"), QStringLiteral("crygl"), QStringLiteral("id")};
    Dataset grzl{jb, QStringLiteral("grzl"), QStringLiteral("grzl"), QStringLiteral("byid")};
    Dataset djly{jb, QStringLiteral("djly"), QStringLiteral("djly"), QStringLiteral("id")};

    StatementExecutor scsql{jb};

    // The trail of this workstation's writes (found on the server or not at creation).
    AuditTrail trail;

private:
    void grzlAfterScroll();

    SettingsFolders folders_;
    bool created_ = false;
    QString creationError_;
    PhotoPreview photoPreview_;
    bool previewAttached_ = false;
};
