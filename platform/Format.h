#pragma once
// printf-style formatting of the suite's message texts, which keep their %d / %s markers so
// they read as the texts users see: Format("Illegal request %d in AccessInstance", {5}).

#include <QString>
#include <QVariant>
#include <initializer_list>

// Supports %d %i %u %x %X %s %f %g %e %c and %%, with optional '-' and '0' flags, width and
// precision. A marker without a matching argument is left in the text as written.
QString Format(const QString &format, std::initializer_list<QVariant> args);
