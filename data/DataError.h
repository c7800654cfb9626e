#pragma once

#include <QString>
#include <stdexcept>

// The one error of the data layer: what failed (alias, table, statement or value) and the engine's own text.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString& what, const QString& engineText = {});

    // The text the user sees: what failed, then the engine's reason when there is one.
    QString message() const { return m_message; }

private:
    QString m_message;
};
