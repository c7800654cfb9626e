// A bare Qt window program: the reference for the planner's start-up. Prints "shown" once its window is on screen,
// then ends.

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {
class ShownSignal : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            std::printf("shown\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(636, 483);
    ShownSignal shown;
    window.winId();
    window.windowHandle()->installEventFilter(&shown);
    window.show();
    return QApplication::exec();
}
