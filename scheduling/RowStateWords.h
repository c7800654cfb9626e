#pragma once

#include "RecordedResults.h"

#include <QString>

// The words for whether a daily row was done, one set for everything that puts the row's colour into words (the
// window's export and printout, the admin tool's export): in the planner's language when a translation for it is
// installed, in English otherwise.
namespace RowStateWords {

// The title of the state column.
QString title();
// The state in words: done, planned, or nothing for a row without equipment.
QString of(DailyRowState state);

// Whether a column title names the state column in any language we ship, or as exports of earlier versions named it,
// so that an export made under another locale still imports.
bool isTitle(const QString& text);

} // namespace RowStateWords
