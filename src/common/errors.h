// Error types of the ward system. Every failure a user action does not handle itself is one of these
// (or another std::exception) and ends up in the general error message of the action guard.
#pragma once

#include <QString>
#include <stdexcept>

// An error with a user-readable text. The text is kept as QString so Chinese messages survive intact.
class WardError : public std::runtime_error {
public:
    explicit WardError(const QString &message) : std::runtime_error(message.toStdString()), text_(message) {}
    const QString &text() const noexcept { return text_; }

private:
    QString text_;
};

// The database server refused a statement or the connection failed.
class DatabaseError : public WardError {
public:
    DatabaseError(const QString &message, unsigned int code = 0) : WardError(message), code_(code) {}
    unsigned int code() const noexcept { return code_; }

private:
    unsigned int code_;
};

// A row this workstation loaded was changed or deleted by another workstation before it was written back.
class RowConflictError : public WardError {
public:
    using WardError::WardError;
};

// Another workstation held the rows a write needed (a lock wait time-out, a deadlock, or later a
// cluster's certification failure): the server rolled the write back, so the workflows treat it as
// they treat a changed row. code is the server's error number.
class LockConflictError : public RowConflictError {
public:
    LockConflictError(const QString &message, unsigned int code) : RowConflictError(message), code_(code) {}
    unsigned int code() const noexcept { return code_; }

private:
    unsigned int code_;
};
