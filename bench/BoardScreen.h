#pragma once

#include "BoardModel.h"
#include "LimitBoard.h"

#include <QDate>
#include <QString>
#include <QTableView>

class DataModule;

// The planning board's month as a planner gets it: the figures read and shown in a real grid (offscreen), summed
// so that they compare with a plain program's.
class BoardScreen
{
public:
    BoardScreen();

    // Reads and paints the board for every inspector; throws DataError.
    BoardTotals show(DataModule& data, QDate from, QDate to, QDate today);
    int rowCount() const { return m_model.rowCount(); }

private:
    BoardModel m_model;
    QTableView m_view;
};

// The days of the month of today.
struct BoardMonth
{
    QDate from;
    QDate to;
    static BoardMonth of(QDate today);
};

// Rows, done, late and booked thousandths, for a mismatch's message.
QString totalsText(const BoardTotals& totals);
