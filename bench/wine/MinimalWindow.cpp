// The baseline of the start-up benchmark under Wine: one empty Qt window of the program's size,
// built and deployed as the program is.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt window"));
    window.resize(579, 433);
    window.show();
    return QApplication::exec();
}
