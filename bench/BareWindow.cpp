// The toolkit's floor: a bare Qt window of the same size with one line of Chinese text, started
// and measured exactly as the calculator's window is. Built for Windows without the probe, it is
// the floor of the program's size: the same toolkit and flags, nothing of the calculator.
#ifdef KANDOREX_STARTUP_PROBE
#include "FirstFrameProbe.h"
#endif

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
#ifdef KANDOREX_STARTUP_PROBE
    const long long launched = launchTimeFromArguments(argc, argv);
#endif
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    QWidget window;
    window.setFixedSize(393, 140);
    QLabel line(QStringLiteral("总宽度4.06米×总高度3.05米=总面积12.39平方米"), &window);
    line.move(16, 80);
#ifdef KANDOREX_STARTUP_PROBE
    FirstFrameProbe probe(window, launched, {});
#endif
    window.show();
    return QApplication::exec();
}
