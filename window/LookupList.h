#pragma once

#include <QComboBox>

class LookupSource;

// A selector listing the identifiers of a table. It starts empty, offers no empty entry, and keeps the value the
// user picked when its table is reopened. Delete or Backspace empties it again, so that the selection can go back
// to "all".
class LookupList : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupList(QWidget* parent = nullptr);

    void bind(LookupSource& source);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restorePick();

    QString m_picked;
};
