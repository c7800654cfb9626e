#pragma once

#include <QString>

// The file name proposed for a printout or an export, made from its title so that every common file system takes
// it: the characters that Windows, macOS or Linux reserve (/ \ : * ? " < > |) and control characters become "-",
// and the name does not end in a dot or a space. The extension is the caller's.
QString outputFileName(const QString& title);
