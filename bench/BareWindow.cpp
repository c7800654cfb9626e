// References for the planner's start-up, each printing "shown" once its window is on screen: a bare Qt window, and
// (--texts) a window showing only the planner's texts in its two faces, a label, a button, a line edit and a grid's
// titles: what any window with those texts costs before it appears.

#include "Fonts.h"
#include "ShownSignal.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <optional>
#include <thread>

namespace {
void addTexts(QWidget& window)
{
    window.setFont(Fonts::sans());
    auto* label = new QLabel(QStringLiteral("人員帳號：設備代號：項目代號：檢查日期：To"), &window);
    label->setFont(Fonts::kai());
    label->setGeometry(8, 16, 400, 13);
    auto* button = new QPushButton(QStringLiteral("預排 儲存 日程查詢"), &window);
    button->setFont(Fonts::kai());
    button->setGeometry(24, 72, 160, 33);
    auto* edit = new QLineEdit(&window);
    edit->setFont(Fonts::kai());
    edit->setGeometry(80, 40, 121, 21);
    auto* model = new QStandardItemModel(0, 4, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("人員帳號"), QStringLiteral("設備代號"),
                                      QStringLiteral("檢查項目"), QStringLiteral("檢查日期")});
    auto* grid = new QTableView(&window);
    grid->setModel(model);
    grid->setGeometry(8, 112, 305, 353);
}
} // namespace

int main(int argc, char** argv)
{
    const bool texts = argc > 1 && QByteArrayView(argv[1]) == "--texts";
    // As the planner does, the font configuration is read while the application connects to the display.
    std::optional<std::jthread> fontConfiguration;
    if (texts)
        fontConfiguration.emplace(&Fonts::readConfiguration);
    QApplication app(argc, argv);
    fontConfiguration.reset();
    if (texts) {
        std::jthread fontDatabase(&Fonts::readDatabase);
        QAccessible::isActive();
        fontDatabase.join();
        Fonts::nameStandIns();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("reference"));
    window.resize(636, 483);
    if (texts)
        addTexts(window);
    ShownSignal shown(window.windowTitle());
    window.winId();
    window.windowHandle()->installEventFilter(&shown);
    window.show();
    return QApplication::exec();
}
