#pragma once

#include "DataSource.h"
#include "DateText.h"

#include <QAbstractItemModel>
#include <QStringList>

// The daily view's columns as the window shows them.
inline const QList<DataSource::Column> kDailyColumns{
    {"Daily_MEMBER", "人員帳號"}, {"Daily_EQMT", "設備代號"}, {"Daily_ITEM", "檢查項目"}, {"Daily_DATE", "檢查日期"}};

// Every row of a model as "a|b|c|d", in its order.
inline QStringList modelRows(QAbstractItemModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < model.columnCount(); ++column)
            values << model.index(row, column).data().toString();
        rows << values.join(u'|');
    }
    return rows;
}

inline QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

// The date text of a day counted from 2011/01/01.
inline QString dateOfDay(int day)
{
    return DateText::format(QDate(2011, 1, 1).addDays(day));
}
