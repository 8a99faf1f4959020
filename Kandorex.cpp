// The program's entry: the application object, the main window, the event loop.
#include "Application.h"
#include "Main.h"
#include "platform/Platform.h"

#include <QApplication>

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
    return kandorex::platform::endAfterEventLoop(QApplication::exec());
}
