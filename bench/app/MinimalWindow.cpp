// The start-up benchmark's baseline: the least a Qt Widgets program does to put one window on
// the screen. Usage: bench_minimal_window [CAPTION]   (default "Baseline")
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("Baseline"));
    window.resize(579, 433);
    window.show();
    return QApplication::exec();
}
