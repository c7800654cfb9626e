#pragma once

#include "DataError.h"

#include <QDialog>

// The error report: a plain sentence saying what happened and what the planner can do, with the technical detail
// (alias, path, statement, engine text) under a "詳細資料" expander for support staff. Work the planner stopped is
// reported as information rather than as an error.
class ErrorReport : public QDialog
{
    Q_OBJECT

public:
    enum class Severity
    {
        Error,
        Information,
    };

    ErrorReport(QWidget* parent, const QString& sentences, const QString& detail, Severity severity = Severity::Error);

    // What the report says of an error: the sentence for its cause, then what it meant for the command; the
    // fallback when neither says anything.
    static QString sentencesFor(const DataError& error, const QString& fallback = {});
    // The technical detail: what failed, in our words, then the engine's own words after a label.
    static QString detailOf(const DataError& error);
};
