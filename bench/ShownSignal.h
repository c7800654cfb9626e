#pragma once

#include <QEvent>
#include <QObject>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

// Tells the benchmark that a program's window is on screen: prints "shown" at the first expose of the window of
// that title, then ends the program at once.
class ShownSignal : public QObject
{
public:
    explicit ShownSignal(QString title)
        : m_title(std::move(title))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && event->type() == QEvent::Expose && window->title() == m_title) {
            std::printf("shown\n");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    QString m_title;
};
