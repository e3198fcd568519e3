// The yardstick of the editor's start-up: a bare Qt program that shows one
// window and ends once it is idle, the same way crp-editor does with
// CRP_EDITOR_QUIT_WHEN_IDLE=1.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("bare"));
    ventana.resize(780, 600);
    ventana.show();
    QTimer::singleShot(0, &ventana, [] { QApplication::exit(0); });
    return QApplication::exec();
}
