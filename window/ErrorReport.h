#pragma once

#include "DataError.h"

#include <QDialog>

// The error report: a plain sentence saying what happened and what the planner can do, with the technical detail
// (alias, path, statement, engine text) under a "詳細資料" expander for support staff.
class ErrorReport : public QDialog
{
    Q_OBJECT

public:
    ErrorReport(QWidget* parent, const QString& sentences, const QString& detail);

    // What the report says of an error: the sentence for its cause, then what it meant for the command; the
    // fallback when neither says anything.
    static QString sentencesFor(const DataError& error, const QString& fallback = {});
};
