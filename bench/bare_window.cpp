// The yardstick of the editor's start-up: a bare Qt program that shows one
// window and ends once it is idle, the same way crp-editor does with
// CRP_EDITOR_QUIT_WHEN_IDLE=1, printing "idle NANOSECONDS" at that moment.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("bare"));
    ventana.resize(780, 600);
    ventana.show();
    QTimer::singleShot(0, &ventana, [] {
        const auto ahora = std::chrono::system_clock::now().time_since_epoch();
        std::printf("idle %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(ahora).count()));
        QApplication::exit(0);
    });
    return QApplication::exec();
}
