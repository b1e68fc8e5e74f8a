/*
 * Defines an exception base that keeps a user-facing QString together with a UTF-8 copy for
 * what(), and a macro that stamps out named subclasses of it.
 */
#pragma once
// Failures are exceptions carrying a fixed, user-facing text. The application object reports
// one that reaches the event loop in a message box (see Application.h).

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString message)
        : FMessage(std::move(message))
        , FUtf8(FMessage.toUtf8())
    { }
    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    // Encoded once in the constructor, so what() can return a pointer that stays valid for as long
    // as the exception lives.
    QByteArray FUtf8;
};

// Each generated class adds only a distinct type to catch; using Base::Base lets it be constructed
// from a message, the same way as its base.
#define CORVANE_DECLARE_EXCEPTION(Name, Base)                                                                \
    class Name : public Base                                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

CORVANE_DECLARE_EXCEPTION(EComponentError, Exception)
CORVANE_DECLARE_EXCEPTION(EListError, Exception)
CORVANE_DECLARE_EXCEPTION(EConvertError, Exception)
CORVANE_DECLARE_EXCEPTION(EInvalidOperation, Exception)
CORVANE_DECLARE_EXCEPTION(EReadError, Exception)
CORVANE_DECLARE_EXCEPTION(EWriteError, Exception)
CORVANE_DECLARE_EXCEPTION(EFileError, Exception)
