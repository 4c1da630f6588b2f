// What the About panel shows: the application's name, and its version under it.
#pragma once

#include <QString>

// The application's name (the panel's title).
QString CMAboutPanelName();
// The name and, on the next line, the version line.
QString CMAboutPanelText();
