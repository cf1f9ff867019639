// A minimal Qt Widgets program that proves the X session and its helpers: one window with a
// line edit and a button, at a place and size given on the command line. It prints on its
// standard output, one line each, what it sees:
//   available X Y W H   the primary screen's work area as Qt reads it (once, when shown)
//   text TEXT           the field's text after each edit
//   return TEXT         Enter in the field
// and ends with exit code 3 when the button is clicked.
// Usage: x_session_probe CAPTION X Y WIDTH HEIGHT [--frameless]
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: x_session_probe CAPTION X Y WIDTH HEIGHT [--frameless]\n");
        return 2;
    }
    const bool frameless = argc > 6 && std::strcmp(argv[6], "--frameless") == 0;

    QWidget window(nullptr, frameless ? Qt::FramelessWindowHint : Qt::Window);
    window.setWindowTitle(QString::fromUtf8(argv[1]));
    window.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                       std::atoi(argv[5]));

    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 24);
    QObject::connect(field, &QLineEdit::textEdited,
                     [](const QString& text) { Say(QStringLiteral("text ") + text); });
    QObject::connect(field, &QLineEdit::returnPressed,
                     [field] { Say(QStringLiteral("return ") + field->text()); });

    auto* button = new QPushButton(QStringLiteral("Kraj"), &window);
    button->setGeometry(10, 50, 100, 30);
    QObject::connect(button, &QPushButton::clicked, [] { QCoreApplication::exit(3); });

    window.show();
    field->setFocus();
    QTimer::singleShot(0, [] {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        Say(QStringLiteral("available %1 %2 %3 %4")
                .arg(area.x())
                .arg(area.y())
                .arg(area.width())
                .arg(area.height()));
    });
    return QApplication::exec();
}
