#pragma once

#include <QStringList>

// A file of SQL statements separated by semicolons, split so that each runs on its own.
namespace SqlScript {

// Splits at semicolons outside quotes and comments; drops comments and empty statements.
QStringList split(const QString& script);

// Reads and splits a script shipped as a resource or file. Throws DataError when it cannot be read.
QStringList fromResource(const QString& path);

} // namespace SqlScript
