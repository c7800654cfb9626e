#pragma once

#include <QStringList>

// A statement with named parameters (":XMBM", ":_check") rewritten for positional binding.
struct StatementParameters
{
    QString positionalSql; // each parameter replaced by "?"
    QStringList names;     // one entry per placeholder, in order of appearance, without the colon

    // Finds the parameters outside quoted text and comments; "::" (a cast) is not a parameter.
    static StatementParameters parse(const QString& sql);
};
