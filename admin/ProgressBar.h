#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

// A one-line progress bar on a terminal: drawn over itself at most ten times a second, and wiped when the work
// ends. On anything but a terminal it draws nothing, so that logs and pipes get no control characters.
// Nothing here fails: a bar that cannot be drawn is simply not seen.
class ProgressBar
{
public:
    // total: the amount of work when done, such as the bytes of a file; unit: what is counted alongside ("rows").
    ProgressBar(std::FILE* stream, qint64 total, QString unit);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(qint64 done, qint64 counted);

    // The line drawn for an amount of work done: a bar of the given width, the percentage and the note.
    static QString line(qint64 done, qint64 total, const QString& note, int width);

private:
    std::FILE* m_stream;
    qint64 m_total;
    QString m_unit;
    bool m_shown;
    bool m_drawn = false;
    QElapsedTimer m_sinceDrawn;
};
