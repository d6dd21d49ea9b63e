// The configuration file named on the window program's command line ("dtu-config FILE.cfg", as
// the desktop entry's %f gives it): the window opens it into the form at start, no device needed.
#pragma once

#include <string>

#include <QStringList>

struct StartOptions;

// The first argument after the program's name that is no option ("--" ends the options), in the
// file system's encoding; "" when there is none. By the time the program reads the list, Qt has
// taken its own options (-platform NAME and the like) out of it.
std::string StartFileArgument(const QStringList& arguments);

// With a file named, the window opens it once it is shown, as "Load file" opens one with the
// port closed.
void OpenStartFile(StartOptions& options, const QStringList& arguments);
