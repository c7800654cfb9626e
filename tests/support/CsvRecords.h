#pragma once

#include "Csv.h"

#include <QFile>
#include <QList>
#include <QStringList>

// Every record of a UTF-8 CSV file as the project's reader gives it, the header first; nothing when the file cannot
// be read.
inline QList<QStringList> csvRecordsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Csv::Reader reader(file, Csv::Encoding::Utf8);
    QList<QStringList> records;
    while (const auto row = reader.next())
        records << row->fields;
    return records;
}
