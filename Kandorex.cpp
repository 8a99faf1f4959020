// The program's entry: the application object, the main window, the event loop.
#include "Application.h"
#include "Main.h"
#include "platform/Platform.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // The program takes nothing from its command line: the toolkit gets the program name alone,
    // so no toolkit option (a style sheet file, say) can change it.
    int toolkitArgc = argc > 0 ? 1 : 0;
    char *toolkitArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    // Side by side with the application object and its connection to the display.
    kandorex::platform::FontConfigurationReader fontConfiguration;
    QApplication application(toolkitArgc, toolkitArgv);
    kandorex::prepareApplication(application);
    fontConfiguration.wait();

    TFormMain formMain;
    formMain.show();
    const int status = QApplication::exec();
    // Qt's Wayland client can hang for good while it takes its connection down (Qt 6.8 on weston,
    // now and then: the window gone, the process left running). Its last dispatch on the main
    // thread prepares a read for its event thread; when that thread is stopped before it gets
    // to it, the read is neither done nor cancelled, and the frame thread's next read waits on it
    // while the main thread waits on the frame thread. Once the event loop is over the program
    // has nothing left to save or show, so on Wayland it ends here without that teardown; the
    // compositor frees what the program held when its connection closes.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
